#pragma once
// A picture (or, without a sprite, a plain rectangle of its colour), shown
// up to fillAmount of its width from the left. On a control (a Selectable on
// the same object) it is drawn darker while pressed and faded while the
// control is not interactable, and lighter while it is the keyboard and
// pad's selection.
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
public:
    static constexpr float kPressedTint = 0.78f;   // colour factor while pressed
    static constexpr float kDisabledAlpha = 0.5f;  // alpha factor while not interactable
    static constexpr float kSelectedLift = 0.35f;  // share of white mixed in while keys select it

    std::shared_ptr<Sprite> sprite;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to 0..1

    void AppendDrawItems(std::vector<UIDrawItem>& out, float alpha) const override;

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
