/*
 * Writes five tiny puzzles and two maps to disk, runs the command-line check on them in this
 * process, and compares the printed text and the returned status. SetUp lays down the same content
 * before each test. A test may then overwrite a puzzle with Level, which has to happen before
 * Check runs the command. Check returns the report and leaves the status in status_, so that field
 * means something only afterwards.
 */
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "apps/sluice-cli/CheckCommand.h"
#include "engine/scene/World.h"
#include "engine/storage/FileIO.h"

namespace fs = std::filesystem;

namespace {

// A folder of tiny puzzles and two maps, each puzzle breaking some of the
// measures' rules: a mirrored pair whose solutions hold each other's, an
// unlosable puzzle in an area's closing third, a taught one allowed to be
// unlosable, and a second island that stands no higher than the first.
class ContentCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Reset();
        // One folder a test: the test runner runs them side by side.
        root_ = fs::path(SLUICE_TEST_TMP_DIR) /
                ("content-check-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an earlier run left behind, since a stale puzzle could end up in the report.
        // A folder that does not exist yet is no error here.
        fs::remove_all(root_);
        fs::create_directories(root_ / "levels");
        fs::create_directories(root_ / "islands");
        // The straight goes up between the pipes; walking right and back first
        // makes the shipped solution long enough to be found inside another.
        Level("1-door-mat", R"({"name":"1-Door Mat","board":["$$$$$","$d*D$","$*h*$","$$**$","$$*$$"],
            "exit":{"at":[2,4],"facing":"up"},"solution":"RLRLRLRLRLRLU","par":1})");
        // 1-Door Mat flipped left to right: the spare floor cell of the fourth row is on the left,
        // so the idle steps are LR instead of RL. Six such pairs and the winning U make 13 moves
        // in both puzzles, so under the mirror each solution holds the other whole.
        Level("1-mirror", R"({"name":"1-Mirror","board":["$$$$$","$C*c$","$*h*$","$**$$","$$*$$"],
            "exit":{"at":[2,4],"facing":"up"},"solution":"LRLRLRLRLRLRU","par":1})");
        Level("1-taught", R"({"name":"1-Taught","board":["$$$$$","$d*D$","$$h$$","$$*$$","$$*$$"],
            "exit":{"at":[2,4],"facing":"up"},"solution":"U","par":1,"tutorial":{"pictures":["push"]}})");
        // The player starts at [3,3], inside the exit, takes L to stand below the straight at
        // [2,2], then U to push it: par 2 with one push. The straight cannot go sideways, because
        // the cell to its left is wall, so no move loses.
        Level("1-walk", R"({"name":"1-Walk","board":["$$$$$$","$d*D$$","$$h*$$","$$**$$","$$$*$$"],
            "exit":{"at":[3,4],"facing":"up"},"solution":"LU","par":2})");
        // The floor at [1,2] and [3,2] can only be entered past the straight, and the first push
        // already wins, so no board has the player or the piece there.
        Level("8-far", R"({"name":"8-Far","board":["$$$$$","$d*D$","$*h*$","$$*$$","$$*$$"],
            "exit":{"at":[2,4],"facing":"up"},"solution":"U","par":1})");
        // Buttons and areas refer to a puzzle by its "name", not by its file name. The order
        // within an area matters: 1-Door Mat, as the first, may be unlosable, while 1-Walk, as the
        // last, falls in the closing third.
        Map("Island", R"({"name":"Island","buttons":[
            {"name":"1-Door Mat","levelName":"P","unlockLevels":[],"at":[0,0],"difficulty":"medium"},
            {"name":"1-Mirror","levelName":"M","unlockLevels":["1-Door Mat"],"at":[1,0],"difficulty":"easy"},
            {"name":"1-Taught","levelName":"T","unlockLevels":["1-Door Mat"],"at":[2,0],"difficulty":"easy"},
            {"name":"1-Walk","levelName":"W","unlockLevels":["1-Door Mat"],"at":[3,0],"difficulty":"easy"}],
            "areas":{"area1":["1-Door Mat","1-Mirror","1-Taught","1-Walk"]}})");
        Map("IslandTwo", R"({"name":"IslandTwo","buttons":[
            {"name":"8-Far","levelName":"F","unlockLevels":[],"at":[0,0],"difficulty":"easy"}],
            "areas":{"area7":["8-Far"]}})");
    }
    void TearDown() override { engine::World::Reset(); }

    void Level(const std::string& file, const std::string& text) {
        // A failed ASSERT leaves only this helper. From SetUp that still keeps the test body from
        // running, but a test that calls the helper itself goes on.
        ASSERT_TRUE(engine::FileIO::WriteFileAtomic((root_ / "levels" / (file + ".json")).string(), text));
    }
    void Map(const std::string& file, const std::string& text) {
        ASSERT_TRUE(engine::FileIO::WriteFileAtomic((root_ / "islands" / (file + ".json")).string(), text));
    }
    std::string Check(const std::vector<std::string>& extra = {}) {
        std::ostringstream out, err;
        std::vector<std::string> args{(root_ / "levels").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        status_ = CheckCommand(args, out, err);
        // Not fatal, so the report still comes back for the caller's own comparisons.
        EXPECT_EQ(err.str(), "");
        return out.str();
    }

    fs::path root_;
    // Neither of the statuses the tests expect, so a test that forgot to call Check could not pass
    // by chance.
    int status_ = -1;
};

TEST_F(ContentCheckTest, EachRuleOfTheMeasuresFailsWithThePuzzlesAndTheirFigures) {
    const std::string report = Check();
    EXPECT_EQ(status_, 1);
    // Each line is searched for with its newline, so a figure cannot match just the beginning of a
    // longer line. Order and additional failures are not checked. The closing thirds' 2 boards to
    // par is the median of 1-Taught's 1 and 1-Walk's 3.
    for (const char* line : {
             "FAIL 1-Door Mat / 1-Mirror: cells agree on 100 % (1-Mirror mirrored), at least 80 %",
             "FAIL 1-Door Mat / 1-Mirror: 1-Door Mat's solution holds 1-Mirror's whole solution (13 moves, mirrored)",
             "FAIL 1-Mirror / 1-Door Mat: 1-Mirror's solution holds 1-Door Mat's whole solution (13 moves, mirrored)",
             "FAIL 1-Door Mat: labelled medium, but the greedy player wins; pushes 1 < 3 (the measures earn easy)",
             "FAIL 1-Door Mat: idle floor 3 of 7 cells (43 %), over a third: [1,2] [3,2] [3,3]",
             "FAIL 1-Walk: cannot be lost (dead-end share 0); only an area's first puzzle, or an easy one that "
             "teaches a mechanic with a tutorial picture, may be",
             "FAIL 1-Walk: closing third of area 1 of Island: par 2, under 25",
             "FAIL 1-Walk: closing third of area 1 of Island: the greedy player wins in 2 steps",
             "FAIL 8-Far: unreachable floor (no board covers it): [1,2] [3,2]",
             "FAIL IslandTwo: median pushes 1, not above the first island's closing thirds' 1",
             "FAIL IslandTwo: median boards to par 1, not above the first island's closing thirds' 2",
         })
        EXPECT_NE(report.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << report;
    // The taught puzzle and the area's first may be unlosable; boards of other ideas are no copies.
    for (const char* absent : {"FAIL 1-Taught: cannot be lost", "FAIL 8-Far: cannot be lost", "FAIL 1-Door Mat: cannot be lost",
                               "/ 1-Walk", "1-Walk /", "does not win", "par is"})
        EXPECT_EQ(report.find(absent), std::string::npos) << absent << "\n" << report;
}

TEST_F(ContentCheckTest, TheTablePrintsEveryPuzzlesMeasuresInTheMapsOrder) {
    const std::string table = Check({"--table"});
    // The same content that gives status 1 in a plain check gives 0 here: with the table asked
    // for, broken rules do not fail the command.
    EXPECT_EQ(status_, 0);
    EXPECT_EQ(table,
              "| puzzle | label | par | pushes | walking | boards to par | reachable | arrangements (alive) | dead ends "
              "| greedy player | idle floor | measures' label |\n"
              "|---|---|---|---|---|---|---|---|---|---|---|---|\n"
              "| 1-Door Mat | medium | 1 | 1 | 0 % | 2 | 8 | 2 (1) | 63 % | wins | 3/7 | easy |\n"
              "| 1-Mirror | easy | 1 | 1 | 0 % | 2 | 8 | 2 (1) | 63 % | wins | 3/7 | easy |\n"
              "| 1-Taught | easy | 1 | 1 | 0 % | 1 | 1 | 1 (1) | 0 % | wins | 0/4 | easy |\n"
              "| 1-Walk | easy | 2 | 1 | 50 % | 3 | 3 | 1 (1) | 0 % | wins | 1/6 | easy |\n"
              "| 8-Far | easy | 1 | 1 | 0 % | 1 | 1 | 1 (1) | 0 % | wins | 2/6 | easy |\n");
}

// The shipped solution is played out beside the search, and a wrong par or a
// losing solution is still named.
TEST_F(ContentCheckTest, ASolutionThatDoesNotWinAndAWrongParFail) {
    // Same file name as in SetUp, so this replaces 1-Walk instead of adding a sixth puzzle. U
    // first takes the player to [3,2], from where L only pushes the straight against the wall.
    Level("1-walk", R"({"name":"1-Walk","board":["$$$$$$","$d*D$$","$$h*$$","$$**$$","$$$*$$"],
        "exit":{"at":[3,4],"facing":"up"},"solution":"UL","par":3})");
    const std::string report = Check();
    EXPECT_EQ(status_, 1);
    for (const char* line : {"FAIL 1-walk.json: its solution does not win",
                             "FAIL 1-walk.json: par is 3 but a shortest solution takes 2 steps: LU"})
        EXPECT_NE(report.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << report;
}

}  // namespace
