#pragma once
// The persistent music player. For now it holds only the shared request:
// which song should be playing and whether a change of song is under way.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

class Music : public engine::Component {
public:
    // The clip that should be playing.
    static thread_local std::shared_ptr<engine::AudioClip> song;
    // Set by whoever asks for another song; cleared when the cross-fade ends.
    static thread_local bool isTransitioning;
};
