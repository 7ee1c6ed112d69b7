#include "engine/platform/ForwardingDevices.h"

#include "engine/audio/AudioSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"

namespace engine {

void InstallForwardingDevices(World& world, const std::shared_ptr<RenderDevice>& renderer,
                              const std::shared_ptr<AudioDevice>& audio) {
    RenderSystem& render = world.Get<RenderSystem>();
    auto* r = dynamic_cast<ForwardingRenderDevice*>(&render.device());
    if (renderer && (!r || r->target != renderer)) render.SetDevice(std::make_unique<ForwardingRenderDevice>(renderer));
    AudioSystem& sound = world.Get<AudioSystem>();
    auto* a = dynamic_cast<ForwardingAudioDevice*>(&sound.device());
    if (audio && (!a || a->target != audio)) sound.SetDevice(std::make_unique<ForwardingAudioDevice>(audio));
}

void RemoveForwardingDevices(World& world, const std::shared_ptr<RenderDevice>& renderer,
                             const std::shared_ptr<AudioDevice>& audio) {
    if (auto* r = dynamic_cast<ForwardingRenderDevice*>(&world.Get<RenderSystem>().device());
        r && renderer && r->target == renderer)
        world.Get<RenderSystem>().SetDevice(nullptr);
    if (auto* a = dynamic_cast<ForwardingAudioDevice*>(&world.Get<AudioSystem>().device());
        a && audio && a->target == audio)
        world.Get<AudioSystem>().SetDevice(nullptr);
}

}  // namespace engine
