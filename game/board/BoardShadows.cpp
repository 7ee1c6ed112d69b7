#include "game/board/BoardShadows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "game/board/Board.h"

using engine::GameObject;
using engine::Transform;
using engine::Vec3;
namespace Tag = Sokoban::Tag;

namespace {

constexpr float kProbe = 0.05f;

bool Within(const Transform* t, const Transform* root) {
    for (; t; t = t->parent())
        if (t == root) return true;
    return false;
}

}  // namespace

float BoardShadows::SurfaceBelow(Vec3 at, const GameObject* self) const {
    const int level = engine::Mathf::RoundToInt(at.z);
    if (level >= 1) return std::numeric_limits<float>::quiet_NaN();
    const float x = static_cast<float>(engine::Mathf::RoundToInt(at.x));
    const float y = static_cast<float>(engine::Mathf::RoundToInt(at.y));
    const Transform* own = self ? &self->transform() : nullptr;
    // A raised cell first looks for something standing under it, one level at a time.
    for (int below = level + 1; below <= 0; ++below) {
        for (engine::Collider* c : engine::Physics::OverlapSphere(Vec3(x, y, static_cast<float>(below)), kProbe, surfaceMask)) {
            if (c->isTrigger || Within(&c->transform(), own)) continue;
            return static_cast<float>(below) - 0.5f;
        }
    }
    for (engine::Collider* c : engine::Physics::OverlapSphere(Vec3(x, y, 0), kProbe, holeMask))
        if (c->gameObject().CompareTag(Tag::WallPlayer)) return kPitBottom;
    return kFloorTop;
}

GameObject* BoardShadows::ShadowAt(std::size_t index) {
    while (pool_.size() <= index) {
        GameObject* go = GameObject::Create("Shadow", &transform());
        auto* sprite = go->AddComponent<engine::SpriteRenderer>();
        sprite->sprite = shadowSprite;
        sprite->sortingOrder = -1;  // under plates and path markers
        pool_.emplace_back(go);
    }
    return pool_[index].get();
}

void BoardShadows::Update() {
    std::size_t used = 0;
    auto cast = [&](const Transform& caster, const GameObject* root, float size, float darkness) {
        const Vec3 at = caster.position();
        const float surface = SurfaceBelow(at, root);
        if (std::isnan(surface)) return;
        // The further down the surface, the wider and fainter the shadow.
        const float gap = std::max(0.0f, surface - (at.z + 0.5f));
        GameObject* shadow = ShadowAt(used++);
        if (!shadow) return;
        shadow->SetActive(true);
        shadow->transform().SetPosition(Vec3(at.x, at.y, surface - kLift));
        const float scale = size * (1.0f + 0.12f * std::min(gap, 2.0f));
        shadow->transform().SetLocalScale(Vec3(scale, scale, 1));
        if (auto* sprite = shadow->GetComponent<engine::SpriteRenderer>())
            sprite->color = engine::Color(0, 0, 0, darkness / (1.0f + 0.4f * std::min(gap, 2.0f)));
    };
    if (const GameObject* pipes = levelPipes.get()) {
        for (const Transform* root : pipes->transform().children()) {
            if (!root->gameObject().activeInHierarchy()) continue;
            for (const Transform* cell : root->children())
                if (cell->gameObject().CompareTag(Tag::Tile) && cell->gameObject().activeInHierarchy())
                    cast(*cell, &root->gameObject(), 1.05f, 0.5f);
        }
    }
    if (const GameObject* p = player.get())
        if (p->activeInHierarchy()) cast(p->transform(), p, 0.8f, 0.45f);
    for (std::size_t i = used; i < pool_.size(); ++i)
        if (GameObject* go = pool_[i].get()) go->SetActive(false);
}
