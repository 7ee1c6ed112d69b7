#include "game/scenes/WorldMapCamera.h"

#include <algorithm>
#include <cmath>
#include <optional>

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

namespace {
// The buttons and the island lie in this plane.
constexpr float kMapPlaneZ = 0.0f;

// Where a screen point's ray meets the map's plane (the buttons' z), if it does.
std::optional<engine::Vec3> OnMap(const engine::Camera& camera, engine::Vec2 screen) {
    const engine::Ray ray = camera.ScreenPointToRay(screen);
    if (std::fabs(ray.direction.z) < 1e-6f) return std::nullopt;
    const float distance = (kMapPlaneZ - ray.origin.z) / ray.direction.z;
    if (distance <= 0) return std::nullopt;
    return ray.GetPoint(distance);
}
}  // namespace

// Moving the camera by the difference of the two map points keeps the point
// grabbed under the finger, whatever the zoom, the screen's size or its
// pixel density; a factor on the finger's pixels would not.
void WorldMapCamera::FollowFinger(const engine::Camera& camera, engine::Vec2 from, engine::Vec2 to) {
    const std::optional<engine::Vec3> before = OnMap(camera, from), now = OnMap(camera, to);
    if (!before || !now) return;
    transform().Translate(engine::Vec3(before->x - now->x, before->y - now->y, 0), engine::Space::World);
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

    const engine::Touch& finger = touches[0];
    if (finger.phase == engine::TouchPhase::Began) {
        fingerDown = fingerUp = finger.position;
    } else if (finger.phase == engine::TouchPhase::Moved) {
        fingerDown = finger.position;
        // A touch under the threshold is a tap: the camera stays where it is,
        // also where a glide to a button left it.
        if (!panned()) return;
        if (camera) FollowFinger(*camera, finger.position - finger.deltaPosition, finger.position);
        if (Menu* m = menuScript.get()) {
            Menu::Show(m->mainUI, false);
            m->HideLevelImage();
        }
        ButtonLevel::Deselect();
        ClampToLimits();
    }
}
