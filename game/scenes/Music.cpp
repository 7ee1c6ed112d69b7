#include "game/scenes/Music.h"

#include "engine/core/WorldReset.h"

thread_local std::shared_ptr<engine::AudioClip> Music::song;
thread_local bool Music::isTransitioning = false;

namespace {
const engine::WorldResetHook resetMusic([] {
    Music::song.reset();
    Music::isTransitioning = false;
});
}  // namespace
