#pragma once
// A control that runs its click listeners when pressed and released over it,
// on submit while selected, or through Click(); never while not
// interactable. onPress and onRelease frame a press (holding a button down).
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable {
public:
    UIEvent<> onClick;
    UIEvent<> onPress;
    UIEvent<> onRelease;

    // As a click would: false (and nothing runs) when not interactable.
    bool Click();

    void OnPointerDown(Vec2 position) override;
    void OnPointerUp(Vec2 position, bool inside) override;
    void OnSubmit() override { Click(); }
};

}  // namespace engine
