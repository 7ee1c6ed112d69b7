#pragma once
// A mute toggle for all of the game's sound.
#include "engine/scene/Component.h"

class MuteAudio : public engine::Component {
public:
    bool isMuted = false;

    void MuteUnmute();
};
