#pragma once
// Base of every collider. A collider takes part in probes and contact events
// while it is enabled and its object is active; it belongs to the nearest
// Rigidbody on its object or above it.
#include <cstdint>

#include "engine/core/Bounds.h"
#include "engine/physics/OrientedBox.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsScene;
class Rigidbody;

class Collider : public Component {
public:
    // A trigger reports what enters it and blocks nothing; probes still find it.
    bool isTrigger = false;

    Collider();
    Collider(const Collider& other);
    ~Collider() override;

    // The nearest enabled Rigidbody on this object or an ancestor; null for a
    // static collider.
    Rigidbody* attachedRigidbody() const;
    // The world box that encloses the collider now.
    Bounds bounds() const { return worldBox().bounds(); }
    // The collider's shape in world space, from its object's current pose.
    OrientedBox worldBox() const;
    // The shape for a given world pose of its object.
    virtual OrientedBox ShapeInFrame(Vec3 position, Quat rotation, Vec3 lossyScale) const = 0;

    // Order of creation (clones count as created when cloned); probes and
    // events list colliders in this order.
    uint64_t creationOrder() const { return creationOrder_; }

    void OnEnable() final;
    void OnDisable() final;

protected:
    // Subclasses call this when their shape changes, so cached poses go stale.
    void ShapeChanged();

private:
    friend class PhysicsScene;
    PhysicsScene* scene_ = nullptr;  // set while registered
    uint64_t creationOrder_;
};

}  // namespace engine
