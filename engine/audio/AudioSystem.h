#pragma once
// Per-world audio: the device, the mixer, the listener volume and every
// sounding voice. Each voice's clock advances at the end of every frame by the
// frame's unscaled time times the source's pitch, starting with the frame
// after the one it began in; a voice that is not looped ends once its clock
// passes the clip's length (or 0 going backwards). The game therefore sees the
// same isPlaying whichever device is in use.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Subsystem.h"

namespace engine {

class AudioSource;

class AudioSystem : public Subsystem {
public:
    AudioSystem();
    ~AudioSystem() override;

    // Replaces the device; voices that are sounding carry on from where they are.
    void SetDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& device() { return *device_; }
    AudioMixer& mixer() { return mixer_; }

    float listenerVolume() const { return listenerVolume_; }
    void SetListenerVolume(float volume);

    // For AudioSource.
    void StartVoice(AudioSource& source, std::shared_ptr<AudioClip> clip, bool oneShot, float volumeScale);
    void StopVoices(const AudioSource& source, bool mainOnly);
    void SetPaused(const AudioSource& source, bool paused);
    bool IsPlaying(const AudioSource& source) const;
    float MainTime(const AudioSource& source) const;
    void SetMainTime(const AudioSource& source, float seconds);

    int voiceCount() const { return static_cast<int>(voices_.size()); }

    void OnFrameEnd() override;

private:
    struct Voice {
        int id;
        Ref<AudioSource> source;  // reads empty once the source is gone
        std::shared_ptr<AudioClip> clip;
        bool oneShot;
        float volumeScale;
        double position;
        bool paused = false;
        uint64_t startFrame;
    };
    float Gain(const Voice& voice) const;
    void Release(size_t index);

    std::unique_ptr<AudioDevice> device_;
    AudioMixer mixer_;
    float listenerVolume_ = 1.0f;
    std::vector<Voice> voices_;
    int nextVoice_ = 1;
};

}  // namespace engine
