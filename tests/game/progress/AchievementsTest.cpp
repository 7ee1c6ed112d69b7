#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/LocalGameServices.h"
#include "game/content/IslandBuilder.h"
#include "game/content/IslandFile.h"
#include "game/progress/Achievements.h"
#include "game/scenes/Menu.h"
#include "tests/game/progress/MapFixture.h"
#include "tests/game/scenes/BootFixture.h"

namespace {

class AchievementsTest : public MapFixture {
protected:
    static Achievements* OnMap() {
        engine::GameObject* go = engine::GameObject::Find(Achievements::kObjectName);
        return go ? go->GetComponent<Achievements>() : nullptr;
    }
};

// Fixture lists: area1 {1-Door Mat, 1-B}, area2 {1-C, 1-D}, area7 {8-Elbow
// Room, 8-Last} on the second map; by the buttons' marks easy {1-Door Mat,
// 1-B, 8-Elbow Room}, medium {1-C}, hard {1-D}, expert {7-Apogee, 1-E}. The
// other areas are empty and never met.
TEST_F(AchievementsTest, RulesReportOncePerRunInIndexOrder) {
    struct Case {
        std::vector<const char*> solved;
        std::vector<int> reported;
    } cases[] = {
        {{"1-Door Mat"}, {}},
        {{"1-Door Mat", "1-B"}, {0}},
        // A level in two lists counts for both; a set spans both maps.
        {{"1-Door Mat", "1-B", "8-Elbow Room"}, {0, 7}},
        {{"1-C", "1-D"}, {1, 8, 9}},
        // The second map's area is reported on the first.
        {{"8-Elbow Room", "8-Last"}, {11}},
        // "7-Apogee" needs no list.
        {{"7-Apogee"}, {6}},
    };
    for (const Case& c : cases) {
        Restart();
        for (const char* n : c.solved) SaveData::SolvedPuzzle(n);
        Open();
        Achievements* a = OnMap();
        ASSERT_NE(a, nullptr);
        a->CheckAreas();
        a->CheckAreas();
        EXPECT_EQ(Achievements::completedIndexes, c.reported) << c.solved.size();
        int lines = 0;
        for (const std::string& line : engine::Log::Lines()) lines += line.rfind("unlocked achievement #", 0) == 0;
        EXPECT_EQ(lines, static_cast<int>(c.reported.size()));
    }
    EXPECT_TRUE(engine::Log::Contains("unlocked achievement #6"));
}

TEST_F(AchievementsTest, ACheckBeforeTheFirstFrameReportsNothing) {
    Solve({"1-Door Mat", "1-B"});
    world().LoadSceneNow("Island");
    // No frame has run since the scene was loaded, so even a completed area1 must not be reported
    // yet.
    OnMap()->CheckAreas();
    EXPECT_TRUE(Achievements::completedIndexes.empty());
    Frame();
    EXPECT_EQ(OnMap()->allAchievements.size(), 12u);
    EXPECT_EQ(OnMap()->allAchievements[11], AchievementNames::FloatYourBoat);
}

TEST_F(AchievementsTest, TheLastSolveOfAnAreaIsReportedToTheClientsReadableRecord) {
    Solve({"1-Door Mat", "8-Elbow Room"});
    Unlocker::newlyUnlockedLevel = "1-B";
    Open();
    Run(3.0);
    EXPECT_EQ(Achievements::completedIndexes, (std::vector<int>{0, 7}));
    std::ifstream file(engine::LocalGameServices::FilePath());
    std::stringstream text;
    text << file.rdbuf();
    const nlohmann::json record = nlohmann::json::parse(text.str());
    EXPECT_EQ(record, nlohmann::json({{"NovicePlumber", 100.0}, {"Easy", 100.0}}));
}

class ShippedAchievementsTest : public BootFixture {
protected:
    void SetUp() override {
        BootFixture::SetUp();
        EXPECT_TRUE(IslandBuilder::RegisterIslandScenes(SLUICE_CONTENT_DIR).empty());
        maps.clear();
        for (const char* map : {"Island", "IslandTwo"}) {
            const IslandFile::Result island = IslandFile::Load(std::string(SLUICE_CONTENT_DIR "/islands/") + map + ".json");
            ASSERT_TRUE(island.ok()) << island.error;
            maps.push_back(*island.data);
        }
    }
    // The puzzles whose buttons bear `mark` (0 easy .. 3 expert), on one map or on all.
    std::vector<std::string> Marked(int mark, const char* onMap = nullptr) const {
        std::vector<std::string> names;
        for (const IslandFile::Data& map : maps)
            for (const IslandFile::Button& b : map.buttons)
                if (b.difficulty == mark && (!onMap || map.name == onMap)) names.push_back(b.name);
        return names;
    }
    std::vector<IslandFile::Data> maps;
};

// Easy, Medium, Hard and Expert each take every puzzle of that mark on both
// maps: the second island's puzzles of a mark alone earn nothing on either map.
TEST_F(ShippedAchievementsTest, EachDifficultyTakesEveryPuzzleOfItsMark) {
    for (int mark = 0; mark < 4; ++mark) {
        SCOPED_TRACE(IslandFile::kDifficulties[static_cast<std::size_t>(mark)]);
        Restart();
        const int rule = 7 + mark;
        const std::vector<std::string> second = Marked(mark, "IslandTwo"), all = Marked(mark);
        ASSERT_FALSE(second.empty());
        ASSERT_GT(all.size(), second.size());
        for (const std::string& n : second) SaveData::SolvedPuzzle(n);
        for (const char* map : {"IslandTwo", "Island"}) {
            Menu::seenIt = true;
            world().LoadSceneNow(map);
            Frame();
            engine::GameObject* go = engine::GameObject::Find(Achievements::kObjectName);
            ASSERT_NE(go, nullptr);
            go->GetComponent<Achievements>()->CheckAreas();
            EXPECT_TRUE(Achievements::completedIndexes.empty()) << map;
        }
        for (const std::string& n : all) SaveData::SolvedPuzzle(n);
        world().LoadSceneNow("IslandTwo");
        Frame();
        engine::GameObject::Find(Achievements::kObjectName)->GetComponent<Achievements>()->CheckAreas();
        std::vector<int> difficulties;  // "7-Apogee" is an expert puzzle and earns its own rule too
        for (int i : Achievements::completedIndexes)
            if (i >= 7 && i <= 10) difficulties.push_back(i);
        EXPECT_EQ(difficulties, std::vector<int>{rule});
    }
}

}  // namespace
