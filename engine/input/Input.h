#pragma once
// The game's view of input: this frame's snapshot of the current world's
// InputSystem (see there for how events become a snapshot).
//
// GetAxis equals GetAxisRaw: keys give exactly -1, 0 or 1 at once, with no
// smoothing, because the player steps one cell per press and a ramp would
// only delay the first step. The pad's stick (past its dead zone) and d-pad
// combine with the keys: the one pushed furthest wins.
#include <string_view>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

namespace Input {

float GetAxisRaw(std::string_view axis);
inline float GetAxis(std::string_view axis) { return GetAxisRaw(axis); }
bool GetKey(KeyCode key);
bool GetKeyDown(KeyCode key);
bool GetKeyUp(KeyCode key);
bool anyKey();
bool anyKeyDown();

int touchCount();
// Fingers in the order they touched down; index must be < touchCount().
Touch GetTouch(int index);
const std::vector<Touch>& touches();
bool touchSupported();
bool mousePresent();
Vec2 mousePosition();
// Wheel notches since the last frame (y up: away from the user).
Vec2 mouseScrollDelta();

// The current world's input subsystem, where the platform and tests feed events.
InputSystem& feed();

}  // namespace Input

}  // namespace engine
