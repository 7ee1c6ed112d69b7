// Progress along whole sessions from boot, over the shipped content: the
// achievements after a solve, a replay and the last solve of all; deletes.
#include <algorithm>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/storage/FileIO.h"
#include "game/content/IslandFile.h"
#include "game/progress/PuzzleData.h"
#include "tests/game/headless/SessionFixture.h"

namespace {

using json = nlohmann::json;

class ProgressSessionTest : public SessionFixture {
protected:
    // Every puzzle on the shipped maps, in map order.
    static std::vector<std::string> AllPuzzles() {
        std::vector<std::string> names;
        for (const char* map : {"Island", "IslandTwo"}) {
            const IslandFile::Result island = IslandFile::Load(std::string(SLUICE_CONTENT_DIR "/islands/") + map + ".json");
            EXPECT_TRUE(island.ok()) << island.error;
            if (!island.ok()) continue;
            for (const IslandFile::Button& b : island.data->buttons)
                if (b.name != "Island" && b.name != "IslandTwo") names.push_back(b.name);
        }
        return names;
    }
    // A save as a player's earlier runs left it.
    void Saved(const std::vector<std::string>& solved, const std::string& last, const std::string& island) {
        const std::optional<std::string> bytes = PuzzleData{solved, last, island}.Serialize();
        ASSERT_TRUE(bytes && engine::FileIO::WriteFileAtomic(data + "/pipe.dat", *bytes));
    }
    static std::vector<int> Every() {
        std::vector<int> all(12);
        std::iota(all.begin(), all.end(), 0);
        return all;
    }
};

// The last solve of all is recorded by the completion screen and followed by
// the second ending, which returns to the first island: its check still comes,
// after a solve on either island.
TEST_F(ProgressSessionTest, TheLastSolveOfAllReportsEveryRuleMet) {
    struct Case {
        const char* last;
        const char* island;
    } cases[] = {{"6-Field Lines", "Island"}, {"8-Landfall", "IslandTwo"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        std::filesystem::remove_all(data);
        std::vector<std::string> others = AllPuzzles();
        ASSERT_EQ(others.size(), 66u);
        others.erase(std::find(others.begin(), others.end(), c.last));
        Saved(others, c.last, c.island);
        const Outcome run = Session(std::string("until ") + c.island + "\nwait 0.1\npress PlayButton\npress " + c.last +
                                    "\nuntil " + c.last + "\nsolve\nuntil EndingTwo\nuntil Island 60\nwait 1\nshow\n");
        ASSERT_EQ(run.code, 0) << run.err;
        ASSERT_EQ(run.shows.size(), 1u);
        EXPECT_EQ(run.shows[0]["save"]["completed"].size(), 66u);
        EXPECT_EQ(run.shows[0]["achievements"].get<std::vector<int>>(), Every());
    }
}

// A replay adds nothing to the save, yet the first check of a run reports
// whatever is met.
TEST_F(ProgressSessionTest, AReplayAfterARestartReportsTheRulesMet) {
    Saved({"1-Door Mat", "1-Coupling", "1-Drip Tray", "1-Stopcock", "1-Last One Out", "1-Gutter", "1-Ball Cock",
           "1-Wash House"},
          "1-Door Mat", "Island");
    const Outcome run = Session(
        "until Island\nwait 0.1\npress PlayButton\npress 1-Door Mat\nuntil 1-Door Mat\nsolve\nuntil Island\nwait 1\nshow\n");
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_EQ(run.shows.size(), 1u);
    EXPECT_EQ(run.shows[0]["achievements"], json::array({0}));
    EXPECT_EQ(run.shows[0]["save"]["completed"].size(), 8u);
}

// The issue's path: solve, delete, open a puzzle and leave it, delete again.
// The first delete's solves and best steps stay together as the first pair.
TEST_F(ProgressSessionTest, ASecondDeleteKeepsTheFirstOnesProgress) {
    const std::string del = "press MenuButton\npress DeleteButton\npress YesDeleteButton\nuntil Island\nwait 0.1\n";
    const Outcome run = Session(
        "until Island\nwait 0.1\npress PlayButton\npress 1-Door Mat\nuntil 1-Door Mat\nsolve\nuntil Island\nwait 10\n" + del +
        "press PlayButton\npress 1-Door Mat\nuntil 1-Door Mat\nwait 2\npress InLevelMenuButton\nwait 0.5\npress BackToMapButton\nuntil Island\n"
        "wait 2\nshow\n" + del + "show\n");
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_EQ(run.shows.size(), 2u);
    EXPECT_TRUE(run.shows[0]["save"]["completed"].empty());
    const auto kept = [&](const std::string& file) -> std::optional<PuzzleData> {
        const std::optional<std::string> bytes = engine::FileIO::ReadFile(data + "/" + file);
        return bytes ? PuzzleData::Deserialize(*bytes) : std::nullopt;
    };
    ASSERT_TRUE(kept("pipe.dat.deleted"));
    EXPECT_EQ(kept("pipe.dat.deleted")->completedPuzzles, std::vector<std::string>{"1-Door Mat"});
    EXPECT_TRUE(std::filesystem::exists(data + "/best.json.deleted"));
    ASSERT_TRUE(kept("pipe.dat.deleted-2"));
    EXPECT_TRUE(kept("pipe.dat.deleted-2")->completedPuzzles.empty());
    EXPECT_FALSE(std::filesystem::exists(data + "/best.json.deleted-2"));
    EXPECT_FALSE(std::filesystem::exists(data + "/best.json"));
}

// A win noted before the game closed counts at the next boot only for a
// puzzle the game has; a torn write's leftover goes.
TEST_F(ProgressSessionTest, TheBootSettlesANotedWinOfAShippedPuzzleOnlyAndClearsLeftovers) {
    struct Case {
        const char* note;
        std::vector<std::string> completed;
    } cases[] = {
        {R"({"puzzle": "1-Door Mat", "steps": 3})", {"1-Door Mat"}},
        {R"({"puzzle": "No Such Puzzle", "steps": 3})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        std::filesystem::remove_all(data);
        ASSERT_TRUE(engine::FileIO::WriteFileAtomic(data + "/pending.json", c.note));
        // A save killed midway by an earlier run; no process has pid 0.
        ASSERT_TRUE(engine::FileIO::WriteFileAtomic(data + "/pipe.dat.tmp-0-3", "torn"));
        const Outcome run = Session("until Island\nshow\n");
        ASSERT_EQ(run.code, 0) << run.err;
        ASSERT_EQ(run.shows.size(), 1u);
        EXPECT_EQ(run.shows[0]["save"]["completed"].get<std::vector<std::string>>(), c.completed);
        EXPECT_FALSE(std::filesystem::exists(data + "/pending.json"));
        EXPECT_FALSE(std::filesystem::exists(data + "/pipe.dat.tmp-0-3"));
        EXPECT_EQ(std::filesystem::exists(data + "/best.json"), !c.completed.empty());
    }
}

}  // namespace
