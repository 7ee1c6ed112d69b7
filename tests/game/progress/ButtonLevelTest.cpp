/*
 * Plays the island map through taps and frames and checks which buttons are open, which one is
 * selected, where the camera goes, which scene loads and what the save records. Progress goes into
 * SaveData before Open, because the checks right after it expect the open buttons and the
 * preselection to follow from that progress. A first Press selects a button and starts a camera
 * glide, and a second one on the selected button fades and loads its scene. Run and Frame supply
 * the time that glides and fades need.
 */
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/content/MainMenuBuilder.h"
#include "game/stage/Fading.h"
#include "game/scenes/WorldMapSound.h"
#include "tests/game/progress/MapFixture.h"

namespace {

using engine::Vec3;

class ButtonLevelTest : public MapFixture {};

TEST_F(ButtonLevelTest, NewGameOpensTheAlwaysOpenButtonsAndPreselectsTheFirstPuzzleCentred) {
    Open();
    EXPECT_EQ(OpenButtons(), (std::vector<std::string>{"1-Door Mat"}));
    ButtonLevel* first = Button("1-Door Mat");
    EXPECT_EQ(ButtonLevel::selectedButton.get(), first);
    EXPECT_EQ(first->transform().localScale(), Vec3(1.5f, 1.5f, 1));
    // The camera stands on the preselected button's own place, (-120, 40), and not on the map's
    // start point (0, 0).
    EXPECT_FLOAT_EQ(CameraAt().x, -120);
    EXPECT_FLOAT_EQ(CameraAt().y, 40);
    EXPECT_EQ(engine::GameObject::Find(MainMenuBuilder::kLevelNameLabel)->GetComponent<engine::Text>()->text, "DOOR MAT");
    EXPECT_FALSE(Button("1-B")->button()->interactable);
}

TEST_F(ButtonLevelTest, UnlockRuleTable) {
    struct Case {
        std::vector<const char*> solved;
        // Listed in the order of the map's buttons, not in solving order, because OpenButtons
        // walks the parent's children.
        std::vector<std::string> open;
    } cases[] = {
        {{"1-B"}, {"1-Door Mat", "1-D"}},  // either name of a two-name rule opens it
        {{"1-C"}, {"IslandTwo", "7-Apogee", "1-Door Mat", "1-D"}},
    };
    for (const Case& c : cases) {
        Restart();
        // Rules look only at the names they list: solving 1-C while 1-Door Mat is unsolved opens
        // 1-D but leaves 1-B and 1-C themselves shut.
        for (const char* n : c.solved) SaveData::SolvedPuzzle(n);
        Open();
        EXPECT_EQ(OpenButtons(), c.open) << c.solved.front();
    }
    // From 49 solved puzzles on every button is open; 48 leave the rules in force.
    for (int solved : {48, 49}) {
        Restart();
        // Names such as "x-0" appear in no unlock rule, so only their number can open anything.
        // The map has 7 buttons, and 1-Door Mat alone needs no solve.
        for (int i = 0; i < solved; ++i) SaveData::SolvedPuzzle("x-" + std::to_string(i));
        Open();
        EXPECT_EQ(OpenButtons().size(), solved == 49 ? 7u : 1u) << solved;
    }
}

TEST_F(ButtonLevelTest, FirstPressSelectsAndGlidesSecondPressFadesAndLoads) {
    SaveData::SolvedPuzzle("1-Door Mat");
    // Preselects 1-Door Mat, so the press on 1-C below is a real change of selection; the solve
    // above is what opens 1-C.
    SaveData::lastPuzzlePlayed = "1-Door Mat";
    Open();
    ASSERT_EQ(ButtonLevel::selectedButton.get(), Button("1-Door Mat"));
    EXPECT_FLOAT_EQ(engine::Camera::main()->fieldOfView, 150);

    Press("1-C");
    // The map's select sound: half volume, a low random pitch.
    engine::AudioSource* sound = WorldMapSound::Find()->audioSource.get();
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_FLOAT_EQ(sound->volume(), 0.5f);
    EXPECT_GE(sound->pitch(), 0.6f);
    EXPECT_LE(sound->pitch(), 0.7f);
    EXPECT_EQ(ButtonLevel::selectedButton.get(), Button("1-C"));
    EXPECT_EQ(Button("1-Door Mat")->transform().localScale(), Vec3::one());
    EXPECT_EQ(Button("1-C")->transform().localScale(), Vec3(1.5f, 1.5f, 1));
    // On its way, the view easing towards its narrowest at 35 degrees a second.
    Run(0.1);
    EXPECT_LT(CameraAt().x, -40.5f);
    // At 35 degrees a second the 10 degrees from 150 to 140 take about 0.29 s. Six frames cover
    // about 3.5 of them, so the view must still lie between the two.
    EXPECT_GT(engine::Camera::main()->fieldOfView, 140);
    EXPECT_LT(engine::Camera::main()->fieldOfView, 150);
    // The old choice stands until the glide ends.
    EXPECT_EQ(SaveData::lastPuzzlePlayed, "1-Door Mat");
    // The glide lasts 0.5 s; then the choice is saved.
    Run(0.4);
    EXPECT_NEAR(CameraAt().x, -40, 1e-3);
    EXPECT_NEAR(CameraAt().y, 40, 1e-3);
    EXPECT_FLOAT_EQ(engine::Camera::main()->fieldOfView, 140);
    EXPECT_EQ(SaveData::lastPuzzlePlayed, "1-C");
    // Emptied in memory first, so the value checked after LoadGame can only come from the file.
    SaveData::lastPuzzlePlayed.reset();
    SaveData::LoadGame();
    EXPECT_EQ(SaveData::lastPuzzlePlayed, "1-C");

    Press("1-C");
    EXPECT_TRUE(Fading::isFading);
    EXPECT_FLOAT_EQ(sound->volume(), 1.0f);  // the submit sound
    // The fade comes first: the map is still the active scene here and gives way within the next
    // 0.3 s.
    EXPECT_EQ(engine::Scenes::ActiveName(), "Island");
    Run(0.3);
    EXPECT_EQ(engine::Scenes::ActiveName(), "1-C");
}

TEST_F(ButtonLevelTest, ANewSelectionTakesTheCameraFromAnUnfinishedGlide) {
    SaveData::SolvedPuzzle("1-Door Mat");
    Open();
    Press("1-B");
    Run(0.1);
    Press("1-C");
    // Longer than both 0.5 s glides, so a first glide still alive would have had time to pull the
    // camera to 1-B at x -80 or to save "1-B".
    Run(1.0);
    EXPECT_NEAR(CameraAt().x, -40, 1e-3);
    EXPECT_EQ(SaveData::lastPuzzlePlayed, "1-C");
}

TEST_F(ButtonLevelTest, IslandButtonsRecordTheOtherIslandAndLoadWithoutTheLoadingPanel) {
    SaveData::SolvedPuzzle("1-Door Mat");
    SaveData::SolvedPuzzle("1-C");
    Open();
    Press("IslandTwo");
    Run(1.0);
    // What gets stored is the name of the button that leads back, which exists on the other map
    // and can be preselected there.
    EXPECT_EQ(SaveData::lastPuzzlePlayed, "Island");
    Press("IslandTwo");
    Run(0.3);
    ASSERT_EQ(engine::Scenes::ActiveName(), "IslandTwo");
    Frame();
    // On arrival the way back is preselected, and the save learns the island.
    EXPECT_EQ(ButtonLevel::selectedButton.get(), Button("Island"));
    EXPECT_EQ(SaveData::currentIsland, "IslandTwo");
}

TEST_F(ButtonLevelTest, LoadingWithoutAFinishedGlideStillRecordsTheChoice) {
    struct Case {
        bool newGame;
        const char* last;      // stored before the map opens
        const char* press;     // pressed twice, `between` seconds apart
        double between;
        const char* loaded;
        const char* recorded;
    } cases[] = {
        {true, nullptr, "1-Door Mat", 0.0, "1-Door Mat", "1-Door Mat"},  // the new game's preselection
        {false, "1-Door Mat", "1-C", 0.1, "1-C", "1-C"},                 // pressed again mid-glide
        {false, "IslandTwo", "IslandTwo", 0.0, "IslandTwo", "Island"},   // preselected by the last choice
    };
    for (const Case& c : cases) {
        Restart();
        if (!c.newGame) Solve({"1-Door Mat", "1-C"});
        if (c.last) SaveData::lastPuzzlePlayed = c.last;
        Open();
        // A button the map has already selected loads on a single press, so the selecting press
        // and the wait are for the other case only. There 0.1 s is well short of the 0.5 s glide.
        if (ButtonLevel::selectedButton.get() != Button(c.press)) {
            Press(c.press);
            Run(c.between);
        }
        Press(c.press);
        Run(0.3);
        EXPECT_EQ(engine::Scenes::ActiveName(), c.loaded) << c.press;
        SaveData::lastPuzzlePlayed.reset();
        SaveData::LoadGame();
        EXPECT_EQ(SaveData::lastPuzzlePlayed, c.recorded) << c.press;
    }
}

TEST_F(ButtonLevelTest, APuzzleNotBuiltYetIsSelectableButLoadsNothing) {
    Solve({"1-Door Mat", "1-B", "1-D"});
    Open();
    Press("1-E");
    Run(1.0);
    ASSERT_EQ(ButtonLevel::selectedButton.get(), Button("1-E"));
    Press("1-E");
    // A load shows within 0.3 s in the other tests, so still being on the map after 0.5 s means
    // that none was started.
    Run(0.5);
    EXPECT_EQ(engine::Scenes::ActiveName(), "Island");
    EXPECT_FALSE(Fading::isFading);
    EXPECT_TRUE(engine::Log::Contains("\"1-E\" is not built yet"));
}

TEST_F(ButtonLevelTest, IdleButtonsWobbleWithinTheirRangeExceptTheJustSolvedOne) {
    SaveData::SolvedPuzzle("1-Door Mat");
    Unlocker::newlyUnlockedLevel = "1-Door Mat";
    Open();
    // Starting values outside any possible angle, so the first frame replaces both.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 600; ++i) {
        Frame();
        EXPECT_EQ(Button("1-Door Mat")->transform().localRotation(), engine::Quat::identity());
        const Vec3 e = Button("1-B")->transform().localEulerAngles();
        // Angles above 180 are folded to negative ones, so 357 counts as -3 and a swing around
        // zero stays one continuous range.
        const float n = e.z > 180 ? e.z - 360 : e.z;
        lo = std::min(lo, n);
        hi = std::max(hi, n);
    }
    // The wobble runs from -4 to 1 degrees, with 0.01 allowed for rounding. The last check, lo
    // below hi, fails if the button stood still for the 600 frames.
    EXPECT_GE(lo, -4.01f);
    EXPECT_LE(hi, 1.01f);
    EXPECT_LT(lo, hi);
}

TEST_F(ButtonLevelTest, FiftySolvedPreselectsTheSecondIslandsFirstPuzzleAndOnlyItLooksSelected) {
    for (int i = 0; i < 50; ++i) SaveData::SolvedPuzzle("x-" + std::to_string(i));
    // On its own this would preselect the "Island" button, as on arrival in the test above; fifty
    // solves take precedence.
    SaveData::lastPuzzlePlayed = "Island";
    Open("IslandTwo");
    EXPECT_EQ(ButtonLevel::selectedButton.get(), Button("8-Elbow Room"));
    EXPECT_EQ(Button("Island")->transform().localScale(), Vec3::one());
    EXPECT_FLOAT_EQ(CameraAt().x, 60);
}

}  // namespace
