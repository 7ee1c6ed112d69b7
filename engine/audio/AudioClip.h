#pragma once
// A sound: mono PCM samples in -1..1 at a sample rate. Clips are shared
// assets (held by shared_ptr), not scene objects.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    AudioClip(std::string name, std::vector<float> samples, int frequency);

    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int frequency) {
        return std::make_shared<AudioClip>(std::move(name), std::move(samples), frequency);
    }
    // A clip of `sampleCount` samples that holds none: for runs without a
    // sound device, where only its length counts (the null device keeps time).
    static std::shared_ptr<AudioClip> Silent(std::string name, int sampleCount, int frequency);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    int frequency() const { return frequency_; }
    int sampleCount() const { return sampleCount_; }
    // The samples are not held (see Silent).
    bool silent() const { return samples_.empty() && sampleCount_ > 0; }
    // Seconds at pitch 1.
    float length() const { return length_; }

private:
    std::string name_;
    std::vector<float> samples_;
    int frequency_;
    int sampleCount_;
    float length_;
};

}  // namespace engine
