#include "game/ambience/AmbientNoise.h"

#include "engine/core/WorldReset.h"
#include "engine/scene/PersistentInstance.h"

SLUICE_WORLD_STATIC(AmbientNoise::ambientNoise);

void AmbientNoise::Awake() { engine::ClaimPersistentInstance(ambientNoise, this); }
