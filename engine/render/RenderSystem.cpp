#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"

namespace engine {

RenderSystem::RenderSystem() : device_(std::make_unique<NullRenderDevice>()) {}

void RenderSystem::SetDevice(std::unique_ptr<RenderDevice> device) {
    device_ = device ? std::move(device) : std::make_unique<NullRenderDevice>();
}

void RenderSystem::Register(Camera* camera) { cameras_.emplace_back(camera); }
void RenderSystem::Register(Light* light) { lights_.emplace_back(light); }
void RenderSystem::Register(Renderer* renderer) { renderers_.emplace_back(renderer); }
void RenderSystem::Register(ParticleSystem* particles) { particles_.emplace_back(particles); }

template <class T>
void RenderSystem::Compact(std::vector<Ref<T>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }), list.end());
}

std::vector<Camera*> RenderSystem::cameras() const {
    std::vector<Camera*> out;
    for (auto& c : cameras_)
        if (c && c->isActiveAndEnabled()) out.push_back(c.get());
    return out;
}

Camera* RenderSystem::mainCamera() const {
    Camera* first = nullptr;
    for (auto& ref : cameras_) {
        Camera* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (c->gameObject().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

RenderFrame RenderSystem::BuildFrame() {
    Compact(cameras_);
    Compact(lights_);
    Compact(renderers_);
    Compact(particles_);
    RenderFrame frame;
    frame.width = Screen::width();
    frame.height = Screen::height();
    frame.cameras = cameras();
    std::stable_sort(frame.cameras.begin(), frame.cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (auto& l : lights_)
        if (l->isActiveAndEnabled()) frame.lights.push_back(l.get());
    for (auto& r : renderers_)
        if (r->isActiveAndEnabled()) frame.renderers.push_back(r.get());
    for (auto& p : particles_)
        if (p->gameObject().activeInHierarchy() && p->particleCount() > 0) frame.particles.push_back(p.get());
    if (overlay_) overlay_(frame.overlay);
    return frame;
}

void RenderSystem::OnRenderPhase() {
    if (drawing_) device_->Render(BuildFrame());
}

}  // namespace engine
