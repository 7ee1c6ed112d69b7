#include "engine/ui/Image.h"

#include "engine/core/Mathf.h"

namespace engine {

void Image::SetFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }

void Image::AppendDrawItems(std::vector<UIDrawItem>& out, float alpha) const {
    UIDrawItem item;
    item.kind = UIDrawItem::Kind::Image;
    item.rect = ScreenRect();
    item.color = color;
    item.color.a *= alpha;
    item.sprite = sprite;
    item.fillAmount = fillAmount_;
    out.push_back(std::move(item));
}

}  // namespace engine
