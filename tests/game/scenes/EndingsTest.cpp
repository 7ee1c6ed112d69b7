// The first ending, the credits and the second ending, run headless on
// their real scenes at 60 frames a second.
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/art/MenuPictures.h"
#include "game/localisation/TextManager.h"
#include "game/progress/SaveData.h"
#include "game/scenes/Ending.h"
#include "game/scenes/Menu.h"
#include "tests/game/scenes/MenuFixture.h"

namespace {

using engine::KeyCode;

// The helpers dereference what they find without a check, so a test must have entered a scene
// holding these objects before it calls them. Keeper returns the texture name, which the tests
// compare with the MenuPictures constants to tell the keeper's poses apart.
class EndingsTest : public MenuFixture {
protected:
    static Ending* TheEnding() { return Object("Ending")->GetComponent<Ending>(); }
    static engine::Vec3 CameraAt() { return engine::Camera::main()->transform().position(); }
    static std::string Keeper() { return Object("Uncle")->GetComponent<engine::SpriteRenderer>()->sprite->texture; }
};

TEST_F(EndingsTest, KeeperTurnsThenTalksAndTheCreditsFollowTwoSecondsAfterTheLastLine) {
    // The table is written first because LoadLanguage needs it there. The line is later expected
    // as "Merci !", which shows that the dialogue holds a key and the box shows its translation.
    WriteLanguage("French", "msgid \"Thanks!\"\nmsgstr \"Merci !\"\n\n");
    TextManager::LoadLanguage("French");
    struct Case {
        int lines;
    };
    // One line covers the case where the first press already ends the talk; three lines cover
    // stepping through it.
    for (const Case c : {Case{1}, Case{3}}) {
        SCOPED_TRACE(c.lines);
        Enter("Ending");
        Ending* ending = TheEnding();
        // Cuts the scene's dialogue to one entry, sets its text and then grows the list with
        // copies of that entry, so the number of lines depends on the case and not on the scene's
        // own content.
        ending->dialogue.resize(1);
        ending->dialogue[0].dialogue = "Thanks!";
        ending->dialogue.resize(static_cast<size_t>(c.lines), ending->dialogue[0]);
        EXPECT_EQ(CameraAt(), Object("CamPosA")->transform().position());
        EXPECT_EQ(Keeper(), MenuPictures::kKeeperStanding);
        // At 3.1 seconds the keeper waves and there is no box yet. One second later the box is
        // open, the keeper stands again and the camera has moved from CamPosA to CamPosB.
        Run(3.1);
        EXPECT_EQ(Keeper(), MenuPictures::kKeeperWaving);
        EXPECT_EQ(Object("DialogueBox"), nullptr);
        Run(1.0);
        ASSERT_NE(Object("DialogueBox"), nullptr);
        EXPECT_EQ(Keeper(), MenuPictures::kKeeperStanding);
        EXPECT_EQ(CameraAt(), Object("CamPosB")->transform().position());
        EXPECT_EQ(Label("TalkText"), "Merci !");

        // With three lines this presses twice and expects index 1, then 2; with one line it does
        // not run.
        for (int i = 1; i < c.lines; ++i) {
            ASSERT_TRUE(Press("NextButton"));
            EXPECT_EQ(ending->currentIndex, i);
        }
        // The press on the last line closes the box and sets the index back to 0 instead of moving
        // past the end.
        ASSERT_TRUE(Press("NextButton"));
        EXPECT_EQ(Object("DialogueBox"), nullptr);
        EXPECT_EQ(ending->currentIndex, 0);
        // The two runs bracket the two-second wait: still in the ending at 1.9 seconds after the
        // last press, in the credits at 2.1.
        Run(1.9);
        EXPECT_EQ(engine::Scenes::ActiveName(), "Ending");
        Run(0.2);
        EXPECT_EQ(engine::Scenes::ActiveName(), "Credits");
    }
}

TEST_F(EndingsTest, CreditsShowOnePanelAtATimeThenReturnToTheCurrentIsland) {
    SaveData::currentIsland = "IslandTwo";
    Enter("Credits");
    struct Case {
        double at;  // seconds since the scene started
        const char* shown;
    };
    // The sample times lie inside each panel's showing, not on its edges, so a frame of drift does
    // not change the result.
    const Case timetable[] = {
        {0.5, ""},           {1.5, "Title"},     {4.5, "Credits1"},  {8.5, "Tolvane"},  {13.5, "QA"},
        {17.5, "Credits2"}, {22.5, "Credits3"}, {29.5, "Credits4"}, {36.5, "Credits5"},
    };
    const char* panels[] = {"Title", "Credits1", "Tolvane", "QA", "Credits2", "Credits3", "Credits4", "Credits5"};
    // The scene is counted as one frame old after Enter, so the first run lasts 0.5 - 1/60
    // seconds, which is 29 frames.
    double now = 1.0 / 60.0;
    for (const Case& c : timetable) {
        SCOPED_TRACE(c.at);
        Run(c.at - now);
        now = c.at;
        // Checks all eight panels at each time, so a panel that stays on beside the expected one
        // fails too.
        for (const char* panel : panels) EXPECT_EQ(Object(panel) != nullptr, std::string(panel) == c.shown) << panel;
    }
    // From 36.5 this runs 3.4 seconds to 39.9, and the next run goes to 40.1, so the return must
    // come at about 40 seconds.
    Run(40.0 - now - 0.1);
    EXPECT_EQ(engine::Scenes::ActiveName(), "Credits");
    Run(0.2);
    EXPECT_EQ(engine::Scenes::ActiveName(), "IslandTwo");
}

TEST_F(EndingsTest, ATouchOrTheBackKeyLeavesTheCreditsAtOnce) {
    SaveData::currentIsland = "IslandTwo";
    Enter("Credits");
    Run(10);
    engine::Input::feed().BeginTouch(0, {600, 300});
    Frame();
    EXPECT_EQ(engine::Scenes::ActiveName(), "IslandTwo");

    // Enters again to try the key by itself, this time in the first frame run after Enter.
    Enter("Credits");
    engine::Input::feed().PressKey(KeyCode::Escape);
    Frame();
    EXPECT_EQ(engine::Scenes::ActiveName(), "IslandTwo");
}

TEST_F(EndingsTest, CreditsButtonsWorkFromTheKeyboard) {
    Enter("Credits");
    // At 37 seconds the last panel is up and the return at 40 is still ahead, so the buttons can
    // be tried before the scene leaves by itself.
    Run(37);
    EXPECT_EQ(Selected(), "StartButton");
    Key(KeyCode::RightArrow);
    EXPECT_EQ(Selected(), "QuitButton");
    Key(KeyCode::Return);
    EXPECT_TRUE(engine::Application::quitRequested());
    // The quit request only sets a flag here; the scene keeps running, so the selection can move
    // back and start the game.
    Key(KeyCode::LeftArrow);
    Key(KeyCode::Return);
    EXPECT_EQ(engine::Scenes::ActiveName(), "Island");  // build position 1
}

TEST_F(EndingsTest, BackKeyInEitherEndingGoesToTheFirstIslandWithItsTitle) {
    for (const char* scene : {"Ending", "EndingTwo"}) {
        SCOPED_TRACE(scene);
        // Both values are set against the expected result: the saved island is the second one and
        // seenIt is already true, yet the key must lead to "Island" with its title showing.
        SaveData::currentIsland = "IslandTwo";
        Menu::seenIt = true;
        // The press that left the scene before is still down: it does not count.
        engine::Input::feed().PressKey(KeyCode::Escape);
        Enter(scene);
        Run(1);
        EXPECT_EQ(engine::Scenes::ActiveName(), scene);
        // The release gets a frame of its own, so that the next press is seen as a new one.
        engine::Input::feed().ReleaseKey(KeyCode::Escape);
        Frame();
        engine::Input::feed().PressKey(KeyCode::Escape);
        Frame();
        engine::Input::feed().ReleaseKey(KeyCode::Escape);
        EXPECT_EQ(engine::Scenes::ActiveName(), "Island");
        // The title is looked for one frame after the scene change.
        Frame();
        EXPECT_NE(Object("TitleUI"), nullptr);
    }
}

TEST_F(EndingsTest, SecondEndingCoversTheScreenWhenItsPicturesEndThenOpensTheTitle) {
    Menu::seenIt = true;
    Enter("EndingTwo");
    EXPECT_EQ(Object("Blackness"), nullptr);
    // Brackets the cover between 8.9 and 9.1 seconds, then the scene change between 10.85 and
    // 11.15, about two seconds after the cover appears.
    Run(8.9);
    EXPECT_EQ(Object("Blackness"), nullptr);
    Run(0.2);
    EXPECT_NE(Object("Blackness"), nullptr);
    Run(1.75);
    EXPECT_EQ(engine::Scenes::ActiveName(), "EndingTwo");
    Run(0.3);
    EXPECT_EQ(engine::Scenes::ActiveName(), "Island");
    Frame();
    EXPECT_NE(Object("TitleUI"), nullptr);
}

}  // namespace
