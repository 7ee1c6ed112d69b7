#include "game/board/ExitLevel.h"

#include "engine/physics/Collider.h"
#include "game/board/GameHud.h"
#include "game/board/PlayerController.h"

void ExitLevel::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& entered = other.gameObject();
    if (!entered.CompareTag("Player")) return;
    auto* player = entered.GetComponent<Sokoban::PlayerController>();
    // Walking in, or being put back by an undo, is not leaving.
    if (!player || !player->canMove) return;
    // A nudge against the closed gate reaches into the exit's cell; only an
    // open exit can be walked out of.
    if (const engine::GameObject* wall = tempWall.get(); wall && wall->activeSelf()) return;
    engine::GameObject* hudObject = engine::GameObject::Find("GameHud");
    auto* hud = hudObject ? hudObject->GetComponent<Sokoban::GameHud>() : nullptr;
    if (hud) StartSequence(hud->WinLevel());
}

void ExitLevel::UnlockIt() {
    if (engine::GameObject* wall = tempWall.get()) wall->SetActive(false);
    if (engine::GameObject* effect = particles.get()) effect->SetActive(true);
}

void ExitLevel::LockIt() {
    if (engine::GameObject* wall = tempWall.get()) wall->SetActive(true);
    if (engine::GameObject* effect = particles.get()) effect->SetActive(false);
}
