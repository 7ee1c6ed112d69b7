#include "game/board/BoardCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

using engine::Vec3;

BoardCamera::Placement BoardCamera::Fit(float fieldOfView, int width, int height) const {
    Placement out;
    out.rotation = engine::Quat::Euler(-tiltDegrees, 0, 0);
    const Vec3 right = out.rotation * Vec3::right(), up = out.rotation * Vec3::up(),
               forward = out.rotation * Vec3::forward();
    width = std::max(width, 1);
    height = std::max(height, 1);
    const float tanHalf = std::tan(std::clamp(fieldOfView, 1.0f, 170.0f) * 0.5f * 3.14159265f / 180.0f);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // The allowed part of the screen in -1..1 across and up.
    const float scale = canvas ? canvas->pixelScale() : 1.0f;
    const float band = std::clamp(2.0f * topReserve * scale / static_cast<float>(height), 0.0f, 0.8f);
    const float across = (1.0f - 2.0f * std::clamp(sideMargin, 0.0f, 0.4f)) * tanHalf * aspect;
    const float top = (1.0f - band) * tanHalf;
    const float bottom = (-1.0f + 2.0f * std::clamp(bottomMargin, 0.0f, 0.4f)) * tanHalf;

    // The box's corners in the camera's axes.
    Vec3 q[8];
    for (int i = 0; i < 8; ++i) {
        const Vec3 p((i & 1) ? boundsMax.x : boundsMin.x, (i & 2) ? boundsMax.y : boundsMin.y,
                     (i & 4) ? boundsMax.z : boundsMin.z);
        q[i] = Vec3(Vec3::Dot(p, right), Vec3::Dot(p, up), Vec3::Dot(p, forward));
    }
    // For a depth cz of the camera, each corner allows a range of cx and cy;
    // the nearest cz where both ranges are still open is the closest framing.
    struct Range {
        float lo, hi;
    };
    auto ranges = [&](float cz, Range& x, Range& y) {
        x = {-1e30f, 1e30f};
        y = {-1e30f, 1e30f};
        for (const Vec3& c : q) {
            const float d = c.z - cz;
            x.lo = std::max(x.lo, c.x - across * d);
            x.hi = std::min(x.hi, c.x + across * d);
            y.lo = std::max(y.lo, c.y - top * d);
            y.hi = std::min(y.hi, c.y - bottom * d);
        }
        return x.lo <= x.hi && y.lo <= y.hi;
    };
    float nearest = q[0].z;
    for (const Vec3& c : q) nearest = std::min(nearest, c.z);
    float fits = nearest - 10000.0f, fails = nearest - 0.01f;
    Range x{}, y{};
    for (int i = 0; i < 60; ++i) {
        const float mid = (fits + fails) * 0.5f;
        (ranges(mid, x, y) ? fits : fails) = mid;
    }
    ranges(fits, x, y);
    const float cx = (x.lo + x.hi) * 0.5f, cy = (y.lo + y.hi) * 0.5f;
    out.position = right * cx + up * cy + forward * fits;
    return out;
}

void BoardCamera::Frame() {
    const engine::Camera* camera = GetComponent<engine::Camera>();
    const float fov = camera ? camera->fieldOfView : 60.0f;
    framedWidth_ = engine::Screen::width();
    framedHeight_ = engine::Screen::height();
    const Placement p = Fit(fov, framedWidth_, framedHeight_);
    transform().SetPosition(p.position);
    transform().SetRotation(p.rotation);
}

void BoardCamera::Awake() { Frame(); }

void BoardCamera::Update() {
    if (engine::Screen::width() != framedWidth_ || engine::Screen::height() != framedHeight_) Frame();
}
