#pragma once
// Every piece of per-world static state registers a function that puts it back
// to its initial value; World::Reset() runs them all on the calling thread.
// Registration happens during static initialisation, so the list itself is
// process-wide while the state it resets is thread-local.
#include <functional>

namespace engine {

void RegisterWorldReset(std::function<void()> reset);
void RunWorldResets();

// `static engine::WorldResetHook hook([] { Foo::bar = 0; });` at namespace scope.
struct WorldResetHook {
    explicit WorldResetHook(std::function<void()> reset) { RegisterWorldReset(std::move(reset)); }
};

}  // namespace engine
