#pragma once
// The device of headless runs and of machines without sound: it hears
// nothing but remembers what it was told, for tests.
#include <map>

#include "engine/audio/AudioDevice.h"

namespace engine {

class NullAudioDevice : public AudioDevice {
public:
    struct VoiceInfo {
        std::shared_ptr<AudioClip> clip;
        float offset = 0;
        bool loop = false;
        float gain = 1;
        float pitch = 1;
        bool paused = false;
    };

    const char* name() const override { return "null"; }
    void StartVoice(int voice, const std::shared_ptr<AudioClip>& clip, float offset, bool loop, float gain,
                    float pitch) override;
    void UpdateVoice(int voice, float gain, float pitch, bool paused) override;
    void StopVoice(int voice) override;

    const std::map<int, VoiceInfo>& voices() const { return voices_; }
    int startedCount() const { return started_; }

private:
    std::map<int, VoiceInfo> voices_;
    int started_ = 0;
};

}  // namespace engine
