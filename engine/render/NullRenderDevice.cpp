#include "engine/render/NullRenderDevice.h"

namespace engine {

void NullRenderDevice::Render(const RenderFrame& frame) {
    ++frames;
    lastCameras = frame.cameras.size();
    lastLights = frame.lights.size();
    lastRenderers = frame.renderers.size();
    lastParticles = frame.particles.size();
    lastOverlay = frame.overlay;
}

}  // namespace engine
