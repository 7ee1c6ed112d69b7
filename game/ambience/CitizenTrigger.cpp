#include "game/ambience/CitizenTrigger.h"

#include "engine/core/WorldReset.h"

thread_local bool CitizenTrigger::sawIntro = false;

namespace {
const engine::WorldResetHook resetCitizens([] { CitizenTrigger::sawIntro = false; });
}  // namespace
