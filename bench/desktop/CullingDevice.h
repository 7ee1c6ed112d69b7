#pragma once
// A render device that does the GL device's own work on a frame short of GL:
// every camera culls every renderer, and what may be in view is counted. A
// headless frame with it is the game's own share of a drawn frame (update,
// frame building, culling); the GL benchmarks add the driver's.
#include <cstddef>

#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"

class CullingDevice : public engine::RenderDevice {
public:
    const char* name() const override { return "culling"; }
    void Render(const engine::RenderFrame& frame) override {
        inView = 0;
        for (const engine::Camera* camera : frame.cameras)
            for (const engine::Renderer* renderer : frame.renderers)
                if (renderer->InViewOf(*camera)) ++inView;
    }

    std::size_t inView = 0;
};
