#include "game/progress/Unlocker.h"

#include "engine/core/WorldReset.h"

thread_local std::optional<std::string> Unlocker::newlyUnlockedLevel;
thread_local bool Unlocker::unlocking = false;

namespace {
const engine::WorldResetHook resetUnlocker([] {
    Unlocker::newlyUnlockedLevel.reset();
    Unlocker::unlocking = false;
});
}  // namespace
