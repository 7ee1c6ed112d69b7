#pragma once
// Lets the event system press controls that stand in the world: on the
// camera's object, a point that meets no user interface is cast as a ray
// from this camera into physics, and the control on the hit object (or an
// ancestor) is the one pressed. Screen-space controls always come first.
#include "engine/core/Vec2.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/Component.h"

namespace engine {

class Selectable;

class PhysicsRaycaster : public Component {
public:
    int eventMask = LayerMask::kDefaultRaycastLayers;
    float maxDistance = 2000.0f;

    // The interactable world control under the point for any enabled
    // raycaster of an active camera, or null.
    static Selectable* SelectableAt(Vec2 screenPoint);
};

}  // namespace engine
