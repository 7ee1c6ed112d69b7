#include "game/ambience/CitizenTrigger.h"

#include "engine/core/WorldReset.h"

SLUICE_WORLD_STATIC(CitizenTrigger::sawIntro, false);
