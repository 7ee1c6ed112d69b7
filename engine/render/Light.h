#pragma once
#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace engine {

enum class LightType { Directional, Point };

// Directional lights shine along their object's +z; point lights from its position.
class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;  // point lights

    void Awake() override;
};

}  // namespace engine
