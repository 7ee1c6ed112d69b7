#pragma once
// Soft shadows under the board's pieces and the player, on whatever is
// beneath them: the floor, the bottom of a pit, or the top of a piece or
// wall a raised cell stands over. Lifted cells cast them a step down, so a
// raised piece reads as standing higher. Only looks: no colliders, no rules.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

class BoardShadows : public engine::Component {
public:
    // Whose cells cast shadows (the level's piece holder) and the player.
    engine::Ref<engine::GameObject> levelPipes;
    engine::Ref<engine::GameObject> player;
    std::shared_ptr<engine::Sprite> shadowSprite;
    int surfaceMask = 1;  // what a raised cell's shadow can land on (plus holes)
    int holeMask = 0;

    static constexpr float kFloorTop = 0.5f;    // the floor's surface (z)
    static constexpr float kPitBottom = 1.5f;   // a hole's bottom
    static constexpr float kLift = 0.01f;       // drawn just above the surface

    // Where a cell centred at `at` casts its shadow (z of the surface), or
    // NaN when it has none (it is in a pit).
    float SurfaceBelow(engine::Vec3 at, const engine::GameObject* self) const;

    // Casts again only when something they depend on may have changed: the
    // colliders (the casters' own included), the hierarchy or what is active.
    void Update() override;

private:
    struct Shadow {
        engine::Ref<engine::GameObject> object;
        bool placed = false;  // at, scale and alpha are what it shows
        engine::Vec3 at;
        float scale = 0;
        float alpha = 0;
    };
    Shadow* ShadowAt(std::size_t index);
    std::vector<Shadow> pool_;
    // The scene as the last cast saw it.
    std::array<std::uint64_t, 4> seen_{};
    std::array<float, 10> ownPose_{};  // this object's world pose then
    bool castEveryFrame_ = true;       // a caster has no collider to tell of its moves
};
