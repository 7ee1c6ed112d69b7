#pragma once
// A second world on the same thread, visited in turns: where no thread can
// take a search, it runs in a world of its own a little each frame. A visit
// sets the current world aside with every per-world static (the hooks of
// engine/core/WorldReset.h) and makes the guest's current; leaving brings
// them back. Only one guest may exist per thread, and never inside another.
#include <memory>
#include <utility>

namespace engine {

class World;

class GuestWorld {
public:
    GuestWorld();
    // Ends the guest's world inside a last visit, so its objects' OnDestroy
    // run in their own world.
    ~GuestWorld();
    GuestWorld(const GuestWorld&) = delete;
    GuestWorld& operator=(const GuestWorld&) = delete;

    // Runs `f` with the guest's world current.
    template <class F>
    decltype(auto) Visit(F&& f) {
        const Turn turn(*this);
        return std::forward<F>(f)();
    }

private:
    struct Turn {
        explicit Turn(GuestWorld& guest);
        ~Turn();
        GuestWorld& guest;
    };
    void Enter();
    void Leave();

    std::unique_ptr<World> aside_;  // the guest's world between visits, the host's during one
    bool fresh_ = true;             // the guest's statics are not set up yet
    bool inside_ = false;
};

}  // namespace engine
