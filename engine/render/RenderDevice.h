#pragma once
// What draws a frame: the GL renderer on the desktop and the web, the null
// device elsewhere. The frame's pointers are valid only during Render().
#include <vector>

#include "engine/render/UIDrawItem.h"

namespace engine {

class Camera;
class Light;
class Renderer;
class ParticleSystem;

struct RenderFrame {
    int width = 0, height = 0;                // screen pixels
    std::vector<Camera*> cameras;             // enabled, by increasing depth
    std::vector<Light*> lights;               // enabled
    std::vector<Renderer*> renderers;         // enabled, on active objects (not culled)
    std::vector<ParticleSystem*> particles;   // with live particles
    std::vector<UIDrawItem> overlay;          // screen-space UI, back to front
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual const char* name() const = 0;
    virtual void Render(const RenderFrame& frame) = 0;
};

}  // namespace engine
