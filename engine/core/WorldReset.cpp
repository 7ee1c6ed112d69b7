#include "engine/core/WorldReset.h"

#include <vector>

namespace engine {
namespace {
// A function-local static avoids the static initialisation order problem:
// hooks in other translation units may register before this file's globals.
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

void RegisterWorldReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void RunWorldResets() {
    for (auto& reset : Resets()) reset();
}

}  // namespace engine
