#pragma once
// The island map's camera: one finger (or the mouse) drags the map, two
// fingers pinch the view wider or narrower, the mouse wheel does the same
// on the desktop. A drag shorter than swipeThreshold does nothing, so taps
// on map buttons never pan; a longer one drops the level selection.
#include "engine/core/Vec2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class Menu;

class WorldMapCamera : public engine::Component {
public:
    // The narrowest view, in degrees.
    static constexpr float kMinFieldOfView = 140.0f;
    // Degrees of view per wheel notch.
    static constexpr float kWheelZoomStep = 2.5f;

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

    // The pan factor at a field of view: faster when zoomed out.
    static float PanSpeed(float fieldOfView) { return (fieldOfView - kMinFieldOfView) * 0.025f + 0.35f; }

private:
    bool MenuCovers() const;
    void Zoom(float degrees);
    void ClampToLimits();
};
