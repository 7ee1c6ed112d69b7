#include "game/ambience/AmbientNoise.h"

#include "engine/core/WorldReset.h"
#include "engine/scene/PersistentInstance.h"

thread_local engine::Ref<AmbientNoise> AmbientNoise::ambientNoise;

namespace {
const engine::WorldResetHook resetAmbientNoise([] { AmbientNoise::ambientNoise.Reset(); });
}  // namespace

void AmbientNoise::Awake() { engine::ClaimPersistentInstance(ambientNoise, this); }
