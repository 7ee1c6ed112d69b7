#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/storage/FileIO.h"
#include "game/content/LevelFile.h"
#include "game/play/BoardText.h"
#include "game/play/PuzzleRun.h"

using json = nlohmann::json;

namespace {

const std::string kLevels = SLUICE_CONTENT_DIR "/levels/";
// Fixed move lists are replayed on this copy: the shipped puzzle may change shape.
const std::string kPotholes = SLUICE_FIXTURES_DIR "/levels/potholes.json";

class PuzzleRunTest : public ::testing::Test {
protected:
    void SetUp() override { engine::World::Reset(); }
    void TearDown() override { engine::World::Reset(); }

    static json Play(const std::string& file, const std::string& moves, PuzzleRun::Options options = {}) {
        return PlayAt(kLevels + file, moves, options);
    }

    static json PlayAt(const std::string& path, const std::string& moves, PuzzleRun::Options options = {}) {
        const auto outcome = PuzzleRun::Play(path, moves, options);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.text;
        return json::parse(outcome.text, nullptr, false);
    }

    static std::string Write(const std::string& name, const std::string& text) {
        const std::string path = std::string(SLUICE_TEST_TMP_DIR) + "/" + name;
        EXPECT_TRUE(engine::FileIO::WriteFileAtomic(path, text));
        return path;
    }
};

// Each shipped puzzle: it is not solved after the walk-in, and its own
// solution solves it and walks out through the exit.
TEST_F(PuzzleRunTest, ShippedPuzzlesAreSolvedByTheirOwnSolutions) {
    const json index = json::parse(*engine::FileIO::ReadFile(kLevels + "index.json"));
    for (const auto& entry : index["puzzles"]) {
        const std::string file = entry.get<std::string>();
        SCOPED_TRACE(file);
        const LevelFile::Result level = LevelFile::Load(kLevels + file);
        ASSERT_TRUE(level.ok()) << level.error;
        ASSERT_TRUE(level.data->solution.has_value());
        const json start = Play(file, "");
        EXPECT_LT(start["endsWet"], start["endCount"]);
        EXPECT_FALSE(start["exitOpen"]);
        EXPECT_FALSE(start["won"]);
        EXPECT_TRUE(start["player"]["canMove"]);

        const json end = Play(file, *level.data->solution);
        EXPECT_GT(end["endCount"], 0);
        EXPECT_EQ(end["endsWet"], end["endCount"]);
        EXPECT_TRUE(end["won"]);
        EXPECT_EQ(end["loadRequested"], "Complete");
        EXPECT_FALSE(end["timedOut"]);
        EXPECT_EQ(end["scene"], start["scene"]);
    }
}

// What each teaching puzzle turns on, seen half way through its solution.
TEST_F(PuzzleRunTest, TeachingPuzzlesTurnOnTheirLesson) {
    struct Case {
        const char* file;
        const char* moves;
        int piece;
        const char* cells;
    };
    const Case cases[] = {
        // Pushed into the hole, the stack's lower pipe fills it ...
        {"3-stepping-stone.json", "U", 1, "[[3, 1, 1]]"},
        // ... and the pipe resting on it lands level with the floor.
        {"3-stepping-stone.json", "U", 3, "[[3, 1, 0]]"},
        // Straight up drops the only straight pipe into the hole ...
        {"3-second-thoughts.json", "U", 1, "[[2, 2, 1]]"},
        // ... and one undo brings it back.
        {"3-second-thoughts.json", "Uz", 1, "[[2, 3, 0]]"},
        // The partner over the wall moves with the pipe it is joined to.
        {"6-lodestone.json", "UL", 1, "[[3, 3, 0]]"},
        // The standing pipe lies down across two cells ahead of the push.
        {"2-tip-over.json", "UL", 0, "[[3, 2, 0], [2, 2, 0]]"},
        // Pushed at the end pipe it cannot tip, and stays standing.
        {"2-tip-over.json", "LU", 0, "[[4, 2, 0], [4, 2, -1]]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.moves);
        const json state = Play(c.file, c.moves);
        EXPECT_EQ(state["pieces"][c.piece]["cells"], json::parse(c.cells));
        EXPECT_EQ(state["endsWet"], 0);
        EXPECT_FALSE(state["timedOut"]);
    }
}

// In "Last One Out" the lower piece pushed in first closes one gap, so the
// only way up is through the other, straight into the upper piece, which then
// lies against the top wall where nothing can push it back down.
TEST_F(PuzzleRunTest, OrderMattersInLastOneOut) {
    const json wrong = Play("1-last-one-out.json", "LLUU" "RUU");
    EXPECT_EQ(wrong["pieces"][0]["name"], "piece-3-2");
    EXPECT_EQ(wrong["pieces"][0]["cell"], json::parse("[3, 1, 0]"));
    EXPECT_EQ(wrong["pieces"][1]["cell"], json::parse("[2, 3, 0]"));
    EXPECT_EQ(wrong["player"]["cell"], json::parse("[3, 2, 0]"));
    EXPECT_EQ(wrong["endsWet"], 0);
    EXPECT_FALSE(wrong["won"]);
}

TEST_F(PuzzleRunTest, ReportsTheBoardAfterOnePush) {
    // Two steps left, then up twice: the second pushes the lower piece into
    // the water's row.
    const json state = Play("1-last-one-out.json", "LLUU");
    const json expected = json::parse(R"({
      "scene": "1-Last One Out", "loadRequested": null,
      "player": {"cell": [2, 4, 0], "pos": [-1.0, 0.0, 0.0], "dead": false, "facing": "up", "canMove": true},
      "pieces": [{"name": "piece-3-2", "cell": [3, 2, 0], "pos": [0.0, 2.0, 0.0], "euler": [0.0, 0.0, 0.0],
                  "cells": [[3, 2, 0]], "flowing": false, "falling": false},
                 {"name": "piece-2-5", "cell": [2, 3, 0], "pos": [-1.0, 1.0, 0.0], "euler": [0.0, 0.0, 0.0],
                  "cells": [[2, 3, 0]], "flowing": true, "falling": false}],
      "waters": [{"name": "start-1-3", "flowing": true}, {"name": "end-4-3", "flowing": false}],
      "endsWet": 0, "endCount": 1, "exitOpen": false, "undoIndex": 4, "canUndo": true, "won": false, "markers": [],
      "timedOut": false})");
    EXPECT_EQ(state, expected) << state.dump(1);
    // The keys come in the documented order.
    const auto outcome = PuzzleRun::Play(kLevels + "1-door-mat.json", "U", {});
    EXPECT_EQ(outcome.text.rfind(R"({"scene":"1-Door Mat","loadRequested":"Complete","player":{"cell":)", 0), 0u)
        << outcome.text;
}

TEST_F(PuzzleRunTest, WaitsAndTimeLimits) {
    // A refused step and a second of waiting change nothing on the board.
    const json waited = Play("1-door-mat.json", "LL..R");
    EXPECT_EQ(waited["player"]["cell"], json::parse("[2, 3, 0]"));
    EXPECT_EQ(waited["undoIndex"], 2);
    EXPECT_FALSE(waited["timedOut"]);

    // The walk-in alone takes a second; half of one ends the run there.
    PuzzleRun::Options brief;
    brief.maxSeconds = 0.5;
    const json cut = Play("1-door-mat.json", "UDD", brief);
    EXPECT_TRUE(cut["timedOut"]);
    EXPECT_FALSE(cut["player"]["canMove"]);
    EXPECT_EQ(cut["pieces"][0]["cell"], json::parse("[2, 2, 0]"));

    // A coarser frame time plays the same game.
    PuzzleRun::Options coarse;
    coarse.dt = 1.0f / 30.0f;
    EXPECT_TRUE(Play("1-door-mat.json", "UDD", coarse)["won"]);
}

// z, Z and r are fingers on the level's buttons, so they go through what a
// tap goes through: a refused press at the start of the history, one step per
// tap, a held undo that runs back to the start, a restart that is a step.
TEST_F(PuzzleRunTest, UndoAndRestartStepsPressTheButtons) {
    struct Case {
        const char* moves;
        const char* cell;
        int undoIndex;
    };
    const Case cases[] = {
        {"z", "[2, 3, 0]", 0},       {"Z", "[2, 3, 0]", 0},      {"r", "[2, 3, 0]", 0},
        {"Lz", "[2, 3, 0]", 0},      {"LRLz", "[2, 3, 0]", 2},   {"LRLzz", "[1, 3, 0]", 1},
        {"LRLZ", "[2, 3, 0]", 0},    {"LRLZR", "[3, 3, 0]", 1},  {"LRLr", "[2, 3, 0]", 4},
        {"LRLrz", "[1, 3, 0]", 3},   {"LRLzzRr", "[2, 3, 0]", 3}, {"LRLzr.z", "[2, 3, 0]", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        const json state = Play("1-door-mat.json", c.moves);
        EXPECT_EQ(state["player"]["cell"], json::parse(c.cell));
        EXPECT_EQ(state["undoIndex"], c.undoIndex);
        EXPECT_TRUE(state["canUndo"]);
        EXPECT_FALSE(state["timedOut"]);
    }
    EXPECT_EQ(PuzzleRun::CheckMoves("zZrLz"), "");
    EXPECT_NE(PuzzleRun::CheckMoves("x").find("z (a tap on undo), Z (undo held"), std::string::npos);
    EXPECT_NE(PuzzleRun::CheckMoves("Lq").find("bad step 'q' at position 2"), std::string::npos);

    // An undo brings a piece back out of the hole it dropped into.
    const json dropped = PlayAt(kPotholes, "UULULDD");
    EXPECT_EQ(dropped["pieces"][1]["cell"], json::parse("[2, 5, 1]"));
    const json back = PlayAt(kPotholes, "UULULDDz");
    EXPECT_EQ(back["pieces"][1]["cell"], json::parse("[2, 4, 0]"));
    EXPECT_EQ(back["player"]["cell"], json::parse("[2, 3, 0]"));
}

// Caught mid-drop, the report shows the piece falling and undo barred.
TEST_F(PuzzleRunTest, ReportsAFallingPieceAndBarredUndo) {
    PuzzleRun run;
    ASSERT_EQ(run.Open(kPotholes), "");
    run.Settle();
    for (const char move : std::string("UULULD")) run.Step(move);
    engine::Input::feed().PressKey(engine::KeyCode::DownArrow);
    engine::World::Current().Frame(1.0f / 60.0f);
    engine::Input::feed().ReleaseKey(engine::KeyCode::DownArrow);
    bool sawDrop = false;
    for (int i = 0; i < 120 && !sawDrop; ++i) {
        engine::World::Current().Frame(1.0f / 60.0f);
        const json state = run.State();
        if (!state["pieces"][1]["falling"].get<bool>()) continue;
        sawDrop = !state["canUndo"].get<bool>();
        EXPECT_FALSE(state["pieces"][0]["falling"]);
    }
    EXPECT_TRUE(sawDrop);
    run.Settle();
    EXPECT_FALSE(run.State()["pieces"][1]["falling"]);
    EXPECT_TRUE(run.State()["canUndo"]);
}

TEST_F(PuzzleRunTest, BadFilesAndStepsExitWithTwoAndOneMessage) {
    struct Case {
        std::string path;
        std::string moves;
        std::string message;
    };
    const Case cases[] = {
        {kLevels + "1-door-mat.json", "UxD", "--moves: bad step 'x' at position 2"},
        {kLevels + "1-door-mat.json", "U D", "bad step ' ' at position 2"},
        {kLevels + "1-door-mat.json", "u", "bad step 'u' at position 1"},
        {kLevels + "1-door-mat.json", std::string("U\x01", 2), "bad step byte 0x01 at position 2"},
        {kLevels + "1-door-mat.json", "UT1;", "bad step 'T' at position 2: write T<col>,<row>;"},
        {kLevels + "1-door-mat.json", "T1,2", "bad step 'T' at position 1"},
        {kLevels + "1-door-mat.json", "T10000,1;", "bad step 'T' at position 1"},
        {kLevels + "1-door-mat.json", "S1,2,X,1;", "bad step 'S' at position 1: write S<col>,<row>,<L|R|U|D>,<n>;"},
        {kLevels + "1-door-mat.json", "S1,2,U,0;", "bad step 'S' at position 1"},
        {kLevels + "1-door-mat.json", "S1,2,U,100;", "bad step 'S' at position 1"},
        {std::string(SLUICE_TEST_TMP_DIR) + "/no-such-level.json", "U", "no-such-level.json: no such file"},
        {Write("broken-level.json", "{\"board\": ["), "U", "broken-level.json: "},
        {Write("exitless-level.json", R"({"board": ["$$$", "$*$", "$$$"]})"), "", "exitless-level.json: exit: missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " / " + c.moves);
        const auto outcome = PuzzleRun::Play(c.path, c.moves, {});
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_NE(outcome.text.find(c.message), std::string::npos) << outcome.text;
        EXPECT_EQ(outcome.text.find('\n'), std::string::npos) << "one line";
    }
    EXPECT_EQ(PuzzleRun::CheckMoves("LRUD."), "");
    EXPECT_EQ(PuzzleRun::CheckMoves("T0,0;S9999,12,L,99;PU"), "");
    EXPECT_EQ(PuzzleRun::CheckMoves(""), "");
}

// Touches are made through the main camera, so they exercise the real
// screen-point mapping; every run ends idle, refusals included.
TEST_F(PuzzleRunTest, TouchStepsWalkAndPushThroughTheCamera) {
    const json tapped = Play("1-door-mat.json", "T1,3;");
    EXPECT_EQ(tapped["player"]["cell"], json::parse("[1, 3, 0]"));
    EXPECT_EQ(tapped["undoIndex"], 1);
    EXPECT_EQ(tapped["markers"], json::array());

    // A walk round the piece and a push that solves: the player walks out.
    const json swiped = Play("1-last-one-out.json", "S2,5,U,2;");
    EXPECT_EQ(swiped["pieces"][1]["cell"], json::parse("[2, 3, 0]"));
    EXPECT_EQ(swiped["player"]["cell"], json::parse("[2, 4, 0]"));
    EXPECT_TRUE(Play("1-door-mat.json", "S2,2,U,1;")["won"]);

    for (const char* refused : {"T0,0;", "T2,2;", "P", "T40,40;"}) {
        SCOPED_TRACE(refused);
        const json still = Play("1-door-mat.json", refused);
        EXPECT_EQ(still["player"]["cell"], json::parse("[2, 3, 0]"));
        EXPECT_EQ(still["undoIndex"], 0);
        EXPECT_FALSE(still["timedOut"]);
    }
}

// A tap on a cell off the board, near or far (where the finger's ray may
// miss the board plane altogether), is no target: nothing walks.
TEST_F(PuzzleRunTest, TapsOffTheBoardWalkNowhere) {
    // Floor in the middle, where a missed ray once walked the player.
    const std::string level = Write("open-middle.json", R"({"name": "Open Middle",
        "board": ["$$$$$$$$$", "$a*****A$", "$*******$", "$$$$$*$$$"], "exit": {"at": [5, 3], "facing": "up"}})");
    const auto play = [&level](const std::string& moves) {
        const auto outcome = PuzzleRun::Play(level, moves, {});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.text;
        return json::parse(outcome.text, nullptr, false);
    };
    const json start = play("");
    for (const char* moves : {"T9,1;", "T40,40;", "T9999,9999;", "T0,9999;"}) {
        SCOPED_TRACE(moves);
        const json state = play(moves);
        EXPECT_EQ(state["player"]["cell"], start["player"]["cell"]);
        EXPECT_TRUE(state["markers"].empty());
        EXPECT_EQ(state["undoIndex"], 0);
        EXPECT_FALSE(state["timedOut"]);
    }
}

TEST_F(PuzzleRunTest, IdleWaitsForTheWalkInAndForASteppingPlayer) {
    PuzzleRun run;
    ASSERT_EQ(run.Open(kLevels + "1-door-mat.json"), "");
    engine::World::Current().Frame(1.0f / 60.0f);
    EXPECT_FALSE(PuzzleRun::BoardIsIdle());  // walking in
    run.Settle();
    EXPECT_TRUE(PuzzleRun::BoardIsIdle());
    EXPECT_FALSE(run.ended());
    run.Step('L');
    EXPECT_TRUE(PuzzleRun::BoardIsIdle());
    EXPECT_EQ(run.State()["undoIndex"], 1);
    EXPECT_EQ(run.State()["player"]["cell"], nlohmann::ordered_json::parse("[1, 3, 0]"));
}

TEST_F(PuzzleRunTest, DrawsTheBoardAsText) {
    // Every kind of cell: void, walls, a hole, a pipe stop, a player block,
    // start and end pipes, a slide piece, an elbow, the exit and the player.
    const std::string path = Write("drawn-level.json", R"({
      "name": "9-Drawn",
      "board": [" $$$$$$$", " $d-h*D$", " $_**1*$", " $$$$$*$"],
      "exit": {"at": [6, 3], "facing": "up"},
      "blocks": [[3, 2, 0]]
    })");
    PuzzleRun run;
    ASSERT_EQ(run.Open(path), "");
    run.Settle();
    EXPECT_EQ(BoardText::Draw(run.level()),
              " #######\n"
              " #╺-─.╴#\n"
              " #_X.┌@#\n"
              " #####=#\n"
              "wet 0/1  exit closed\n");

    PuzzleRun doorMat;
    ASSERT_EQ(doorMat.Open(kLevels + "1-door-mat.json"), "");
    doorMat.Settle();
    // The solving push opens the exit and the walk out begins at once, so
    // the board is drawn in the frame the water arrives.
    engine::Input::feed().PressKey(engine::KeyCode::UpArrow);
    engine::World::Current().Frame(1.0f / 60.0f);
    engine::Input::feed().ReleaseKey(engine::KeyCode::UpArrow);
    for (int i = 0; i < 60 && !doorMat.State()["exitOpen"].get<bool>(); ++i) engine::World::Current().Frame(1.0f / 60.0f);
    EXPECT_EQ(BoardText::Draw(doorMat.level()),
              "#####\n"
              "#╺━╸#\n"
              "#.@.#\n"
              "#...#\n"
              "##v##\n"
              "wet 1/1  exit open\n");
}

TEST_F(PuzzleRunTest, DrawsPlatesByGroupMagnetsAndUprightPieces) {
    const std::string path = Write("drawn-fittings.json", R"({
      "name": "9-Fittings",
      "board": ["$$$$$$$", "$d*h*D$", "$*****$", "$$$*$$$"],
      "exit": {"at": [3, 3], "facing": "up"},
      "magnetic": [[3, 1]],
      "pieces": [{"cells": [{"at": [1, 2], "open": ["back", "forward"]}]},
                 {"cells": [{"at": [5, 2]}]}],
      "switches": [[[2, 2], [4, 1]], [[4, 2]]]
    })");
    PuzzleRun run;
    ASSERT_EQ(run.Open(path), "");
    run.Settle();
    EXPECT_EQ(BoardText::Draw(run.level()),
              "#######\n"
              "#╺.═1╴#\n"
              "#○1@2□#\n"
              "###=###\n"
              "wet 0/1  exit closed\n");
    EXPECT_EQ(BoardText::PipeGlyph(true, true, false, false, true, true), "━") << "wet shows over magnetic";
    EXPECT_EQ(BoardText::PipeGlyph(false, false, false, false, true, false, true), "●");
}

TEST(BoardText, PipeGlyphsFollowTheOpenSides) {
    EXPECT_EQ(BoardText::PipeGlyph(true, true, false, false, false), "─");
    EXPECT_EQ(BoardText::PipeGlyph(false, false, true, true, true), "┃");
    EXPECT_EQ(BoardText::PipeGlyph(true, false, false, true, false), "┐");
    EXPECT_EQ(BoardText::PipeGlyph(false, true, true, true, true), "┣");
    EXPECT_EQ(BoardText::PipeGlyph(true, true, true, true, false), "┼");
    EXPECT_EQ(BoardText::PipeGlyph(false, false, false, false, false), "□");
}

}  // namespace
