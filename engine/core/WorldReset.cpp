#include "engine/core/WorldReset.h"

#include <vector>

namespace engine {
namespace {
struct Hook {
    std::function<void()> reset, trade;
};
// A function-local static avoids the static initialisation order problem:
// hooks in other translation units may register before this file's globals.
std::vector<Hook>& Hooks() {
    static std::vector<Hook> hooks;
    return hooks;
}
}  // namespace

void RegisterWorldReset(std::function<void()> reset, std::function<void()> trade) {
    Hooks().push_back({std::move(reset), std::move(trade)});
}

void RunWorldResets() {
    for (auto& hook : Hooks()) hook.reset();
}

void RunWorldTrades() {
    for (auto& hook : Hooks()) hook.trade();
}

}  // namespace engine
