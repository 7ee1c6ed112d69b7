#include "game/board/Exit.h"

#include "engine/core/WorldReset.h"
#include "engine/scene/Transform.h"

SLUICE_WORLD_STATIC(Exit::tempWall);

void Exit::Start() {
    for (engine::Transform* child : transform().children())
        if (child->gameObject().name == "Tempwall") tempWall = &child->gameObject();
}

void Exit::Update() {
    engine::GameObject* wall = tempWall.get();
    engine::GameObject* effect = particles.get();
    if (!wall || !effect) return;
    if (wall->activeSelf() && !effect->activeSelf())
        effect->SetActive(true);
    else if (!wall->activeSelf() && effect->activeSelf())
        effect->SetActive(false);
}
