#pragma once
// A perspective camera looking along its object's +z, y up, drawing to the
// whole screen. Screen points are pixels from the bottom-left corner.
#include <cstdint>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Color.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/render/Ray.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees; used clamped to 0.01..179
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    float depth = 0;  // cameras draw in increasing depth

    // The first enabled camera of an active object tagged "MainCamera",
    // else the first enabled camera; null when there is none.
    static Camera* main();
    static std::vector<Camera*> allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // From the near plane through the screen point.
    Ray ScreenPointToRay(Vec2 screenPoint) const;
    Ray ScreenPointToRay(Vec3 screenPoint) const { return ScreenPointToRay(Vec2(screenPoint)); }
    // x, y in pixels; z the distance in front of the camera along its axis
    // (negative behind it, where x and y are mirrored and mean little).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The inverse: z is that distance along the camera's axis.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // Whether any part of a world box may lie inside the view volume.
    bool InView(const Bounds& worldBounds) const;
    // Changes exactly when what InView answers may change (the camera's pose,
    // field of view, clip planes or the screen's aspect); unique on this
    // thread, so a kept answer names the camera and the view it holds for.
    uint64_t viewVersion() const;

    // The perspective projection for a view of this aspect (width / height),
    // column-major as GL takes it: camera space (+z ahead) to clip space, depth
    // -1 at the near plane and 1 at the far one. Every mapping above uses the
    // same field of view.
    void Projection(float aspect, float out[16]) const;

    void Awake() override;

private:
    float TanHalfFov() const;

    struct View {
        uint64_t pose = ~uint64_t{0};
        float fieldOfView = 0, nearClipPlane = 0, farClipPlane = 0, aspect = 0;
        bool operator==(const View&) const = default;
    };
    mutable View view_;
    mutable uint64_t viewVersion_ = 0;
};

}  // namespace engine
