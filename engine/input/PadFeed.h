#pragma once
// The first game pad, fed to the input system the same way by every front
// end: stick and d-pad every frame, buttons only when they change, so the
// pad never fights the keyboard over a key.
#include <array>

#include "engine/core/Vec2.h"
#include "engine/input/KeyCode.h"

namespace engine {

class InputSystem;

class PadFeed {
public:
    // The pad's buttons that are keys, in the order of Reading::buttons.
    static constexpr std::array<KeyCode, 8> kButtons = {
        KeyCode::PadSouth, KeyCode::PadEast,          KeyCode::PadWest, KeyCode::PadNorth,
        KeyCode::PadLeftShoulder, KeyCode::PadRightShoulder, KeyCode::PadBack, KeyCode::PadStart,
    };
    struct Reading {
        Vec2 stick, dpad;  // y up
        std::array<bool, kButtons.size()> buttons{};
    };

    // Once a frame: the first connected pad's reading, or none.
    void Feed(InputSystem& input, const Reading* pad);
    // Focus lost: the input system let every key go, the pad's too.
    void Forget() { held_.fill(false); }

private:
    std::array<bool, kButtons.size()> held_{};
};

}  // namespace engine
