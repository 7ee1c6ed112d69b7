#include "engine/input/Input.h"

#include <cassert>

#include "engine/scene/World.h"

namespace engine {

InputSystem& Input::feed() { return World::Current().Get<InputSystem>(); }

float Input::GetAxisRaw(std::string_view axis) { return feed().GetAxisRaw(axis); }
bool Input::GetKey(KeyCode key) { return feed().GetKey(key); }
bool Input::GetKeyDown(KeyCode key) { return feed().GetKeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return feed().GetKeyUp(key); }
bool Input::anyKey() { return feed().anyKey(); }
bool Input::anyKeyDown() { return feed().anyKeyDown(); }

int Input::touchCount() { return static_cast<int>(feed().touches().size()); }

Touch Input::GetTouch(int index) {
    const auto& list = feed().touches();
    assert(index >= 0 && index < static_cast<int>(list.size()));
    if (index < 0 || index >= static_cast<int>(list.size())) return {};
    return list[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::touches() { return feed().touches(); }
bool Input::touchSupported() { return feed().touchSupported; }
bool Input::mousePresent() { return feed().mousePresent; }
Vec2 Input::mousePosition() { return feed().mousePosition(); }
Vec2 Input::mouseScrollDelta() { return feed().mouseScrollDelta(); }

}  // namespace engine
