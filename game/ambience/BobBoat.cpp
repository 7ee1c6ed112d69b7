#include "game/ambience/BobBoat.h"

#include "engine/core/Perlin.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

void BobBoat::Update() {
    const engine::Renderer* mesh = boatMesh.get();
    if (!mesh || !mesh->isVisible()) return;
    const float n = engine::Perlin::Noise(static_cast<float>(engine::Time::time()), 0);
    engine::Transform& t = transform();
    const engine::Vec3 p = t.position();
    t.SetPosition(engine::Vec3(p.x, p.y, heightScale * n));
    const float h = heightScale * n * 5;
    t.SetEulerAngles(engine::Vec3(h, h, h));
}
