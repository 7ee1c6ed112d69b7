#include "game/scenes/MuteAudio.h"

#include "engine/audio/AudioListener.h"

void MuteAudio::MuteUnmute() {
    engine::AudioListener::SetVolume(isMuted ? 1.0f : 0.0f);
    isMuted = !isMuted;
}
