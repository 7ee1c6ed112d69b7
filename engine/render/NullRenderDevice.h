#pragma once
// Draws nothing; remembers the size of the last frame it was given, for tests.
#include "engine/render/RenderDevice.h"

namespace engine {

class NullRenderDevice : public RenderDevice {
public:
    const char* name() const override { return "null"; }
    void Render(const RenderFrame& frame) override;

    int frames = 0;
    size_t lastCameras = 0, lastLights = 0, lastRenderers = 0, lastParticles = 0;
    std::vector<UIDrawItem> lastOverlay;
};

}  // namespace engine
