#include "game/ambience/CitizenPerson.h"

#include <cmath>

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/progress/SaveData.h"

void CitizenPerson::Start() {
    spriteObj.Reset();
    for (engine::Transform* child : transform().children())
        if (child->gameObject().name == kSpriteChild) spriteObj = &child->gameObject();
    IsEnabled();
}

void CitizenPerson::IsEnabled() {
    const auto solved = static_cast<std::int64_t>(SaveData::completedPuzzles.size());
    if (engine::GameObject* sprite = spriteObj.get()) sprite->SetActive(solved >= enableNum);
    if (solved >= disableNum) gameObject().SetActive(false);
}

void CitizenPerson::Update() {
    engine::SpriteRenderer* renderer = spriteRenderer.get();
    if (!renderer || !renderer->isVisible()) return;
    const engine::GameObject* p = player.get();
    if (p && facingSideSad) {
        const engine::Vec3 at = p->transform().position(), me = transform().position();
        if (std::fabs(at.y - me.y) < kNear) {
            if (std::fabs(at.x - me.x) <= kNear) return;
            renderer->sprite = facingSideSad;
            renderer->transform().SetLocalScale(engine::Vec3(at.x < me.x ? 1.0f : -1.0f, 1, 1));
            return;
        }
    }
    renderer->sprite = facingForwardSad;
}
