#pragma once
// A physics body. Bodies here are kinematic: they move only when their
// transform is moved, and their role is to group the colliders of their object
// and its descendants into one body (one hit object for ray casts, contact
// events between bodies, none within one).
#include "engine/scene/Component.h"

namespace engine {

class Rigidbody : public Component {
public:
    // Kept for scene authors; nothing is simulated, so a body that is not
    // kinematic behaves as a kinematic one.
    bool isKinematic = true;
    bool useGravity = false;

    void OnEnable() final;
    void OnDisable() final;
};

}  // namespace engine
