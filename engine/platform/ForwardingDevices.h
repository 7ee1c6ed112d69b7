#pragma once
// A front end's devices outlive any one world, while each world owns its
// own: these small devices hand the world's calls on to the front end's, so
// a world reset never leaves either side holding a dead device.
#include <memory>
#include <utility>

#include "engine/audio/AudioDevice.h"
#include "engine/render/RenderDevice.h"

namespace engine {

class World;

class ForwardingRenderDevice : public RenderDevice {
public:
    explicit ForwardingRenderDevice(std::shared_ptr<RenderDevice> target) : target(std::move(target)) {}
    const char* name() const override { return target->name(); }
    void Render(const RenderFrame& frame) override { target->Render(frame); }
    std::shared_ptr<RenderDevice> target;
};

class ForwardingAudioDevice : public AudioDevice {
public:
    explicit ForwardingAudioDevice(std::shared_ptr<AudioDevice> target) : target(std::move(target)) {}
    const char* name() const override { return target->name(); }
    void StartVoice(int voice, const std::shared_ptr<AudioClip>& clip, float offset, bool loop, float gain,
                    float pitch) override {
        target->StartVoice(voice, clip, offset, loop, gain, pitch);
    }
    void UpdateVoice(int voice, float gain, float pitch, bool paused) override {
        target->UpdateVoice(voice, gain, pitch, paused);
    }
    void StopVoice(int voice) override { target->StopVoice(voice); }
    std::shared_ptr<AudioDevice> target;
};

// Puts forwarders to `renderer` and `audio` (either may be null: left as it
// is) into the world unless it already has them. A new audio target takes
// over the sounding voices where they are.
void InstallForwardingDevices(World& world, const std::shared_ptr<RenderDevice>& renderer,
                              const std::shared_ptr<AudioDevice>& audio);
// Gives the world devices of its own again where it still forwards to ours.
void RemoveForwardingDevices(World& world, const std::shared_ptr<RenderDevice>& renderer,
                             const std::shared_ptr<AudioDevice>& audio);

}  // namespace engine
