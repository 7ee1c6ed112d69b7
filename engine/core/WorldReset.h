#pragma once
// Every piece of per-world static state registers a function that puts it back
// to its initial value; World::Reset() runs them all on the calling thread.
// Each also registers one that trades its value with a copy set aside, so a
// second world can be visited on the same thread (engine::GuestWorld).
// Registration happens during static initialisation, so the list itself is
// process-wide while the state it resets is thread-local.
#include <functional>
#include <utility>

namespace engine {

void RegisterWorldReset(std::function<void()> reset, std::function<void()> trade);
void RunWorldResets();
// Trades every per-world static of this thread with its set-aside copy.
void RunWorldTrades();

// At namespace scope, a lambda's own set-aside copy:
//   static engine::WorldResetHook hook([] { bar = 0; }, [] {
//       static thread_local int aside;
//       std::swap(bar, aside);
//   });
struct WorldResetHook {
    WorldResetHook(std::function<void()> reset, std::function<void()> trade) {
        RegisterWorldReset(std::move(reset), std::move(trade));
    }
};

}  // namespace engine

// Defines a class's per-world static (declared `static thread_local` in the
// class) with its initial value, written once: World::Reset() puts that same
// value back. At namespace scope, in the class's source file:
//   SLUICE_WORLD_STATIC(Foo::bar, 3);
//   SLUICE_WORLD_STATIC(Foo::cache);  // value-initialised
#define SLUICE_WORLD_STATIC(name, ...)                                                                     \
    thread_local decltype(name) name{__VA_ARGS__};                                                        \
    static const ::engine::WorldResetHook SLUICE_WORLD_STATIC_JOIN(sluiceWorldStatic_, __LINE__)(         \
        [] { name = decltype(name){__VA_ARGS__}; },                                                       \
        [] {                                                                                              \
            static thread_local decltype(name) aside{__VA_ARGS__};                                        \
            std::swap(name, aside);                                                                       \
        })
#define SLUICE_WORLD_STATIC_JOIN(a, b) SLUICE_WORLD_STATIC_JOIN_(a, b)
#define SLUICE_WORLD_STATIC_JOIN_(a, b) a##b
