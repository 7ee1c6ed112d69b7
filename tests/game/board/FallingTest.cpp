// The level's falling sequence after a step: pieces into holes, gravity passes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/board/BoardFixture.h"

using namespace boardtest;
using engine::Vec3;

namespace {

class FallingTest : public BoardTest {
public:
    Sokoban::CubeController* CubeOf(GameObject* piece) { return piece->GetComponent<Sokoban::CubeController>(); }
};

struct GravityCase {
    const char* name;
    std::vector<Vec3> pieces;  // one-cell pieces, away from the player
    std::vector<Vec3> walls;
    std::vector<Vec3> after;
};

const GravityCase kGravityCases[] = {
    {"a raised piece with nothing below comes down to the floor", {{3, 0, -1}}, {}, {{3, 0, 0}}},
    {"two levels up it comes down both", {{3, 0, -2}}, {}, {{3, 0, 0}}},
    {"a wall holds it up", {{3, 0, -1}}, {{3, 0, 0}}, {{3, 0, -1}}},
    {"a stacked pair falls together, the upper one stays on the lower",
     {{3, 0, -1}, {3, 0, -2}},
     {},
     {{3, 0, 0}, {3, 0, -1}}},
    {"a piece resting on the floor does not move", {{3, 0, 0}}, {}, {{3, 0, 0}}},
};

TEST_F(FallingTest, GravityTable) {
    for (const GravityCase& c : kGravityCases) {
        SCOPED_TRACE(c.name);
        engine::World::Reset();
        Begin();
        AddPlayer(Vec3::zero());
        std::vector<GameObject*> made;
        for (size_t i = 0; i < c.pieces.size(); ++i)
            made.push_back(AddPiece("c" + std::to_string(i), "Crate", {{c.pieces[i].x, c.pieces[i].y, c.pieces[i].z, ""}}));
        for (Vec3 w : c.walls) AddWall(w.x, w.y);
        End();
        Frames(1);

        Step(0, 1);  // anywhere: every step ends with the falling sequence
        EXPECT_FALSE(hud->pipesAreFalling);
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(made[i]->transform().position(), c.after[i]) << i;
            EXPECT_FALSE(CubeOf(made[i])->isFalling) << i;
        }
        // Deepest first afterwards, ties in their old order.
        for (size_t i = 1; i < hud->cubes.size(); ++i)
            EXPECT_GE(hud->cubes[i - 1]->transform().position().z, hud->cubes[i]->transform().position().z);
    }
}

TEST_F(FallingTest, TheStepWaitsForTheFall) {
    Begin();
    AddPlayer(Vec3::zero());
    GameObject* raised = AddPiece("c", "Crate", {{3, 0, -2, ""}});
    End();
    Frames(1);
    player->GetInput(0, 1);
    int frames = 0;
    bool sawFalling = false;
    while (player->isMoving && frames < 120) {
        Frames(1);
        ++frames;
        sawFalling = sawFalling || hud->pipesAreFalling;
        if (hud->pipesAreFalling) {
            EXPECT_EQ(hud->undoPositionIndex, 0);  // recorded only after the fall
        }
    }
    EXPECT_TRUE(sawFalling);
    // A step of 10 frames, then two passes of 5 frames each.
    EXPECT_GE(frames, 20);
    EXPECT_EQ(raised->transform().position(), Vec3(3, 0, 0));
    EXPECT_EQ(hud->undoPositionIndex, 1);
    EXPECT_EQ(CubeOf(raised)->undoPositions.back(), Vec3(3, 0, 0));
}

TEST_F(FallingTest, APiecePushedOntoAHoleFillsIt) {
    Begin();
    AddPlayer(Vec3::zero());
    GameObject* piece = AddPiece("c", "Crate", {{1, 0, 0, ""}});
    AddHole(2, 0);
    End();
    Frames(1);

    Step(1, 0);
    EXPECT_EQ(piece->transform().position(), Vec3(2, 0, 1));
    EXPECT_TRUE(hud->canUndo);
    EXPECT_EQ(CubeOf(piece)->selfTilesInHole, 0);  // it now lies below the marker

    // The filled hole carries the player.
    Step(1, 0);
    Step(1, 0);
    EXPECT_EQ(PlayerAt(), Vec3(3, 0, 0));
    EXPECT_EQ(piece->transform().position(), Vec3(2, 0, 1));

    // Undone, the piece is out of the hole and the hole is open again.
    hud->UIUndo();
    hud->UIUndoUp();
    hud->UIUndo();
    hud->UIUndoUp();
    hud->UIUndo();
    hud->UIUndoUp();
    EXPECT_EQ(piece->transform().position(), Vec3(1, 0, 0));
    EXPECT_EQ(PlayerAt(), Vec3::zero());
    Step(1, 0);  // pushes it in again
    EXPECT_EQ(piece->transform().position(), Vec3(2, 0, 1));
}

TEST_F(FallingTest, AFallingPieceLandingOnThePlayerKillsIt) {
    for (bool overPlayer : {false, true}) {
        SCOPED_TRACE(overPlayer ? "over the player's new cell" : "beside it");
        engine::World::Reset();
        Begin();
        AddPlayer(Vec3::zero());
        GameObject* text = AddDeadText();
        GameObject* raised = AddPiece("c", "Crate", {{overPlayer ? 1.0f : 2.0f, 0, -1, ""}});
        End();
        Frames(1);
        Step(1, 0);
        EXPECT_EQ(raised->transform().position().z, 0.0f);
        EXPECT_EQ(player->isDead, overPlayer);
        EXPECT_EQ(text->activeSelf(), overPlayer);
    }
}

}  // namespace
