#include "engine/ui/Image.h"

#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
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
    // cannot be used.
    if (const auto* control = GetComponent<Selectable>()) {
        if (!control->IsInteractable()) {
            item.color.a *= kDisabledAlpha;
        } else if (control->isPressed()) {
            item.color.r *= kPressedTint;
            item.color.g *= kPressedTint;
            item.color.b *= kPressedTint;
        }
    }
    item.sprite = sprite;
    item.fillAmount = fillAmount_;
    out.push_back(std::move(item));
}

}  // namespace engine
