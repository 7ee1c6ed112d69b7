/*
 * Checks how the fewest steps per puzzle are kept, shown and earned, against real files in a data
 * folder that belongs to the running test. Tests write through Record or a played win and read
 * through Best. Where it matters that a value reached the disk, they reset the world in between,
 * so that the answer comes from the file. The last win is shared static state: a played puzzle
 * fills it and RecordLastWin moves it into the table.
 */
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Resources.h"
#include "game/content/LevelIndex.h"
#include "game/play/PuzzleRun.h"
#include "game/localisation/TextManager.h"
#include "game/progress/BestMoves.h"
#include "game/progress/SaveData.h"

namespace {

class BestMovesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test: the suite's tests may run side by side.
        folder_ = std::string(SLUICE_TEST_TMP_DIR) + "/best-moves-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // TearDown leaves the folder on disk, so a table from an earlier run must go first, or a
        // test that expects no best would find one.
        std::filesystem::remove_all(folder_);
        engine::Paths::SetDataFolder(folder_);
        engine::World::Reset();
    }
    void TearDown() override {
        engine::World::Reset();
        engine::Paths::SetDataFolder("");
    }
    std::string folder_;
};

TEST_F(BestMovesTest, KeepsTheFewestStepsInAFileOfItsOwn) {
    EXPECT_FALSE(BestMoves::Best("1-Door Mat"));
    EXPECT_TRUE(BestMoves::Record("1-Door Mat", 9));
    // True here does not mean a new best: 12 is worse than 9 and is still accepted. The two
    // puzzles cover both orders, worse after better and better after worse.
    EXPECT_TRUE(BestMoves::Record("1-Door Mat", 12));
    EXPECT_TRUE(BestMoves::Record("3-Sieve", 30));
    EXPECT_TRUE(BestMoves::Record("3-Sieve", 21));
    // Read back from the file in a fresh world.
    engine::World::Reset();
    EXPECT_EQ(BestMoves::Best("1-Door Mat"), 9);
    EXPECT_EQ(BestMoves::Best("3-Sieve"), 21);
    EXPECT_EQ(BestMoves::FilePath(), folder_ + "/best.json");
    // The save file is not touched.
    EXPECT_FALSE(std::filesystem::exists(SaveData::SaveFilePath()));
}

// A new game after a delete has no best steps; the old ones lie beside the old save.
TEST_F(BestMovesTest, ADeletedGameForgetsItsBestStepsAndKeepsThemAside) {
    SaveData::LoadGame();
    SaveData::SolvedPuzzle("1-Door Mat");
    ASSERT_TRUE(SaveData::SaveGame());
    ASSERT_TRUE(BestMoves::Record("1-Door Mat", 3));
    // The one call must set both files aside and also forget the table in memory, as Best is asked
    // again without a world reset.
    SaveData::DeleteGame();
    EXPECT_FALSE(BestMoves::Best("1-Door Mat"));
    EXPECT_FALSE(std::filesystem::exists(BestMoves::FilePath()));
    EXPECT_TRUE(std::filesystem::exists(BestMoves::FilePath() + ".deleted"));
    EXPECT_TRUE(std::filesystem::exists(SaveData::SaveFilePath() + ".deleted"));
    // The next solve starts a table of its own.
    EXPECT_TRUE(BestMoves::Record("1-Coupling", 2));
    engine::World::Reset();
    EXPECT_FALSE(BestMoves::Best("1-Door Mat"));
    EXPECT_EQ(BestMoves::Best("1-Coupling"), 2);
}

TEST_F(BestMovesTest, ADamagedFileCountsAsEmptyAndIsReplacedOnTheNextRecord) {
    // The text breaks off before its closing brace, and its values are a word and a negative
    // number. Were the -3 taken as a count, it would beat the 25 recorded below.
    ASSERT_TRUE(engine::FileIO::WriteFileAtomic(BestMoves::FilePath(), "{\"1-Door Mat\": \"nine\", \"3-Sieve\": -3"));
    EXPECT_FALSE(BestMoves::Best("1-Door Mat"));
    EXPECT_TRUE(BestMoves::Record("3-Sieve", 25));
    engine::World::Reset();
    EXPECT_EQ(BestMoves::Best("3-Sieve"), 25);
}

TEST_F(BestMovesTest, PanelText) {
    struct Case {
        std::optional<int> best, par;
        const char* text;
    };
    const Case cases[] = {
        {14, 12, "best 14 / par 12"}, {std::nullopt, 12, "par 12"}, {14, std::nullopt, "best 14"}, {std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(BestMoves::PanelText(c.best, c.par), c.text);
    BestMoves::Record("1-Last One Out", 20);
    const auto shipped = [](const char* puzzle) {
        return BestMoves::PanelText(BestMoves::Best(puzzle), LevelIndex::ParOf(SLUICE_CONTENT_DIR, puzzle));
    };
    EXPECT_EQ(shipped("1-Last One Out"), "best 20 / par 18");
    // Nothing is recorded for this puzzle in this test's folder, so the par stands alone.
    EXPECT_EQ(shipped("1-Coupling"), "par 2");

    // The words are the chosen language's.
    engine::Resources::SetRoot(SLUICE_CONTENT_DIR);
    ASSERT_TRUE(TextManager::LoadLanguage("French"));
    EXPECT_EQ(BestMoves::PanelText(14, 12), "meilleur 14 / par 12");
    ASSERT_TRUE(TextManager::LoadLanguage("Japanese"));
    EXPECT_EQ(BestMoves::PanelText(14, 12), "ベスト 14 / パー 12");
    EXPECT_EQ(BestMoves::PanelText(std::nullopt, 12), "パー 12");
    TextManager::LoadLanguage(std::nullopt);
}

// A win notes the steps since the board last showed its start: a restart
// wipes the steps before it, undone steps do not count.
TEST_F(BestMovesTest, AWinNotesTheStepsOfItsWinningLine) {
    const std::string solution = "LUULUUURDLDDLDDRUU";
    struct Case {
        std::string moves;
        int steps;
    };
    // The solution has 18 steps. LLR ends one cell left of the start, where the solution's first L
    // would, so the other 17 steps follow and 3 + 17 makes 20.
    const Case cases[] = {
        {solution, 18},
        {"LUUDr" + solution, 18},
        {"RR" + std::string("zz") + solution, 18},
        {"LLR" + solution.substr(1), 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        const auto outcome = PuzzleRun::Play(SLUICE_CONTENT_DIR "/levels/1-last-one-out.json", c.moves, {});
        ASSERT_TRUE(BestMoves::lastWin);
        EXPECT_EQ(BestMoves::lastWin->puzzle, "1-Last One Out");
        EXPECT_EQ(BestMoves::lastWin->steps, c.steps);
        // Asking under another puzzle's name must fail and leave the win in place, for the next
        // line still records it.
        EXPECT_FALSE(BestMoves::RecordLastWin("3-Sieve"));
        EXPECT_TRUE(BestMoves::RecordLastWin("1-Last One Out"));
        EXPECT_FALSE(BestMoves::lastWin);
    }
    // The last case recorded 20 after three of 18, and the lower count stays.
    EXPECT_EQ(BestMoves::Best("1-Last One Out"), 18);
}

}  // namespace
