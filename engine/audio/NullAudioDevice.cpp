#include "engine/audio/NullAudioDevice.h"

namespace engine {

void NullAudioDevice::StartVoice(int voice, const std::shared_ptr<AudioClip>& clip, float offset, bool loop,
                                 float gain, float pitch) {
    voices_[voice] = {clip, offset, loop, gain, pitch, false};
    ++started_;
}

void NullAudioDevice::UpdateVoice(int voice, float gain, float pitch, bool paused) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.gain = gain;
    it->second.pitch = pitch;
    it->second.paused = paused;
}

void NullAudioDevice::StopVoice(int voice) { voices_.erase(voice); }

}  // namespace engine
