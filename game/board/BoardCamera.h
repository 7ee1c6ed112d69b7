#pragma once
// Frames the board for the main camera on any window shape: the camera
// looks into the board tilted a little towards its top, so heights read,
// and stands as close as it can while every corner of the board's box stays
// on screen, clear of a band at the top kept for the level's buttons. It
// frames again whenever the screen changes size.
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

class BoardCamera : public engine::Component {
public:
    // The world box to keep in view.
    engine::Vec3 boundsMin;
    engine::Vec3 boundsMax;
    float tiltDegrees = 20.0f;
    // Kept free at the top, in units of `canvas` (pixels without one).
    float topReserve = 0;
    engine::Ref<engine::Canvas> canvas;
    float sideMargin = 0.03f;    // of the screen's width, each side
    float bottomMargin = 0.04f;  // of its height

    struct Placement {
        engine::Vec3 position;
        engine::Quat rotation;
    };
    // Where a camera with this field of view stands for a screen of this size.
    Placement Fit(float fieldOfView, int width, int height) const;
    // Places the camera on this object now.
    void Frame();

    void Awake() override;
    void Update() override;

private:
    int framedWidth_ = 0, framedHeight_ = 0;
};
