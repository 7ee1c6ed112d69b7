#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "tests/game/board/BoardFixture.h"

using namespace boardtest;
using engine::Vec3;

namespace {

class PlayerTest : public BoardTest {
protected:
    // A board of rows with the player at the origin and no exit, so play
    // starts after the first frame; `byHand` places what the format cannot say.
    void Build(const std::vector<std::string>& rows, const std::function<void(PlayerTest&)>& byHand = {}) {
        LoadRows(rows, "Board", [this, byHand] {
            if (byHand) byHand(*this);
        });
        Frames(1);
        ASSERT_TRUE(player->canMove);
    }
    // A player at the origin of a hand-made board.
    void BuildByHand(const std::function<void(PlayerTest&)>& extra) {
        Begin();
        AddPlayer(Vec3::zero());
        if (extra) extra(*this);
        End();
        Frames(1);
        ASSERT_TRUE(player->canMove);
    }
};

const std::vector<std::string> kSquare = {"...", ".@.", "..."};
const std::vector<std::string> kWide = {".....", ".....", "..@..", ".....", "....."};
// The player at the origin and `right` in the cells (1, 0) and on.
std::vector<std::string> Ahead(const std::string& right) {
    return {".....", ".." + ("@" + right + std::string(2 - right.size(), '.')), "....."};
}

struct StepCase {
    const char* name;
    std::vector<std::string> rows;
    std::function<void(PlayerTest&)> byHand;
    bool walkable;
};

const StepCase kStepCases[] = {
    {"wall", Ahead("#"), {}, false},
    {"pipe block", Ahead("B"), {}, false},
    {"pipe-only block", Ahead("-"), {}, true},
    {"start pipe", Ahead("S"), {}, false},
    {"end pipe", Ahead("E"), {}, false},
    {"empty hole", Ahead("_"), {}, false},
    {"hole over a wall", Ahead("w"), {}, false},
    {"hole filled by a piece", Ahead("p"), {}, true},
    {"hole filled by a block", Ahead("f"), {}, true},
    // The format puts no fixed pipe in a hole.
    {"hole filled by a fixed pipe", Ahead(""),
     [](PlayerTest& b) {
         b.AddHole(1, 0);
         b.AddPiece("low", "PipeEnd", {{1, 0, 1, ""}});
     },
     true},
    {"piece against a wall", Ahead("c#"), {}, false},
    {"free piece", Ahead("c"), {}, true},
    // The format has one thing a cell.
    {"wall and piece in one cell", Ahead("c"), [](PlayerTest& b) { b.AddWall(1, 0); }, false},
};

TEST_F(PlayerTest, StepTestAndNudge) {
    for (const StepCase& c : kStepCases) {
        SCOPED_TRACE(c.name);
        engine::World::Reset();
        Build(c.rows, c.byHand);
        player->GetInput(1, 0);
        if (c.walkable) {
            EXPECT_EQ(player->input, engine::Vec2(1, 0));
            EXPECT_FALSE(player->notActuallyMoving);
            for (int i = 0; i < 120 && player->isMoving; ++i) Frames(1);
            EXPECT_EQ(PlayerAt(), Vec3(1, 0, 0));
            continue;
        }
        // Refused: five frames of 0.04 of a cell, then back exactly.
        EXPECT_EQ(player->input, engine::Vec2(0, 0));
        EXPECT_TRUE(player->isMoving);
        EXPECT_TRUE(player->notActuallyMoving);
        for (int frame = 1; frame <= 5; ++frame) {
            EXPECT_NEAR(PlayerAt().x, 0.04f * frame, 1e-5f) << "frame " << frame;
            ASSERT_TRUE(player->isMoving);
            Frames(1);
        }
        EXPECT_FALSE(player->isMoving);
        EXPECT_FALSE(player->notActuallyMoving);
        EXPECT_EQ(PlayerAt().x, 0.0f);
        EXPECT_EQ(PlayerAt().y, 0.0f);
    }
}

TEST_F(PlayerTest, PushedPieceSlidesWithThePlayer) {
    Build(Ahead("c"));
    GameObject* piece = pieces[0];
    Step(1, 0);
    EXPECT_EQ(PlayerAt(), Vec3(1, 0, 0));
    EXPECT_EQ(piece->transform().position(), Vec3(2, 0, 0));
    EXPECT_FALSE(player->pushing);
}

TEST_F(PlayerTest, APieceStillSlidingIsRefusedWithoutANudge) {
    Build(Ahead("c"));
    GameObject* piece = pieces[0];
    piece->GetComponent<Sokoban::CubeController>()->isMoving = true;
    player->GetInput(1, 0);
    EXPECT_FALSE(player->isMoving);
    EXPECT_FALSE(player->notActuallyMoving);
    EXPECT_EQ(piece->transform().position(), Vec3(1, 0, 0));
}

TEST_F(PlayerTest, AHoleWhoseFillingIsPushedAwayIsRefusedWithoutANudge) {
    // The pushed magnet at (1, 0) drags its partner out of the hole beneath it,
    // so the cell the player would step into loses its floor.
    GameObject* top = nullptr;
    GameObject* filler = nullptr;
    // By hand: two pieces stacked in one cell over a hole, one of them at the
    // play plane, which the format cannot say.
    BuildByHand([&](PlayerTest& b) {
        b.AddHole(1, 0);
        b.AddHole(2, 0);
        top = b.AddMagnet("top", {{1, 0, 0, "F"}});
        filler = b.AddMagnet("filler", {{1, 0, 1, "K"}});
    });
    ASSERT_EQ(WaterOf(top)->magnetLinks.size(), 1u);
    player->GetInput(1, 0);
    EXPECT_TRUE(filler->GetComponent<Sokoban::CubeController>()->shouldMove);
    EXPECT_EQ(player->input, engine::Vec2(0, 0));
    EXPECT_FALSE(player->isMoving);
    EXPECT_FALSE(player->notActuallyMoving);
    Frames(30);
    EXPECT_EQ(PlayerAt(), Vec3(0, 0, 0));
    EXPECT_EQ(top->transform().position(), Vec3(1, 0, 0));
    EXPECT_EQ(filler->transform().position(), Vec3(1, 0, 1));
}

TEST_F(PlayerTest, RefusalAfterAGrantedStepIsSilentThenNudges) {
    Build(Ahead(".#"));
    Step(1, 0);
    ASSERT_EQ(PlayerAt(), Vec3(1, 0, 0));
    EXPECT_TRUE(player->failingToPush);

    // A held key meeting the wall: the first refusal only clears the flag.
    player->GetInput(1, 0);
    EXPECT_FALSE(player->isMoving);
    EXPECT_FALSE(player->failingToPush);

    // From then on every request against the wall nudges.
    for (int round = 0; round < 2; ++round) {
        player->GetInput(1, 0);
        EXPECT_TRUE(player->notActuallyMoving) << round;
        EXPECT_FALSE(player->failingToPush) << round;
        for (int i = 0; i < 20 && player->isMoving; ++i) Frames(1);
        EXPECT_EQ(PlayerAt(), Vec3(1, 0, 0));
    }
}

TEST_F(PlayerTest, HorizontalWinsTies) {
    struct Case {
        float h, v;
        Vec3 step;
    };
    const Case cases[] = {
        {1, 1, {1, 0, 0}},       {-1, 1, {-1, 0, 0}},       {-1, -1, {-1, 0, 0}}, {-0.5f, 0.5f, {-1, 0, 0}},
        {0.5f, -0.7f, {0, -1, 0}}, {0.3f, 0.9f, {0, 1, 0}}, {0, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << ", " << c.v);
        engine::World::Reset();
        Build(kSquare);
        Step(c.h, c.v);
        EXPECT_EQ(PlayerAt(), c.step);
    }
}

TEST_F(PlayerTest, VerticalStepsMirrorTheFigureSidewaysStepsDoNot) {
    Build(kWide);
    GameObject* graphics = player->playerGraphics.get();
    auto scaleX = [&] { return graphics->transform().localScale().x; };
    struct Move {
        float h, v;
        float scale;
        bool facingRight;
    };
    const Move moves[] = {
        {0, 1, -0.4f, false},  {0, 1, 0.4f, true},    {1, 0, 0.4f, true},  {1, 0, 0.4f, true},
        {-1, 0, -0.4f, false}, {-1, 0, -0.4f, false}, {0, -1, 0.4f, true},
    };
    int i = 0;
    for (const Move& m : moves) {
        Step(m.h, m.v);
        EXPECT_FLOAT_EQ(scaleX(), m.scale) << "move " << i;
        EXPECT_EQ(player->facingRight, m.facingRight) << "move " << i;
        ++i;
    }
}

TEST_F(PlayerTest, StepsRecordHistoryAndDropTheUndoneFuture) {
    Build(kWide);
    Step(1, 0);
    Step(0, 1);
    EXPECT_EQ(hud->undoPositionIndex, 2);
    ASSERT_EQ(player->undoPositions.size(), 3u);
    EXPECT_EQ(player->undoPositions[2], Vec3(1, 1, 0));
    EXPECT_EQ(player->undoDirections, (std::vector<std::string>{"down", "right", "up"}));

    // As after one undo: the next step replaces the undone entry.
    hud->undoPositionIndex = 1;
    player->transform().SetPosition(Vec3(1, 0, 0));
    Step(-1, 0);
    EXPECT_EQ(hud->undoPositionIndex, 2);
    ASSERT_EQ(player->undoPositions.size(), 3u);
    EXPECT_EQ(player->undoPositions[2], Vec3(0, 0, 0));
    EXPECT_EQ(player->undoDirections, (std::vector<std::string>{"down", "right", "left"}));
}

TEST_F(PlayerTest, RequestsAreIgnoredWhileTheLevelHoldsInput) {
    const std::vector<std::function<void(PlayerTest&)>> gates = {
        [](PlayerTest& b) { b.hud->isAnimating = true; },
        [](PlayerTest& b) { b.hud->holdingUndo = true; },
        [](PlayerTest& b) { b.hud->freeze = true; },
        [](PlayerTest& b) { b.player->canMove = false; },
        [](PlayerTest& b) { b.player->Die(); },
        [](PlayerTest&) { Sokoban::GameHud::CurrentLevel()->solvedPuzzle = true; },
        [](PlayerTest& b) { b.world().timeScale = 0; },
    };
    int i = 0;
    for (const auto& gate : gates) {
        engine::World::Reset();
        Build(kSquare);
        gate(*this);
        player->GetInput(1, 0);
        EXPECT_FALSE(player->isMoving) << "gate " << i;
        EXPECT_EQ(PlayerAt(), Vec3::zero()) << "gate " << i;
        ++i;
    }
}

TEST_F(PlayerTest, ArrowKeysStepThroughTheAxes) {
    Build(kSquare);
    engine::Input::feed().PressKey(engine::KeyCode::UpArrow);
    Frames(1);
    EXPECT_TRUE(player->isMoving);
    engine::Input::feed().ReleaseKey(engine::KeyCode::UpArrow);
    for (int i = 0; i < 60 && player->isMoving; ++i) Frames(1);
    EXPECT_EQ(PlayerAt(), Vec3(0, 1, 0));
    EXPECT_TRUE(player->up);
}

}  // namespace
