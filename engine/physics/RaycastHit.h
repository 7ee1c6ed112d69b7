#pragma once
// The nearest collider a ray met. The hit object is the object of the body
// the collider belongs to, or the collider's own object when it has no body.
// Pointers are valid for the rest of the frame; keep a Ref to hold one longer.
#include "engine/core/Vec3.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Collider;
class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* hitObject = nullptr;
    float distance = 0;  // from the ray's origin, in world units
    Vec3 point;          // where the ray enters the collider
    Vec3 normal;         // the outward normal of the face it enters through

    GameObject* gameObject() const { return hitObject; }
    Transform* transform() const { return hitObject ? &hitObject->transform() : nullptr; }
};

}  // namespace engine
