#pragma once
// Per-world rendering: knows the scene's cameras, lights, renderers and
// particle effects (they register when they wake) and, at the render step of
// each frame, hands them with the user interface's draw list to the device.
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/RenderDevice.h"
#include "engine/scene/Object.h"
#include "engine/scene/Subsystem.h"

namespace engine {

class RenderSystem : public Subsystem {
public:
    RenderSystem();

    void SetDevice(std::unique_ptr<RenderDevice> device);  // null: the null device
    RenderDevice& device() { return *device_; }

    void Register(Camera* camera);
    void Register(Light* light);
    void Register(Renderer* renderer);
    void Register(ParticleSystem* particles);

    // Enabled cameras of active objects, in the order they woke.
    std::vector<Camera*> cameras() const;
    Camera* mainCamera() const;

    // The UI layer fills the overlay (the render layer knows nothing of it).
    using OverlayBuilder = std::function<void(std::vector<UIDrawItem>&)>;
    void SetOverlayBuilder(OverlayBuilder builder) { overlay_ = std::move(builder); }

    // Builds the frame as the device would get it (also for tests).
    RenderFrame BuildFrame();
    void OnRenderPhase() override;

    // A world nobody looks at (a search's) hands the device no frames.
    void SetDrawing(bool drawing) { drawing_ = drawing; }
    bool drawing() const { return drawing_; }

private:
    template <class T>
    static void Compact(std::vector<Ref<T>>& list);

    std::unique_ptr<RenderDevice> device_;
    std::vector<Ref<Camera>> cameras_;
    std::vector<Ref<Light>> lights_;
    std::vector<Ref<Renderer>> renderers_;
    std::vector<Ref<ParticleSystem>> particles_;
    OverlayBuilder overlay_;
    bool drawing_ = true;
};

}  // namespace engine
