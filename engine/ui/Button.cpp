#include "engine/ui/Button.h"

namespace engine {

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerDown(Vec2 position) {
    Selectable::OnPointerDown(position);
    onPress.Invoke();
}

void Button::OnPointerUp(Vec2 position, bool inside) {
    Selectable::OnPointerUp(position, inside);
    onRelease.Invoke();
    if (inside) Click();
}

}  // namespace engine
