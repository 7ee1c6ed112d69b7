#pragma once
// The maps' own sounds, synthesized once for the process: a citizen's
// babbling voice (pitched per speaker when it plays), the sea's wash that
// carries on from scene to scene, and the maps' tune.
#include <memory>

#include "engine/audio/AudioClip.h"

class StorySounds {
public:
    StorySounds() = delete;
    static constexpr int kSampleRate = 22050;

    static std::shared_ptr<engine::AudioClip> Voice();
    static std::shared_ptr<engine::AudioClip> Waves();
    static std::shared_ptr<engine::AudioClip> MapSong();
};
