// A win is noted the moment the player walks out, and a boot settles a note
// the normal path (the map, or the last ending) never got to record.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "engine/storage/FileIO.h"
#include "game/progress/BestMoves.h"
#include "game/progress/PendingSolve.h"
#include "game/progress/SaveData.h"
#include "tests/engine/StorageFixture.h"

namespace {

class PendingSolveTest : public engine::testing::StorageFixture {
protected:
    // What the next boot reads back: a new world over the same folder.
    static std::vector<std::string> Reboot() {
        engine::World::Reset();
        SaveData::LoadGame();
        PendingSolve::Settle(Shipped);
        return SaveData::completedPuzzles;
    }
    static bool Shipped(const std::string& name) { return name == "1-Door Mat" || name == "1-Coupling" || name == "1-Gutter"; }
    static bool Noted() { return engine::FileIO::Exists(PendingSolve::FilePath()); }
};

TEST_F(PendingSolveTest, AWinNotRecordedBeforeTheGameClosedIsRecordedOnTheNextBoot) {
    SaveData::LoadGame();
    SaveData::SolvedPuzzle("1-Door Mat");
    ASSERT_TRUE(SaveData::SaveGame());
    PendingSolve::Note("1-Coupling", 4);

    EXPECT_EQ(Reboot(), (std::vector<std::string>{"1-Door Mat", "1-Coupling"}));
    EXPECT_EQ(BestMoves::Best("1-Coupling"), 4);
    EXPECT_FALSE(Noted());
    // Settled once: the boot after that finds nothing to do.
    EXPECT_EQ(Reboot(), (std::vector<std::string>{"1-Door Mat", "1-Coupling"}));
}

TEST_F(PendingSolveTest, TheNormalPathClearsTheNoteAndOtherNotesAreLeftAlone) {
    PendingSolve::Note("1-Coupling", 4);
    PendingSolve::Recorded("1-Door Mat");  // another puzzle's record does not clear it
    EXPECT_TRUE(Noted());
    PendingSolve::Recorded("1-Coupling");
    EXPECT_FALSE(Noted());
    EXPECT_TRUE(Reboot().empty());
}

TEST_F(PendingSolveTest, NotesThatChangeNothingAreDropped) {
    struct Case {
        const char* what;
        std::string text;  // the note as found on disk
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"already solved (a replay)", R"({"puzzle": "1-Door Mat", "steps": 3})", {"1-Door Mat"}},
        {"damaged", "{\"puzzle\": ", {"1-Door Mat"}},
        {"not a name", R"({"puzzle": 7})", {"1-Door Mat"}},
        // Only a puzzle the game has may count toward "N / 50" and the rules.
        {"no such puzzle", R"({"puzzle": "No Such Puzzle", "steps": 3})", {"1-Door Mat"}},
        {"a scene that is no puzzle", R"({"puzzle": "Island", "steps": 3})", {"1-Door Mat"}},
        {"steps unusable: the solve still counts", R"({"puzzle": "1-Gutter", "steps": -2})", {"1-Door Mat", "1-Gutter"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(data);
        engine::World::Reset();
        SaveData::LoadGame();
        SaveData::SolvedPuzzle("1-Door Mat");
        ASSERT_TRUE(SaveData::SaveGame());
        ASSERT_TRUE(engine::FileIO::WriteFileAtomic(PendingSolve::FilePath(), c.text));
        EXPECT_EQ(Reboot(), c.expected);
        EXPECT_FALSE(Noted());
        EXPECT_FALSE(BestMoves::Best("1-Gutter").has_value());
        EXPECT_FALSE(BestMoves::Best("No Such Puzzle").has_value());
    }
}

TEST_F(PendingSolveTest, ADeletedGameForgetsItsNote) {
    SaveData::LoadGame();
    SaveData::SolvedPuzzle("1-Door Mat");
    ASSERT_TRUE(SaveData::SaveGame());
    PendingSolve::Note("1-Coupling", 4);
    SaveData::DeleteGame();
    EXPECT_FALSE(Noted());
    EXPECT_TRUE(Reboot().empty());
}

}  // namespace
