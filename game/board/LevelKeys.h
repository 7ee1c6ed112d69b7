#pragma once
// The keys players expect on a puzzle, doing what the level's buttons do:
// Z, Backspace or Ctrl+Z undo (held, the undo repeats until the key is let
// go), Shift+Z and Ctrl+Y redo, R restarts and H asks for a hint. A key is refused exactly when its button is: while the
// button is not interactable.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class ButtonController;
namespace engine {
class Button;
}

class LevelKeys : public engine::Component {
public:
    engine::Ref<ButtonController> undo;
    engine::Ref<ButtonController> restart;
    engine::Ref<ButtonController> redo;
    // H presses it, as a finger would.
    engine::Ref<engine::Button> hint;

    void Update() override;

private:
    bool undoHeld_ = false;  // an undo press went through and is not yet let go
};
