#include "engine/ui/Image.h"

#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace engine {

void Image::SetFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }

void Image::AppendDrawItems(std::vector<UIDrawItem>& out, float alpha) const {
    UIDrawItem item;
    item.kind = UIDrawItem::Kind::Image;
    item.rect = ScreenRect();
    item.color = color;
    item.color.a *= alpha;
    // A control's picture shows its state: darker while held, faded while it
    // cannot be used, lighter while keys or a pad have it selected.
    if (const auto* control = GetComponent<Selectable>()) {
        const EventSystem* events = EventSystem::current();
        if (!control->IsInteractable()) {
            item.color.a *= kDisabledAlpha;
        } else if (control->isPressed()) {
            item.color.r *= kPressedTint;
            item.color.g *= kPressedTint;
            item.color.b *= kPressedTint;
        } else if (events && events->focusVisible() && events->currentSelectedGameObject() == &gameObject()) {
            item.color.r += (1 - item.color.r) * kSelectedLift;
            item.color.g += (1 - item.color.g) * kSelectedLift;
            item.color.b += (1 - item.color.b) * kSelectedLift;
        }
    }
    item.sprite = sprite;
    item.fillAmount = fillAmount_;
    out.push_back(std::move(item));
}

}  // namespace engine
