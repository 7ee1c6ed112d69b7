#pragma once
#include "engine/core/Vec2.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger as seen by this frame's input snapshot.
struct Touch {
    int fingerId = 0;
    Vec2 position;       // pixels from the bottom-left corner of the screen
    Vec2 deltaPosition;  // movement since the previous frame's snapshot
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
