// Played as `sluice-cli play` plays: the closed exit, the exit cell and
// "WallPipe" blocks against pieces and the player, and a piece whose cell
// hangs over a hole.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/scene/World.h"
#include "engine/storage/FileIO.h"
#include "game/play/PuzzleRun.h"

using json = nlohmann::json;

namespace {

class ExitAndBlocksTest : public ::testing::Test {
protected:
    void SetUp() override { engine::World::Reset(); }
    void TearDown() override { engine::World::Reset(); }

    static json Play(const std::string& levelText, const std::string& moves) {
        // Test cases run side by side: each writes its own file.
        const std::string path = std::string(SLUICE_TEST_TMP_DIR) + "/" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json";
        EXPECT_TRUE(engine::FileIO::WriteFileAtomic(path, levelText));
        const auto outcome = PuzzleRun::Play(path, moves, {});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.text;
        return json::parse(outcome.text, nullptr, false);
    }

    static std::string Level(const std::vector<std::string>& rows, const std::string& extras) {
        json board = json::array();
        for (const auto& row : rows) board.push_back(row);
        return R"({"name": "Board", "board": )" + board.dump() + ", " + extras + "}";
    }
};

// Leaning on the closed gate from inside, on every side of a board: the
// nudge reaches the exit's volume, and still nothing is won.
TEST_F(ExitAndBlocksTest, ANudgeAgainstTheClosedExitWinsNothing) {
    struct Case {
        std::vector<std::string> rows;
        const char* exit;
        const char* moves;
        const char* inside;
    };
    const Case cases[] = {
        {{"$$$$$$$", "$a***A$", "$*****$", "$*****$", "$*****$", "$*****$", "$$$*$$$"},
         R"("exit": {"at": [3, 6], "facing": "up"})", "DD", "[3, 5, 0]"},
        {{"$$$$$$$", "$a***A$", "$*****$", "$*****$", "$*****$", "$*****$", "$$$*$$$"},
         R"("exit": {"at": [3, 6], "facing": "up"})", "LRDD", "[3, 5, 0]"},
        {{"$$$*$$$", "$*****$", "$*****$", "$*****$", "$*****$", "$a***A$", "$$$$$$$"},
         R"("exit": {"at": [3, 0], "facing": "down"})", "UU", "[3, 1, 0]"},
        {{"$$$$$$$", "$a***A$", "$*****$", "******$", "$*****$", "$*****$", "$$$$$$$"},
         R"("exit": {"at": [0, 3], "facing": "right"})", "LL", "[1, 3, 0]"},
        {{"$$$$$$$", "$a***A$", "$*****$", "$******", "$*****$", "$*****$", "$$$$$$$"},
         R"("exit": {"at": [6, 3], "facing": "left"})", "RR", "[5, 3, 0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.exit) + " " + c.moves);
        const json state = Play(Level(c.rows, c.exit), c.moves);
        EXPECT_FALSE(state["won"]);
        EXPECT_TRUE(state["loadRequested"].is_null());
        EXPECT_FALSE(state["exitOpen"]);
        EXPECT_EQ(state["player"]["cell"], json::parse(c.inside));
    }
}

// Solved with the last piece in front of the exit, the walk out has no way;
// the open exit still takes no piece.
TEST_F(ExitAndBlocksTest, TheOpenExitTakesNoPiece) {
    const std::string level = Level({"$$$$$$$", "$*****$", "$**h**$", "$*****$", "$*d*D*$", "$$$*$$$"},
                                    R"("exit": {"at": [3, 5], "facing": "up"})");
    const json solved = Play(level, "ULUURDD");
    ASSERT_TRUE(solved["exitOpen"]);
    ASSERT_EQ(solved["pieces"][0]["cells"], json::parse("[[3, 4, 0]]"));
    const json pushed = Play(level, "ULUURDDD");
    EXPECT_EQ(pushed["pieces"][0]["cells"], json::parse("[[3, 4, 0]]"));
    EXPECT_EQ(pushed["player"]["cell"], json::parse("[3, 3, 0]"));
    EXPECT_TRUE(pushed["exitOpen"]);
}

// A block on the play plane stops a push and a walk alike; one that fills a
// hole is floor to walk on.
TEST_F(ExitAndBlocksTest, BlocksStopPiecesAndWalksOnThePlayPlane) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        const char* blocks;
        const char* moves;
        const char* pieceCells;
        const char* playerCell;
    };
    const Case cases[] = {
        {"a push onto a block", {"$$$$$$$", "$a***A$", "$*****$", "$**h**$", "$*****$", "$$$*$$$"}, "[[2, 3, 0]]",
         "RULL", "[[3, 3, 0]]", "[4, 3, 0]"},
        {"a walk through a block", {"$$$$$$$", "$ah**A$", "$$$*$$$", "$*****$", "$$$*$$$"}, "[[3, 2, 0]]",
         "T4,1;", "[[2, 1, 0]]", "[3, 3, 0]"},
        {"a walk over a filled hole", {"$$$$$$$", "$ah**A$", "$$$_$$$", "$*****$", "$$$*$$$"}, "[[3, 2, 1]]",
         "T4,1;", "[[2, 1, 0]]", "[4, 1, 0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string exitRow = c.rows.size() == 6 ? "[3, 5]" : "[3, 4]";
        const json state =
            Play(Level(c.rows, R"("exit": {"at": )" + exitRow + R"(, "facing": "up"}, "blocks": )" + c.blocks), c.moves);
        EXPECT_EQ(state["pieces"][0]["cells"], json::parse(c.pieceCells));
        EXPECT_EQ(state["player"]["cell"], json::parse(c.playerCell));
        EXPECT_TRUE(state["markers"].empty());
        EXPECT_FALSE(state["timedOut"]);
    }
}

// Where the player would stand to push stands a block: the push is made
// from behind another cell of the piece.
TEST_F(ExitAndBlocksTest, NoPushIsPlannedFromABlock) {
    const json state = Play(Level({"$$$$$$$", "$a***A$", "$*****$", "$*****$", "$*****$", "$$$*$$$"},
                                  R"("exit": {"at": [3, 5], "facing": "up"}, "blocks": [[2, 3, 0]],
                                     "pieces": [{"cells": [{"at": [3, 2]}, {"at": [3, 3]}]}])"),
                            "S3,3,R,1;");
    EXPECT_EQ(state["pieces"][0]["cells"], json::parse("[[4, 2, 0], [4, 3, 0]]"));
    EXPECT_EQ(state["player"]["cell"], json::parse("[3, 2, 0]"));
}

// A switch swings a piece's arm over a block: the piece rests on the block
// as on a wall, one level up, and never comes down into its cell.
TEST_F(ExitAndBlocksTest, APieceTurnedOverABlockRestsOnIt) {
    const auto level = [](const char* blocks) {
        return Level({"$$$$$$$", "$a***A$", "$*****$", "$*****$", "$*****$", "$$$*$$$"},
                     std::string(R"("exit": {"at": [3, 5], "facing": "up"}, "switches": [[[1, 4], [3, 2]]],
                        "pieces": [{"cells": [{"at": [3, 2], "open": ["left"]}, {"at": [3, 1], "open": ["right"]}]}],
                        "blocks": )") + blocks);
    };
    EXPECT_EQ(Play(level("[[4, 2, 0]]"), "LL")["pieces"][0]["cells"], json::parse("[[3, 2, -1], [4, 2, -1]]"));
    EXPECT_EQ(Play(level("[]"), "LL")["pieces"][0]["cells"], json::parse("[[3, 2, 0], [4, 2, 0]]"));
}

// An L whose arm hangs over a hole loads, stays up while its other cells
// are on the floor, tips into the hole when pushed towards it, and an undo
// puts it back over the hole.
TEST_F(ExitAndBlocksTest, AnArmOverAHoleTipsInWhenPushed) {
    const std::string level =
        Level({"$$$$$$$", "$a***A$", "$**_**$", "$*****$", "$*****$", "$$$*$$$"},
              R"("exit": {"at": [3, 5], "facing": "up"},
                 "pieces": [{"cells": [{"at": [2, 3], "open": ["bottom"]}, {"at": [2, 2], "open": ["top", "right"]},
                                       {"at": [3, 2], "open": ["left"]}],
                             "origin": 1, "shape": "L", "joints": [[2, 3]]}])");
    const char* hanging = "[[2, 3, 0], [2, 2, 0], [3, 2, 0]]";
    EXPECT_EQ(Play(level, "LLUU")["pieces"][0]["cells"], json::parse(hanging));
    const json tipped = Play(level, "LLUUR");
    EXPECT_EQ(tipped["pieces"][0]["cells"], json::parse("[[3, 3, 0], [3, 2, 0], [3, 2, 1]]"));
    EXPECT_EQ(tipped["player"]["cell"], json::parse("[2, 2, 0]"));
    EXPECT_EQ(Play(level, "LLUURz")["pieces"][0]["cells"], json::parse(hanging));
}

}  // namespace
