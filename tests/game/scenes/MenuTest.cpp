// The island's main menu, driven as a player would: named controls pressed,
// sliders moved, keys tapped, on the island scene headless.
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/render/Rect.h"
#include "engine/render/Screen.h"
#include "engine/scene/Transform.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ambience/CitizenTrigger.h"
#include "game/localisation/TextManager.h"
#include "game/progress/ButtonLevel.h"
#include "game/progress/SaveData.h"
#include "game/progress/Unlocker.h"
#include "game/scenes/Menu.h"
#include "game/scenes/MuteAudio.h"
#include "tests/game/scenes/MenuFixture.h"

namespace {

using engine::KeyCode;
using engine::Preferences;

// A 1 x 1 PNG, the smallest picture the loader takes.
const unsigned char kTinyPngBytes[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00,
    0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff,
    0x89, 0x99, 0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};
const std::string kTinyPng(reinterpret_cast<const char*>(kTinyPngBytes), sizeof kTinyPngBytes);

class MenuTest : public MenuFixture {
protected:
    static Menu* TheMenu() {
        engine::GameObject* go = Object(Menu::kObjectName);
        return go ? go->GetComponent<Menu>() : nullptr;
    }
    static bool Shown(const char* name) { return Object(name) != nullptr; }
    // The island past its title, with the menu's settings page open.
    static void OpenSettings() {
        Enter("Island");
        ASSERT_TRUE(Press("PlayButton"));
        ASSERT_TRUE(Press("MenuButton"));
        ASSERT_TRUE(Press("SettingsButton"));
    }
    // A map button as the level buttons make them, selected.
    static void SelectLevel(const char* name) {
        engine::GameObject* go = engine::GameObject::Create(name);
        ButtonLevel::selectedButton = go->AddComponent<ButtonLevel>();
        go->transform().SetLocalScale(engine::Vec3(1.2f, 1.2f, 1));
    }
};

TEST_F(MenuTest, TitleShowsOnTheFirstIslandOfARunOnly) {
    Enter("Island");
    EXPECT_TRUE(Shown("TitleUI"));
    EXPECT_FALSE(Shown("MenuButton"));
    EXPECT_TRUE(Menu::seenIt);
    ASSERT_TRUE(Press("PlayButton"));
    EXPECT_FALSE(Shown("TitleUI"));
    EXPECT_TRUE(Shown("MenuButton"));
    EXPECT_TRUE(Shown("MapOverlay"));  // a new game has the first puzzle selected

    // Back from a puzzle: straight to the map.
    Enter("Complete");
    Enter("Island");
    EXPECT_FALSE(Shown("TitleUI"));
    EXPECT_TRUE(Shown("MenuButton"));
}

TEST_F(MenuTest, AnIslandOtherThanTheSavedOneIsRecordedAndSaved) {
    Enter("Island");
    EXPECT_FALSE(std::filesystem::exists(SaveData::SaveFilePath()));  // nothing new to record
    Enter("IslandTwo");
    EXPECT_EQ(SaveData::currentIsland, std::optional<std::string>("IslandTwo"));
    SaveData::currentIsland = "Island";
    SaveData::LoadGame();
    EXPECT_EQ(SaveData::currentIsland, std::optional<std::string>("IslandTwo"));
}

TEST_F(MenuTest, MenuButtonIsIgnoredWhileButtonsUnlock) {
    Enter("Island");
    Press("PlayButton");
    Unlocker::unlocking = true;
    Press("MenuButton");
    EXPECT_FALSE(Shown("MenuPanel"));
    Unlocker::unlocking = false;
    Press("MenuButton");
    EXPECT_TRUE(Shown("MenuMain"));
    SaveData::completedPuzzles = {"1-Door Mat", "1-Coupling"};
    Press("MenuButton");
    EXPECT_FALSE(Shown("MenuPanel"));
    Press("MenuButton");
    EXPECT_EQ(Label("LevelCount"), "2 / 50");
}

TEST_F(MenuTest, VolumeSlidersStoreDecibelsAndTheLowestSilences) {
    struct Case {
        float slid, stored;
    };
    const Case cases[] = {{-35, -80}, {-34.5f, -34.5f}, {-12, -12}, {0, 0}};
    OpenSettings();
    for (const char* slider : {"MusicSlider", "FxSlider"}) {
        const char* key = std::string(slider) == "MusicSlider" ? "VolumeMusic" : "VolumeFX";
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(slider) + " " + std::to_string(c.slid));
            Slide(slider, c.slid);
            EXPECT_EQ(Preferences::GetFloat(key, 999), c.stored);
            EXPECT_EQ(MixerValue(key), c.stored);
        }
    }
}

TEST_F(MenuTest, SettingsPageShowsTheStoredVolumes) {
    Preferences::SetFloat("VolumeMusic", -80);
    Preferences::SetFloat("VolumeFX", -20);
    OpenSettings();
    EXPECT_EQ(Object("MusicSlider")->GetComponent<engine::Slider>()->value(), -35);
    EXPECT_EQ(Object("FxSlider")->GetComponent<engine::Slider>()->value(), -20);
    EXPECT_EQ(Preferences::GetFloat("VolumeMusic", 999), -80);
}

// A preferences file edited by hand may hold any number: the sliders show
// what the game can set, and what they store is a volume again.
TEST_F(MenuTest, StoredVolumesOutsideTheSlidersAreHeldToThem) {
    struct Case {
        float stored;
        std::optional<float> shown;  // nullopt: the slider keeps its place
    };
    const Case cases[] = {{NAN, std::nullopt}, {INFINITY, std::nullopt}, {1e38f, 0.0f}, {-1e38f, -35.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Restart();
        Preferences::SetFloat("VolumeMusic", c.stored);
        Preferences::SetFloat("VolumeFX", c.stored);
        OpenSettings();
        for (const char* slider : {"MusicSlider", "FxSlider"}) {
            const float value = Object(slider)->GetComponent<engine::Slider>()->value();
            EXPECT_TRUE(std::isfinite(value)) << slider;
            if (c.shown) {
                EXPECT_EQ(value, *c.shown) << slider;
            }
        }
    }
}

TEST_F(MenuTest, LanguageArrowsStopAtTheEndsOfTheList) {
    struct Case {
        const char* stored;
        bool downUsable, upUsable;
        const char* afterUp;    // language after one press of up ("" when it cannot)
        const char* afterDown;  // after one press of down from the start
    };
    const Case cases[] = {
        {"English", false, true, "French", ""},
        {"German", true, true, "Spanish", "Italian"},
        {"Korean", true, false, "", "Japanese"},
        {"Klingon", false, true, "English", ""},  // a stored name we do not offer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Restart();
        Preferences::SetString("Language", c.stored);
        OpenSettings();
        EXPECT_EQ(Label("CurrentLanguage"), c.stored);
        EXPECT_EQ(Interactable("LanguageDown"), c.downUsable);
        EXPECT_EQ(Interactable("LanguageUp"), c.upUsable);

        // The handlers, as a press of a disabled arrow cannot reach them.
        TheMenu()->LanguageDown();
        Frame();
        EXPECT_EQ(Label("CurrentLanguage"), *c.afterDown ? c.afterDown : c.stored);
        EXPECT_EQ(Preferences::GetString("Language"), *c.afterDown ? c.afterDown : c.stored);

        Restart();
        Preferences::SetString("Language", c.stored);
        OpenSettings();
        TheMenu()->LanguageUp();
        Frame();
        EXPECT_EQ(Label("CurrentLanguage"), *c.afterUp ? c.afterUp : c.stored);
        EXPECT_EQ(Preferences::GetString("Language"), *c.afterUp ? c.afterUp : c.stored);
    }
}

TEST_F(MenuTest, WalkingTheWholeListDisablesEachArrowAtItsEnd) {
    Preferences::SetString("Language", "English");
    OpenSettings();
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(Press("LanguageUp")) << i;
    EXPECT_EQ(Label("CurrentLanguage"), "Korean");
    EXPECT_FALSE(Interactable("LanguageUp"));
    EXPECT_FALSE(Press("LanguageUp"));
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(Press("LanguageDown")) << i;
    EXPECT_EQ(Label("CurrentLanguage"), "English");
    EXPECT_FALSE(Interactable("LanguageDown"));
    EXPECT_TRUE(Interactable("LanguageUp"));
}

TEST_F(MenuTest, ALanguageChangeTranslatesTheSettingsPageAtOnce) {
    WriteLanguage("French", "msgid \"Music\"\nmsgstr \"Musique\"\n\nmsgid \"Back\"\nmsgstr \"Retour\"\n\n");
    WriteLanguage("English", "msgid \"Music\"\nmsgstr \"Music\"\n\n");
    Preferences::SetString("Language", "English");
    OpenSettings();
    EXPECT_EQ(Label("MusicSliderLabel"), "Music");
    ASSERT_TRUE(Press("LanguageUp"));
    EXPECT_EQ(Label("MusicSliderLabel"), "Musique");
    EXPECT_EQ(TextManager::GetText("Back"), "Retour");
    ASSERT_TRUE(Press("LanguageDown"));
    EXPECT_EQ(Label("MusicSliderLabel"), "Music");
}

TEST_F(MenuTest, DeleteRestartsFromBootAndKeepsTheOldSaveAside) {
    SaveData::completedPuzzles = {"1-Door Mat"};
    SaveData::lastPuzzlePlayed = "1-Door Mat";
    ASSERT_TRUE(SaveData::SaveGame());
    const std::string saved = ReadRaw(SaveData::SaveFilePath());
    Unlocker::newlyUnlockedLevel = "1-Door Mat";
    CitizenTrigger::sawIntro = true;

    Enter("Island");
    Press("PlayButton");
    Press("MenuButton");
    ASSERT_TRUE(Press("DeleteButton"));
    EXPECT_TRUE(Shown("MenuDelete"));
    EXPECT_FALSE(Shown("MenuMain"));
    // Back first: leaving the page changes nothing.
    ASSERT_TRUE(Press("BackButton"));
    EXPECT_TRUE(std::filesystem::exists(SaveData::SaveFilePath()));
    ASSERT_TRUE(Press("DeleteButton"));
    ASSERT_TRUE(Press("YesDeleteButton"));

    EXPECT_EQ(engine::Scenes::ActiveName(), "Intro");
    EXPECT_FALSE(std::filesystem::exists(SaveData::SaveFilePath()));
    EXPECT_EQ(ReadRaw(SaveData::SaveFilePath() + ".deleted"), saved);
    EXPECT_TRUE(SaveData::completedPuzzles.empty());
    EXPECT_EQ(SaveData::lastPuzzlePlayed, std::optional<std::string>(""));
    EXPECT_FALSE(Unlocker::newlyUnlockedLevel.has_value());
    EXPECT_FALSE(CitizenTrigger::sawIntro);
    EXPECT_FALSE(Menu::seenIt);
}

TEST_F(MenuTest, BackKeyQuitsOnTheTitleAndReturnsToItElsewhere) {
    for (KeyCode back : {KeyCode::Escape, KeyCode::PadEast}) {
        SCOPED_TRACE(static_cast<int>(back));
        Restart();
        Enter("Island");
        Press("PlayButton");
        Press("MenuButton");
        Press("SettingsButton");
        Key(back);
        EXPECT_TRUE(Shown("TitleUI"));
        EXPECT_FALSE(Shown("MenuPanel"));
        EXPECT_FALSE(Shown("MenuButton"));
        EXPECT_FALSE(engine::Application::quitRequested());
        Key(back);
        EXPECT_TRUE(engine::Application::quitRequested());
    }
}

TEST_F(MenuTest, KeyboardAloneReachesEveryPage) {
    Enter("Island");
    Frame();
    EXPECT_EQ(Selected(), "PlayButton");
    Key(KeyCode::Return);
    EXPECT_FALSE(Shown("TitleUI"));
    // A new game's welcome takes the keys until its three pages are read.
    Run(0.2);
    EXPECT_EQ(Selected(), "NextButton");
    for (int page = 0; page < 3; ++page) Key(KeyCode::Return);
    EXPECT_EQ(Selected(), "MenuButton");
    Key(KeyCode::Return);
    EXPECT_EQ(Selected(), "SettingsButton");
    Key(KeyCode::DownArrow);
    EXPECT_EQ(Selected(), "CreditsButton");
    Key(KeyCode::UpArrow);
    Key(KeyCode::Return);
    EXPECT_TRUE(Shown("MenuSettings"));
    EXPECT_EQ(Selected(), "MusicSlider");
    // Left and right move the slider that has the focus.
    const float before = Object("MusicSlider")->GetComponent<engine::Slider>()->value();
    Key(KeyCode::LeftArrow);
    EXPECT_LT(Object("MusicSlider")->GetComponent<engine::Slider>()->value(), before);
    // A tap on empty space does not leave the keyboard without a control.
    engine::Input::feed().BeginTouch(0, {5, 5});
    Frame();
    engine::Input::feed().EndTouch(0, {5, 5});
    Frame();
    Frame();
    EXPECT_EQ(Selected(), "MusicSlider");
    // The delete page opens on Back, so a stray Enter keeps the save.
    TheMenu()->ButtonBack();
    TheMenu()->ButtonDelete();
    Frame();
    EXPECT_EQ(Selected(), "BackButton");
}

TEST_F(MenuTest, LevelPictureShowsWhenTheLevelHasOne) {
    WriteRaw(content + "/screenshots/1-Door Mat.png", kTinyPng);
    Enter("Island");
    Press("PlayButton");
    Menu* menu = TheMenu();
    SelectLevel("1-Door Mat");
    menu->mainUI->SetActive(true);  // as the level button does on selection
    menu->UpdateLevelImage();
    ASSERT_TRUE(Shown("LevelPicture"));
    EXPECT_EQ(Object("LevelImage")->GetComponent<engine::Image>()->sprite->texture, "screenshots/1-Door Mat");

    // No figures known for it here: the picture alone.
    EXPECT_FALSE(Shown("LevelBestBand"));

    menu->HideLevelImage();
    SelectLevel("2-Nothing Drawn");
    menu->UpdateLevelImage();
    EXPECT_FALSE(Shown("LevelPicture"));

    // Without a picture its figures show alone.
    WriteRaw(content + "/levels/index.json", R"({"puzzles": ["2-nothing-drawn.json"]})");
    WriteRaw(content + "/levels/2-nothing-drawn.json", R"({"name": "2-Nothing Drawn", "par": 3,
        "board": ["$$$$$", "$d*D$", "$*h*$", "$***$", "$$*$$"], "exit": {"at": [2, 4], "facing": "up"}})");
    menu->UpdateLevelImage();
    ASSERT_TRUE(Shown("LevelPicture"));
    EXPECT_FALSE(Shown("LevelImage"));
    EXPECT_TRUE(Shown("LevelBestBand"));
    EXPECT_EQ(Object("LevelBestText")->GetComponent<engine::Text>()->text, "par 3");

    // Deselecting drops the picture, the overlay and the selection.
    SelectLevel("1-Door Mat");
    menu->UpdateLevelImage();
    engine::GameObject* button = &ButtonLevel::selectedButton->gameObject();
    ASSERT_TRUE(Press("DeselectButton"));
    EXPECT_FALSE(Shown("LevelPicture"));
    EXPECT_FALSE(Shown("MapOverlay"));
    EXPECT_FALSE(ButtonLevel::selectedButton);
    EXPECT_EQ(button->transform().localScale(), engine::Vec3(1, 1, 1));
}

TEST_F(MenuTest, LatePictureShowsOnlyWhileItsPanelIsUp) {
    std::vector<std::string> missing;
    Menu::pictureMissing = [&missing](const std::string& name) { missing.push_back(name); };
    Enter("Island");
    Press("PlayButton");
    Menu* menu = TheMenu();
    SelectLevel("1-Door Mat");
    menu->mainUI->SetActive(true);
    menu->UpdateLevelImage();
    EXPECT_FALSE(Shown("LevelPicture"));
    EXPECT_EQ(missing, std::vector<std::string>{"1-Door Mat"});

    WriteRaw(content + "/screenshots/1-Door Mat.png", kTinyPng);
    menu->LevelPictureArrived("2-Nothing Drawn");
    EXPECT_FALSE(Shown("LevelPicture"));
    menu->LevelPictureArrived("1-Door Mat");
    ASSERT_TRUE(Shown("LevelPicture"));
    EXPECT_EQ(Object("LevelImage")->GetComponent<engine::Image>()->sprite->texture, "screenshots/1-Door Mat");

    // Hidden while the camera glides to another button: the glide's end shows it.
    menu->HideLevelImage();
    menu->LevelPictureArrived("1-Door Mat");
    EXPECT_FALSE(Shown("LevelPicture"));
    EXPECT_EQ(missing.size(), 1u);
    Menu::pictureMissing = nullptr;
}

TEST_F(MenuTest, LoadingPanelShowsTheLevelName) {
    Enter("Island");
    Press("PlayButton");
    TheMenu()->mainUI->SetActive(true);
    TheMenu()->ShowLoading("1-Door Mat", nullptr);
    EXPECT_TRUE(Shown("LoadingPanel"));
    EXPECT_EQ(Label("LoadingLevelName"), "1-Door Mat");
}

// The volume outlives the scene, so the button reads its state from it:
// muted on one visit of the map, one press on the next brings the sound back.
TEST_F(MenuTest, MuteButtonFollowsTheVolumeAcrossScenesAndShowsIt) {
    const auto lamp = [] {
        engine::GameObject* go = Object(MuteAudio::kLampName);
        engine::Image* image = go ? go->GetComponent<engine::Image>() : nullptr;
        return image ? image->color : engine::Color(0, 0, 0, 0);
    };
    Enter("Island");
    Press("PlayButton");
    Press("MenuButton");
    EXPECT_EQ(lamp(), MuteAudio::kSoundOn);
    ASSERT_TRUE(Press("MuteButton"));
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    EXPECT_EQ(lamp(), MuteAudio::kSoundOff);

    Enter("Complete");
    Enter("Island");
    Press("MenuButton");
    EXPECT_EQ(lamp(), MuteAudio::kSoundOff);
    ASSERT_TRUE(Press("MuteButton"));
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    EXPECT_EQ(lamp(), MuteAudio::kSoundOn);
    ASSERT_TRUE(Press("MuteButton"));
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    engine::AudioListener::SetVolume(1);
}

}  // namespace

TEST_F(MenuTest, TheTitleBandAndMenuPagesFitTheScreensWidth) {
    struct Case {
        int width, height;
        bool shrunk;  // the tagline is drawn smaller than authored
    } cases[] = {{1280, 720, false}, {390, 844, true}, {844, 390, false}};
    // Inside the screen, and a label's text no wider than its rectangle, so
    // it keeps to one line and clear of its neighbours.
    const auto fits = [](const char* name, int width, engine::GameObject* go = nullptr) {
        SCOPED_TRACE(name);
        if (!go) go = Object(name);
        ASSERT_NE(go, nullptr);
        auto* rect = go->GetComponent<engine::RectTransform>();
        const engine::Rect shown = rect->ScreenRect();
        EXPECT_GE(shown.xMin(), -0.5f);
        EXPECT_LE(shown.xMax(), static_cast<float>(width) + 0.5f);
        if (auto* label = go->GetComponent<engine::Text>()) {
            EXPECT_LE(label->preferredWidth() * shown.width / rect->rect().width, shown.width);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        engine::Screen::SetSize(c.width, c.height);
        Menu::seenIt = false;
        Enter("Island");
        Frame();
        for (const char* name : {"GameName", "Tagline", "PlayButton"}) fits(name, c.width);
        EXPECT_EQ(Object("Tagline")->GetComponent<engine::Text>()->fontSize < 36, c.shrunk);
        EXPECT_EQ(Object("GameName")->GetComponent<engine::Text>()->fontSize, 140);
        ASSERT_TRUE(Press("PlayButton"));
        Run(1.0);
        ASSERT_TRUE(Shown("MapOverlay"));
        // Hidden while a citizen talks; laid out all the same.
        engine::Transform* band = Object(Menu::kObjectName)->transform().Find("MapOverlay/LevelNameBand");
        ASSERT_NE(band, nullptr);
        fits("LevelNameBand", c.width, &band->gameObject());
        ASSERT_TRUE(Press("MenuButton"));
        Frame();
        for (const char* name : {"MenuPanel", "Heading", "SettingsButton", "CreditsButton", "DeleteButton"})
            fits(name, c.width);
        ASSERT_TRUE(Press("SettingsButton"));
        Frame();
        for (const char* name : {"Heading", "MusicSlider", "LanguageDown", "LanguageUp", "BackButton"}) fits(name, c.width);
        ASSERT_TRUE(Press("BackButton"));
        ASSERT_TRUE(Press("DeleteButton"));
        Frame();
        for (const char* name : {"Heading", "Warning", "YesDeleteButton"}) fits(name, c.width);
    }
    engine::Screen::SetSize(1280, 720);
}
