/*
 * Checks which achievement indexes the map's Achievements component reports for a given set of
 * solved puzzles. Tests put solved puzzles into SaveData, open the map scene through MapFixture,
 * and then call CheckAreas directly or let frames run. Results are read from the static
 * completedIndexes, from the log and from the record file that LocalGameServices writes.
 */
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/LocalGameServices.h"
#include "game/progress/Achievements.h"
#include "tests/game/progress/MapFixture.h"

namespace {

class AchievementsTest : public MapFixture {
protected:
    static Achievements* OnMap() {
        engine::GameObject* go = engine::GameObject::Find(Achievements::kObjectName);
        return go ? go->GetComponent<Achievements>() : nullptr;
    }
};

// Fixture lists: area1 {1-Door Mat, 1-B}, area2 {1-C, 1-D}, easy {1-Door Mat,
// 1-B}, hard {1-D, 1-B}; the others are empty and never met.
TEST_F(AchievementsTest, RulesReportOncePerRunInIndexOrder) {
    struct Case {
        std::vector<const char*> solved;
        std::vector<int> reported;
    } cases[] = {
        {{"1-Door Mat"}, {}},
        {{"1-Door Mat", "1-B"}, {0, 7}},
        // A level in two lists counts for both.
        {{"1-Door Mat", "1-B", "1-D"}, {0, 7, 9}},
        {{"1-C", "1-D", "1-B"}, {1, 9}},
        // "7-Apogee" needs no list.
        {{"7-Apogee"}, {6}},
    };
    for (const Case& c : cases) {
        Restart();
        for (const char* n : c.solved) SaveData::SolvedPuzzle(n);
        Open();
        Achievements* a = OnMap();
        ASSERT_NE(a, nullptr);
        // The second call must add neither an index nor a log line. In the fourth case, 1-C and
        // 1-D complete area2 (1), and 1-D and 1-B complete hard (9); without 1-Door Mat, 0 and 7
        // stay out.
        a->CheckAreas();
        a->CheckAreas();
        EXPECT_EQ(Achievements::completedIndexes, c.reported) << c.solved.size();
        int lines = 0;
        // rfind with position 0 matches only at the start of the line, so this counts lines
        // beginning with the prefix.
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
    Solve({"1-Door Mat"});
    Unlocker::newlyUnlockedLevel = "1-B";
    Open();
    Run(3.0);
    EXPECT_EQ(Achievements::completedIndexes, (std::vector<int>{0, 7}));
    std::ifstream file(engine::LocalGameServices::FilePath());
    std::stringstream text;
    text << file.rdbuf();
    const nlohmann::json record = nlohmann::json::parse(text.str());
    // The whole object is compared, so an extra key would fail as well as a missing one.
    EXPECT_EQ(record, nlohmann::json({{"NovicePlumber", 100.0}, {"Easy", 100.0}}));
}

}  // namespace
