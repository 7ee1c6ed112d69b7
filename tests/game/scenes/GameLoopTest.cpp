// The whole loop on the shipped content, headless at 1/60 s: boot, the map,
// a puzzle played with the keys, the completion screen, and back on the map
// the solve recorded and the next buttons opened.
#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/progress/Achievements.h"
#include "game/progress/BestMoves.h"
#include "game/progress/SaveData.h"
#include "tests/game/progress/MapFixture.h"

namespace {

class GameLoopTest : public BootFixture {
protected:
    void SetUp() override {
        BootFixture::SetUp();
        engine::Resources::SetRoot(SLUICE_CONTENT_DIR);
        ASSERT_TRUE(BootScenes::RegisterGameScenes(SLUICE_CONTENT_DIR).empty());
    }
    // Runs frames until `scene` is active; false after `seconds`.
    static bool Until(const std::string& scene, double seconds = 30) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (engine::Scenes::ActiveName() == scene) return true;
            Frame();
        }
        return engine::Scenes::ActiveName() == scene;
    }
    static void Wait(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) Frame();
    }
    static void Key(engine::KeyCode key) {
        engine::Input::feed().PressKey(key);
        Frame();
        engine::Input::feed().ReleaseKey(key);
        Wait(0.8);
    }
    static void Press(const std::string& button) {
        const engine::Vec2 at = MapFixtureButton(button)->ScreenPoint();
        engine::Input::feed().BeginTouch(1, at);
        Frame();
        engine::Input::feed().EndTouch(1, at);
        Frame();
    }
    static ButtonLevel* MapFixtureButton(const std::string& name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go ? go->GetComponent<ButtonLevel>() : nullptr;
    }
    static std::string Label(const char* name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go ? go->GetComponent<engine::Text>()->text : "(none)";
    }
};

TEST_F(GameLoopTest, BootMapPuzzleCompletionAndBackToTheMap) {
    world().LoadSceneNow("Intro");
    ASSERT_TRUE(Until("Island"));
    EXPECT_GE(engine::Time::time(), 2.5);
    Frame();
    engine::GameObject* play = engine::GameObject::Find("PlayButton");
    ASSERT_NE(play, nullptr) << "the title of a new run";
    play->GetComponent<engine::Button>()->Click();
    ASSERT_EQ(ButtonLevel::selectedButton.get(), MapFixtureButton("1-Door Mat"));
    EXPECT_STREQ(MapFixtureButton("1-Coupling")->StateName(), "locked");

    Press("1-Door Mat");
    ASSERT_TRUE(Until("1-Door Mat", 2));
    Wait(3);  // the walk-in
    for (engine::KeyCode k : {engine::KeyCode::UpArrow, engine::KeyCode::DownArrow, engine::KeyCode::DownArrow}) Key(k);
    ASSERT_TRUE(Until("Complete", 10));
    Frame();
    EXPECT_EQ(Label("LevelText"), "DOOR MAT");
    Wait(2.1);
    EXPECT_EQ(Label("LevelCount"), "0 / 50");
    Wait(0.5);
    EXPECT_EQ(Label("LevelCount"), "1 / 50");

    ASSERT_TRUE(Until("Island", 5));
    Wait(3);
    EXPECT_EQ(SaveData::completedPuzzles, (std::vector<std::string>{"1-Door Mat"}));
    EXPECT_STREQ(MapFixtureButton("1-Door Mat")->StateName(), "completed");
    EXPECT_STREQ(MapFixtureButton("1-Coupling")->StateName(), "unlocked");
    EXPECT_STREQ(MapFixtureButton("1-Drip Tray")->StateName(), "unlocked");
    EXPECT_STREQ(MapFixtureButton("1-Stopcock")->StateName(), "locked");
    EXPECT_EQ(ButtonLevel::selectedButton.get(), MapFixtureButton("1-Coupling"));
    EXPECT_FALSE(Unlocker::unlocking);

    // A replay goes straight back to the map.
    Press("1-Door Mat");  // drops the selection of 1-Coupling: select
    Wait(1);
    Press("1-Door Mat");
    ASSERT_TRUE(Until("1-Door Mat", 2));
    Wait(3);
    for (engine::KeyCode k : {engine::KeyCode::UpArrow, engine::KeyCode::DownArrow, engine::KeyCode::DownArrow}) Key(k);
    ASSERT_TRUE(Until("Island", 10));
    EXPECT_EQ(SaveData::completedPuzzles.size(), 1u);
}

// The game closed on the completion screen, before the map recorded the
// solve: the next boot records it all the same.
TEST_F(GameLoopTest, AWinSurvivesTheGameClosingBeforeTheMap) {
    world().LoadSceneNow("Intro");
    ASSERT_TRUE(Until("Island"));
    Frame();
    engine::GameObject::Find("PlayButton")->GetComponent<engine::Button>()->Click();
    Press("1-Door Mat");
    Press("1-Door Mat");
    ASSERT_TRUE(Until("1-Door Mat", 2));
    Wait(3);
    for (engine::KeyCode k : {engine::KeyCode::UpArrow, engine::KeyCode::DownArrow, engine::KeyCode::DownArrow}) Key(k);
    ASSERT_TRUE(Until("Complete", 10));
    Wait(1);

    engine::World::Reset();  // closed: nothing after this point ran
    BootScenes::RegisterBootScenes();
    ASSERT_TRUE(BootScenes::RegisterGameScenes(SLUICE_CONTENT_DIR).empty());
    world().LoadSceneNow("Intro");
    ASSERT_TRUE(Until("Island"));
    EXPECT_EQ(SaveData::completedPuzzles, (std::vector<std::string>{"1-Door Mat"}));
    EXPECT_EQ(BestMoves::Best("1-Door Mat"), 1);  // the push that wets the end; the walk out is not counted
}

}  // namespace

