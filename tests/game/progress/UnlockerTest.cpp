#include <cmath>
#include <tuple>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/Time.h"
#include "engine/ui/Button.h"
#include "game/art/MapPictures.h"
#include "game/progress/Achievements.h"
#include "tests/game/progress/MapFixture.h"

namespace {

using engine::Vec3;

class UnlockerTest : public MapFixture {
protected:
    // Returns from a win of `puzzle` to the island, as the completion screen does.
    static void ReturnFrom(const std::string& puzzle) {
        Unlocker::newlyUnlockedLevel = puzzle;
        Open();
    }
    static int LogCount(std::string_view part) {
        int n = 0;
        for (const std::string& line : engine::Log::Lines()) n += line.find(part) != std::string::npos;
        return n;
    }
};

TEST_F(UnlockerTest, ASolveIsSavedShakenIntoItsSolvedLookAndOpensButtonsWithRisingTones) {
    const double start = engine::Time::time();
    ReturnFrom("1-Door Mat");
    ASSERT_TRUE(Unlocker::unlocking);
    ButtonLevel* solved = Button("1-Door Mat");
    const float scale = solved->transform().localScale().x;
    const Vec3 p = solved->transform().position();
    // Presses are ignored meanwhile.
    Press("1-Door Mat");
    EXPECT_EQ(engine::Scenes::ActiveName(), "Island");

    struct Tone {
        double at;
        std::string name;
        float pitch;
    };
    std::vector<Tone> tones;
    std::vector<std::string> open = OpenButtons();
    bool shook = false, shrank = false;
    double savedAt = -1;
    engine::AudioSource* tone = Unlocker::instance->audioSource.get();
    for (int i = 0; i < 240 && Unlocker::unlocking; ++i) {
        Frame();
        const Vec3 at = solved->transform().position();
        shook |= at != p && std::fabs((at.x - p.x) - (at.y - p.y)) < 1e-4f;
        // 40 shakes take 0.01 off the scale each.
        shrank |= solved->transform().localScale().x < scale - 0.39f;
        if (savedAt < 0 && !SaveData::completedPuzzles.empty()) savedAt = engine::Time::time() - start;
        for (const std::string& name : OpenButtons())
            if (std::find(open.begin(), open.end(), name) == open.end())
                tones.push_back({engine::Time::time() - start, name, tone->pitch()});
        open = OpenButtons();
    }
    EXPECT_FALSE(Unlocker::unlocking);
    EXPECT_NEAR(savedAt, 0.5, 0.02);
    EXPECT_TRUE(shook);
    EXPECT_TRUE(shrank);
    EXPECT_EQ(solved->transform().position(), p);
    EXPECT_EQ(solved->transform().localScale(), Vec3::one());
    EXPECT_TRUE(solved->completed);
    EXPECT_EQ(solved->currentIcon()->texture, MapPictures::kCompleted);

    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[0].name, "1-B");
    EXPECT_FLOAT_EQ(tones[0].pitch, 0.35f);
    EXPECT_EQ(tones[1].name, "1-C");
    EXPECT_FLOAT_EQ(tones[1].pitch, 0.4f);
    EXPECT_NEAR(tones[1].at - tones[0].at, 0.1, 0.02);
    EXPECT_TRUE(engine::Log::Contains("Unlocked \"1-C\" (tone pitch 0.40)"));

    // The map moves on to the next open, unsolved button.
    EXPECT_EQ(ButtonLevel::selectedButton.get(), Button("1-B"));
    Run(1.0);
    EXPECT_NEAR(CameraAt().x, -80, 1e-3);
    SaveData::completedPuzzles.clear();
    SaveData::LoadGame();
    EXPECT_EQ(SaveData::completedPuzzles, (std::vector<std::string>{"1-Door Mat"}));
}

TEST_F(UnlockerTest, AReplayOnlyChecksTheAchievementsAndTheSolvedButtonStaysStill) {
    Solve({"1-Door Mat", "1-B"});
    SaveData::lastPuzzlePlayed = "1-B";
    ReturnFrom("1-B");
    // The first check of this run reports what the earlier solves met.
    EXPECT_FALSE(Unlocker::unlocking);
    EXPECT_EQ(Achievements::completedIndexes, std::vector<int>{0});
    // The preselection stays off after a solve; the solved button neither wobbles nor shakes.
    EXPECT_EQ(ButtonLevel::selectedButton.get(), nullptr);
    Run(1.0);
    EXPECT_EQ(LogCount("unlocked achievement #"), 1);
    EXPECT_EQ(Button("1-B")->transform().localRotation(), engine::Quat::identity());
    EXPECT_EQ(Button("1-B")->transform().localScale(), Vec3::one());
    EXPECT_EQ(SaveData::completedPuzzles.size(), 2u);
}

TEST_F(UnlockerTest, TheUnlockerLivesOnceAndAnswersEachIslandLoadOnce) {
    ReturnFrom("1-Door Mat");
    Run(3.0);
    world().LoadSceneNow("1-B");
    Frame();
    Open();
    Open();
    EXPECT_EQ(world().FindObjectsOfType<Unlocker>().size(), 1u);
    EXPECT_EQ(LogCount("Unlocked \""), 2);
    EXPECT_FALSE(Unlocker::unlocking);
}

TEST_F(UnlockerTest, NextButtonSearchTable) {
    struct Case {
        std::vector<const char*> solved;
        const char* from;
        const char* expect;  // null: no choice
    } cases[] = {
        {{"1-Door Mat", "1-B", "1-C", "1-D"}, "1-D", "1-E"},
        // Past the last child the search starts again at child 2.
        {{"1-B", "1-C", "1-D", "1-E"}, "1-E", "1-Door Mat"},
        // A locked candidate sends it back to child 2.
        {{"1-B"}, "1-B", "1-Door Mat"},
        {{"1-C"}, "7-Apogee", "IslandTwo"},
        // Everything solved: one round, then no choice.
        {{"1-Door Mat", "1-B", "1-C", "1-D", "1-E"}, "1-C", nullptr},
    };
    for (const Case& c : cases) {
        Restart();
        for (const char* n : c.solved) SaveData::SolvedPuzzle(n);
        Open();
        ButtonLevel* next = Unlocker::NextButton(Button(c.from)->transform());
        EXPECT_EQ(next ? next->gameObject().name : "none", c.expect ? c.expect : "none") << c.from;
    }
}

}  // namespace
