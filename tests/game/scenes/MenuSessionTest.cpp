// The main menu, the credits and delete played as whole sessions from the
// boot scene, through `sluice-cli session`'s own front end.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/SystemLocale.h"
#include "game/content/MainMenuBuilder.h"
#include "tests/game/headless/SessionFixture.h"

namespace {

using json = nlohmann::json;

// To the map past the title, with the menu panel open.
const std::string kToMenu = "until Island\nwait 0.1\npress PlayButton\npress MenuButton\n";
// The first puzzle solved and the map back, while its unlock runs.
const std::string kFirstPuzzle =
    "until Island\nwait 0.1\npress PlayButton\npress 1-Door Mat\nuntil 1-Door Mat\nmoves U\nuntil Island\n";

class MenuSessionTest : public SessionFixture {
protected:
    static bool HasControl(const json& show, const std::string& name) { return !Control(show, name).is_null(); }
    // The shown control's entry; null when it is not shown.
    static json Control(const json& show, const std::string& name) {
        for (const json& control : show["controls"])
            if (control["name"] == name) return control;
        return nullptr;
    }
    static json Field(const json& show, const std::string& name, const char* field) {
        const json control = Control(show, name);
        return control.is_object() && control.contains(field) ? control[field] : json();
    }
    static std::string Text(const json& show, const std::string& name) {
        for (const json& text : show["texts"])
            if (text["name"] == name) return text["text"];
        return "";
    }
    Outcome Expect(const std::string& script, size_t shows) {
        Outcome run = Session(script);
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.shows.size(), shows);
        return run;
    }
};

TEST_F(MenuSessionTest, TitleOnTheFirstIslandOfARunAndNotAfterAPuzzle) {
    const Outcome run = Expect("until Island\nwait 0.1\nshow\n" + kFirstPuzzle + "wait 0.1\nshow\n", 2);
    if (run.shows.size() != 2) return;
    EXPECT_TRUE(HasControl(run.shows[0], "PlayButton"));
    EXPECT_FALSE(HasControl(run.shows[0], "MenuButton"));
    EXPECT_EQ(run.shows[0]["focus"], "PlayButton");
    EXPECT_FALSE(HasControl(run.shows[1], "PlayButton"));
    EXPECT_TRUE(HasControl(run.shows[1], "MenuButton"));
}

TEST_F(MenuSessionTest, MenuButtonIsIgnoredWhileTheUnlockRuns) {
    const Outcome run = Expect(kFirstPuzzle + "wait 0.1\npress MenuButton\nshow\nwait 10\npress MenuButton\nshow\n", 2);
    if (run.shows.size() != 2) return;
    EXPECT_TRUE(run.shows[0]["unlocking"]);
    EXPECT_FALSE(HasControl(run.shows[0], "SettingsButton"));
    EXPECT_FALSE(run.shows[1]["unlocking"]);
    EXPECT_TRUE(HasControl(run.shows[1], "SettingsButton"));
    EXPECT_EQ(Text(run.shows[1], "LevelCount"), "1 / 50");
}

TEST_F(MenuSessionTest, TheLowestSliderPositionStoresSilence) {
    const Outcome run = Expect(kToMenu + "press SettingsButton\nslide MusicSlider -35\nslide FxSlider -20\nshow\n", 1);
    if (run.shows.empty()) return;
    EXPECT_EQ(run.shows[0]["prefs"]["VolumeMusic"], -80.0);
    // A finger lands on whole pixels.
    EXPECT_NEAR(run.shows[0]["prefs"]["VolumeFX"].get<double>(), -20.0, 0.1);
    EXPECT_EQ(Field(run.shows[0], "MusicSlider", "value"), -35.0);
}

TEST_F(MenuSessionTest, LanguageArrowsAtTheEndsOfTheListAndOutsideIt) {
    struct Case {
        const char* locale;
        const char* presses;  // script lines after the settings page opens
        const char* shown;
        bool downUsable, upUsable;
    };
    std::string toKorean;
    for (int i = 0; i < 9; ++i) toKorean += "press LanguageUp\n";
    const Case cases[] = {
        {"en_US.UTF-8", "", "English", false, true},
        {"en_US.UTF-8", toKorean.c_str(), "Korean", true, false},
        // A stored name outside the list: down cannot go anywhere, up gives English.
        {"tlh_XX", "", "Unknown", false, true},
        {"tlh_XX", "press LanguageDown\n", "Unknown", false, true},
        {"tlh_XX", "press LanguageUp\n", "English", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.shown);
        engine::SystemLocale::SetOverride(c.locale);
        std::filesystem::remove_all(data);
        const Outcome run = Expect(kToMenu + "press SettingsButton\n" + c.presses + "show\n", 1);
        if (run.shows.empty()) continue;
        const json& show = run.shows[0];
        EXPECT_EQ(Text(show, "CurrentLanguage"), c.shown);
        EXPECT_EQ(show["prefs"]["Language"], c.shown);
        EXPECT_EQ(Field(show, "LanguageDown", "interactable"), c.downUsable);
        EXPECT_EQ(Field(show, "LanguageUp", "interactable"), c.upUsable);
    }
}

TEST_F(MenuSessionTest, ALanguageChangeRelabelsTheSettingsPageAtOnce) {
    const Outcome run = Expect(kToMenu + "press SettingsButton\nshow\npress LanguageUp\nshow\n", 2);
    if (run.shows.size() != 2) return;
    EXPECT_EQ(Text(run.shows[0], "MusicSliderLabel"), "Music");
    EXPECT_EQ(Text(run.shows[1], "MusicSliderLabel"), "Musique");
    EXPECT_EQ(Text(run.shows[1], "LanguageLabel"), "Langue");
    EXPECT_EQ(Text(run.shows[1], "CurrentLanguage"), "French");
}

TEST_F(MenuSessionTest, DeleteStartsOverFromBootAndKeepsTheSaveAside) {
    const Outcome run = Expect(kFirstPuzzle + "wait 10\npress MenuButton\npress DeleteButton\nshow\n"
                                              "press YesDeleteButton\nshow\nuntil Island\nwait 0.1\nshow\n",
                               3);
    if (run.shows.size() != 3) return;
    EXPECT_TRUE(HasControl(run.shows[0], "YesDeleteButton"));
    EXPECT_EQ(run.shows[0]["focus"], "BackButton");
    EXPECT_EQ(run.shows[1]["scene"], "Intro");
    EXPECT_EQ(run.shows[1]["save"], (json{{"completed", json::array()}, {"last", ""}, {"island", "Island"}}));
    EXPECT_FALSE(std::filesystem::exists(data + "/pipe.dat"));
    EXPECT_TRUE(std::filesystem::exists(data + "/pipe.dat.deleted"));

    const json& map = run.shows[2];
    EXPECT_TRUE(HasControl(map, "PlayButton")) << "the title is due again";
    std::vector<std::string> open;
    for (const json& button : map["buttons"])
        if (button["state"] != "locked") open.push_back(button["name"]);
    EXPECT_EQ(open, std::vector<std::string>{"1-Door Mat"});
}

TEST_F(MenuSessionTest, EscapeQuitsOnTheTitleAndReturnsToItElsewhere) {
    // A game that quits ends the session: the last show never runs.
    const Outcome run = Expect(kToMenu + "press SettingsButton\nkey Escape\nshow\nkey Escape\nshow\n", 1);
    if (run.shows.size() != 1) return;
    EXPECT_TRUE(HasControl(run.shows[0], "PlayButton"));
    EXPECT_FALSE(HasControl(run.shows[0], "MusicSlider"));
    EXPECT_FALSE(run.shows[0]["quit"]);
}

// Escape leaves the panel from any page; the menu opens on its main page again.
TEST_F(MenuSessionTest, AfterEscapeOnAPageTheMenuReopensOnItsMainPage) {
    for (const auto& [page, control] : {std::pair{"DeleteButton", "YesDeleteButton"}, {"SettingsButton", "MusicSlider"}}) {
        SCOPED_TRACE(page);
        std::filesystem::remove_all(data);
        const Outcome run = Expect(kToMenu + "press " + page + "\nkey Escape\npress PlayButton\npress MenuButton\nshow\n", 1);
        if (run.shows.empty()) continue;
        EXPECT_FALSE(HasControl(run.shows[0], control));
        EXPECT_TRUE(HasControl(run.shows[0], "SettingsButton"));
        EXPECT_EQ(run.shows[0]["focus"], "SettingsButton");
    }
}

// The islands' names on the map's band and the credits' licences are words
// of the game, in the player's language; the names in them stay as they are.
TEST_F(MenuSessionTest, IslandNamesAndLicencesShowInThePlayersLanguage) {
    engine::SystemLocale::SetOverride("fr_FR.UTF-8");
    WriteSave({"7-Apogee"}, "IslandTwo");
    const Outcome run = Expect("until Island\nwait 0.1\npress PlayButton\nshow\npress IslandTwo\nuntil IslandTwo\n"
                               "wait 0.1\nshow\npress MenuButton\npress CreditsButton\nuntil Credits\nwait 18\nshow\n",
                               3);
    if (run.shows.size() != 3) return;
    EXPECT_EQ(Text(run.shows[0], "LevelName"), "DEUXIÈME ÎLE");
    EXPECT_EQ(Text(run.shows[1], "LevelName"), "ÎLE PRINCIPALE");
    std::vector<std::string> lines;
    for (const json& text : run.shows[2]["texts"])
        if (text["name"] == "Line") lines.push_back(text["text"]);
    EXPECT_EQ(lines, (std::vector<std::string>{"GLFW - licence zlib/libpng", "OpenAL Soft - GNU LGPL 2 ou ultérieure"}));
}

TEST_F(MenuSessionTest, ATouchDuringTheCreditsReturnsToTheIsland) {
    const Outcome run = Expect(kToMenu + "press CreditsButton\nuntil Credits\nwait 5\nshow\ntap 640 360\nwait 0.1\nshow\n", 2);
    if (run.shows.size() != 2) return;
    EXPECT_EQ(run.shows[0]["scene"], "Credits");
    EXPECT_EQ(Text(run.shows[0], "Heading"), "Made by");
    EXPECT_EQ(run.shows[1]["scene"], "Island");
}

TEST_F(MenuSessionTest, KeyboardAloneOpensTheSettings) {
    // Play, the welcome's three pages, the menu, the settings.
    const Outcome run =
        Expect("until Island\nwait 0.1\nkey Return\nwait 0.2\nkey Return\nkey Return\nkey Return\nkey Return\nkey Return\nshow\n", 1);
    if (run.shows.empty()) return;
    EXPECT_TRUE(HasControl(run.shows[0], "MusicSlider"));
    EXPECT_EQ(run.shows[0]["focus"], "MusicSlider");
}

TEST_F(MenuSessionTest, KeysAloneChooseALevelOnTheMapAndPlayIt) {
    // The fisher's two pages first: "next" has the keys while he talks.
    const Outcome run = Expect(kFirstPuzzle + "wait 10\nkey Return\nkey Return\nkey RightArrow\nwait 1\nkey RightArrow\nwait 1\nshow\n"
                                              "key Return\nuntil 1-Coupling\n",
                               1);
    if (run.shows.empty()) return;
    EXPECT_EQ(run.shows[0]["focus"], "1-Coupling");
    EXPECT_EQ(run.shows[0]["selected"], "1-Coupling");
    // The build draws the pictures wherever it has a virtual display.
    if (std::filesystem::exists(SLUICE_BUILT_CONTENT_DIR "/screenshots/1-Coupling.png")) {
        EXPECT_EQ(run.shows[0]["levelPicture"], "screenshots/1-Coupling");
    }
}

// Keys left on the solved button during the unlock do not take the selection
// back from the next puzzle the map moves on to.
TEST_F(MenuSessionTest, TheUnlockMovesOnToTheNextPuzzleWithTheKeysFocusOnTheSolvedOne) {
    const Outcome run = Expect(kFirstPuzzle + "wait 0.1\nkey RightArrow\nshow\nwait 5\nshow\n", 2);
    if (run.shows.size() != 2) return;
    EXPECT_TRUE(run.shows[0]["unlocking"]);
    EXPECT_EQ(run.shows[0]["focus"], "1-Door Mat");
    EXPECT_FALSE(run.shows[1]["unlocking"]);
    EXPECT_EQ(run.shows[1]["selected"], "1-Coupling");
    EXPECT_EQ(run.shows[1]["camera"]["pos"][0], -280.0);
}

// The fewest steps go to their own file beside the save when the map takes
// the solve back, also from a replay (no completion screen), and the picture
// panel shows them against the shipped par; only a better replay changes them.
TEST_F(MenuSessionTest, ThePicturePanelShowsTheBestStepsAgainstThePar) {
    // Door Mat one row deeper: "LURU" wins in four steps that never pass the
    // start again (Door Mat's own longer lines do, and count from there).
    const std::string deeper = root + "/1-door-mat.json";
    std::ofstream(deeper) << R"({"name": "1-Door Mat", "board": ["$$$$$", "$d*D$", "$*h*$", "$***$", "$***$", "$$*$$"],
                                 "exit": {"at": [2, 5], "facing": "up"}})";
    struct Case {
        const char *first, *replay;
        bool deeper;
        int bestAfterFirst, bestAfterReplay;
    };
    const Case cases[] = {{"solve", "moves LRU", false, 1, 1}, {"moves LURU", "moves UU", true, 4, 2}};
    const auto panel = [](int best) { return "best " + std::to_string(best) + " / par 1"; };
    const std::string selectDoorMat = "press 1-Door Mat\nwait 2\nshow\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        std::filesystem::remove_all(data);
        std::vector<std::string> args;
        if (c.deeper) args = {"--puzzle", deeper};
        // The unlock ends on the next puzzle, not yet solved: its par alone.
        const Outcome run = Session(std::string("until Island\nwait 0.1\npress PlayButton\npress 1-Door Mat\n"
                                                "until 1-Door Mat\n") +
                                        c.first + "\nuntil Island\nwait 10\nshow\n" + selectDoorMat +
                                        "press 1-Door Mat\nuntil 1-Door Mat\n" + c.replay + "\nuntil Island\nwait 1\n" +
                                        selectDoorMat,
                                    args);
        ASSERT_EQ(run.code, 0) << run.err;
        ASSERT_EQ(run.shows.size(), 3u);
        EXPECT_EQ(run.shows[0]["selected"], "1-Coupling");
        EXPECT_EQ(Text(run.shows[0], MainMenuBuilder::kLevelBestLabel), "par 2");
        EXPECT_EQ(run.shows[1]["selected"], "1-Door Mat");
        EXPECT_EQ(Text(run.shows[1], MainMenuBuilder::kLevelBestLabel), panel(c.bestAfterFirst));
        EXPECT_EQ(Text(run.shows[2], MainMenuBuilder::kLevelBestLabel), panel(c.bestAfterReplay));
        std::ifstream in(data + "/best.json");
        EXPECT_EQ(json::parse(in, nullptr, false), json({{"1-Door Mat", c.bestAfterReplay}}));
    }
}

}  // namespace
