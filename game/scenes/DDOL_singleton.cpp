#include "game/scenes/DDOL_singleton.h"

#include "engine/core/WorldReset.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/PersistentInstance.h"

SLUICE_WORLD_STATIC(DDOL_singleton::instance);

void DDOL_singleton::Awake() {
    engine::ClaimPersistentInstance(instance, this);
}
