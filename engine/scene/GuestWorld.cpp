#include "engine/scene/GuestWorld.h"

#include <stdexcept>

#include "engine/core/WorldReset.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// The per-world statics have one set-aside copy each: one guest at a time.
thread_local bool guestExists = false;
}  // namespace

GuestWorld::GuestWorld() {
    if (guestExists) throw std::logic_error("one guest world per thread");
    guestExists = true;
}

GuestWorld::~GuestWorld() {
    if (!fresh_) {
        Enter();
        World::Reset();
        Leave();
    }
    aside_.reset();
    guestExists = false;
}

GuestWorld::Turn::Turn(GuestWorld& g) : guest(g) { guest.Enter(); }
GuestWorld::Turn::~Turn() { guest.Leave(); }

void GuestWorld::Enter() {
    if (inside_) throw std::logic_error("a guest world visited from inside itself");
    World::Trade(aside_);
    inside_ = true;
    if (fresh_) {
        // The set-aside copies the guest now holds are no world's: start it afresh.
        fresh_ = false;
        World::Reset();
    }
}

void GuestWorld::Leave() {
    inside_ = false;
    World::Trade(aside_);
}

}  // namespace engine
