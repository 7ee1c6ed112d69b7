#pragma once
// The island map's camera: one finger (or the mouse) drags the map, two
// fingers pinch the view wider or narrower, the mouse wheel does the same
// on the desktop. The dragged map follows the finger. A drag shorter than swipeThreshold does nothing, so taps
// on map buttons never pan; a longer one drops the level selection.
#include "engine/core/Vec2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class Menu;
namespace engine {
class Camera;
}

class WorldMapCamera : public engine::Component {
public:
    // The narrowest view, in degrees.
    static constexpr float kMinFieldOfView = 140.0f;
    // Degrees of view per wheel notch.
    static constexpr float kWheelZoomStep = 2.5f;

    // Kept for the island files that set it; the pan follows the finger
    // instead of scaling its pixels.
    float speed = 0.35f;
    float perspectiveZoomSpeed = 0.07f;
    float maxZoomOut = 165.0f;
    float limitTop = 355.0f, limitBottom = 0.0f, limitLeft = -395.0f, limitRight = 255.0f;
    engine::Vec2 fingerDown, fingerUp;
    float swipeThreshold = 20.0f;
    engine::Ref<Menu> menuScript;

    float verticalMove() const;
    float horizontalMove() const;
    // The latest one-finger gesture travelled past the threshold: it was a
    // pan, so lifting the finger over a button must not press it.
    bool panned() const { return verticalMove() > swipeThreshold || horizontalMove() > swipeThreshold; }

    void Update() override;

private:
    bool MenuCovers() const;
    void Zoom(float degrees);
    void ClampToLimits();
    // Pans so the map point under `from` comes under `to`.
    void FollowFinger(const engine::Camera& camera, engine::Vec2 from, engine::Vec2 to);
};
