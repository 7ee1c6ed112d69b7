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

// Defines a class's per-world static (declared `static thread_local` in the
// class) with its initial value, written once: World::Reset() puts that same
// value back. At namespace scope, in the class's source file:
//   SLUICE_WORLD_STATIC(Foo::bar, 3);
//   SLUICE_WORLD_STATIC(Foo::cache);  // value-initialised
#define SLUICE_WORLD_STATIC(name, ...)                                                                     \
    thread_local decltype(name) name{__VA_ARGS__};                                                        \
    static const ::engine::WorldResetHook SLUICE_WORLD_STATIC_JOIN(sluiceWorldStatic_, __LINE__)([] { \
        name = decltype(name){__VA_ARGS__};                                                               \
    })
#define SLUICE_WORLD_STATIC_JOIN(a, b) SLUICE_WORLD_STATIC_JOIN_(a, b)
#define SLUICE_WORLD_STATIC_JOIN_(a, b) a##b
