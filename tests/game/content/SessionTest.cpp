#include <algorithm>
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
#include "game/content/BoardBuilder.h"
#include "game/content/PuzzleRun.h"
#include "game/content/SessionState.h"
#include "tests/game/content/SessionFixture.h"

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

class SessionTest : public SessionFixture {};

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
    ASSERT_EQ(BoardBuilder::RegisterPuzzleScene(file, &scene), "");
    engine::World::Current().LoadSceneNow(scene);
    std::vector<PuzzleRun::Move> moves;
    ASSERT_EQ(PuzzleRun::ParseMoves(steps, &moves), "");
    PuzzleRun run;
    run.Attach(BoardBuilder::PuzzleOfScene(scene));
    run.Settle();
    for (const PuzzleRun::Move& move : moves) run.Play(move);
    SessionState state;
    const json read = json::parse(state.Read().dump());
    EXPECT_EQ(read["scene"], scene);
    EXPECT_EQ(read["puzzle"], json::parse(played.text));
    EXPECT_EQ(BoardBuilder::PuzzleOfScene("Island"), nullptr);
}

}  // namespace
