#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "apps/sluice-cli/SessionCommand.h"
#include "engine/core/Log.h"
#include "engine/platform/SystemLocale.h"
#include "engine/scene/World.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/registry/PuzzleScenes.h"
#include "game/play/PuzzleRun.h"
#include "game/headless/SessionRunner.h"
#include "game/headless/SessionState.h"
#include "tests/game/headless/SessionFixture.h"

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

class SessionTest : public SessionFixture {
protected:
    // A puzzle file of the test's own, in the scratch folder.
    std::string WritePuzzle(const std::string& name, const std::string& text) {
        const std::string path = root + "/" + name;
        std::ofstream(path) << text;
        return path;
    }

    static json Island(const std::string& name) {
        std::ifstream in(std::string(SLUICE_CONTENT_DIR) + "/islands/" + name + ".json");
        return json::parse(in);
    }
    // The puzzles' buttons of a map: every child after the one to the other island.
    static std::vector<std::string> PuzzlesOf(const std::string& island) {
        std::vector<std::string> out;
        const json buttons = Island(island)["buttons"];
        for (std::size_t i = 1; i < buttons.size(); ++i) out.push_back(buttons[i]["name"]);
        return out;
    }

    static const json& Button(const json& show, const std::string& name) {
        for (const json& button : show["buttons"])
            if (button["name"] == name) return button;
        static const json none;
        ADD_FAILURE() << "no button " << name;
        return none;
    }
    // Buttons by state, in child order.
    static std::vector<std::string> InState(const json& show, const std::string& state) {
        std::vector<std::string> out;
        for (const json& button : show["buttons"])
            if (button["state"] == state) out.push_back(button["name"]);
        return out;
    }
    static std::string Text(const json& show, const std::string& label) {
        for (const json& text : show["texts"])
            if (text["name"] == label) return text["text"];
        return "(not shown)";
    }

};

// A new game shows both logos, then the map; nothing is written until boot.
TEST_F(SessionTest, BootShowsTheLogosThenTheMapAfterTwoAndAHalfSeconds) {
    const Outcome run = Session(
        "show\n"
        "wait 1   # the first logo\n"
        "show\n"
        "wait 1.4\n"
        "show\n"
        "until Island\n"
        "show\n");
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_EQ(run.shows.size(), 4u);
    const json& before = run.shows[0];
    EXPECT_EQ(before["scene"], "Intro");
    EXPECT_EQ(before["time"], 0.0);
    EXPECT_EQ(before["save"], (json{{"completed", json::array()}, {"last", nullptr}, {"island", "Island"}}));
    EXPECT_EQ(before["prefs"], json::object());
    EXPECT_FALSE(before.contains("puzzle"));

    EXPECT_EQ(Names(run.shows[1]["texts"]), std::vector<std::string>{"TolvaneLogo"});
    EXPECT_EQ(run.shows[1]["prefs"], (json{{"Language", "English"}, {"VolumeMusic", -7.0}}));
    EXPECT_EQ(run.shows[1]["log"], (json{"[TextManager] loading default language.", "Login success: True"}));
    EXPECT_EQ(run.shows[2]["scene"], "Intro");
    EXPECT_EQ(run.shows[2]["texts"][0]["text"], "Sluice");
    // The log reports each line once.
    EXPECT_EQ(run.shows[2]["log"], json::array());

    EXPECT_EQ(run.shows[3]["scene"], "Island");
    EXPECT_GE(run.shows[3]["time"].get<double>(), 2.5);
    EXPECT_LT(run.shows[3]["time"].get<double>(), 2.6);
    EXPECT_TRUE(fs::exists(data + "/preferences.json"));
}

// A malformed line stops the run before anything runs: exit 2 naming the
// line, and the data folder is not even made.
TEST_F(SessionTest, AMalformedLineIsRefusedBeforeAnythingRuns) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"jump 3", "unknown command \"jump\""},
        {"wait", "wait takes seconds"},
        {"wait -1", "wait takes seconds"},
        {"wait 1e9", "wait takes seconds"},
        {"wait nan", "wait takes seconds"},
        {"wait 1 2", "wait takes seconds"},
        {"until Nowhere", "no scene is named \"Nowhere\""},
        {"until Island 0", "until takes seconds above 0"},
        {"until", "until takes a scene name"},
        {"press", "press takes the name"},
        {"tap 10", "tap takes X Y"},
        {"tap 10 -1", "tap takes X Y"},
        {"tap 1281 10", "tap takes X Y"},
        {"drag 0 0 10 10 0", "drag takes X1 Y1 X2 Y2 N"},
        {"drag 0 0 10 10", "drag takes X1 Y1 X2 Y2 N"},
        {"pinch 640 360 0 100 5", "pinch takes X Y FROM TO N"},
        {"pinch 100 360 100 400 5", "pinch takes X Y FROM TO N"},
        {"key Esc", "no key is named \"Esc\""},
        {"key", "key takes a key name"},
        {"hold Escape", "hold takes a key name and seconds"},
        {"hold Escape 0", "hold takes seconds above 0"},
        {"slide VolumeMusic", "slide takes a slider name and a value"},
        {"moves UxD", "--moves: bad step 'x' at position 2"},
        {"moves U D", "moves takes one list of steps"},
        {"solve now", "solve takes nothing more"},
        {"show all", "show takes nothing more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Outcome run = Session(std::string("# a good start\nwait 3\n\n") + c.line + "\nshow\n");
        EXPECT_EQ(run.code, 2);
        EXPECT_TRUE(run.shows.empty());
        EXPECT_NE(run.err.find(std::string("line 4: ") + c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.line), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(data));
    }
}

// Scripts may use CRLF line ends, trailing comments and scene names with spaces.
TEST_F(SessionTest, NamesKeepTheirSpacesAndCommentsAndLineEndsAreDropped) {
    const Outcome run = Session("until 1-Door Mat 0.5 # not from the boot scene\r\n");
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("line 1: \"1-Door Mat\" was not the active scene within 0.5 s (the scene is \"Intro\")"),
              std::string::npos)
        << run.err;
}

// A command that cannot be carried out stops the run with exit 1 and says
// why; what ran before it stays done.
TEST_F(SessionTest, ACommandThatCannotRunStopsWithExitOne) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"press Nothing Here", "line 3: no active object is named \"Nothing Here\""},
        {"moves UDD", "line 3: moves: not in a puzzle (the scene is \"Intro\")"},
        {"solve", "line 3: solve: not in a puzzle (the scene is \"Intro\")"},
        {"slide Nothing 0.5", "line 3: no active slider is named \"Nothing\""},
        {"until Island 1", "line 3: \"Island\" was not the active scene within 1 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Outcome run = Session(std::string("show\nwait 0.5\n") + c.line + "\nshow\n");
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.shows.size(), 1u);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(fs::exists(data + "/preferences.json"));
    }
}

// The data folder must be a folder whose parent exists; the user's files
// in it are kept.
TEST_F(SessionTest, TheDataFolderIsCheckedAndItsOtherFilesKept) {
    const std::string file = root + "/notes.txt";
    { std::ofstream(file) << "mine"; }
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--data", root + "/missing/data"}, "does not exist"},
        {{"--data", file}, "is not a folder"},
        {{"--data"}, "--data needs a path"},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--seed", "4294967296"}, "--seed needs a whole number"},
        {{"--script", root + "/none.txt"}, "--script: cannot read"},
        {{"--solutions", file}, "--solutions:"},
        {{"--fast"}, "unknown option --fast"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome run = Session("show\n", c.args);
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_FALSE(fs::exists(root + "/missing"));

    const Outcome kept = Session("wait 0.1\n", {"--data", root});
    EXPECT_EQ(kept.code, 0) << kept.err;
    EXPECT_TRUE(fs::exists(root + "/preferences.json"));
    EXPECT_TRUE(fs::exists(file));

    // Without --data the run keeps to a folder of its own: the player's
    // folders see nothing.
    const std::string player = root + "/player";
    engine::Paths::SetConfigFolder(player);
    engine::Paths::SetDataFolder(player);
    std::istringstream in("wait 0.1\nshow\n");
    std::ostringstream out, err;
    EXPECT_EQ(SessionCommand({}, in, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("\"Language\":\"English\""), std::string::npos);
    EXPECT_FALSE(fs::exists(player));
    EXPECT_EQ(engine::Paths::ConfigFolder(), player);
    engine::Paths::SetConfigFolder("");
    engine::Paths::SetDataFolder("");
}

// A puzzle running inside the game reads back as the object `play` prints
// for the same steps.
TEST_F(SessionTest, APuzzleInTheGameReadsAsPlayPrintsIt) {
    const std::string file = SLUICE_CONTENT_DIR "/levels/1-last-one-out.json";
    const std::string steps = "LUULT2,4;";
    const PuzzleRun::Outcome played = PuzzleRun::Play(file, steps, {});
    ASSERT_EQ(played.exitCode, 0) << played.text;

    engine::World::Reset();
    std::string scene;
    ASSERT_EQ(PuzzleScenes::Register(file, &scene), "");
    engine::World::Current().LoadSceneNow(scene);
    std::vector<PuzzleRun::Move> moves;
    ASSERT_EQ(PuzzleRun::ParseMoves(steps, &moves), "");
    PuzzleRun run;
    run.Attach(PuzzleScenes::PuzzleOf(scene));
    run.Settle();
    for (const PuzzleRun::Move& move : moves) run.Play(move);
    SessionState state;
    const json read = json::parse(state.Read().dump());
    EXPECT_EQ(read["scene"], scene);
    EXPECT_EQ(read["puzzle"], json::parse(played.text));
    EXPECT_EQ(PuzzleScenes::PuzzleOf("Island"), nullptr);
}

// A hint answers before the next frame however long its worker takes, so a
// script's show reads the same plan on any machine.
TEST_F(SessionTest, AHintAskedInAScriptIsShownInTheNextFrame) {
    const Outcome run = Session(
        "until Island\n"
        "wait 0.1\n"
        "press PlayButton\n"
        "press 1-Door Mat\n"
        "until 1-Door Mat 5\n"
        "wait 2\n"
        "key H\n"
        "show\n");
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_EQ(run.shows.size(), 1u);
    const nlohmann::json& hint = run.shows[0]["hint"];
    EXPECT_EQ(hint["thinking"], false);
    EXPECT_EQ(hint["plan"], "walk");
}

// The first loop of a new game: the map with only the always-open buttons,
// the first puzzle preselected and centred; a press loads it, the solve
// counts up on the completion screen, and back on the map the solve is
// saved and exactly the buttons it opens unlock, one tone a step higher
// each, before the next unsolved button is selected.
TEST_F(SessionTest, ANewGameSolvesItsFirstPuzzleAndOpensTheNextButtons) {
    const Outcome run = Session(
        "until Island\n"
        "wait 0.1\n"
        "press PlayButton   # past the title\n"
        "show\n"
        "press 1-Door Mat   # preselected: one press loads it\n"
        "until 1-Door Mat 5\n"
        "show\n"
        "solve\n"
        "show\n"
        "wait 2.2\n"
        "show\n"
        "wait 0.5\n"
        "show\n"
        "until Island 10\n"
        "wait 0.5\n"
        "press 1-Door Mat   # ignored while buttons unlock\n"
        "show\n"
        "wait 5\n"
        "show\n");
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_EQ(run.shows.size(), 7u);

    const json buttons = Island("Island")["buttons"];
    std::vector<std::string> alwaysOpen, openedByTheFirst;
    for (const json& b : buttons) {
        if (b["unlockLevels"].empty()) alwaysOpen.push_back(b["name"]);
        for (const json& rule : b["unlockLevels"])
            if (rule == "1-Door Mat") openedByTheFirst.push_back(b["name"]);
    }
    ASSERT_FALSE(openedByTheFirst.empty());

    const json& map = run.shows[0];
    EXPECT_GE(map["time"].get<double>(), 2.5);
    ASSERT_EQ(map["buttons"].size(), buttons.size());
    EXPECT_EQ(InState(map, "unlocked"), alwaysOpen);
    EXPECT_EQ(InState(map, "completed"), std::vector<std::string>{});
    EXPECT_EQ(map["selected"], "1-Door Mat");
    EXPECT_EQ(Button(map, "1-Door Mat")["interactable"], true);
    EXPECT_EQ(Button(map, "1-Coupling")["interactable"], false);
    const json& first = Button(map, "1-Door Mat")["pos"];
    EXPECT_EQ(map["camera"]["pos"][0], first[0]);
    EXPECT_EQ(map["camera"]["pos"][1], first[1]);
    // A new game's welcome talks where the chosen level's name shows otherwise.
    EXPECT_EQ(Text(map, "LevelName"), "(not shown)");
    EXPECT_NE(Text(map, "TalkText"), "(not shown)");

    EXPECT_EQ(run.shows[1]["scene"], "1-Door Mat");
    EXPECT_EQ(run.shows[1]["puzzle"]["won"], false);
    EXPECT_EQ(run.shows[1]["buttons"], json::array());

    const json& solved = run.shows[2];
    EXPECT_EQ(solved["scene"], "Complete");
    EXPECT_EQ(solved["newlyUnlocked"], "1-Door Mat");
    EXPECT_EQ(Text(solved, "LevelText"), "DOOR MAT");
    EXPECT_EQ(Text(solved, "LevelCount"), " ");
    EXPECT_EQ(Text(run.shows[3], "LevelCount"), "0 / 50");
    EXPECT_EQ(Text(run.shows[4], "LevelCount"), "1 / 50");
    EXPECT_EQ(run.shows[4]["save"]["completed"], json::array());

    const json& unlocking = run.shows[5];
    EXPECT_EQ(unlocking["scene"], "Island");
    EXPECT_TRUE(unlocking["unlocking"]);
    EXPECT_EQ(unlocking["save"]["completed"], json{"1-Door Mat"});
    EXPECT_EQ(InState(unlocking, "completed"), std::vector<std::string>{});

    const json& after = run.shows[6];
    EXPECT_EQ(after["scene"], "Island");  // the ignored press loaded nothing
    EXPECT_FALSE(after["unlocking"]);
    EXPECT_EQ(InState(after, "completed"), std::vector<std::string>{"1-Door Mat"});
    std::vector<std::string> open = alwaysOpen;
    std::erase(open, "1-Door Mat");
    open.insert(open.end(), openedByTheFirst.begin(), openedByTheFirst.end());
    EXPECT_EQ(InState(after, "unlocked"), open);
    std::vector<std::string> tones;
    for (const json& line : unlocking["log"]) tones.push_back(line);
    for (const json& line : after["log"]) tones.push_back(line);
    std::erase_if(tones, [](const std::string& line) { return line.rfind("Unlocked ", 0) != 0; });
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < openedByTheFirst.size(); ++i) {
        char pitch[8];
        std::snprintf(pitch, sizeof pitch, "%.2f", 0.35 + 0.05 * static_cast<double>(i));
        expected.push_back("Unlocked \"" + openedByTheFirst[i] + "\" (tone pitch " + pitch + ")");
    }
    EXPECT_EQ(tones, expected);
    EXPECT_EQ(after["selected"], openedByTheFirst.front());
    EXPECT_EQ(after["save"]["completed"], json{"1-Door Mat"});

    // The solve was written: the next run boots with it.
    const Outcome next = Session("wait 0.1\nshow\n");
    ASSERT_EQ(next.code, 0) << next.err;
    EXPECT_EQ(next.shows[0]["save"]["completed"], json{"1-Door Mat"});
}

// A puzzle solved before skips the completion screen; its arrow keys work
// through the same input as a player's.
TEST_F(SessionTest, AReplayGoesStraightBackToTheMap) {
    WriteSave({"1-Door Mat"}, "1-Door Mat");
    const Outcome run = Session(
        "until Island\n"
        "wait 0.1\n"
        "press PlayButton   # past the title\n"
        "press 1-Door Mat\n"
        "until 1-Door Mat 5\n"
        "wait 3             # the walk in\n"
        "key Up             # the push that solves it\n"
        "wait 1\n"
        "show\n"
        "until Complete 10\n"
        "show\n"
        "wait 0.1\n"
        "show\n");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.shows[0]["puzzle"]["endsWet"], 1);
    EXPECT_EQ(run.shows[1]["scene"], "Complete");
    const json& back = run.shows[2];
    EXPECT_EQ(back["scene"], "Island");
    EXPECT_EQ(Text(back, "LevelCount"), "(not shown)");
    EXPECT_EQ(back["save"]["completed"], json{"1-Door Mat"});
    EXPECT_EQ(InState(back, "completed"), std::vector<std::string>{"1-Door Mat"});
}

// The in-level menu's way back and a held escape each return to the map once.
TEST_F(SessionTest, TheInLevelMenuAndAHeldEscapeLeadBackToTheMap) {
    const Outcome run = Session(
        "until Island\n"
        "wait 0.1\n"
        "press PlayButton   # past the title\n"
        "press 1-Door Mat\n"
        "until 1-Door Mat 5\n"
        "wait 3\n"
        "press InLevelMenuButton\n"
        "wait 0.5\n"
        "show\n"
        "press BackToMapButton\n"
        "until Island 10\n"
        "press 1-Door Mat\n"
        "until 1-Door Mat 5\n"
        "wait 3\n"
        "hold Escape 3\n"
        "show\n");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(Text(run.shows[0], "LevelNameText"), "DOOR MAT");
    EXPECT_EQ(run.shows[1]["scene"], "Island");
    EXPECT_EQ(run.shows[1]["save"]["completed"], json::array());
}

// From 49 solved on, every button of the map is open.
TEST_F(SessionTest, FortyNineSolvedOpenEveryButton) {
    std::vector<std::string> puzzles = PuzzlesOf("Island");
    std::erase(puzzles, "7-Apogee");
    ASSERT_EQ(puzzles.size(), 49u);
    for (const std::size_t solved : {std::size_t{48}, std::size_t{49}}) {
        SCOPED_TRACE(solved);
        WriteSave({puzzles.begin(), puzzles.begin() + static_cast<std::ptrdiff_t>(solved)});
        const Outcome run = Session("until Island\nshow\n");
        ASSERT_EQ(run.code, 0) << run.err;
        const std::vector<std::string> locked = InState(run.shows[0], "locked");
        if (solved == 49) {
            EXPECT_EQ(locked, std::vector<std::string>{});
            EXPECT_EQ(InState(run.shows[0], "completed").size(), 49u);
        } else {
            EXPECT_FALSE(locked.empty());
        }
    }
}

// Escape on the completion screen goes on to the map at once.
TEST_F(SessionTest, EscapeOnTheCompletionScreenGoesOnAtOnce) {
    const Outcome run = Session(
        "until Island\n"
        "wait 0.1\n"
        "press PlayButton   # past the title\n"
        "press 1-Door Mat\n"
        "until 1-Door Mat 5\n"
        "solve\n"
        "show\n"
        "key Escape\n"
        "show\n");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.shows[0]["scene"], "Complete");
    EXPECT_EQ(run.shows[1]["scene"], "Island");
    EXPECT_LE(run.shows[1]["time"].get<double>() - run.shows[0]["time"].get<double>(), 2.5 / 60);
}

// The last puzzle of the main island leads to "Ending"; the last solve of
// the whole game is saved and leads to "EndingTwo". Both go on to the map.
TEST_F(SessionTest, TheLastPuzzlesLeadToTheEndings) {
    // Door Mat's board, standing in for puzzles not shipped yet.
    const std::string apogee = WritePuzzle("7-apogee.json", R"({
        "name": "7-Apogee",
        "board": ["$$$$$", "$d*D$", "$*h*$", "$***$", "$$*$$"],
        "exit": { "at": [2, 4], "facing": "up" }, "solution": "U", "par": 1 })");

    std::vector<std::string> puzzles = PuzzlesOf("Island");
    std::erase(puzzles, "7-Apogee");
    // Last played beside it, so the map opens with it in view.
    std::string nearest;
    float best = 1e9f;
    const json buttons = Island("Island")["buttons"];
    const json apogeeAt = buttons[1]["at"];
    for (std::size_t i = 2; i < buttons.size(); ++i) {
        const float dx = buttons[i]["at"][0].get<float>() - apogeeAt[0].get<float>();
        const float dy = buttons[i]["at"][1].get<float>() - apogeeAt[1].get<float>();
        if (dx * dx + dy * dy < best) best = dx * dx + dy * dy, nearest = buttons[i]["name"];
    }
    WriteSave(puzzles, nearest);
    const Outcome ending = Session(
        "until Island\n"
        "wait 0.1\n"
        "press PlayButton   # past the title\n"
        "press 7-Apogee\n"
        "wait 1\n"
        "press 7-Apogee\n"
        "until 7-Apogee 5\n"
        "solve\n"
        "until Ending 10\n"
        "show\n"
        "wait 4.5   # the keeper turns, then talks\n"
        "press NextButton\n"
        "press NextButton\n"
        "press NextButton\n"
        "until Credits 5\n"
        "tap 640 360\n"
        "until Island 5\n"
        "show\n",
        {"--puzzle", apogee});
    ASSERT_EQ(ending.code, 0) << ending.err;
    EXPECT_EQ(ending.shows[0]["scene"], "Ending");
    EXPECT_EQ(ending.shows[1]["scene"], "Island");

    std::vector<std::string> all = PuzzlesOf("Island");
    for (const std::string& name : PuzzlesOf("IslandTwo")) all.push_back(name);
    ASSERT_EQ(all.size(), 66u);
    std::erase(all, "1-Door Mat");
    WriteSave(all, "1-Coupling");
    const Outcome last = Session(
        "until Island\n"
        "wait 0.1\n"
        "press PlayButton   # past the title\n"
        "press 1-Door Mat\n"
        "wait 1\n"
        "press 1-Door Mat\n"
        "until 1-Door Mat 5\n"
        "solve\n"
        "until EndingTwo 10\n"
        "show\n"
        "until Island 30\n");
    ASSERT_EQ(last.code, 0) << last.err;
    const json& saved = last.shows[0]["save"]["completed"];
    EXPECT_EQ(saved.size(), 66u);
    EXPECT_EQ(saved.back(), "1-Door Mat");
    const Outcome next = Session("wait 0.1\nshow\n");
    EXPECT_EQ(next.shows[0]["save"]["completed"], saved);
}

// Leaving the first ending with the back key opens the map on its title.
// The solve is saved at once, but the unlock waits behind the title: the
// player sees it, and its move on to the second island's button shows no
// overlay through the title.
TEST_F(SessionTest, TheUnlockAfterTheFirstEndingWaitsUntilTheTitleIsGone) {
    WriteSave({"6-Solenoid"}, "7-Apogee");
    const Outcome run = Session(
        "until Island\nwait 0.1\npress PlayButton\npress 7-Apogee\nuntil 7-Apogee 5\nsolve\nuntil Ending 10\n"
        "wait 0.5\nhold Escape 0.2\nuntil Island 5\nwait 3\nshow\npress PlayButton\nwait 0.2\nshow\nwait 3\nshow\n");
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_EQ(run.shows.size(), 3u);
    const json& title = run.shows[0];
    EXPECT_EQ(Text(title, "GameName"), "Sluice");
    EXPECT_EQ(title["save"]["completed"], (json{"6-Solenoid", "7-Apogee"}));
    EXPECT_EQ(Button(title, "7-Apogee")["state"], "unlocked");
    EXPECT_EQ(Button(title, "IslandTwo")["state"], "locked");
    EXPECT_EQ(title["selected"], nullptr);
    EXPECT_EQ(Text(title, "LevelName"), "(not shown)");
    EXPECT_TRUE(title["unlocking"]);

    EXPECT_TRUE(run.shows[1]["unlocking"]) << "it plays once the title is gone";
    const json& after = run.shows[2];
    EXPECT_FALSE(after["unlocking"]);
    EXPECT_EQ(Button(after, "7-Apogee")["state"], "completed");
    EXPECT_EQ(Button(after, "IslandTwo")["state"], "unlocked");
    EXPECT_EQ(after["selected"], "IslandTwo");
    EXPECT_EQ(Text(after, "LevelName"), "SECOND ISLAND");
}

// The 49th solve brings the last talk on whichever map it is made, and on
// the first island the child knows whether the summit is done.
TEST_F(SessionTest, TheFortyNinthSolveBringsTheLastTalkOnEitherIsland) {
    std::vector<std::string> island = PuzzlesOf("Island");
    std::erase(island, "7-Apogee");
    std::erase(island, "1-Door Mat");
    ASSERT_EQ(island.size(), 48u);
    const std::string onTheMain = "until Island\nwait 0.1\npress PlayButton\npress 1-Door Mat\nuntil 1-Door Mat 5\n"
                                  "solve\nuntil Island 20\nwait 5\nshow\n";
    const std::string onTheSecond =
        "until Island\nwait 0.1\npress PlayButton\npress IslandTwo\nuntil IslandTwo 5\npress 8-Elbow Room\nwait 1\n"
        "press 8-Elbow Room\nuntil 8-Elbow Room 5\nsolve\nuntil IslandTwo 20\nwait 5\nshow\n";
    const struct {
        const char* name;
        bool summitSolved, onTheSecondIsland;
        const char* talk;
    } cases[] = {
        {"the summit left", false, false, "Every puzzle is open now! Only the one on the summit is left."},
        {"the summit done", true, false, "Every puzzle is open now! You have even been up to the summit."},
        {"on the second island", true, true, "Every puzzle is open now, on both islands!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data);
        std::vector<std::string> solved = island;
        if (c.summitSolved) solved.back() = "7-Apogee";
        WriteSave(solved, c.onTheSecondIsland ? "IslandTwo" : "1-Door Mat");
        const Outcome run = Session(c.onTheSecondIsland ? onTheSecond : onTheMain);
        ASSERT_EQ(run.code, 0) << run.err;
        ASSERT_EQ(run.shows.size(), 1u);
        EXPECT_EQ(run.shows[0]["save"]["completed"].size(), 49u);
        std::string talk = Text(run.shows[0], "TalkText");
        std::replace(talk.begin(), talk.end(), '\n', ' ');
        EXPECT_EQ(talk, c.talk);
    }
}

// The solve before the second ending is saved on the completion screen, not
// on the map, and its steps go with it: the player may quit during the ending.
TEST_F(SessionTest, TheSolveBeforeTheSecondEndingKeepsItsBestSteps) {
    std::vector<std::string> all = PuzzlesOf("Island");
    for (const std::string& name : PuzzlesOf("IslandTwo")) all.push_back(name);
    std::erase(all, "1-Door Mat");
    WriteSave(all, "1-Coupling");
    const Outcome run = Session(
        "until Island\nwait 0.1\npress PlayButton\npress 1-Door Mat\nwait 1\npress 1-Door Mat\n"
        "until 1-Door Mat 5\nsolve\nuntil EndingTwo 10\n");
    ASSERT_EQ(run.code, 0) << run.err;
    std::ifstream in(data + "/best.json");
    EXPECT_EQ(json::parse(in, nullptr, false), json({{"1-Door Mat", 1}}));
}

// Finishing an area reports its achievement once the map is back: the run
// lists it and the local game-services record keeps it.
TEST_F(SessionTest, AnAreaFinishedOnTheMapIsReportedAsAnAchievement) {
    std::vector<std::string> area = Island("Island")["areas"]["area1"];
    ASSERT_EQ(area.front(), "1-Door Mat");
    WriteSave({area.begin() + 1, area.end()}, "1-Coupling");
    const Outcome run = Session(
        "until Island\n"
        "wait 0.1\n"
        "press PlayButton   # past the title\n"
        "show\n"
        "press 1-Door Mat\n"
        "wait 1\n"
        "press 1-Door Mat\n"
        "until 1-Door Mat 5\n"
        "solve\n"
        "key Escape\n"
        "until Island 10\n"
        "wait 5\n"
        "show\n");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.shows[0]["achievements"], json::array());
    const json& after = run.shows[1];
    EXPECT_EQ(after["achievements"], json{0});
    EXPECT_NE(std::find(after["log"].begin(), after["log"].end(), "unlocked achievement #0"), after["log"].end());
    std::ifstream record(data + "/achievements.json");
    EXPECT_TRUE(record.good());
}

// Fingers on the map: a long drag pans the camera and drops the
// selection, two fingers closing widen the view.
TEST_F(SessionTest, TouchesReachTheMapThroughTheInputFeed) {
    const Outcome run = Session(
        "until Island\n"
        "wait 1\n"
        "press PlayButton   # past the title\n"
        "show\n"
        "drag 900 600 800 600 10\n"
        "show\n"
        "pinch 640 360 400 200 10\n"
        "show\n");
    ASSERT_EQ(run.code, 0) << run.err;
    const json& before = run.shows[0];
    const json& dragged = run.shows[1];
    EXPECT_NE(dragged["camera"]["pos"][0], before["camera"]["pos"][0]);
    EXPECT_EQ(dragged["selected"], nullptr);
    EXPECT_GT(run.shows[2]["camera"]["fov"].get<double>(), dragged["camera"]["fov"].get<double>());
}

// The same script and seed give the same run, frame for frame.
TEST_F(SessionTest, ARunIsTheSameEachTime) {
    const std::string script =
        "until Island\n"
        "wait 0.1\n"
        "press PlayButton   # past the title\n"
        "press 1-Door Mat\n"
        "until 1-Door Mat 5\n"
        "moves LR\n"
        "show\n"
        "moves U\n"
        "wait 2.2\n"
        "show\n";
    const Outcome first = Session(script, {"--seed", "7", "--data", root + "/first"});
    const Outcome second = Session(script, {"--seed", "7", "--data", root + "/second"});
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_EQ(first.shows.size(), 2u);
    EXPECT_EQ(first.shows, second.shows);
    EXPECT_EQ(first.shows[0]["puzzle"]["undoIndex"], 2);
    EXPECT_EQ(Text(first.shows[1], "LevelCount"), "0 / 50");
}

// A slider is taken at its handle and carried to the value, as a finger
// would: its listeners hear the values on the way.
TEST_F(SessionTest, ASliderIsDraggedToItsValue) {
    engine::Paths::SetConfigFolder(data);
    engine::Paths::SetDataFolder(data);
    SessionRunner::Options options;
    options.contentDir = SLUICE_CONTENT_DIR;
    SessionRunner runner(options);
    runner.Boot();
    engine::World& world = engine::World::Current();
    engine::GameObject* canvas = world.CreateGameObject("TestCanvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* track = world.CreateGameObject("Volume", &canvas->transform());
    auto* rect = track->AddComponent<engine::RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
    rect->anchoredPosition = {200, 100};
    rect->sizeDelta = {350, 20};
    track->AddComponent<engine::Image>();
    auto* slider = track->AddComponent<engine::Slider>();
    slider->minValue = -35;
    slider->maxValue = 0;
    slider->SetValueWithoutNotify(-7);
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&heard](float v) { heard.push_back(v); });
    world.CreateGameObject("EventSystem")->AddComponent<engine::EventSystem>();

    std::vector<SessionRunner::Command> commands;
    const auto exists = [&runner](const std::string& name) { return runner.SceneExists(name); };
    ASSERT_EQ(SessionRunner::Parse("slide Volume -28\nslide Volume 1\n", exists, &commands), "");
    std::ostringstream out;
    EXPECT_EQ(runner.Run(commands[0], out), "");
    EXPECT_NEAR(slider->value(), -28.0f, 0.01f);
    EXPECT_GT(heard.size(), 2u);
    EXPECT_EQ(runner.Run(commands[1], out), "line 2: \"Volume\" goes from -35 to 0");
    engine::World::Reset();
    engine::Paths::SetConfigFolder("");
    engine::Paths::SetDataFolder("");
}

}  // namespace
