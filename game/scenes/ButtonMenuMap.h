#pragma once
// A map button that cannot be pressed while the screen fades.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Button;
}

class ButtonMenuMap : public engine::Component {
public:
    // The button on the own object when not set.
    engine::Ref<engine::Button> theButton;

    void Awake() override;
    void Update() override;
};
