#include "game/scenes/DDOL_singleton.h"

#include "engine/core/WorldReset.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/PersistentInstance.h"

thread_local engine::Ref<DDOL_singleton> DDOL_singleton::instance;

namespace {
const engine::WorldResetHook resetSingleton([] { DDOL_singleton::instance.Reset(); });
}  // namespace

void DDOL_singleton::Awake() {
    engine::ClaimPersistentInstance(instance, this);
}
