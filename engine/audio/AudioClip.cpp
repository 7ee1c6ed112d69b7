#include "engine/audio/AudioClip.h"

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int frequency)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      frequency_(frequency > 0 ? frequency : 44100),
      sampleCount_(static_cast<int>(samples_.size())) {
    length_ = static_cast<float>(static_cast<double>(sampleCount_) / frequency_);
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, int sampleCount, int frequency) {
    auto clip = Create(std::move(name), {}, frequency);
    clip->sampleCount_ = sampleCount > 0 ? sampleCount : 0;
    clip->length_ = static_cast<float>(static_cast<double>(clip->sampleCount_) / clip->frequency_);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Pending(std::string name, int sampleCount, int frequency) {
    auto clip = Silent(std::move(name), sampleCount, frequency);
    clip->ready_.store(false, std::memory_order_release);
    return clip;
}

void AudioClip::Fill(std::vector<float> samples) {
    if (ready()) return;
    samples.resize(static_cast<size_t>(sampleCount_));
    samples_ = std::move(samples);
    ready_.store(true, std::memory_order_release);
}

}  // namespace engine
