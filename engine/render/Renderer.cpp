#include "engine/render/Renderer.h"

#include <cstring>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

Renderer::Renderer(const Renderer& other) : Component(other), material_(other.material_), ownMaterial_(false) {}

void Renderer::Awake() { World::Current().Get<RenderSystem>().Register(this); }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    material_ = std::move(material);
    ownMaterial_ = false;
}

const std::shared_ptr<Material>& Renderer::material() {
    if (!ownMaterial_) {
        material_ = material_ ? std::make_shared<Material>(*material_) : Material::Create(defaultShader());
        ownMaterial_ = true;
    }
    return material_;
}

namespace {
bool SameBits(const Bounds& a, const Bounds& b) { return std::memcmp(&a, &b, sizeof(Bounds)) == 0; }
}  // namespace

const Bounds& Renderer::bounds() const {
    const Transform& t = transform();
    const uint64_t pose = t.poseStamp();
    const Bounds local = localBounds();
    if (boundsVersion_ != 0 && pose == keptPose_ && SameBits(local, keptLocal_)) return keptWorld_;
    Vec3 lo = local.min(), hi = local.max();
    Vec3 wmin, wmax;
    for (int i = 0; i < 8; ++i) {
        Vec3 c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        Vec3 w = t.TransformPoint(c);
        wmin = i == 0 ? w : Vec3::Min(wmin, w);
        wmax = i == 0 ? w : Vec3::Max(wmax, w);
    }
    keptLocal_ = local;
    keptPose_ = pose;
    keptWorld_ = Bounds::FromMinMax(wmin, wmax);
    ++boundsVersion_;
    return keptWorld_;
}

bool Renderer::InViewOf(const Camera& camera) const {
    bounds();
    const uint64_t view = camera.viewVersion();
    if (cullCamera_ != &camera || cullView_ != view || cullBounds_ != boundsVersion_) {
        cullInView_ = camera.InView(keptWorld_);
        cullCamera_ = &camera;
        cullView_ = view;
        cullBounds_ = boundsVersion_;
    }
    return cullInView_;
}

bool Renderer::isVisible() const {
    if (!isActiveAndEnabled()) return false;
    Camera* camera = Camera::main();
    return camera && InViewOf(*camera);
}

}  // namespace engine
