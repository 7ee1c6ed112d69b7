#pragma once
// A service that takes part in the frame (input, physics, audio, rendering).
// Subsystems are created on first use by World::Get<T>() and live as long as
// the world; each phase runs for every subsystem in creation order.
namespace engine {

class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void OnInputPhase() {}      // frame step 2
    virtual void OnPhysicsPhase() {}    // frame step 3
    virtual void OnRenderPhase() {}     // frame step 7
    virtual void OnFrameEnd() {}        // after the frame's scene load, if any
    virtual void OnSceneUnloaded() {}   // old objects gone, new scene not built yet
};

}  // namespace engine
