// The undo and restart keys on a built puzzle, with keys fed as the desktop
// feeds them: they act as the buttons do and are refused when the buttons are.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "game/board/GameHud.h"
#include "game/board/PlayerController.h"
#include "game/play/PuzzleRun.h"

using engine::KeyCode;
using engine::Vec3;
using engine::World;

namespace {

class LevelKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        ASSERT_EQ(run.Open(std::string(SLUICE_CONTENT_DIR) + "/levels/1-door-mat.json"), "");
    }
    void TearDown() override { World::Reset(); }

    Sokoban::GameHud& hud() { return *World::Current().FindObjectOfType<Sokoban::GameHud>(); }
    Vec3 player() { return World::Current().FindObjectOfType<Sokoban::PlayerController>()->transform().position(); }
    void Frame() { World::Current().Frame(1.0f / 60.0f); }
    // Keys pressed together for one frame, then let go.
    void Tap(std::initializer_list<KeyCode> keys) {
        for (KeyCode k : keys) engine::Input::feed().PressKey(k);
        Frame();
        for (KeyCode k : keys) engine::Input::feed().ReleaseKey(k);
        run.Settle();
    }
    // Walked in, then two steps: left, up.
    Vec3 WalkTwoSteps() {
        run.Settle();
        const Vec3 start = player();
        run.Step('L');
        run.Step('U');
        EXPECT_NE(player(), start);
        EXPECT_EQ(hud().undoPositionIndex, 2);
        return start;
    }

    PuzzleRun run;
};

TEST_F(LevelKeysTest, EachUndoKeyTakesBackOneStep) {
    for (const auto& keys : {std::initializer_list<KeyCode>{KeyCode::Z}, {KeyCode::Backspace},
                             {KeyCode::LeftControl, KeyCode::Z}}) {
        SetUp();
        WalkTwoSteps();
        Tap(keys);
        EXPECT_EQ(hud().undoPositionIndex, 1);
        EXPECT_FALSE(hud().isUndoing);
    }
}

TEST_F(LevelKeysTest, HeldUndoRepeatsUntilLetGo) {
    const Vec3 start = WalkTwoSteps();
    engine::Input::feed().PressKey(KeyCode::Z);
    for (int i = 0; i < 600 && hud().undoPositionIndex != 0; ++i) Frame();
    EXPECT_EQ(hud().undoPositionIndex, 0);
    engine::Input::feed().ReleaseKey(KeyCode::Z);
    run.Settle();
    EXPECT_FALSE(hud().isUndoing);
    EXPECT_EQ(player(), start);
}

TEST_F(LevelKeysTest, RRestarts) {
    const Vec3 start = WalkTwoSteps();
    Tap({KeyCode::R});
    // A restart is itself a step of the history, back at the start.
    EXPECT_EQ(hud().undoPositionIndex, 3);
    EXPECT_EQ(player(), start);
}

TEST_F(LevelKeysTest, KeysAreRefusedWhileTheButtonsAre) {
    // During the walk-in the buttons rest, and so do the keys.
    Frame();
    const auto* undo = engine::GameObject::Find("UndoButton")->GetComponent<engine::Button>();
    ASSERT_FALSE(undo->IsInteractable());
    Tap({KeyCode::R});
    Tap({KeyCode::Z});
    EXPECT_EQ(hud().undoPositionIndex, 0);
    EXPECT_FALSE(hud().isUndoing);
    // Walked in, with nothing to take back: still refused.
    run.Settle();
    Tap({KeyCode::Z});
    EXPECT_EQ(hud().undoPositionIndex, 0);
    // One step later the undo goes through.
    run.Step('L');
    ASSERT_EQ(hud().undoPositionIndex, 1);
    Tap({KeyCode::Z});
    EXPECT_EQ(hud().undoPositionIndex, 0);
}

}  // namespace

namespace {

TEST_F(LevelKeysTest, ShiftZAndCtrlYRedoWhatWasUndone) {
    for (const auto& keys : {std::initializer_list<KeyCode>{KeyCode::LeftShift, KeyCode::Z},
                             {KeyCode::RightShift, KeyCode::Z}, {KeyCode::LeftControl, KeyCode::Y}}) {
        SetUp();
        WalkTwoSteps();
        const Vec3 after = player();
        Tap({KeyCode::Z});
        ASSERT_EQ(hud().undoPositionIndex, 1);
        Tap(keys);
        EXPECT_EQ(hud().undoPositionIndex, 2);
        EXPECT_EQ(player(), after);
        // Nothing left to redo: the key does nothing (and Shift+Z never undoes).
        Tap(keys);
        EXPECT_EQ(hud().undoPositionIndex, 2);
    }
}

}  // namespace
