#pragma once
// Fits a panel to the part of the screen no notch or rounded corner covers
// (the whole window on the desktop).
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class RectTransform;
}

class SafeArea : public engine::Component {
public:
    engine::Ref<engine::RectTransform> Panel;

    void Awake() override;
};
