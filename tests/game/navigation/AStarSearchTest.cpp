// The walk grid and the path search on small boards: what is walkable, the
// order the search prefers, and when it keeps off floor switches.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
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

// The search as first written: the open list scanned from the front, moving
// on only to a later entry with an f no higher and an h strictly lower, and
// the whole reachable area expanded. Kept here as the reference for the
// choice among walks of equal length.
std::vector<Vec3> ScannedWalk(const AStarGrid& grid, Vec3 from, Vec3 to, bool avoidSwitches) {
    const auto startNode = grid.NodeFromWorldPosition(from);
    const auto targetNode = grid.NodeFromWorldPosition(to);
    if (!startNode || !targetNode || !targetNode->isWall) return {};
    const std::int32_t rows = grid.gridSizeY, columns = grid.gridSizeX;
    const auto& nodes = grid.nodes();
    const std::int32_t start = startNode->gridX * rows + startNode->gridY;
    const std::int32_t target = targetNode->gridX * rows + targetNode->gridY;
    std::vector<std::int32_t> g(nodes.size(), 0), h(nodes.size(), 0), parent(nodes.size(), -1), open{start};
    std::vector<bool> closed(nodes.size(), false);
    std::vector<Vec3> walk;
    bool switchSkipped = false;
    while (!open.empty()) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < open.size(); ++i) {
            const auto a = static_cast<std::size_t>(open[i]), b = static_cast<std::size_t>(open[best]);
            if (g[a] + h[a] <= g[b] + h[b] && h[a] < h[b]) best = i;
        }
        const std::int32_t current = open[best];
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(best));
        closed[static_cast<std::size_t>(current)] = true;
        if (current == target) {
            walk.clear();
            for (std::int32_t n = target; n != start; n = parent[static_cast<std::size_t>(n)])
                walk.insert(walk.begin(), nodes[static_cast<std::size_t>(n)]->nodePos);
        }
        const std::int32_t offsets[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& offset : offsets) {
            const std::int32_t x = current / rows + offset[0], y = current % rows + offset[1];
            if (x < 0 || x >= columns || y < 0 || y >= rows) continue;
            const std::int32_t n = x * rows + y;
            const auto k = static_cast<std::size_t>(n);
            if (!nodes[k]->isWall || closed[k]) continue;
            if (avoidSwitches && n != target && nodes[k]->isSwitch) {
                switchSkipped = true;
                continue;
            }
            const bool inOpen = std::find(open.begin(), open.end(), n) != open.end();
            const std::int32_t cost = g[static_cast<std::size_t>(current)] + 1;
            if (cost < g[k] || !inOpen) {
                g[k] = cost;
                h[k] = std::abs(x - targetNode->gridX) + std::abs(y - targetNode->gridY);
                parent[k] = current;
                if (!inOpen) open.push_back(n);
            }
        }
    }
    if (walk.empty() && avoidSwitches && switchSkipped) return ScannedWalk(grid, from, to, false);
    return walk;
}

// Generated boards of walls, switches and floor: every walk the search
// finds is the one the scan picks, among however many of equal length.
TEST_F(NavigationTest, ChoosesTheWalkTheFrontScanChooses) {
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    int compared = 0, walked = 0;
    for (int board = 0; board < 120; ++board) {
        const int w = 5 + 2 * static_cast<int>(next(6)), h = 5 + 2 * static_cast<int>(next(6));
        const std::uint32_t walls = next(35), plates = next(12);
        std::vector<std::string> rows(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '.'));
        for (auto& row : rows)
            for (char& cell : row) {
                const std::uint32_t roll = next(100);
                cell = roll < walls ? '#' : roll < walls + plates ? 's' : '.';
            }
        rows[0][0] = '@';
        Load(rows, "Board" + std::to_string(board));
        for (int pair = 0; pair < 16; ++pair) {
            const Vec3 from = CellAt(static_cast<int>(next(static_cast<std::uint32_t>(w))),
                                     static_cast<int>(next(static_cast<std::uint32_t>(h))));
            const Vec3 to = CellAt(static_cast<int>(next(static_cast<std::uint32_t>(w))),
                                   static_cast<int>(next(static_cast<std::uint32_t>(h))));
            const bool avoid = next(4) != 0;
            path->FindPath(from, to, avoid);
            const std::vector<Vec3> found = PathOf(*grid);
            ASSERT_EQ(found, ScannedWalk(*grid, from, to, avoid))
                << "board " << board << " from " << from.x << "," << from.y << " to " << to.x << "," << to.y << " "
                << Show(found);
            ++compared;
            if (!found.empty()) ++walked;
        }
    }
    EXPECT_EQ(compared, 120 * 16);
    EXPECT_GT(walked, compared / 3);  // most boards leave room to walk
}

}  // namespace
