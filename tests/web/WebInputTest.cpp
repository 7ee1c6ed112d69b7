#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/platform/web/WebInput.h"
#include "engine/scene/World.h"

using engine::InputSystem;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vec2;
using engine::WebInput;

namespace {

struct WebInputTest : ::testing::Test {
    void SetUp() override { engine::World::Reset(); }
    InputSystem& input() { return engine::World::Current().Get<InputSystem>(); }
};

TEST_F(WebInputTest, KeyCodesFromTheBrowsersPhysicalKeyNames) {
    const std::pair<const char*, KeyCode> cases[] = {
        {"KeyA", KeyCode::A},         {"KeyZ", KeyCode::Z},           {"Digit0", KeyCode::Alpha0},
        {"Digit9", KeyCode::Alpha9},  {"F1", KeyCode::F1},            {"F12", KeyCode::F12},
        {"ArrowUp", KeyCode::UpArrow}, {"Escape", KeyCode::Escape},   {"Enter", KeyCode::Return},
        {"ShiftRight", KeyCode::RightShift}, {"F13", KeyCode::None},  {"F0", KeyCode::None},
        {"Keya", KeyCode::None},      {"KeyAB", KeyCode::None},       {"MetaLeft", KeyCode::None},
        {"", KeyCode::None},
    };
    for (auto [code, key] : cases) EXPECT_EQ(WebInput::KeyFromCode(code), key) << code;
}

TEST_F(WebInputTest, PagePointsBecomeDevicePixelsFromTheBottomLeftAndBack) {
    // A 390 x 844 CSS pixel canvas at three device pixels each, 10 px down the page.
    const WebInput::CanvasBox box{0, 10, 390, 844, 1170, 2532};
    const Vec2 screen = WebInput::PageToScreen(100, 10 + 44, box);
    EXPECT_FLOAT_EQ(screen.x, 300);
    EXPECT_FLOAT_EQ(screen.y, 2532 - 132);
    const Vec2 back = WebInput::ScreenToPage(screen, box);
    EXPECT_FLOAT_EQ(back.x, 100);
    EXPECT_FLOAT_EQ(back.y, 54);
}

TEST_F(WebInputTest, FingersGetTheLowestFreeIdsAndExactPhases) {
    WebInput web(input());
    web.OnTouchStart(9001, {10, 10});
    web.OnTouchStart(9002, {50, 50});
    input().TakeSnapshot();
    ASSERT_EQ(input().touches().size(), 2u);
    EXPECT_EQ(input().touches()[0].fingerId, 0);
    EXPECT_EQ(input().touches()[1].fingerId, 1);
    EXPECT_EQ(input().touches()[1].phase, TouchPhase::Began);

    web.OnTouchEnd(9001, {10, 10});
    web.OnTouchMove(9002, {60, 50});
    input().TakeSnapshot();
    ASSERT_EQ(input().touches().size(), 2u);
    EXPECT_EQ(input().touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(input().touches()[1].phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(input().touches()[1].deltaPosition.x, 10);

    // A new finger takes the id the first one left free.
    web.OnTouchStart(9003, {5, 5});
    input().TakeSnapshot();
    ASSERT_EQ(input().touches().size(), 2u);
    EXPECT_EQ(input().touches()[1].fingerId, 0);

    // A cancelled gesture (the browser took it) is cancelled, not ended.
    web.OnTouchCancel(9002);
    input().TakeSnapshot();
    EXPECT_EQ(input().touches()[0].phase, TouchPhase::Canceled);
    EXPECT_EQ(web.activeFingers(), 1);
}

TEST_F(WebInputTest, TheMouseIsOneFingerAndTheBackGestureIsEscape) {
    WebInput web(input());
    web.OnMouseMove({1, 1});  // no button held: no finger
    web.OnMouseButton(0, true, {20, 30});
    web.OnBack();
    input().TakeSnapshot();
    ASSERT_EQ(input().touches().size(), 1u);
    EXPECT_EQ(input().touches()[0].phase, TouchPhase::Began);
    EXPECT_TRUE(input().GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(input().GetKey(KeyCode::Mouse0));

    web.OnMouseMove({25, 30});
    input().TakeSnapshot();
    EXPECT_EQ(input().touches()[0].phase, TouchPhase::Moved);
    EXPECT_TRUE(input().GetKeyUp(KeyCode::Escape));

    web.OnMouseButton(0, false, {25, 30});
    input().TakeSnapshot();
    EXPECT_EQ(input().touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(web.activeFingers(), 0);
}

TEST_F(WebInputTest, WheelDeltasBecomeNotchesWithYUp) {
    EXPECT_FLOAT_EQ(WebInput::WheelNotches(0, 100, 0).y, -1);  // one notch towards the player: down
    EXPECT_FLOAT_EQ(WebInput::WheelNotches(0, -6, 1).y, 2);
    EXPECT_FLOAT_EQ(WebInput::WheelNotches(0, 1, 2).y, -1);
    WebInput web(input());
    web.OnWheel(0, -100, 0);
    web.OnWheel(0, -100, 0);
    input().TakeSnapshot();
    EXPECT_FLOAT_EQ(input().mouseScrollDelta().y, 2);
}

TEST_F(WebInputTest, KeysTheBrowserNeedsStayItsAndFocusLossLetsGo) {
    WebInput web(input());
    EXPECT_FALSE(web.OnKey("MetaLeft", true, false));
    // Reload, developer tools and Ctrl+R stay the browser's, though the game sees them.
    EXPECT_FALSE(web.OnKey("F5", true, false));
    EXPECT_FALSE(web.OnKey("KeyR", true, false, true));
    EXPECT_TRUE(web.OnKey("ArrowLeft", true, false));
    EXPECT_TRUE(web.OnKey("ArrowLeft", true, true));  // a repeat: still ours, no change
    web.OnTouchStart(7, {1, 1});
    input().TakeSnapshot();
    EXPECT_LT(input().GetAxisRaw("Horizontal"), 0);
    EXPECT_TRUE(input().GetKey(KeyCode::F5));
    EXPECT_TRUE(input().GetKey(KeyCode::R));

    web.OnFocusLost();
    input().TakeSnapshot();
    EXPECT_FALSE(input().GetKey(KeyCode::LeftArrow));
    ASSERT_EQ(input().touches().size(), 1u);
    EXPECT_EQ(input().touches()[0].phase, TouchPhase::Canceled);
}

TEST_F(WebInputTest, StandardPadButtonsAndStickWithYUp) {
    WebInput web(input());
    WebInput::PadState pad;
    pad.buttons[0] = true;   // A
    pad.buttons[14] = true;  // d-pad left
    pad.axes[1] = -1;        // stick pushed up
    web.OnPad(&pad);
    input().TakeSnapshot();
    EXPECT_TRUE(input().padConnected);
    EXPECT_TRUE(input().GetKeyDown(KeyCode::PadSouth));
    EXPECT_FLOAT_EQ(input().padDpad().x, -1);
    EXPECT_FLOAT_EQ(input().padStick().y, 1);
    web.OnPad(nullptr);
    input().TakeSnapshot();
    EXPECT_FALSE(input().padConnected);
    EXPECT_TRUE(input().GetKeyUp(KeyCode::PadSouth));
}

}  // namespace
