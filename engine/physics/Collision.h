#pragma once
// What OnCollisionEnter receives: the other side of a new contact between two
// solid colliders. Pointers are valid for the frame the event is delivered in
// (objects go at the frame's destruction step); keep a Ref to hold one longer.
#include "engine/scene/GameObject.h"

namespace engine {

class Collider;
class Rigidbody;

struct Collision {
    Collider* thisCollider = nullptr;  // the receiver's own collider
    Collider* collider = nullptr;      // the collider it touched
    Rigidbody* rigidbody = nullptr;    // the body of `collider`, if any
    GameObject* hitObject = nullptr;   // the body's object, else the collider's own

    GameObject* gameObject() const { return hitObject; }
    Transform* transform() const { return hitObject ? &hitObject->transform() : nullptr; }
};

}  // namespace engine
