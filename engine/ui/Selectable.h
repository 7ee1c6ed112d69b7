#pragma once
// Base of controls that can be pressed and selected for keyboard and pad
// navigation (Button, Slider). The EventSystem calls the pointer hooks.
#include "engine/core/Vec2.h"
#include "engine/render/Rect.h"
#include "engine/ui/Graphic.h"
#include "engine/scene/Component.h"

namespace engine {

enum class MoveDirection { None, Left, Up, Right, Down };

class Selectable : public Component {
public:
    bool interactable = true;
    // Reachable by navigation (it can still be selected by a press or by code).
    bool navigable = true;

    // Interactable, enabled, on an active object, and no canvas group above forbids it.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }
    // The control's screen rectangle: its RectTransform's, or for a control
    // in the world its box collider as the main camera sees it.
    Rect ScreenRect() const;

    // Hooks for the EventSystem; `inside` is whether the finger lifted over this control.
    virtual void OnPointerDown(Vec2 position);
    virtual void OnDrag(Vec2 position) { (void)position; }
    virtual void OnPointerUp(Vec2 position, bool inside);
    virtual void OnSubmit() {}
    // True when the control used the move itself (a slider's left and right).
    virtual bool OnMove(MoveDirection direction) {
        (void)direction;
        return false;
    }

    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

}  // namespace engine
