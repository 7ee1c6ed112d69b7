/*
 * Drives the input system the way a platform layer would and checks what game code reads back.
 * Calls on feed() queue touch, key and pad events, and the next world frame turns them into the
 * snapshot that Input's static getters report. Nothing fed is visible before that frame. When
 * several events for one finger or key arrive between frames, they are spread over later frames so
 * that no phase is lost. The last test covers key names alone and needs no frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/KeyNames.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class InputTest : public ::testing::Test {
protected:
    // The input state is static, so a reset on both sides keeps held keys and live touches from
    // leaking between tests.
    void SetUp() override { World::Reset(); }
    void TearDown() override { World::Reset(); }
    InputSystem& feed() { return Input::feed(); }
    void Frame() { World::Current().Frame(kDt); }
    // Phases of this frame's touches, as "id:phase".
    std::vector<std::string> Seen() {
        // Indexed by the numeric value of the touch phase, so the order here must match the
        // enum's.
        static const char* names[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
        std::vector<std::string> out;
        for (int i = 0; i < Input::touchCount(); ++i) {
            Touch t = Input::GetTouch(i);
            out.push_back(std::to_string(t.fingerId) + ":" + names[static_cast<int>(t.phase)]);
        }
        return out;
    }
};

using Phases = std::vector<std::string>;

TEST_F(InputTest, TouchGoesThroughItsPhasesWithPositionAndDelta) {
    feed().BeginTouch(3, {100, 50});
    Frame();
    ASSERT_EQ(Seen(), (Phases{"3:Began"}));
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(100, 50));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2::zero());

    Frame();
    EXPECT_EQ(Seen(), (Phases{"3:Stationary"}));

    feed().MoveTouch(3, {110, 50});
    feed().MoveTouch(3, {130, 70});  // moves within a frame merge
    Frame();
    ASSERT_EQ(Seen(), (Phases{"3:Moved"}));
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(130, 70));
    // The delta is measured from the position shown in the previous frame, not from the last
    // event: (130, 70) - (100, 50) = (30, 20).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(30, 20));

    feed().MoveTouch(3, {130, 70});  // reported but not moved
    Frame();
    EXPECT_EQ(Seen(), (Phases{"3:Stationary"}));

    feed().EndTouch(3, {135, 70});
    Frame();
    ASSERT_EQ(Seen(), (Phases{"3:Ended"}));
    // The lift carries its own movement, 135 - 130 = 5, without a separate Moved frame.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(5, 0));

    // An ended touch is reported for one frame and is gone in the next.
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, QuickTapsAndSwipesBetweenFramesKeepEveryPhase) {
    // A tap entirely between two frames.
    feed().BeginTouch(0, {10, 10});
    // Began and Ended cannot share a frame, so the lift waits for the second one and the tap takes
    // two frames to play out.
    feed().EndTouch(0, {10, 10});
    Frame();
    EXPECT_EQ(Seen(), (Phases{"0:Began"}));
    Frame();
    EXPECT_EQ(Seen(), (Phases{"0:Ended"}));
    Frame();
    EXPECT_EQ(Seen(), Phases{});

    // A swipe entirely between two frames: the movement shows before the lift.
    feed().BeginTouch(1, {10, 10});
    feed().MoveTouch(1, {60, 10});
    feed().EndTouch(1, {80, 10});
    Frame();
    EXPECT_EQ(Seen(), (Phases{"1:Began"}));
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(10, 10));
    Frame();
    EXPECT_EQ(Seen(), (Phases{"1:Moved"}));
    // The swipe's 70 units are split by phase: 10 to 60 shows as Moved, and the remaining 60 to 80
    // arrives with Ended.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(50, 0));
    Frame();
    EXPECT_EQ(Seen(), (Phases{"1:Ended"}));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(20, 0));
}

TEST_F(InputTest, FingersKeepTheirOrderAndALostTouchIsCancelled) {
    feed().BeginTouch(5, {0, 0});
    Frame();
    feed().BeginTouch(2, {50, 50});
    feed().MoveTouch(5, {0, 10});
    Frame();
    // The order follows when each finger went down, not its id: finger 5 stays ahead of the newer
    // finger 2.
    EXPECT_EQ(Seen(), (Phases{"5:Moved", "2:Began"}));

    // The platform never reported finger 2's lift: the old touch ends as cancelled.
    feed().BeginTouch(2, {90, 90});
    feed().CancelTouch(5);
    Frame();
    // Both cancellations fit in one frame, but the new touch with id 2 must wait for the next,
    // since one id cannot be cancelled and begun in the same snapshot.
    EXPECT_EQ(Seen(), (Phases{"5:Canceled", "2:Canceled"}));
    Frame();
    EXPECT_EQ(Seen(), (Phases{"2:Began"}));
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(90, 90));
}

TEST_F(InputTest, KeyDownAndUpLastOneFrameEvenForAQuickPress) {
    feed().PressKey(KeyCode::Escape);
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));  // not before the frame's snapshot
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    feed().ReleaseKey(KeyCode::Escape);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));

    // Pressed and released between two frames.
    feed().PressKey(KeyCode::Z);
    feed().ReleaseKey(KeyCode::Z);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Z));
    // The release is held back one frame; reporting down and up together would hide the press from
    // code that polls GetKey.
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Z));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Z));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Z));
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, AxesComeFromKeysAndPadTheStrongestWinning) {
    struct Case {
        const char* name;
        std::vector<KeyCode> keys;
        Vec2 stick, dpad;
        float horizontal, vertical;
    };
    // Opposite keys sum to zero and two keys for one direction still count as 1. Between keys,
    // stick and d-pad the larger magnitude wins, so -1 from a key beats 0.5 from the stick. Stick
    // values of 0.1 and 0.15 read as zero, while 0.7 comes through unscaled.
    const Case cases[] = {
        {"nothing", {}, {}, {}, 0, 0},
        {"left arrow", {KeyCode::LeftArrow}, {}, {}, -1, 0},
        {"D", {KeyCode::D}, {}, {}, 1, 0},
        {"left and right cancel", {KeyCode::LeftArrow, KeyCode::RightArrow}, {}, {}, 0, 0},
        {"arrow and A count once", {KeyCode::LeftArrow, KeyCode::A}, {}, {}, -1, 0},
        {"W and down arrow", {KeyCode::W, KeyCode::DownArrow}, {}, {}, 0, 0},
        {"S", {KeyCode::S}, {}, {}, 0, -1},
        {"stick in dead zone", {}, {0.1f, -0.15f}, {}, 0, 0},
        {"stick", {}, {0.7f, -0.4f}, {}, 0.7f, -0.4f},
        {"d-pad", {}, {}, {0, 1}, 0, 1},
        {"key beats a weaker stick", {KeyCode::LeftArrow}, {0.5f, 0}, {}, -1, 0},
        {"d-pad beats a weaker stick", {}, {0, 0.3f}, {0, -1}, 0, -1},
    };
    for (const Case& c : cases) {
        // Keys and pad values persist across frames, so each case needs a fresh world or it would
        // inherit the previous one's.
        World::Reset();
        for (KeyCode k : c.keys) feed().PressKey(k);
        feed().SetPadStick(c.stick);
        feed().SetPadDpad(c.dpad);
        Frame();
        // One frame is enough to reach the full value: GetAxis does not ease towards it, and
        // agrees with what the raw getter expects.
        EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), c.horizontal) << c.name;
        EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), c.vertical) << c.name;
    }
    // The last case still holds the d-pad down, yet an axis of another name reads zero.
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
}

// Every key reads back by its own name; arrows also by their short names.
TEST_F(InputTest, KeysAreNamedAsTheirCodes) {
    // None and Count only bound the enum, so the loop leaves both out; a key added between them
    // without a name fails here.
    for (int k = static_cast<int>(KeyCode::None) + 1; k < static_cast<int>(KeyCode::Count); ++k) {
        const auto key = static_cast<KeyCode>(k);
        ASSERT_FALSE(KeyNames::NameOf(key).empty()) << k;
        EXPECT_EQ(KeyNames::FromName(KeyNames::NameOf(key)), key);
    }
    EXPECT_EQ(KeyNames::NameOf(KeyCode::LeftArrow), "LeftArrow");
    EXPECT_EQ(KeyNames::FromName("Left"), KeyCode::LeftArrow);
    EXPECT_EQ(KeyNames::FromName("Down"), KeyCode::DownArrow);
    // Names match exactly: a different case, a trailing space, an abbreviation or a bounding enum
    // name gives no key.
    for (const char* wrong : {"", "None", "Count", "escape", "Esc", "Z "}) EXPECT_EQ(KeyNames::FromName(wrong), std::nullopt) << wrong;
}

}  // namespace
