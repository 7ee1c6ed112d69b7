#include "game/navigation/AStarPath.h"

#include "engine/core/WorldReset.h"

thread_local bool AStarPath::isPaused = false;
thread_local bool AStarPath::solvedPuzzle = false;
thread_local bool AStarPath::isProcessing = false;
thread_local bool AStarPath::isExiting = false;
thread_local bool AStarPath::isEntering = true;

namespace {
const engine::WorldResetHook resetAStarPath([] {
    AStarPath::isPaused = false;
    AStarPath::solvedPuzzle = false;
    AStarPath::isProcessing = false;
    AStarPath::isExiting = false;
    AStarPath::isEntering = true;
});
}  // namespace
