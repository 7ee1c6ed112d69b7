#include "game/ambience/Perlinator.h"

#include "engine/core/Perlin.h"
#include "engine/core/Random.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/progress/Unlocker.h"

void Perlinator::Awake() { noise = engine::Random::Range(0, 100); }

void Perlinator::Update() {
    if (Unlocker::unlocking) return;
    const float n = static_cast<float>(noise);
    const float v = engine::Perlin::Noise(static_cast<float>(engine::Time::time() * 0.5) + n, n) * 10 - 4;
    transform().SetEulerAngles(engine::Vec3(v, v, v));
}
