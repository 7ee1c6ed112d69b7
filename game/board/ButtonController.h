#pragma once
// On the level's undo and restart buttons: passes presses on to the level and
// keeps the button usable only while an undo or restart could go through.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Button;
}

namespace Sokoban {
class GameHud;
class PlayerController;
}  // namespace Sokoban

class ButtonController : public engine::Component {
public:
    // The button on the same object, taken on the first frame.
    engine::Ref<engine::Button> theButton;
    engine::Ref<Sokoban::PlayerController> player;
    // Found on "GameHud" on the first frame.
    engine::Ref<Sokoban::GameHud> gameHud;
    // The redo button: usable while undone steps wait to be taken again.
    bool stepsForward = false;

    void Start() override;
    void Update() override;

    // Bound to the undo button's press and release and the restart button's click.
    void UIUndo();
    void UIUndoUp();
    void UIRestart();
    void UIRedo();
};
