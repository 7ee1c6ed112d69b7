#include "game/board/ButtonController.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/board/GameHud.h"
#include "game/board/PlayerController.h"

namespace {

// Walking out of a won level is not to be taken back, and the walk-in is no
// history yet: between its steps the cursor briefly reads 1.
bool WalkingInOrOut(const Sokoban::GameHud* hud) {
    const LevelState& level = Sokoban::GameHud::LevelOf(hud);
    return level.isEntering || level.isExiting || level.solvedPuzzle;
}

}  // namespace

void ButtonController::Start() {
    theButton = GetComponent<engine::Button>();
    if (!gameHud)
        if (engine::GameObject* go = engine::GameObject::Find("GameHud")) gameHud = go->GetComponent<Sokoban::GameHud>();
    if (!player)
        if (Sokoban::GameHud* hud = gameHud.get()) player = hud->player;
}

void ButtonController::Update() {
    engine::Button* button = theButton.get();
    if (!button) return;
    const Sokoban::PlayerController* p = player.get();
    const Sokoban::GameHud* hud = gameHud.get();
    const bool history = hud && (stepsForward ? hud->CanRedo() : hud->undoPositionIndex != 0);
    button->interactable = !(p && p->isMoving) && history && !WalkingInOrOut(gameHud.get());
}

void ButtonController::UIUndo() {
    if (WalkingInOrOut(gameHud.get())) return;
    if (Sokoban::GameHud* hud = gameHud.get()) hud->UIUndo();
}

void ButtonController::UIUndoUp() {
    if (Sokoban::GameHud* hud = gameHud.get()) hud->UIUndoUp();
}

void ButtonController::UIRedo() {
    if (WalkingInOrOut(gameHud.get())) return;
    if (Sokoban::GameHud* hud = gameHud.get()) hud->UIRedo();
}

void ButtonController::UIRestart() {
    if (WalkingInOrOut(gameHud.get())) return;
    if (Sokoban::GameHud* hud = gameHud.get()) hud->UIRestart();
}
