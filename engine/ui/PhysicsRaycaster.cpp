#include "engine/ui/PhysicsRaycaster.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Selectable.h"

namespace engine {

Selectable* PhysicsRaycaster::SelectableAt(Vec2 screenPoint) {
    for (PhysicsRaycaster* caster : World::Current().FindObjectsOfType<PhysicsRaycaster>()) {
        if (!caster->enabled()) continue;
        Camera* camera = caster->GetComponent<Camera>();
        if (!camera || !camera->enabled()) continue;
        const Ray ray = camera->ScreenPointToRay(screenPoint);
        RaycastHit hit;
        if (!Physics::Raycast(ray.origin, ray.direction, hit, caster->maxDistance, caster->eventMask)) continue;
        // The collider's own object first: a body may group several controls.
        GameObject* owner = hit.collider ? &hit.collider->gameObject() : hit.gameObject();
        Selectable* s = owner ? owner->GetComponentInParent<Selectable>() : nullptr;
        if (s && s->IsInteractable()) return s;
    }
    return nullptr;
}

}  // namespace engine
