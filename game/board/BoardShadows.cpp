#include "game/board/BoardShadows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "game/board/Board.h"
#include "engine/scene/World.h"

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

BoardShadows::Shadow* BoardShadows::ShadowAt(std::size_t index) {
    while (pool_.size() <= index) {
        GameObject* go = GameObject::Create("Shadow", &transform());
        auto* sprite = go->AddComponent<engine::SpriteRenderer>();
        sprite->sprite = shadowSprite;
        sprite->sortingOrder = -1;  // under plates and path markers
        pool_.push_back(Shadow{engine::Ref<GameObject>(go), false, Vec3(), 0, 0});
    }
    return pool_[index].object ? &pool_[index] : nullptr;
}

void BoardShadows::Update() {
    const engine::World& world = engine::World::Current();
    engine::PhysicsScene& physics = engine::PhysicsScene::Current();
    physics.SyncTransforms();
    // The shadows are placed in the world: when this object moves they must be placed again.
    const Transform& self = transform();
    const Vec3 p = self.position(), s = self.lossyScale();
    const engine::Quat r = self.rotation();
    const std::array<float, 10> pose{p.x, p.y, p.z, r.x, r.y, r.z, r.w, s.x, s.y, s.z};
    if (pose != ownPose_)
        for (Shadow& shadow : pool_) shadow.placed = false;
    auto scene = [&] {
        return std::array<std::uint64_t, 4>{physics.version(), Transform::hierarchyVersion(),
                                            world.activationVersion(), world.componentsVersion()};
    };
    // Casters with colliders show their moves in the physics version; others are cast every frame.
    if (!castEveryFrame_ && pose == ownPose_ && scene() == seen_) return;
    ownPose_ = pose;
    castEveryFrame_ = false;
    std::size_t used = 0;
    auto cast = [&](const Transform& caster, const GameObject* root, float size, float darkness) {
        const auto* collider = caster.gameObject().GetComponent<engine::Collider>();
        if (!collider || !collider->enabled()) castEveryFrame_ = true;
        const Vec3 at = caster.position();
        const float surface = SurfaceBelow(at, root);
        if (std::isnan(surface)) return;
        // The further down the surface, the wider and fainter the shadow.
        const float gap = std::max(0.0f, surface - (at.z + 0.5f));
        Shadow* shadow = ShadowAt(used++);
        if (!shadow) return;
        GameObject& go = *shadow->object;
        go.SetActive(true);
        // Left alone when nothing changed, so a board at rest moves nothing.
        const Vec3 place(at.x, at.y, surface - kLift);
        const float scale = size * (1.0f + 0.12f * std::min(gap, 2.0f));
        const float alpha = darkness / (1.0f + 0.4f * std::min(gap, 2.0f));
        if (shadow->placed && shadow->at.x == place.x && shadow->at.y == place.y && shadow->at.z == place.z &&
            shadow->scale == scale && shadow->alpha == alpha)
            return;
        go.transform().SetPosition(place);
        go.transform().SetLocalScale(Vec3(scale, scale, 1));
        if (auto* sprite = go.GetComponent<engine::SpriteRenderer>()) sprite->color = engine::Color(0, 0, 0, alpha);
        *shadow = {shadow->object, true, place, scale, alpha};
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
        if (GameObject* go = pool_[i].object.get()) go->SetActive(false);
    physics.SyncTransforms();
    seen_ = scene();
}
