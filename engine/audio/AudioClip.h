#pragma once
// A sound: mono PCM samples in -1..1 at a sample rate. Clips are shared
// assets (held by shared_ptr), not scene objects.
#include <atomic>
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
    // A clip of `sampleCount` samples still being drawn (on another thread):
    // until Fill it is silent, and a device may start it late, where it would be.
    static std::shared_ptr<AudioClip> Pending(std::string name, int sampleCount, int frequency);
    // Gives a pending clip its samples, once; any thread. `samples` must hold sampleCount().
    void Fill(std::vector<float> samples);
    // The samples are here: true but for a pending clip not yet filled.
    // samples() may be read only once this is true.
    bool ready() const { return ready_.load(std::memory_order_acquire); }

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    int frequency() const { return frequency_; }
    int sampleCount() const { return sampleCount_; }
    // The samples are not held (see Silent).
    bool silent() const { return !ready() || (samples_.empty() && sampleCount_ > 0); }
    // Seconds at pitch 1.
    float length() const { return length_; }

private:
    std::string name_;
    std::vector<float> samples_;
    int frequency_;
    int sampleCount_;
    float length_;
    std::atomic<bool> ready_{true};
};

}  // namespace engine
