#include "engine/ui/Selectable.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

Rect Selectable::ScreenRect() const {
    if (auto* r = GetComponent<RectTransform>()) return r->ScreenRect();
    // A control standing in the world: its collider's box as the main
    // camera shows it, so navigation weighs it by where it is on screen.
    const auto* box = GetComponent<BoxCollider>();
    const Camera* camera = Camera::main();
    if (!box || !camera) return Rect();
    const Transform& t = transform();
    const Vec3 half = box->size() * 0.5f;
    Vec2 lo(1e30f, 1e30f), hi(-1e30f, -1e30f);
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 local(box->center().x + ((corner & 1) ? half.x : -half.x),
                         box->center().y + ((corner & 2) ? half.y : -half.y),
                         box->center().z + ((corner & 4) ? half.z : -half.z));
        const Vec3 screen = camera->WorldToScreenPoint(t.TransformPoint(local));
        if (screen.z <= 0) return Rect();  // behind the camera
        lo = Vec2::Min(lo, Vec2(screen.x, screen.y));
        hi = Vec2::Max(hi, Vec2(screen.x, screen.y));
    }
    return Rect::MinMax(lo, hi);
}

void Selectable::OnPointerDown(Vec2) { pressed_ = true; }
void Selectable::OnPointerUp(Vec2, bool) { pressed_ = false; }

}  // namespace engine
