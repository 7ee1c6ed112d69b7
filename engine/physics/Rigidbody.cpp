#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsScene.h"

namespace engine {

// Which body a collider belongs to may have changed.
void Rigidbody::OnEnable() { PhysicsScene::Current().MarkBodiesDirty(); }
void Rigidbody::OnDisable() {
    if (PhysicsScene* scene = PhysicsScene::Find()) scene->MarkBodiesDirty();
}

}  // namespace engine
