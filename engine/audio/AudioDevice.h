#pragma once
// Where voices are heard. The engine keeps each voice's clock itself (see
// AudioSystem), so a device only plays what it is told: a real device and the
// null one give the game the same isPlaying and time.
#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual const char* name() const = 0;
    // `voice` ids are never reused in a world. `offset` in seconds of the clip;
    // `gain` is linear with every volume, mixer group and listener applied.
    virtual void StartVoice(int voice, const std::shared_ptr<AudioClip>& clip, float offset, bool loop, float gain,
                            float pitch) = 0;
    // Sent once a frame for every live voice.
    virtual void UpdateVoice(int voice, float gain, float pitch, bool paused) = 0;
    virtual void StopVoice(int voice) = 0;
};

}  // namespace engine
