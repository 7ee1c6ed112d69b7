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

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    int frequency() const { return frequency_; }
    int sampleCount() const { return static_cast<int>(samples_.size()); }
    // Seconds at pitch 1.
    float length() const { return length_; }

private:
    std::string name_;
    std::vector<float> samples_;
    int frequency_;
    float length_;
};

}  // namespace engine
