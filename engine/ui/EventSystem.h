#pragma once
// Routes input to the user interface: presses and releases of fingers (the
// desktop's mouse is a finger too) to the control under them, the current
// selection, keyboard and pad navigation between controls by their places on
// the screen, and submit (Return, Space, pad A) to the selected control.
//
// A press selects the control under the finger, or clears the selection
// when there is none. A finger that lifts over the control it pressed
// clicks it.
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/scene/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

class GameObject;

class EventSystem : public Component {
public:
    Ref<GameObject> firstSelectedGameObject;  // selected when navigation finds nothing selected
    bool sendNavigationEvents = true;
    float repeatDelay = 0.5f;  // seconds a direction is held before it repeats
    float repeatRate = 0.1f;   // seconds between repeats

    // The first enabled event system of an active object. Kept as they
    // enable, not searched: every map button asks each frame.
    static EventSystem* current();
    void OnEnable() override;
    void OnDisable() override;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    // The selection is worth showing: the player last moved or pressed with
    // keys or a pad, not with a finger.
    bool focusVisible() const { return focusVisible_; }
    void SetSelectedGameObject(GameObject* object);

    // The topmost user-interface graphic at a screen point that takes
    // touches: a raycast target, enabled, on an active object under a canvas,
    // not made invisible (alpha 0), non-interactable or non-blocking by a
    // canvas group. Null when the point is free (the board's).
    static GameObject* RaycastUI(Vec2 screenPoint);
    static bool IsPointerOverUI(Vec2 screenPoint) { return RaycastUI(screenPoint) != nullptr; }
    // The interactable control a press at the point would reach, or null:
    // on the user interface, else in the world through a PhysicsRaycaster.
    static Selectable* SelectableAt(Vec2 screenPoint);
    // The best control to move to from `from` in a direction, or null.
    static Selectable* FindSelectable(const Selectable& from, MoveDirection direction);

    void Update() override;

private:
    void ProcessTouches();
    void ProcessNavigation();
    void Move(MoveDirection direction);

    struct Press {
        int fingerId;
        Ref<Selectable> target;
    };
    Ref<GameObject> selected_;
    bool focusVisible_ = false;
    std::vector<Press> presses_;
    MoveDirection heldDirection_ = MoveDirection::None;
    double clock_ = 0;       // unscaled seconds, so a paused game still navigates
    double nextRepeat_ = 0;
};

}  // namespace engine
