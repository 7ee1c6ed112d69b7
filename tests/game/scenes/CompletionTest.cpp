#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/storage/Resources.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/content/CompletionBuilder.h"
#include "game/scenes/Completion.h"
#include "tests/game/progress/MapFixture.h"

namespace {

class CompletionTest : public MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        engine::Scenes::Register("Complete", &CompletionBuilder::BuildComplete);
    }
    static void Solved(int count) {
        for (int i = 0; i < count; ++i) SaveData::SolvedPuzzle("x-" + std::to_string(i));
    }
    // The puzzle's win: the solved level is handed over and "Complete" loads.
    static void Win(const std::string& puzzle) {
        Unlocker::newlyUnlockedLevel = puzzle;
        world().LoadSceneNow("Complete");
    }
    static std::string Text(const char* name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go ? go->GetComponent<engine::Text>()->text : "(hidden)";
    }
    static bool Shown(const char* name) { return engine::GameObject::Find(name) != nullptr; }
};

TEST_F(CompletionTest, TheTitleAndTheCounterTickUpThenTheIslandRecordsTheSolve) {
    Solved(10);
    Win("1-Door Mat");
    Frame();
    EXPECT_EQ(Text("LevelText"), "DOOR MAT");
    EXPECT_EQ(Text("LevelCount"), " ");
    EXPECT_FALSE(Shown("CompleteText"));
    EXPECT_FALSE(Shown("Pipe"));
    Run(1.55);
    EXPECT_TRUE(Shown("CompleteText"));
    EXPECT_EQ(Text("LevelCount"), " ");
    Run(0.5);
    EXPECT_EQ(Text("LevelCount"), "10 / 50");
    EXPECT_FALSE(Shown("Pipe"));
    Run(0.5);
    EXPECT_EQ(Text("LevelCount"), "11 / 50");
    EXPECT_TRUE(Shown("Pipe"));
    EXPECT_TRUE(Shown("SuccessParticles"));
    EXPECT_FALSE(Shown("Particles"));
    EXPECT_FALSE(Shown("IslandText"));
    EXPECT_EQ(engine::Resources::unloadRequests(), 1);
    // Recorded on the island, not here.
    EXPECT_EQ(SaveData::completedPuzzles.size(), 10u);
    Run(1.9);
    EXPECT_EQ(engine::Scenes::ActiveName(), "Island");
    EXPECT_EQ(engine::Resources::unloadRequests(), 2);
    Run(1.5);
    EXPECT_EQ(SaveData::completedPuzzles.size(), 11u);
}

TEST_F(CompletionTest, NextSceneTable) {
    struct Case {
        int before;
        const char* puzzle;
        bool escape;
        const char* next;
        std::size_t recorded;  // when "next" has loaded
    } cases[] = {
        {3, "1-C", false, "Island", 3},
        {3, "7-Apogee", false, "Ending", 3},
        {65, "1-C", false, "EndingTwo", 66},
        {65, "7-Apogee", false, "EndingTwo", 66},
        // Escape goes on at once; the last solve is still saved, once.
        {65, "1-C", true, "EndingTwo", 66},
        {3, "1-C", true, "Island", 3},
    };
    for (const Case& c : cases) {
        Restart();
        Solved(c.before);
        SaveData::SaveGame();
        Win(c.puzzle);
        Frame();
        if (c.escape) {
            engine::Input::feed().PressKey(engine::KeyCode::Escape);
            Run(0.2);
            engine::Input::feed().ReleaseKey(engine::KeyCode::Escape);
        } else {
            Run(4.6);
        }
        EXPECT_EQ(engine::Scenes::ActiveName(), c.next) << c.puzzle << " after " << c.before;
        SaveData::completedPuzzles.clear();
        SaveData::LoadGame();
        EXPECT_EQ(SaveData::completedPuzzles.size(), c.recorded) << c.puzzle << " after " << c.before;
    }
}

// A tap or a click goes on as the back key does; a finger still down from
// the winning move is no tap of this screen.
TEST_F(CompletionTest, ATapMadeOnTheScreenGoesOn) {
    struct Case {
        const char* what;
        bool downBeforeTheScreen;
        const char* next;
    } cases[] = {
        {"a tap", false, "Island"},
        {"a finger held from the puzzle", true, "Complete"},
    };
    for (const Case& c : cases) {
        Restart();
        Solved(3);
        auto& feed = engine::Input::feed();
        const engine::Vec2 at(640, 360);
        if (c.downBeforeTheScreen) {
            feed.BeginTouch(1, at);
            Frame();
        }
        Win("1-C");
        Frame();
        if (!c.downBeforeTheScreen) {
            feed.BeginTouch(1, at);
            Frame();
        }
        feed.EndTouch(1, at);
        Run(0.2);
        EXPECT_EQ(engine::Scenes::ActiveName(), c.next) << c.what;
    }
}

TEST_F(CompletionTest, AReplayGoesStraightBack) {
    Solved(3);
    SaveData::SolvedPuzzle("1-C");
    Win("1-C");
    // The one frame drawn before the island takes over celebrates nothing.
    EXPECT_FALSE(Shown("CompleteText"));
    EXPECT_FALSE(Shown("Pipe"));
    Frame();
    EXPECT_EQ(engine::Scenes::ActiveName(), "Island");
}

TEST_F(CompletionTest, CaptionsFitTheScreensWidth) {
    struct Case {
        int width, height;
        const char* puzzle;
        bool shrunk;  // the title is drawn smaller than authored
    } cases[] = {
        {1280, 720, "3-Second Thoughts", false},
        {390, 844, "3-Second Thoughts", true},
        {390, 844, "7-Apogee", false},  // the island caption is the long one here
        {844, 390, "3-Second Thoughts", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " " + c.puzzle);
        Restart();
        engine::Screen::SetSize(c.width, c.height);
        Win(c.puzzle);
        Run(1.6);
        for (const char* name : {"LevelText", "CompleteText", "IslandText"}) {
            engine::GameObject* go = engine::GameObject::Find(name);
            if (!go) continue;
            auto* label = go->GetComponent<engine::Text>();
            const float pixels = label->preferredWidth() * label->rectTransform()->rootCanvas()->pixelScale();
            EXPECT_LE(pixels, static_cast<float>(c.width)) << name;
        }
        EXPECT_EQ(engine::GameObject::Find("LevelText")->GetComponent<engine::Text>()->fontSize < 84, c.shrunk);
    }
    engine::Screen::SetSize(1280, 720);
}

TEST_F(CompletionTest, TheApogeeCaptionShowsOnlyAfterApogee) {
    Win("7-Apogee");
    Run(1.6);
    EXPECT_TRUE(Shown("IslandText"));
    Restart();
    Win("1-C");
    Run(1.6);
    EXPECT_FALSE(Shown("IslandText"));
}

}  // namespace
