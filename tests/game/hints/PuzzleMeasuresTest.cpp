#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "game/content/LevelFile.h"
#include "game/hints/PuzzleMeasures.h"

namespace {

LevelFile::Data Parse(const std::string& text) {
    LevelFile::Result parsed = LevelFile::Parse(text, "test.json");
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return parsed.ok() ? *parsed.data : LevelFile::Data{};
}

// The straight can only go up, into the gap between the start and the end:
// one board, one push, nothing to lose. Its last cell [2,1] is covered only
// by the board the winning push ends on.
constexpr const char* kUnlosable =
    R"({"name":"u","board":["$$$$$","$d*D$","$$h$$","$$*$$","$$*$$"],"exit":{"at":[2,4],"facing":"up"}})";
// The player may instead walk round to [3,2] and push the straight left into
// [1,2], where nothing can reach it again. Boards (player; straight):
// alive [2,3] [3,3] [3,2]; straight [2,2] and dead with it in [1,2]: the
// player on [2,3] [3,3] [3,2] [2,2] [2,1]. Par "U" is seen as the second
// board's sibling; [1,2] [3,2] [3,3] are floor no shortest solution touches.
constexpr const char* kPocket =
    R"({"name":"p","board":["$$$$$","$d*D$","$*h*$","$$**$","$$*$$"],"exit":{"at":[2,4],"facing":"up"}})";
// The same pocket in a puzzle that teaches undo: its dead ends are the
// lesson, so the floor they cover is not idle.
constexpr const char* kPocketTeachingUndo =
    R"({"name":"t","board":["$$$$$","$d*D$","$*h*$","$$**$","$$*$$"],"exit":{"at":[2,4],"facing":"up"},)"
    R"("tutorial":{"volumes":[{"at":[1,2],"undo":true}]}})";
// The same without the player's way round: [1,2] and [3,2] beside the
// straight are never reached by anything.
constexpr const char* kWalledOff =
    R"({"name":"w","board":["$$$$$","$d*D$","$*h*$","$$*$$","$$*$$"],"exit":{"at":[2,4],"facing":"up"}})";
// A step left before the push up: half of par is walking; [3,2] is idle.
constexpr const char* kWalkFirst =
    R"({"name":"k","board":["$$$$$$","$d*D$$","$$h*$$","$$**$$","$$$*$$"],"exit":{"at":[3,4],"facing":"up"}})";

std::vector<std::pair<int, int>> Cells(const std::vector<LevelFile::Cell>& cells) {
    std::vector<std::pair<int, int>> out;
    for (const LevelFile::Cell& cell : cells) out.emplace_back(cell.col, cell.row);
    return out;
}

class PuzzleMeasuresTest : public ::testing::Test {
protected:
    void SetUp() override { engine::World::Reset(); }
    void TearDown() override { engine::World::Reset(); }
};

TEST_F(PuzzleMeasuresTest, TinyBoardsMeasureAsCountedByHand) {
    using Cells2 = std::vector<std::pair<int, int>>;
    struct Case {
        const char* what;
        const char* level;
        const char* moves;
        double walking;
        std::size_t reachable, arrangements, alive, deadEnds, boardsToPar;
        int floorCells;
        Cells2 unreachable, idle;
    };
    const Case cases[] = {
        {"unlosable", kUnlosable, "U", 0.0, 1, 1, 1, 0, 1, 4, {}, {}},
        {"pocket", kPocket, "U", 0.0, 8, 2, 1, 5, 2, 7, {}, {{1, 2}, {3, 2}, {3, 3}}},
        {"pocket teaching undo", kPocketTeachingUndo, "U", 0.0, 8, 2, 1, 5, 2, 7, {}, {}},
        {"walled off", kWalledOff, "U", 0.0, 1, 1, 1, 0, 1, 6, {{1, 2}, {3, 2}}, {{1, 2}, {3, 2}}},
        {"walk first", kWalkFirst, "LU", 0.5, 3, 1, 1, 0, 3, 6, {}, {{3, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PuzzleMeasures::Data m = PuzzleMeasures::Measure(Parse(c.level), {});
        ASSERT_TRUE(m.complete);
        EXPECT_EQ(m.moves, c.moves);
        EXPECT_EQ(m.par, static_cast<int>(m.moves.size()));
        EXPECT_EQ(m.pushes, 1);
        EXPECT_DOUBLE_EQ(m.walkingShare, c.walking);
        EXPECT_EQ(m.reachable, c.reachable);
        EXPECT_EQ(m.arrangements, c.arrangements);
        EXPECT_EQ(m.aliveArrangements, c.alive);
        EXPECT_EQ(m.deadEnds, c.deadEnds);
        EXPECT_DOUBLE_EQ(m.deadEndShare, static_cast<double>(c.deadEnds) / static_cast<double>(c.reachable));
        EXPECT_EQ(m.boardsToPar, c.boardsToPar);
        EXPECT_EQ(m.floorCells, c.floorCells);
        EXPECT_EQ(Cells(m.unreachableFloor), c.unreachable);
        EXPECT_EQ(Cells(m.idleFloor), c.idle);
        EXPECT_DOUBLE_EQ(m.idleShare, static_cast<double>(c.idle.size()) / c.floorCells);
        ASSERT_TRUE(m.greedyWins.has_value());
        EXPECT_TRUE(*m.greedyWins);
    }
}

TEST_F(PuzzleMeasuresTest, EachLabelsRuleAndTheHighestMet) {
    // easy 0, medium 1, hard 2, expert 3; -1 none.
    struct Case {
        const char* what;
        bool greedyWins;
        int pushes;
        std::size_t boardsToPar, deadEnds;
        int earned;
        const char* contradictsEasy;  // a word the easy label's refusal names, or "" when met
    };
    const Case cases[] = {
        {"greedy wins, few pushes", true, 6, 50, 3, 0, ""},
        {"greedy wins, too many pushes for easy", true, 7, 5000, 3, -1, "pushes 7 > 6"},
        {"defeated, unlosable", false, 12, 5000, 0, -1, "defeated"},
        {"defeated, 3 pushes", false, 3, 10, 1, 1, "defeated"},
        {"defeated, 2 pushes", false, 2, 10, 1, -1, "defeated"},
        {"hard at its floor", false, 6, 800, 1, 2, "defeated"},
        {"one board short of hard", false, 8, 799, 1, 1, "defeated"},
        {"expert at its floor", false, 9, 2000, 1, 3, "defeated"},
        {"expert's pushes, hard's boards", false, 9, 1999, 1, 2, "defeated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PuzzleMeasures::Data m;
        m.complete = true;
        m.greedyWins = c.greedyWins;
        m.pushes = c.pushes;
        m.boardsToPar = c.boardsToPar;
        m.deadEnds = c.deadEnds;
        EXPECT_EQ(PuzzleMeasures::LabelOf(m), c.earned);
        const std::string easy = PuzzleMeasures::Contradicts(m, 0);
        if (*c.contradictsEasy == 0) EXPECT_EQ(easy, "");
        else EXPECT_NE(easy.find(c.contradictsEasy), std::string::npos) << easy;
        // A label the figures earn is never contradicted; every higher one is.
        for (int label = 0; label < 4; ++label)
            EXPECT_EQ(PuzzleMeasures::Contradicts(m, label).empty(), label == c.earned || (label < c.earned && label > 0))
                << label;
    }
}

// On a real board: the pocket is won greedily in one push, so "easy" holds
// and "medium" is contradicted, naming both reasons.
TEST_F(PuzzleMeasuresTest, ALabelTheBoardContradictsIsRefusedWithItsReasons) {
    const PuzzleMeasures::Data m = PuzzleMeasures::Measure(Parse(kPocket), {});
    EXPECT_EQ(PuzzleMeasures::Contradicts(m, 0), "");
    EXPECT_EQ(PuzzleMeasures::Contradicts(m, 1), "the greedy player wins; pushes 1 < 3");
    PuzzleMeasures::Data unknown = m;
    unknown.greedyWins.reset();
    EXPECT_NE(PuzzleMeasures::Contradicts(unknown, 0), "");
    EXPECT_EQ(PuzzleMeasures::LabelOf(unknown), -1);
}

}  // namespace
