#include "game/board/ExitLevel.h"

#include "engine/physics/Collider.h"
#include "game/board/Board.h"
#include "game/board/GameHud.h"
#include "game/board/PlayerController.h"

namespace Tag = Sokoban::Tag;

void ExitLevel::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& entered = other.gameObject();
    if (!entered.CompareTag(Tag::Player)) return;
    auto* player = entered.GetComponent<Sokoban::PlayerController>();
    // Walking in, or being put back by an undo, is not leaving; nor is
    // leaning on the closed gate (a refused step's nudge reaches its volume).
    if (!player || !player->canMove || player->notActuallyMoving || !IsOpen()) return;
    engine::GameObject* hudObject = engine::GameObject::Find("GameHud");
    auto* hud = hudObject ? hudObject->GetComponent<Sokoban::GameHud>() : nullptr;
    if (hud) StartSequence(hud->WinLevel());
}

bool ExitLevel::IsOpen() const {
    const engine::GameObject* wall = tempWall.get();
    return wall && !wall->activeSelf();
}

void ExitLevel::UnlockIt() {
    if (engine::GameObject* wall = tempWall.get()) wall->SetActive(false);
    if (engine::GameObject* effect = particles.get()) effect->SetActive(true);
}

void ExitLevel::LockIt() {
    if (engine::GameObject* wall = tempWall.get()) wall->SetActive(true);
    if (engine::GameObject* effect = particles.get()) effect->SetActive(false);
}
