#include "engine/ui/Selectable.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

Rect Selectable::ScreenRect() const {
    auto* r = GetComponent<RectTransform>();
    return r ? r->ScreenRect() : Rect();
}

void Selectable::OnPointerDown(Vec2) { pressed_ = true; }
void Selectable::OnPointerUp(Vec2, bool) { pressed_ = false; }

}  // namespace engine
