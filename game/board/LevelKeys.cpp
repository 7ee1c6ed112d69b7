#include "game/board/LevelKeys.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/board/ButtonController.h"

namespace Input = engine::Input;
using engine::KeyCode;

namespace {

bool Usable(const ButtonController* controller) {
    const engine::Button* button = controller ? controller->theButton.get() : nullptr;
    return button && button->IsInteractable();
}

}  // namespace

void LevelKeys::Update() {
    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    const bool control = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
    const bool redoDown = (shift && Input::GetKeyDown(KeyCode::Z)) || (control && Input::GetKeyDown(KeyCode::Y));
    if (redoDown)
        if (ButtonController* r = redo.get(); Usable(r)) r->UIRedo();
    // Ctrl+Z is the Z key with Ctrl held: the same press either way.
    const bool undoDown = !shift && (Input::GetKeyDown(KeyCode::Z) || Input::GetKeyDown(KeyCode::Backspace));
    const bool undoKeyHeld = Input::GetKey(KeyCode::Z) || Input::GetKey(KeyCode::Backspace);
    if (ButtonController* u = undo.get()) {
        if (undoDown && !undoHeld_ && Usable(u)) {
            undoHeld_ = true;
            u->UIUndo();
        } else if (undoHeld_ && !undoKeyHeld) {
            undoHeld_ = false;
            u->UIUndoUp();
        }
    }
    if (Input::GetKeyDown(KeyCode::H))
        if (engine::Button* h = hint.get()) h->onClick.Invoke();
    if (Input::GetKeyDown(KeyCode::R))
        if (ButtonController* r = restart.get(); Usable(r)) r->UIRestart();
}
