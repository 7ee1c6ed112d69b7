#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

void Camera::Awake() { World::Current().Get<RenderSystem>().Register(this); }

Camera* Camera::main() { return World::Current().Get<RenderSystem>().mainCamera(); }
std::vector<Camera*> Camera::allCameras() { return World::Current().Get<RenderSystem>().cameras(); }

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

float Camera::TanHalfFov() const {
    return std::tan(Mathf::Clamp(fieldOfView, 0.01f, 179.0f) * 0.5f * Mathf::kDeg2Rad);
}

void Camera::Projection(float viewAspect, float out[16]) const {
    float t = TanHalfFov();
    float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
    std::fill(out, out + 16, 0.0f);
    out[0] = 1.0f / (t * viewAspect);
    out[5] = 1.0f / t;
    out[10] = (f + n) / (f - n);
    out[11] = 1.0f;
    out[14] = -2.0f * f * n / (f - n);
}

Ray Camera::ScreenPointToRay(Vec2 p) const {
    float nx = 2.0f * p.x / static_cast<float>(pixelWidth()) - 1.0f;
    float ny = 2.0f * p.y / static_cast<float>(pixelHeight()) - 1.0f;
    float t = TanHalfFov();
    Vec3 local(nx * t * aspect(), ny * t, 1.0f);
    Quat r = transform().rotation();
    Vec3 origin = transform().position() + r * (local * nearClipPlane);
    return {origin, (r * local).normalized()};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 local = Quat::Inverse(transform().rotation()) * (world - transform().position());
    float t = TanHalfFov();
    float z = local.z;
    float w = std::fabs(z) < 1e-12f ? 1e-12f : z;
    float nx = local.x / (w * t * aspect());
    float ny = local.y / (w * t);
    return {(nx + 1.0f) * 0.5f * static_cast<float>(pixelWidth()), (ny + 1.0f) * 0.5f * static_cast<float>(pixelHeight()),
            z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
    float nx = 2.0f * s.x / static_cast<float>(pixelWidth()) - 1.0f;
    float ny = 2.0f * s.y / static_cast<float>(pixelHeight()) - 1.0f;
    float t = TanHalfFov();
    Vec3 local(nx * t * aspect() * s.z, ny * t * s.z, s.z);
    return transform().position() + transform().rotation() * local;
}

namespace {
// Shared by every camera of the thread, so no two views ever carry one number.
thread_local uint64_t viewVersions = 0;
}  // namespace

uint64_t Camera::viewVersion() const {
    const View now{transform().poseStamp(), fieldOfView, nearClipPlane, farClipPlane, aspect()};
    if (viewVersion_ == 0 || !(now == view_)) {
        view_ = now;
        viewVersion_ = ++viewVersions;
    }
    return viewVersion_;
}

bool Camera::InView(const Bounds& b) const {
    Quat inv = Quat::Inverse(transform().rotation());
    Vec3 eye = transform().position();
    Vec3 lo = b.min(), hi = b.max();
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        Vec3 c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        corners[i] = inv * (c - eye);
    }
    float ty = TanHalfFov(), tx = ty * aspect();
    // The box is out when all its corners lie beyond one of the six planes.
    auto allOut = [&](auto outside) {
        for (const Vec3& c : corners)
            if (!outside(c)) return false;
        return true;
    };
    if (allOut([&](Vec3 c) { return c.z < nearClipPlane; })) return false;
    if (allOut([&](Vec3 c) { return c.z > farClipPlane; })) return false;
    if (allOut([&](Vec3 c) { return c.x > c.z * tx; })) return false;
    if (allOut([&](Vec3 c) { return c.x < -c.z * tx; })) return false;
    if (allOut([&](Vec3 c) { return c.y > c.z * ty; })) return false;
    if (allOut([&](Vec3 c) { return c.y < -c.z * ty; })) return false;
    return true;
}

}  // namespace engine
