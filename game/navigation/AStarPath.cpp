#include "game/navigation/AStarPath.h"

#include "engine/core/WorldReset.h"
#include "game/board/GameHud.h"
#include "game/board/PlayerController.h"

thread_local bool AStarPath::isPaused = false;
thread_local bool AStarPath::solvedPuzzle = false;
thread_local bool AStarPath::isProcessing = false;
thread_local bool AStarPath::isExiting = false;
thread_local bool AStarPath::isEntering = true;

namespace {
const engine::WorldResetHook resetAStarPath([] {
    AStarPath::isPaused = false;
    AStarPath::solvedPuzzle = false;
    AStarPath::isProcessing = false;
    AStarPath::isExiting = false;
    AStarPath::isEntering = true;
});
}  // namespace

void AStarPath::Start() {
    _transform = &gameObject();
    playerController = player ? player->GetComponent<Sokoban::PlayerController>() : nullptr;
    if (!gameHud)
        if (engine::GameObject* hud = engine::GameObject::Find("GameHud")) gameHud = hud->GetComponent<Sokoban::GameHud>();
    solvedPuzzle = false;
    isExiting = false;
    isProcessing = false;
}
