#include "engine/audio/AudioClip.h"

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int frequency)
    : name_(std::move(name)), samples_(std::move(samples)), frequency_(frequency > 0 ? frequency : 44100) {
    length_ = static_cast<float>(static_cast<double>(samples_.size()) / frequency_);
}

}  // namespace engine
