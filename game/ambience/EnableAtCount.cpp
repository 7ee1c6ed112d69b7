#include "game/ambience/EnableAtCount.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "game/progress/SaveData.h"
#include "game/progress/Unlocker.h"

void EnableAtCount::Awake() {
    const auto& done = SaveData::completedPuzzles;
    const auto& won = Unlocker::newlyUnlockedLevel;
    // Only a win not yet on the list is still to be recorded; the name
    // stays set after its unlock has played.
    const bool pending = won && std::find(done.begin(), done.end(), *won) == done.end();
    const std::int64_t needed = static_cast<std::int64_t>(levelCount) - (pending ? 1 : 0);
    if (static_cast<std::int64_t>(done.size()) < needed) engine::GameObject::Destroy(&gameObject());
}
