// The player's steps have one driver at a time (the keys, a tapped walk, the
// walk-in, the walk out through the exit, a switch fired again): each case
// lets two of them meet and watches every frame for a step that is not one
// cell in one axis, a player inside something solid, or a bad history entry.
#include <string>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "game/board/GameHud.h"
#include "game/board/PlayerController.h"
#include "game/hints/HintController.h"
#include "tests/game/content/PlayedBoard.h"

namespace {

using engine::KeyCode;
using engine::Vec3;
using playtest::PlayedBoard;

// Room to walk, a pipe to push, two plates and pipes that stay dry:
//   0123456
// 0 $$$$$$$
// 1 $a*s*A$      (s: the partner plate)
// 2 $*****$
// 3 $**h**$
// 4 $s****$      (s: the plate to step on)
// 5 $$$*$$$      (the exit)
const std::string kOpenBoard = R"({"name": "Open", "board": ["$$$$$$$", "$a***A$", "$*****$", "$**h**$", "$*****$", "$$$*$$$"],
  "exit": {"at": [3, 5], "facing": "up"}, "switches": [[[1, 4], [3, 1]]]})";
// A push up joins the pipes and solves it.
const std::string kSolvedByOnePush = R"({"name": "One Push", "board": ["$$$$$", "$d*D$", "$*h*$", "$***$", "$$*$$"],
  "exit": {"at": [2, 4], "facing": "up"}})";
// A step up onto the plate at [3, 2] turns the upright pair on its partner
// [2, 2] into the row between the pipes, so the water flows; its raised cell
// then comes down on the player.
const std::string kCrushedByTheWinningTurn = R"({"name": "Crushed", "board": ["$$$$$$", "$$*$$$", "$d**D$", "$$$*$$", "$$$*$$"],
  "exit": {"at": [3, 4], "facing": "up"},
  "pieces": [{"cells": [{"at": [2, 2], "open": ["top", "bottom"]}, {"at": [2, 1], "open": ["top", "bottom"]}]}],
  "switches": [[[2, 2], [3, 2]]]})";

class StepOwnerTest : public PlayedBoard {};

TEST_F(StepOwnerTest, AKeyHeldDuringTheWalkOutDoesNotSteerIt) {
    Open(WriteLevel("one-push.json", kSolvedByOnePush));
    Press(KeyCode::UpArrow);  // the push that solves the board
    ASSERT_TRUE(FramesUntil([] { return Sokoban::GameHud::CurrentLevel()->isExiting; }));
    for (const KeyCode key : {KeyCode::RightArrow, KeyCode::LeftArrow}) {
        engine::Input::feed().PressKey(key);
        Frames(20);
        engine::Input::feed().ReleaseKey(key);
    }
    Settle();
    EXPECT_EQ(run().loadRequested(), "Complete");
    EXPECT_EQ(problem(), "");
}

// The way out is the way in: the walk-in ends, then the player turns round
// and leaves, and the puzzle is won.
TEST_F(StepOwnerTest, ABoardSolvedAsItIsEnteredIsLeftAfterTheWalkIn) {
    const std::string boards[] = {
        R"({"name": "Solved", "board": ["$$$$$$$", "$dD***$", "$*****$", "$*****$", "$*****$", "$$$*$$$"],
            "exit": {"at": [3, 5], "facing": "up"}})",
        R"({"name": "No End", "board": ["$$$$$", "$***$", "$***$", "$$*$$"], "exit": {"at": [2, 3], "facing": "up"}})",
    };
    for (const std::string& board : boards) {
        SCOPED_TRACE(board);
        Open(WriteLevel("solved.json", board));
        EXPECT_EQ(Player()->undoPositions.size(), 1u);
        Settle();
        EXPECT_EQ(run().loadRequested(), "Complete");
        EXPECT_FALSE(run().timedOut());
        EXPECT_EQ(problem(), "");
    }
}

// The water flows, but a crushed player cannot walk out: the walk out ends
// at once, so the board comes to rest, a hint asks for an undo, and undo and
// restart work as on any crushed board.
TEST_F(StepOwnerTest, APlayerCrushedByTheWinningTurnIsNotWalkedOut) {
    Open(WriteLevel("crushed.json", kCrushedByTheWinningTurn));
    Press(KeyCode::UpArrow);
    ASSERT_TRUE(FramesUntil([this] { return Player()->isDead; }));
    ASSERT_TRUE(FramesUntil([] { return PuzzleRun::BoardIsIdle(); }));
    EXPECT_TRUE(Player()->youDidIt);
    EXPECT_FALSE(Sokoban::GameHud::CurrentLevel()->isExiting);

    auto* hint = engine::World::Current().FindObjectOfType<HintController>();
    hint->Ask();
    ASSERT_TRUE(hint->IsThinking());
    hint->WaitForAnswer();
    ASSERT_TRUE(FramesUntil([hint] { return !hint->IsThinking(); }));
    Frame();
    EXPECT_EQ(hint->lastPlan().kind, HintController::Plan::Kind::UndoNeeded);
    EXPECT_GT(engine::GameObject::Find("UndoButton")->transform().localScale().x, 1.0f);

    for (const char* button : {"UndoButton", "RedoButton", "RestartButton"}) {
        SCOPED_TRACE(button);
        if (std::string(button) == "UndoButton") {
            Button(button)->UIUndo();
            Button(button)->UIUndoUp();
        } else if (std::string(button) == "RedoButton") {
            Button(button)->UIRedo();  // crushed again
        } else {
            Button(button)->UIRestart();
        }
        Settle();
        EXPECT_EQ(Player()->isDead, std::string(button) == "RedoButton");
        EXPECT_EQ(PlayerAt(), std::string(button) == "RedoButton" ? Cell(3, 2) : Cell(3, 3));
    }
    EXPECT_FALSE(run().ended());
    EXPECT_EQ(problem(), "");
}

// Undo and restart in the frame between two steps of a tapped walk: the walk
// ends there, with its footprints, and takes no step from the board put back.
TEST_F(StepOwnerTest, UndoOrRestartBetweenTwoStepsOfAWalkEndsTheWalk) {
    for (const char* button : {"UndoButton", "RestartButton"}) {
        SCOPED_TRACE(button);
        Open(WriteLevel("open.json", kOpenBoard));
        Press(KeyCode::UpArrow);  // the pipe to [3, 2]; the player to [3, 3]
        Settle();
        Press(KeyCode::LeftArrow);
        Settle();
        Press(KeyCode::LeftArrow);
        Settle();
        ASSERT_EQ(PlayerAt(), Cell(1, 3));
        // Along row 3 through the cell the restart gives back to the pipe.
        Tap(Cell(5, 3));
        ASSERT_TRUE(FramesUntil([this] { return Player()->isMoving; }));
        ASSERT_TRUE(FramesUntil([this] { return !Player()->isMoving; }));
        ASSERT_TRUE(Path()->IsWalking());
        const int undoIndex = Hud()->undoPositionIndex;
        if (std::string(button) == "UndoButton") {
            Button(button)->UIUndo();
            Button(button)->UIUndoUp();
        } else {
            Button(button)->UIRestart();
        }
        const Vec3 putBack = PlayerAt();
        Settle();
        EXPECT_EQ(PlayerAt(), putBack);
        EXPECT_EQ(Hud()->undoPositionIndex, std::string(button) == "UndoButton" ? undoIndex - 1 : undoIndex + 1);
        EXPECT_FALSE(Path()->IsWalking());
        EXPECT_FALSE(WalkMarkersLeft());
        EXPECT_EQ(problem(), "");
    }
}

// A tap elsewhere while a switch is fired again, and a key held during a
// tapped walk: the newer driver takes over once the running step is done.
TEST_F(StepOwnerTest, ANewDriverTakesOverAfterTheRunningStep) {
    struct Case {
        const char* name;
        bool tapOnPlayerFirst;
    };
    for (const Case c : {Case{"tap during a switch fired again", true}, Case{"key during a tapped walk", false}}) {
        SCOPED_TRACE(c.name);
        Open(WriteLevel("open.json", kOpenBoard));
        Press(KeyCode::LeftArrow);
        Settle();
        Press(KeyCode::LeftArrow);
        Settle();
        ASSERT_EQ(PlayerAt(), Cell(1, 4));  // on the plate
        if (c.tapOnPlayerFirst) {
            Tap(PlayerAt());
            ASSERT_TRUE(Player()->isMoving);
            Tap(Cell(5, 2));
            Settle();
            EXPECT_EQ(PlayerAt(), Cell(5, 2));
        } else {
            Tap(Cell(5, 2));
            ASSERT_TRUE(FramesUntil([this] { return Player()->isMoving; }));
            engine::Input::feed().PressKey(KeyCode::UpArrow);
            ASSERT_TRUE(FramesUntil([this] { return !Path()->IsWalking(); }));
            EXPECT_FALSE(WalkMarkersLeft());
            engine::Input::feed().ReleaseKey(KeyCode::UpArrow);
            Settle();
            EXPECT_NE(PlayerAt(), Cell(5, 2));
        }
        EXPECT_EQ(problem(), "");
    }
}

// Presses quicker than a step: each one is a step, taken when the one
// before it ends; of the presses made during one step only the newest waits.
TEST_F(StepOwnerTest, QuickPressesAreEachAStep) {
    const std::string wide = R"({"name": "Wide", "board": ["$$$$$$$$$", "$a*****A$", "$*******$", "$$$$$*$$$"],
      "exit": {"at": [5, 3], "facing": "up"}})";
    struct Case {
        const char* presses;  // 120 ms apart
        int col;
    };
    for (const Case c : {Case{"LLL", 2}, Case{"LLLR", 4}}) {
        SCOPED_TRACE(c.presses);
        Open(WriteLevel("wide.json", wide));
        ASSERT_EQ(PlayerAt(), Cell(5, 2));
        for (const char* p = c.presses; *p; ++p) {
            Press(*p == 'L' ? KeyCode::LeftArrow : KeyCode::RightArrow);
            Frames(6);
        }
        Settle();
        EXPECT_EQ(PlayerAt(), Cell(c.col, 2));
        EXPECT_EQ(problem(), "");
    }
}

}  // namespace
