// Keyboard, mouse and pad translation of the desktop front end, fed into a
// world's InputSystem as the window's callbacks would.
#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "engine/input/InputSystem.h"
#include "engine/platform/desktop/DesktopInput.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

class DesktopInputTest : public ::testing::Test {
protected:
    void SetUp() override { World::Reset(); }
    void TearDown() override { World::Reset(); }
    InputSystem& input() { return World::Current().Get<InputSystem>(); }
};

TEST_F(DesktopInputTest, KeysTheGameReadsMapFromGlfw) {
    const std::pair<int, KeyCode> cases[] = {
        {GLFW_KEY_UP, KeyCode::UpArrow},       {GLFW_KEY_DOWN, KeyCode::DownArrow},
        {GLFW_KEY_LEFT, KeyCode::LeftArrow},   {GLFW_KEY_RIGHT, KeyCode::RightArrow},
        {GLFW_KEY_W, KeyCode::W},              {GLFW_KEY_A, KeyCode::A},
        {GLFW_KEY_S, KeyCode::S},              {GLFW_KEY_D, KeyCode::D},
        {GLFW_KEY_Z, KeyCode::Z},              {GLFW_KEY_R, KeyCode::R},
        {GLFW_KEY_ESCAPE, KeyCode::Escape},    {GLFW_KEY_ENTER, KeyCode::Return},
        {GLFW_KEY_KP_ENTER, KeyCode::KeypadEnter}, {GLFW_KEY_SPACE, KeyCode::Space},
        {GLFW_KEY_BACKSPACE, KeyCode::Backspace}, {GLFW_KEY_LEFT_CONTROL, KeyCode::LeftControl},
        {GLFW_KEY_RIGHT_CONTROL, KeyCode::RightControl}, {GLFW_KEY_F11, KeyCode::F11},
        {GLFW_KEY_F1, KeyCode::F1},            {GLFW_KEY_0, KeyCode::Alpha0},
        {GLFW_KEY_9, KeyCode::Alpha9},         {GLFW_KEY_PRINT_SCREEN, KeyCode::None},
        {GLFW_KEY_UNKNOWN, KeyCode::None},
    };
    for (auto [glfw, key] : cases) EXPECT_EQ(DesktopInput::KeyFromGlfw(glfw), key) << "GLFW key " << glfw;
}

TEST_F(DesktopInputTest, CursorTurnsIntoPixelsFromTheBottomLeft) {
    struct Case {
        double x, y;
        int ww, wh, fw, fh;
        Vec2 want;
    };
    const Case cases[] = {
        {0, 0, 800, 600, 800, 600, {0, 600}},            // top-left corner
        {100, 500, 800, 600, 800, 600, {100, 100}},
        {100, 500, 800, 600, 1600, 1200, {200, 200}},    // framebuffer at twice the window's scale
        {400, 300, 0, 0, 640, 480, {400, 180}},          // minimised: no scale known
    };
    for (const Case& c : cases) {
        Vec2 got = DesktopInput::CursorToScreen(c.x, c.y, c.ww, c.wh, c.fw, c.fh);
        EXPECT_FLOAT_EQ(got.x, c.want.x);
        EXPECT_FLOAT_EQ(got.y, c.want.y);
    }
}

TEST_F(DesktopInputTest, KeyRepeatsKeepTheKeyAndFocusLossReleasesIt) {
    DesktopInput feed(input());
    feed.OnKey(GLFW_KEY_LEFT, GLFW_PRESS);
    input().TakeSnapshot();
    EXPECT_TRUE(input().GetKeyDown(KeyCode::LeftArrow));
    EXPECT_FLOAT_EQ(input().GetAxisRaw("Horizontal"), -1.0f);
    feed.OnKey(GLFW_KEY_LEFT, GLFW_REPEAT);
    input().TakeSnapshot();
    EXPECT_TRUE(input().GetKey(KeyCode::LeftArrow));
    EXPECT_FALSE(input().GetKeyDown(KeyCode::LeftArrow)) << "a repeat is not a new press";
    feed.OnFocusLost();
    input().TakeSnapshot();
    EXPECT_FALSE(input().GetKey(KeyCode::LeftArrow));
    EXPECT_FLOAT_EQ(input().GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(DesktopInputTest, LeftMouseButtonIsAFinger) {
    DesktopInput feed(input());
    feed.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, Vec2(10, 20));
    input().TakeSnapshot();
    ASSERT_EQ(input().touches().size(), 1u);
    EXPECT_EQ(input().touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(input().touches()[0].fingerId, DesktopInput::kMouseFinger);
    feed.OnCursor(Vec2(30, 25));
    input().TakeSnapshot();
    ASSERT_EQ(input().touches().size(), 1u);
    EXPECT_EQ(input().touches()[0].phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(input().touches()[0].deltaPosition.x, 20.0f);
    feed.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, Vec2(30, 25));
    input().TakeSnapshot();
    ASSERT_EQ(input().touches().size(), 1u);
    EXPECT_EQ(input().touches()[0].phase, TouchPhase::Ended);
    input().TakeSnapshot();
    EXPECT_TRUE(input().touches().empty());

    // Moving without a button held is no touch; the right button is none either.
    feed.OnCursor(Vec2(50, 50));
    feed.OnMouseButton(GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, Vec2(50, 50));
    input().TakeSnapshot();
    EXPECT_TRUE(input().touches().empty());
    EXPECT_TRUE(input().GetKey(KeyCode::Mouse1));
    EXPECT_EQ(input().mousePosition(), Vec2(50, 50));
}

TEST_F(DesktopInputTest, FocusLossCancelsAHeldMouseFinger) {
    DesktopInput feed(input());
    feed.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, Vec2(10, 20));
    input().TakeSnapshot();
    feed.OnFocusLost();
    input().TakeSnapshot();
    ASSERT_EQ(input().touches().size(), 1u);
    EXPECT_EQ(input().touches()[0].phase, TouchPhase::Canceled);
    // The release that follows outside the window starts nothing new.
    feed.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, Vec2(10, 20));
    input().TakeSnapshot();
    EXPECT_TRUE(input().touches().empty());
}

TEST_F(DesktopInputTest, PadStickDpadAndButtons) {
    DesktopInput feed(input());
    DesktopInput::PadState pad;
    pad.axes[GLFW_GAMEPAD_AXIS_LEFT_X] = 0.8f;
    pad.axes[GLFW_GAMEPAD_AXIS_LEFT_Y] = -0.9f;  // pushed up
    pad.buttons[GLFW_GAMEPAD_BUTTON_DPAD_LEFT] = GLFW_PRESS;
    pad.buttons[GLFW_GAMEPAD_BUTTON_A] = GLFW_PRESS;
    feed.OnPad(&pad);
    input().TakeSnapshot();
    EXPECT_TRUE(input().padConnected);
    EXPECT_FLOAT_EQ(input().padStick().x, 0.8f);
    EXPECT_FLOAT_EQ(input().padStick().y, 0.9f);
    EXPECT_EQ(input().padDpad(), Vec2(-1, 0));
    EXPECT_TRUE(input().GetKeyDown(KeyCode::PadSouth));

    // Holding the button is no new press; a pad that goes away lets go of it.
    feed.OnPad(&pad);
    input().TakeSnapshot();
    EXPECT_TRUE(input().GetKey(KeyCode::PadSouth));
    EXPECT_FALSE(input().GetKeyDown(KeyCode::PadSouth));
    feed.OnPad(nullptr);
    input().TakeSnapshot();
    EXPECT_FALSE(input().padConnected);
    EXPECT_TRUE(input().GetKeyUp(KeyCode::PadSouth));
    EXPECT_EQ(input().padStick(), Vec2(0, 0));
}

}  // namespace
