#include <cmath>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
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

TEST_F(WorldMapCameraTest, DragThresholdAndLimitsTable) {
    struct Case {
        const char* what;
        float startX;
        Vec2 drag;  // in one move
        float expectX;  // NaN: moved left of startX
        bool deselected;
    } cases[] = {
        {"19 px is a tap", -120, Vec2(19, 0), -120, false},
        {"21 px pans", -120, Vec2(21, 0), NAN, true},
        {"clamped exactly at limitLeft", -390, Vec2(100, 0), -395, true},
        // Where a glide to a button may leave it: a tap must not pull it back.
        {"3 px past limitRight is a tap", 300, Vec2(3, 0), 300, false},
    };
    for (const Case& c : cases) {
        Restart();
        Open();
        ASSERT_NE(ButtonLevel::selectedButton.get(), nullptr);
        engine::Transform& cam = engine::Camera::main()->transform();
        cam.SetPosition(engine::Vec3(c.startX, 100, -40));
        Drag(Vec2(300, 300), c.drag);
        if (std::isnan(c.expectX))
            EXPECT_LT(cam.position().x, c.startX) << c.what;
        else
            EXPECT_NEAR(cam.position().x, c.expectX, 1e-3) << c.what;
        EXPECT_FLOAT_EQ(cam.position().y, 100) << c.what;
        EXPECT_EQ(ButtonLevel::selectedButton.get() == nullptr, c.deselected) << c.what;
    }
}

// The map point under the finger when it went down is under it when it
// lifts, on a desktop window and on a phone's screen at three device pixels
// to the CSS pixel, zoomed in and out.
TEST_F(WorldMapCameraTest, TheGrabbedPointStaysUnderTheFinger) {
    struct Case {
        int width, height;
        float view;
        Vec2 from, step;
    } cases[] = {
        {1280, 720, 140, Vec2(400, 300), Vec2(30, -12)},
        {1280, 720, 165, Vec2(700, 400), Vec2(-25, 25)},
        {1170, 2532, 150, Vec2(600, 1200), Vec2(-90, 60)},  // 390 x 844 at scale 3
        {2532, 1170, 160, Vec2(1200, 600), Vec2(75, 36)},   // 844 x 390 at scale 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.view);
        Restart();
        engine::Screen::SetSize(c.width, c.height);
        Open();
        engine::Camera* camera = engine::Camera::main();
        camera->fieldOfView = c.view;
        camera->transform().SetPosition(engine::Vec3(-100, 150, -40));
        // The camera looks straight at the map, so the map plane lies 40 ahead.
        const engine::Vec3 grabbed = camera->ScreenToWorldPoint(engine::Vec3(c.from.x, c.from.y, 40));
        Drag(c.from, c.step, 3);
        const engine::Vec3 now = camera->WorldToScreenPoint(grabbed);
        const Vec2 lifted = c.from + c.step * 3.0f;
        EXPECT_NEAR(now.x, lifted.x, 0.5f);
        EXPECT_NEAR(now.y, lifted.y, 0.5f);
        EXPECT_NE(camera->transform().position().x, -100.0f);
    }
    engine::Screen::SetSize(1280, 720);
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
