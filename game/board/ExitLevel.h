#pragma once
// The level's entrance and exit. A temporary wall closes it while the puzzle
// is unsolved; walking into it while open (and able to move) wins the level.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace engine {
class Collider;
}

class ExitLevel : public engine::Component {
public:
    // Shown means closed.
    engine::Ref<engine::GameObject> tempWall;
    // Shown while the exit is open.
    engine::Ref<engine::GameObject> particles;

    void OnTriggerEnter(engine::Collider& other) override;

    // Only an open exit lets the player out.
    bool IsOpen() const;
    void UnlockIt();
    void LockIt();
};
