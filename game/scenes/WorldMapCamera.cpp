#include "game/scenes/WorldMapCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/progress/ButtonLevel.h"
#include "game/scenes/Menu.h"

float WorldMapCamera::verticalMove() const { return std::fabs(fingerDown.y - fingerUp.y); }

float WorldMapCamera::horizontalMove() const { return std::fabs(fingerDown.x - fingerUp.x); }

bool WorldMapCamera::MenuCovers() const {
    const Menu* m = menuScript.get();
    if (!m) return false;
    const auto shown = [](const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); };
    return shown(m->titleUI) || shown(m->menu);
}

void WorldMapCamera::Zoom(float degrees) {
    engine::Camera* camera = GetComponent<engine::Camera>();
    if (!camera) camera = engine::Camera::main();
    if (!camera) return;
    camera->fieldOfView = std::clamp(camera->fieldOfView + degrees, kMinFieldOfView, maxZoomOut);
}

void WorldMapCamera::ClampToLimits() {
    engine::Vec3 p = transform().position();
    const engine::Vec3 before = p;
    if (p.x < limitLeft) p.x = limitLeft;
    if (p.x > limitRight) p.x = limitRight;
    if (p.y < limitBottom) p.y = limitBottom;
    if (p.y > limitTop) p.y = limitTop;
    if (p.x != before.x || p.y != before.y) transform().SetPosition(p);
}

void WorldMapCamera::Update() {
    if (!menuScript) menuScript = Menu::Find();
    if (MenuCovers()) return;

    if (const float wheel = engine::Input::mouseScrollDelta().y; wheel != 0) Zoom(-wheel * kWheelZoomStep);

    const std::vector<engine::Touch>& touches = engine::Input::touches();
    if (touches.empty()) return;

    if (touches.size() == 2) {
        const engine::Touch& a = touches[0];
        const engine::Touch& b = touches[1];
        const float before = ((a.position - a.deltaPosition) - (b.position - b.deltaPosition)).magnitude();
        const float now = (a.position - b.position).magnitude();
        // Fingers moving apart narrow the view.
        Zoom((before - now) * perspectiveZoomSpeed);
        return;
    }

    engine::Camera* camera = GetComponent<engine::Camera>();
    if (!camera) camera = engine::Camera::main();
    if (camera) speed = PanSpeed(camera->fieldOfView);

    const engine::Touch& finger = touches[0];
    if (finger.phase == engine::TouchPhase::Began) {
        fingerDown = fingerUp = finger.position;
    } else if (finger.phase == engine::TouchPhase::Moved) {
        fingerDown = finger.position;
        if (verticalMove() > swipeThreshold || horizontalMove() > swipeThreshold) {
            transform().Translate(engine::Vec3(-finger.deltaPosition.x * speed, -finger.deltaPosition.y * speed, 0));
            if (Menu* m = menuScript.get()) {
                Menu::Show(m->mainUI, false);
                m->HideLevelImage();
            }
            ButtonLevel::Deselect();
        }
        ClampToLimits();
    }
}
