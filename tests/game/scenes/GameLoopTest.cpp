// The whole loop on the shipped content, headless at 1/60 s: boot, the map,
// a puzzle played with the keys, the completion screen, and back on the map
// the solve recorded and the next buttons opened.
#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/Time.h"
#include "engine/ui/RectTransform.h"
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
    // Boot to the map and past its title, as a new player does.
    static void StartNewGame() {
        world().LoadSceneNow("Intro");
        ASSERT_TRUE(Until("Island"));
        Frame();
        engine::GameObject* play = engine::GameObject::Find("PlayButton");
        ASSERT_NE(play, nullptr) << "the title of a new run";
        play->GetComponent<engine::Button>()->Click();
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
    ASSERT_NO_FATAL_FAILURE(StartNewGame());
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

// The keeper's welcome on screens from a phone held upright to a desktop:
// the bubble inside the screen and clear of the menu button, every wrapped
// line inside the bubble's text rectangle.
TEST_F(GameLoopTest, TheWelcomeFitsEveryScreen) {
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{390, 844}, Case{844, 390}, Case{1280, 720}, Case{2560, 1440}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Restart();
        engine::Screen::SetSize(c.width, c.height);
        ASSERT_NO_FATAL_FAILURE(StartNewGame());
        Wait(2);
        engine::GameObject* bubble = engine::GameObject::Find("SpeechBubble");
        ASSERT_TRUE(bubble && bubble->activeInHierarchy());
        const engine::Rect shown = bubble->GetComponent<engine::RectTransform>()->ScreenRect();
        EXPECT_GE(shown.xMin(), 0.0f);
        EXPECT_LE(shown.xMax(), static_cast<float>(c.width));
        EXPECT_GE(shown.yMin(), 0.0f);
        const engine::Rect menu =
            engine::GameObject::Find("MenuButton")->GetComponent<engine::RectTransform>()->ScreenRect();
        EXPECT_TRUE(menu.xMax() <= shown.xMin() || menu.yMin() >= shown.yMax()) << "the menu button is covered";

        auto* talk = engine::GameObject::Find("TalkText")->GetComponent<engine::Text>();
        const float room = talk->rectTransform()->rect().width;
        EXPECT_GT(room, 150.0f);
        const std::string page = talk->text;
        ASSERT_NE(page.find("Welcome"), std::string::npos) << page;
        std::size_t start = 0;
        while (start <= page.size()) {
            const std::size_t end = std::min(page.find('\n', start), page.size());
            talk->text = page.substr(start, end - start);
            EXPECT_LE(talk->preferredWidth(), room) << talk->text;
            start = end + 1;
        }
        talk->text = page;
        EXPECT_LE(talk->preferredHeight(), talk->rectTransform()->rect().height + 1) << "the page runs out of the bubble";
    }
    engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
}

}  // namespace

