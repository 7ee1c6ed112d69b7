#pragma once
// A horizontal value control, left = minValue. Setting the value clamps it
// (and rounds it with wholeNumbers) and tells the listeners when it changed.
// When selected, left and right step it by a tenth of the range (1 with
// whole numbers); a finger on it sets the value under the finger.
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    UIEvent<float> onValueChanged;
    // Optional parts that show the value: the fill is stretched from the left
    // up to the value, the handle's anchors sit at it.
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    float value() const { return Constrain(value_); }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(Vec2 position) override;
    void OnDrag(Vec2 position) override;
    bool OnMove(MoveDirection direction) override;

private:
    float Constrain(float v) const;
    void Set(float v, bool notify);
    void SetFromScreen(Vec2 position);
    void UpdateVisuals();

    float value_ = 0;
};

}  // namespace engine
