#pragma once
// Drives the waves of a water mesh: its material's wave clock runs while
// the mesh is on screen, and stands still for players who turned the water
// off (the integer preference "waterOn" present and 0).
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Renderer;
}

class WaterSurface : public engine::Component {
public:
    // The material property the water shader reads its wave time from.
    static constexpr const char* kWaveTime = "_WaveTime";

    engine::Ref<engine::Renderer> surface;  // the own renderer when not set
    bool animated = true;
    float waveTime = 0;

    void Awake() override;
    void Update() override;
};
