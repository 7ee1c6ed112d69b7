#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

float Slider::Constrain(float v) const {
    float lo = Mathf::Min(minValue, maxValue), hi = Mathf::Max(minValue, maxValue);
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = Mathf::Round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    float before = value();
    value_ = Constrain(v);
    UpdateVisuals();
    if (notify && value_ != before) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return Mathf::InverseLerp(minValue, maxValue, value());
}

void Slider::SetNormalizedValue(float t) { SetValue(Mathf::LerpUnclamped(minValue, maxValue, Mathf::Clamp01(t))); }

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    if (auto* fill = fillRect.get()) {
        fill->anchorMin = {0, fill->anchorMin.y};
        fill->anchorMax = {t, fill->anchorMax.y};
    }
    if (auto* handle = handleRect.get()) {
        handle->anchorMin = {t, handle->anchorMin.y};
        handle->anchorMax = {t, handle->anchorMax.y};
    }
}

void Slider::SetFromScreen(Vec2 position) {
    Rect r = ScreenRect();
    if (r.width <= 0) return;
    SetNormalizedValue((position.x - r.x) / r.width);
}

void Slider::OnPointerDown(Vec2 position) {
    Selectable::OnPointerDown(position);
    SetFromScreen(position);
}

void Slider::OnDrag(Vec2 position) { SetFromScreen(position); }

bool Slider::OnMove(MoveDirection direction) {
    if (direction != MoveDirection::Left && direction != MoveDirection::Right) return false;
    float step = wholeNumbers ? 1.0f : std::fabs(maxValue - minValue) * 0.1f;
    float sign = (direction == MoveDirection::Right) == (maxValue >= minValue) ? 1.0f : -1.0f;
    SetValue(value() + sign * step);
    return true;
}

}  // namespace engine
