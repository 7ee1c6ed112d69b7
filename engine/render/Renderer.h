#pragma once
// Base of everything drawn in the scene. `sharedMaterial` is the asset the
// renderer was given; `material()` is this renderer's own copy, made from it
// on first use, so tinting one piece never tints the others.
#include <memory>

#include "engine/core/Bounds.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera;

class Renderer : public Component {
public:
    Renderer() = default;
    // A clone shares the original's material until it asks for its own.
    Renderer(const Renderer& other);

    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    // Also what assigning a material means: the renderer uses it as given
    // (shared) until material() is asked for.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }
    // This renderer's own material (a copy of the shared one, or a new
    // default one); the same copy on every later call.
    const std::shared_ptr<Material>& material();
    bool hasOwnMaterial() const { return ownMaterial_; }

    // In the object's space, and as a world box around the transformed corners.
    // The world box is kept until this object's transform (or a parent's)
    // changes or the local box does: most of a scene stands still while a few
    // things move, and every frame culls every renderer.
    virtual Bounds localBounds() const = 0;
    const Bounds& bounds() const;
    // Whether the world box may lie in the camera's view (Camera::InView),
    // kept while neither the box nor the camera's view changes.
    bool InViewOf(const Camera& camera) const;
    // Enabled, on an active object, and inside the main camera's view.
    bool isVisible() const;

    void Awake() override;

protected:
    virtual ShaderKind defaultShader() const { return ShaderKind::Standard; }

private:
    std::shared_ptr<Material> material_;
    bool ownMaterial_ = false;

    // What the world box was worked out from; boundsVersion_ 0 is none yet.
    mutable Bounds keptLocal_;
    mutable Bounds keptWorld_;
    mutable uint64_t keptPose_ = 0;
    mutable uint64_t boundsVersion_ = 0;
    // The last cull: for which box and which view of which camera.
    mutable const Camera* cullCamera_ = nullptr;
    mutable uint64_t cullView_ = 0;
    mutable uint64_t cullBounds_ = 0;
    mutable bool cullInView_ = false;
};

}  // namespace engine
