#include "game/ambience/OutOfBounds.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/board/PlayerController.h"

void OutOfBounds::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& go = other.gameObject();
    if (!go.CompareTag("Player")) return;
    if (auto* player = go.GetComponentInParent<Sokoban::PlayerController>()) player->endPosition = originPoint;
}
