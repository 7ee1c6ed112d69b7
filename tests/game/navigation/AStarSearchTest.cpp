// The walk grid and the path search on small boards: what is walkable, the
// order the search prefers, and when it keeps off floor switches.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/navigation/NavigationFixture.h"

using namespace navtest;

namespace {

std::vector<Vec3> PathOf(const AStarGrid& grid) {
    std::vector<Vec3> cells;
    for (const auto& node : grid.finalPath) cells.push_back(node->nodePos);
    return cells;
}

std::string Show(const std::vector<Vec3>& cells) {
    std::string s;
    for (const Vec3& c : cells) s += "(" + std::to_string(int(c.x)) + "," + std::to_string(int(c.y)) + ") ";
    return s;
}

struct SearchCase {
    const char* name;
    std::vector<std::string> board;
    Vec3 from, to;
    bool avoidSwitches;
    std::vector<Vec3> expected;
    bool won = false;
    const char* scene = "Board";
};

class AStarSearchTest : public NavigationTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(AStarSearchTest, FindsTheExpectedWalk) {
    const SearchCase& c = GetParam();
    Load(c.board, c.scene);
    player->youDidIt = c.won;
    path->FindPath(c.from, c.to, c.avoidSwitches);
    EXPECT_EQ(PathOf(*grid), c.expected) << Show(PathOf(*grid));
}

const std::vector<std::string> kOpen = {"...", ".@.", "..."};
// A one-cell corridor from (-2, 0) to (2, 0) with something in its middle.
std::vector<std::string> Corridor(char middle) {
    return {"#####", std::string("@.") + middle + "..", "#####"};
}

INSTANTIATE_TEST_SUITE_P(
    Boards, AStarSearchTest,
    ::testing::Values(
        SearchCase{"same cell", kOpen, {0, 0, 0}, {0, 0, 0}, true, {}},
        // The horizontal difference is walked first.
        SearchCase{"corner to corner", kOpen, {-1, -1, 0}, {1, 1, 0}, true,
                   {{0, -1, 0}, {1, -1, 0}, {1, 0, 0}, {1, 1, 0}}},
        SearchCase{"other diagonal", kOpen, {-1, 1, 0}, {1, -1, 0}, true,
                   {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {1, -1, 0}}},
        SearchCase{"round a wall", {".....", ".@#..", "....."}, {-1, 0, 0}, {1, 0, 0}, true,
                   {{-1, 1, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}},
        SearchCase{"target on a piece", {".....", ".@c..", "....."}, {-1, 0, 0}, {0, 0, 0}, true, {}},
        SearchCase{"target on a wall", Corridor('.'), {-2, 0, 0}, {0, 1, 0}, true, {}},
        SearchCase{"shut in", {"..#..", ".@#..", "..#.."}, {-1, 0, 0}, {1, 0, 0}, true, {}},
        SearchCase{"empty hole", Corridor('_'), {-2, 0, 0}, {2, 0, 0}, true, {}},
        SearchCase{"hole over a block", Corridor('f'), {-2, 0, 0}, {1, 0, 0}, true,
                   {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}}},
        SearchCase{"hole with a piece in it", Corridor('p'), {-2, 0, 0}, {1, 0, 0}, true,
                   {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}}},
        SearchCase{"hole over a wall", Corridor('w'), {-2, 0, 0}, {2, 0, 0}, true, {}},
        // Colliders of one cell judge in turn; the last one with a say wins.
        SearchCase{"wall then filled hole", Corridor('W'), {-2, 0, 0}, {1, 0, 0}, true,
                   {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}}},
        SearchCase{"filled hole then wall", Corridor('V'), {-2, 0, 0}, {2, 0, 0}, true, {}},
        // Only across the switch: the switch-free search fails, the second crosses.
        SearchCase{"across a switch", Corridor('s'), {-2, 0, 0}, {1, 0, 0}, true,
                   {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}}},
        SearchCase{"across a switch after the win", Corridor('s'), {-2, 0, 0}, {1, 0, 0}, true, {}, true,
                   "4-Fulcrum"},
        SearchCase{"after the win elsewhere", Corridor('s'), {-2, 0, 0}, {1, 0, 0}, true,
                   {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}}, true},
        SearchCase{"fulcrum before the win", Corridor('s'), {-2, 0, 0}, {1, 0, 0}, true,
                   {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}}, false, "4-Fulcrum"},
        // A switch target is exempt; a switch on the way is walked round.
        SearchCase{"switch target", {"...", "@ss", "..."}, {-1, 0, 0}, {1, 0, 0}, true,
                   {{-1, 1, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}},
        SearchCase{"switches allowed", {"...", "@ss", "..."}, {-1, 0, 0}, {1, 0, 0}, false,
                   {{0, 0, 0}, {1, 0, 0}}},
        // Positions off the grid map to its nearest edge node.
        SearchCase{"clamped to the edge", kOpen, {-1, 0, 0}, {5, 0, 0}, true, {{0, 0, 0}, {1, 0, 0}}}),
    [](const ::testing::TestParamInfo<SearchCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// A refused target is answered without a search: no node is ever costed.
TEST_F(NavigationTest, UnwalkableTargetIsRefusedBeforeAnySearch) {
    Load({".....", ".@c..", "....."});
    path->FindPath({-1, 0, 0}, {0, 0, 0}, true);
    ASSERT_EQ(grid->gridSizeX, 5);
    ASSERT_EQ(grid->gridSizeY, 3);
    for (const auto& column : grid->nodeArray)
        for (const auto& node : column) {
            EXPECT_EQ(node->gCost, 0);
            EXPECT_TRUE(node->parentNode.expired());
        }
    // The grid mirrors the board: the piece's cell is the only unwalkable one.
    EXPECT_FALSE(grid->NodeFromWorldPosition({0, 0, 0})->isWall);
    EXPECT_TRUE(grid->NodeFromWorldPosition({-1, 0, 0})->isWall);  // the player's own cell
    EXPECT_EQ(grid->GetNeighbouringNodes(*grid->nodeArray[0][0]).size(), 2u);
}

// A search asked for mid-step leaves the last path and stops the walk.
TEST_F(NavigationTest, SearchDuringAStepOnlyInterrupts) {
    Load({".....", ".@...", "....."});
    path->FindPath({-1, 0, 0}, {1, 0, 0}, true);
    ASSERT_EQ(grid->finalPath.size(), 2u);
    player->GetInput(0, 1);
    ASSERT_TRUE(player->isMoving);
    path->FindPath({-1, 0, 0}, {-2, 0, 0}, true);
    EXPECT_TRUE(path->interrupted);
    EXPECT_EQ(grid->finalPath.size(), 2u);
}

}  // namespace
