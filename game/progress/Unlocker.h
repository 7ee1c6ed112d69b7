#pragma once
// The persistent keeper of the map's unlock animation. For now it holds only
// the state that crosses scenes: the puzzle just solved and the input gate of
// the map while buttons unlock.
#include <optional>
#include <string>

#include "engine/scene/Component.h"

class Unlocker : public engine::Component {
public:
    // Scene name of the puzzle just solved; none until the first win.
    static thread_local std::optional<std::string> newlyUnlockedLevel;
    // The unlock animation is running; the map ignores presses meanwhile.
    static thread_local bool unlocking;
};
