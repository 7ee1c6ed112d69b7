#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
// Only the relative order matters, so one counter per thread serves every world.
thread_local uint64_t nextCreationOrder = 0;
}  // namespace

Collider::Collider() : creationOrder_(nextCreationOrder++) {}

Collider::Collider(const Collider& other)
    : Component(other), isTrigger(other.isTrigger), creationOrder_(nextCreationOrder++) {}

Collider::~Collider() {
    // Normally OnDisable has already unregistered; a world torn down without
    // its destruction step still must not keep a dangling entry.
    if (scene_) scene_->Unregister(*this);
}

OrientedBox Collider::worldBox() const {
    const Transform& t = transform();
    return ShapeInFrame(t.position(), t.rotation(), t.lossyScale());
}

Rigidbody* Collider::attachedRigidbody() const { return PhysicsScene::FindBody(gameObject()); }

void Collider::OnEnable() { PhysicsScene::Current().Register(*this); }

void Collider::OnDisable() {
    if (scene_) scene_->Unregister(*this);
}

void Collider::ShapeChanged() {
    if (scene_) scene_->MarkShapesDirty();
}

}  // namespace engine
