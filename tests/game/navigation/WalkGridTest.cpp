// The kept walk grid: after pushes, falls and undos it shows the board exactly
// as a grid probed afresh would.
#include <string>

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/play/PuzzleRun.h"
#include "game/navigation/AStarGrid.h"
#include "game/navigation/AStarPath.h"

namespace {

class WalkGridTest : public ::testing::Test {
protected:
    void SetUp() override { engine::World::Reset(); }
    void TearDown() override { engine::World::Reset(); }

    // A second grid over the same area, probed from scratch, node for node.
    static void ExpectSameAsFresh(const AStarGrid& kept) {
        engine::GameObject* go = engine::GameObject::Create("FreshGrid");
        go->transform().SetPosition(kept.transform().position());
        auto* fresh = go->AddComponent<AStarGrid>();
        fresh->gridWorldSize = kept.gridWorldSize;
        fresh->nodeRadius = kept.nodeRadius;
        fresh->wallMask = kept.wallMask;
        fresh->CreateGrid();
        ASSERT_EQ(fresh->gridSizeX, kept.gridSizeX);
        ASSERT_EQ(fresh->gridSizeY, kept.gridSizeY);
        for (int x = 0; x < kept.gridSizeX; ++x)
            for (int y = 0; y < kept.gridSizeY; ++y) {
                const AStarNode& a = *kept.nodeArray[x][y];
                const AStarNode& b = *fresh->nodeArray[x][y];
                EXPECT_EQ(a.isWall, b.isWall) << "walkable at node " << x << ", " << y;
                EXPECT_EQ(a.isSwitch, b.isSwitch) << "switch at node " << x << ", " << y;
                EXPECT_EQ(a.nodePos, b.nodePos);
                EXPECT_EQ(a.gCost + a.hCost, 0);
            }
        engine::World::Current().Destroy(go);
    }
};

struct GridCase {
    const char* level;  // the level file's path
    const char* moves;  // each step is followed by a look at the grid
};

const GridCase kCases[] = {
    {SLUICE_CONTENT_DIR "/levels/1-last-one-out.json", "LLUURRDDLz"},  // pushes and an undo
    {SLUICE_FIXTURES_DIR "/levels/potholes.json", "UULLDRRUUz"},  // pieces dropping into holes, then taken back
    {SLUICE_CONTENT_DIR "/levels/6-lodestone.json", "ULURDDLr"},  // a magnetic pair and a restart
};

TEST_F(WalkGridTest, KeptGridMatchesAFreshOneAfterEveryStep) {
    for (const GridCase& c : kCases) {
        SCOPED_TRACE(c.level);
        engine::World::Reset();
        PuzzleRun run;
        ASSERT_EQ(run.Open(c.level), "");
        run.Settle();
        auto* path = engine::World::Current().FindObjectOfType<AStarPath>();
        ASSERT_TRUE(path && path->grid);
        for (const char* m = c.moves; *m; ++m) {
            SCOPED_TRACE(std::string("after ") + std::string(c.moves, m));
            std::vector<PuzzleRun::Move> steps;
            ASSERT_EQ(PuzzleRun::ParseMoves(std::string(1, *m), &steps), "");
            for (const PuzzleRun::Move& step : steps) run.Play(step);
            if (run.ended()) break;
            path->grid->CreateGrid();
            ExpectSameAsFresh(*path->grid);
        }
    }
}

}  // namespace
