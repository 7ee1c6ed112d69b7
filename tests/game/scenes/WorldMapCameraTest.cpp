#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "game/scenes/WorldMapCamera.h"
#include "tests/game/progress/MapFixture.h"

namespace {

using engine::Vec2;

class WorldMapCameraTest : public MapFixture {
protected:
    static WorldMapCamera* MapCamera() { return engine::Camera::main()->GetComponent<WorldMapCamera>(); }
    static float View() { return engine::Camera::main()->fieldOfView; }
    // One finger down, `steps` moves of `delta` pixels each, up.
    static void Drag(Vec2 from, Vec2 delta, int steps = 1) {
        auto& feed = engine::Input::feed();
        feed.BeginTouch(1, from);
        Frame();
        for (int i = 1; i <= steps; ++i) {
            feed.MoveTouch(1, from + delta * static_cast<float>(i));
            Frame();
        }
        feed.EndTouch(1, from + delta * static_cast<float>(steps));
        Frame();
    }
    // Two fingers about the centre from `from` to `to` pixels apart.
    static void Pinch(float from, float to) {
        auto& feed = engine::Input::feed();
        const Vec2 c(640, 360);
        feed.BeginTouch(1, c - Vec2(from / 2, 0));
        feed.BeginTouch(2, c + Vec2(from / 2, 0));
        Frame();
        feed.MoveTouch(1, c - Vec2(to / 2, 0));
        feed.MoveTouch(2, c + Vec2(to / 2, 0));
        Frame();
        feed.EndTouch(1, c - Vec2(to / 2, 0));
        feed.EndTouch(2, c + Vec2(to / 2, 0));
        Frame();
    }
};

TEST_F(WorldMapCameraTest, DragThresholdPanFactorAndLimitsTable) {
    struct Case {
        const char* what;
        float view;
        float startX;
        Vec2 drag;  // in one move
        float expectX;
        bool deselected;
    } cases[] = {
        {"19 px is a tap", 140, -120, Vec2(19, 0), -120, false},
        {"21 px pans at 0.35 per pixel", 140, -120, Vec2(21, 0), -120 - 21 * 0.35f, true},
        {"at 165 degrees 0.975 per pixel", 165, -120, Vec2(-21, 0), -120 + 21 * 0.975f, true},
        {"clamped exactly at limitLeft", 140, -390, Vec2(100, 0), -395, true},
    };
    for (const Case& c : cases) {
        Restart();
        Open();
        ASSERT_NE(ButtonLevel::selectedButton.get(), nullptr);
        engine::Camera::main()->fieldOfView = c.view;
        engine::Transform& cam = engine::Camera::main()->transform();
        cam.SetPosition(engine::Vec3(c.startX, 100, -40));
        Drag(Vec2(300, 300), c.drag);
        EXPECT_NEAR(cam.position().x, c.expectX, 1e-3) << c.what;
        EXPECT_FLOAT_EQ(cam.position().y, 100) << c.what;
        EXPECT_EQ(ButtonLevel::selectedButton.get() == nullptr, c.deselected) << c.what;
        EXPECT_FLOAT_EQ(MapCamera()->speed, WorldMapCamera::PanSpeed(c.view)) << c.what;
    }
    EXPECT_FLOAT_EQ(WorldMapCamera::PanSpeed(140), 0.35f);
    EXPECT_FLOAT_EQ(WorldMapCamera::PanSpeed(165), 0.975f);
}

TEST_F(WorldMapCameraTest, APanThatBeginsOnAButtonDoesNotPressIt) {
    SaveData::SolvedPuzzle("1-Door Mat");
    Open();
    ASSERT_EQ(ButtonLevel::selectedButton.get(), nullptr);
    Drag(ScreenPoint("1-B"), Vec2(10, 0), 6);
    EXPECT_EQ(ButtonLevel::selectedButton.get(), nullptr);
    Drag(ScreenPoint("1-B"), Vec2(3, 0), 5);  // 15 px: still a press
    EXPECT_EQ(ButtonLevel::selectedButton.get(), Button("1-B"));
}

TEST_F(WorldMapCameraTest, PinchAndWheelZoomWithinTheirLimits) {
    struct Case {
        float view, from, to, expect;
    } cases[] = {
        {140, 100, 300, 140},                   // spreading at the narrowest stays there
        {150, 300, 200, 150 + 100 * 0.07f},     // closing widens by 0.07 a pixel
        {160, 400, 100, 165},                   // up to maxZoomOut
    };
    for (const Case& c : cases) {
        Restart();
        Open();
        engine::Camera::main()->fieldOfView = c.view;
        const engine::Vec3 before = engine::Camera::main()->transform().position();
        Pinch(c.from, c.to);
        EXPECT_NEAR(View(), c.expect, 1e-3) << c.from << " -> " << c.to;
        EXPECT_EQ(engine::Camera::main()->transform().position(), before);
    }
    engine::Camera::main()->fieldOfView = 150;
    engine::Input::feed().AddMouseScroll(Vec2(0, 2));
    Frame();
    EXPECT_FLOAT_EQ(View(), 145);
    engine::Input::feed().AddMouseScroll(Vec2(0, -20));
    Frame();
    EXPECT_FLOAT_EQ(View(), 165);
}

}  // namespace
