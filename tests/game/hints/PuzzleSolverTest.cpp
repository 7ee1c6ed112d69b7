#include <algorithm>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "apps/sluice-cli/SolveCommand.h"
#include "engine/scene/World.h"
#include "engine/storage/FileIO.h"
#include "game/board/PlayerController.h"
#include "game/hints/BoardSnapshot.h"
#include "game/content/LevelFile.h"
#include "game/hints/PuzzleSolver.h"
#include "game/board/GameHud.h"
#include "game/play/PuzzleRun.h"
#include "game/navigation/AStarPath.h"
#include "tests/game/content/ShippedPuzzles.h"

using json = nlohmann::json;

namespace {

const std::string kLevels = SLUICE_CONTENT_DIR "/levels/";

LevelFile::Data Parse(const std::string& text) {
    LevelFile::Result parsed = LevelFile::Parse(text, "test.json");
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return parsed.ok() ? *parsed.data : LevelFile::Data{};
}

LevelFile::Data Load(const std::string& file) {
    LevelFile::Result loaded = LevelFile::Load(kLevels + file);
    EXPECT_TRUE(loaded.ok()) << loaded.error;
    return loaded.ok() ? *loaded.data : LevelFile::Data{};
}

std::string Write(const std::string& name, const std::string& text) {
    const std::string path = std::string(SLUICE_TEST_TMP_DIR) + "/" + name;
    EXPECT_TRUE(engine::FileIO::WriteFileAtomic(path, text));
    return path;
}

// A plate beside the entrance turns the straight pipe between the start and the end.
constexpr const char* kSwitchTurn =
    R"({"name":"t","board":["$$$$$","$dvD$","$***$","$$*$$"],"exit":{"at":[2,3],"facing":"up"},
        "switches":[[[1,2],[2,1]]]})";
// Two magnetic straights move as one: pushed up twice they join the start to the end.
constexpr const char* kMagnetCluster =
    R"({"name":"m","board":["$$$$$$$","$d**D*$","$*****$","$*hh**$","$*****$","$$$$$*$"],
        "exit":{"at":[5,5],"facing":"up"},"magnetic":[[2,3],[3,3]]})";
// An upright tube tipped over lies across the gap.
constexpr const char* kTipOver =
    R"({"name":"o","board":["$$$$$$$","$d**D*$","$*****$","$*****$","$$$$$*$"],"exit":{"at":[5,4],"facing":"up"},
        "pieces":[{"cells":[{"at":[4,2],"open":["back","forward"]},{"at":[4,2,-1],"open":["back","forward"]}],
                   "shape":"L","joints":[[4,2]]}]})";
// A straight pushed into the hole bridges it; only then can the player reach the far one.
constexpr const char* kHoleBridge =
    R"({"name":"h","board":["$$$$$$","$d*D$$","$***$$","$$_$$$","$*vh*$","$****$","$$$$*$"],
        "exit":{"at":[4,6],"facing":"up"}})";
// No piece at all: the start can never reach the end.
constexpr const char* kDeadEnd =
    R"({"name":"d","board":["$$$$$","$d*D$","$***$","$$*$$"],"exit":{"at":[2,3],"facing":"up"}})";

// The straight must go up and round to the gap beside the start (8 steps); with
// a second start pipe on the right, two steps wet it there, in a pocket it can
// never leave.
constexpr const char* kGreedyWins =
    R"({"name":"g","board":["$$$$$$$","$d*D$$$","$****$$","$**h*$$","$***$$$","$$*$$$$"],
        "exit":{"at":[2,5],"facing":"up"}})";
constexpr const char* kGreedyStranded =
    R"({"name":"g","board":["$$$$$$$","$d*D$$$","$****$$","$**h*c$","$***$$$","$$*$$$$"],
        "exit":{"at":[2,5],"facing":"up"}})";

class PuzzleSolverTest : public ::testing::Test {
protected:
    void SetUp() override { engine::World::Reset(); }
    void TearDown() override { engine::World::Reset(); }
};

TEST_F(PuzzleSolverTest, FindsShortestSolutionsOfTinyBoardsAndTheyReplayToAWin) {
    struct Case {
        const char* what;
        const char* level;
        bool solvable;
        const char* moves;
        int pushes;
    };
    const Case cases[] = {
        {"switch turn", kSwitchTurn, true, "L", 0},
        {"magnet cluster", kMagnetCluster, true, "LLUU", 2},
        {"tip over", kTipOver, true, "ULDLU", 2},
        {"hole bridged", kHoleBridge, true, "LLUDRRULDLUUU", 5},
        {"dead end", kDeadEnd, false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PuzzleSolver::Result result = PuzzleSolver::Solve(Parse(c.level), {});
        ASSERT_TRUE(result.solvable.has_value());
        EXPECT_EQ(*result.solvable, c.solvable);
        EXPECT_EQ(result.moves, c.moves);
        EXPECT_EQ(result.pushes, c.pushes);
        EXPECT_GT(result.states, 0u);
        if (!c.solvable) continue;
        const auto played = PuzzleRun::Play(Write("solved.json", c.level), result.moves, {});
        const json end = json::parse(played.text);
        EXPECT_TRUE(end["won"]) << played.text;
    }
}

// The solver's long frame and its way back to earlier boards change no
// outcome: along each shipped solution and a seeded wander, the boards after
// every step are those of the normal 1/60 s frame played straight through
// (on the sample of ShippedPuzzles.h).
TEST_F(PuzzleSolverTest, LongFramesAndShownBoardsGiveTheOutcomesOfNormalPlay) {
    auto boards = [](const LevelFile::Data& level, const std::string& moves, float dt, bool reshow) {
        PuzzleRun::Options options;
        options.dt = dt;
        options.maxSeconds = 1e9;
        std::vector<std::string> out;
        {
            PuzzleRun run(options);
            run.Open(level);
            run.Settle();
            const BoardSnapshot start = BoardSnapshot::Take();
            for (const char step : moves) {
                // As the search steps: through a world that has just shown another board.
                if (reshow) {
                    const BoardSnapshot here = BoardSnapshot::Take();
                    start.Show();
                    PuzzleSolver::StepFrom(run, here, step);
                } else {
                    run.Step(step);
                }
                out.push_back(run.ended() ? (run.State()["won"].get<bool>() ? "won" : "ended")
                                          : BoardSnapshot::Take().Key());
                if (run.ended()) break;
            }
        }
        engine::World::Reset();
        return out;
    };
    std::mt19937 random(18);
    for (const std::string& file : shipped::Puzzles()) {
        SCOPED_TRACE(file);
        const LevelFile::Data level = Load(file);
        std::string wander;
        for (int i = 0; i < 30; ++i) wander.push_back("LRUD"[random() % 4]);
        for (const std::string& moves : {level.solution.value_or(""), wander}) {
            const auto normal = boards(level, moves, 1.0f / 60.0f, false);
            EXPECT_EQ(boards(level, moves, PuzzleSolver::kFrameTime, false), normal) << moves;
            EXPECT_EQ(boards(level, moves, PuzzleSolver::kFrameTime, true), normal) << moves;
        }
    }
}

TEST_F(PuzzleSolverTest, GreedyPlayerTakesTheNearestWaterAndIsStrandedWhereItIsATrap) {
    for (const char* level : {kGreedyWins, kGreedyStranded}) {
        const LevelFile::Data data = Parse(level);
        const auto solved = PuzzleSolver::Solve(data, {});
        ASSERT_EQ(solved.solvable, std::optional<bool>(true));
        EXPECT_EQ(solved.moves, "RURULDLU");
        const auto greedy = PuzzleSolver::PlayGreedy(data, {});
        SCOPED_TRACE(greedy.moves);
        if (level == kGreedyWins) {
            EXPECT_EQ(greedy.wins, std::optional<bool>(true));
            EXPECT_EQ(greedy.moves, solved.moves);
            continue;
        }
        EXPECT_EQ(greedy.wins, std::optional<bool>(false));
        EXPECT_EQ(greedy.moves, "UR");
        EXPECT_EQ(greedy.wet, 3);  // both starts and the straight beside the second
        // Its steps leave the straight where no step can move it.
        const auto played = PuzzleRun::Play(Write("greedy.json", level), greedy.moves + "RURULDLU", {});
        EXPECT_FALSE(json::parse(played.text)["won"].get<bool>()) << played.text;
    }
    PuzzleSolver::Options limited;
    limited.maxStates = 5;
    EXPECT_FALSE(PuzzleSolver::PlayGreedy(Parse(kGreedyWins), limited).wins.has_value());
}

TEST_F(PuzzleSolverTest, CountingEveryBoardKeepsTheShortestSolution) {
    const LevelFile::Data level = Parse(kGreedyStranded);
    PuzzleSolver::Options all;
    all.countAll = true;
    const auto first = PuzzleSolver::Solve(level, {});
    const auto every = PuzzleSolver::Solve(level, all);
    EXPECT_EQ(every.moves, first.moves);
    EXPECT_EQ(every.states, first.states);
    EXPECT_GT(every.reachable, every.states);
    all.maxStates = every.reachable;
    EXPECT_EQ(PuzzleSolver::Solve(level, all).reachable, every.reachable);
    all.maxStates = every.reachable - 1;
    EXPECT_EQ(PuzzleSolver::Solve(level, all).reachable, 0u);
}

// A search spread over many small turns sees what one call sees: on the
// shipped puzzles (the sample of ShippedPuzzles.h) from half way along each
// solution (a hint's usual board), and from the start of one.
TEST_F(PuzzleSolverTest, ASearchInSmallTurnsGivesTheAnswerOfOneCall) {
    for (const std::string& file : shipped::Puzzles({"3-sieve.json"})) {
        SCOPED_TRACE(file);
        const LevelFile::Data level = Load(file);
        std::optional<BoardSnapshot> halfWay;
        {
            PuzzleRun run;
            run.Open(level);
            run.Settle();
            const std::string solution = level.solution.value_or("");
            for (std::size_t i = 0; i < solution.size() / 2; ++i) run.Step(solution[i]);
            if (!run.ended()) halfWay = BoardSnapshot::Take();
        }
        std::vector<const BoardSnapshot*> starts;
        if (file == "3-sieve.json") starts.push_back(nullptr);
        if (halfWay) starts.push_back(&*halfWay);
        for (const BoardSnapshot* from : starts) {
            const PuzzleSolver::Result whole = PuzzleSolver::Solve(level, {}, from);
            PuzzleSolver::Search search(level, {}, from);
            int turns = 0;
            while (!search.Advance(7)) ++turns;
            const PuzzleSolver::Result& spread = search.result();
            EXPECT_EQ(spread.solvable, whole.solvable);
            EXPECT_EQ(spread.moves, whole.moves);
            EXPECT_EQ(spread.pushSteps, whole.pushSteps);
            EXPECT_EQ(spread.states, whole.states);
            EXPECT_GE(turns, static_cast<int>(whole.states / 8 / 7));
        }
    }
}

TEST_F(PuzzleSolverTest, ThreadsChangeNothingButTheTime) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the web build has no threads";
#endif
    const LevelFile::Data level = Load("3-sieve.json");
    PuzzleSolver::Options one;
    PuzzleSolver::Options three;
    three.threads = 3;
    const auto a = PuzzleSolver::Solve(level, one);
    const auto b = PuzzleSolver::Solve(level, three);
    EXPECT_EQ(a.moves, b.moves);
    EXPECT_EQ(a.states, b.states);
    EXPECT_EQ(a.solvable, b.solvable);
}

TEST_F(PuzzleSolverTest, SolveCommandReportsAndExits) {
    const std::string solvable = Write("switch.json", kSwitchTurn);
    const std::string dead = Write("dead.json", kDeadEnd);
    struct Case {
        std::vector<std::string> args;
        int exit;
        const char* solvableField;  // dump of "solvable", or "" when nothing is printed
    };
    const Case cases[] = {
        {{solvable}, 0, "true"},
        {{dead}, 1, "false"},
        {{kLevels + "1-last-one-out.json", "--max-states", "10"}, 3, "null"},
        {{}, 2, ""},
        {{solvable, "--threads", "0"}, 2, ""},
        {{solvable, "--seconds", "x"}, 2, ""},
        {{solvable, "--frobnicate"}, 2, ""},
        {{solvable, "--greedy", "--all"}, 0, "true"},
        {{solvable, "--measures", "--label", "medium"}, 0, "true"},
        {{solvable, "--label", "easy"}, 2, ""},
        {{solvable, "--measures", "--label", "great"}, 2, ""},
        {{std::string(SLUICE_TEST_TMP_DIR) + "/missing.json"}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no args" : c.args.back());
        std::ostringstream out, err;
        EXPECT_EQ(SolveCommand(c.args, out, err), c.exit) << err.str();
        if (*c.solvableField == 0) {
            EXPECT_TRUE(out.str().empty());
            EXPECT_FALSE(err.str().empty());
            continue;
        }
        const json report = json::parse(out.str());
        EXPECT_EQ(report["solvable"].dump(), c.solvableField);
        EXPECT_EQ(report["steps"], report["moves"].get<std::string>().size());
        for (const char* key : {"pushes", "states", "seconds"}) EXPECT_TRUE(report.contains(key)) << key;
        const bool measures = std::find(c.args.begin(), c.args.end(), "--measures") != c.args.end();
        if (measures || std::find(c.args.begin(), c.args.end(), "--greedy") != c.args.end()) {
            EXPECT_EQ(report["greedy"], "wins");
            EXPECT_EQ(report["greedySteps"], 1);
            EXPECT_GE(report["reachable"].get<int>(), report["states"].get<int>());
        }
        // The measures only when asked: without them the report is what it always was.
        EXPECT_EQ(report.contains("walkingShare"), measures);
        if (!measures) continue;
        for (const char* key : {"boardsToPar", "arrangements", "aliveArrangements", "deadEndShare", "unreachableFloor",
                                "idleFloor", "idleShare"})
            EXPECT_TRUE(report.contains(key)) << key;
        // One step onto the plate and no push: easy, and so not medium.
        EXPECT_EQ(report["label"], "easy");
        EXPECT_EQ(report["givenLabel"], "medium");
        EXPECT_EQ(report["contradicted"], true);
    }
}

}  // namespace

// Walking left onto the switch here, as the turned piece lands on it, crushes
// the player on a board whose water flows. The walk out it starts ends at
// once, so the step settles and the search keeps the board without going on
// from it. A step that never settles (held here by a walk out that never
// ends) gives up after its bound.
constexpr const char* kRestless =
    R"({"name":"r","board":["$$$$$$$","$***b*$","$**$v*$","$*****$","$$*hA*$","$h**2*$","$*$***$",
        "$*$*$$$","$**__*$","$*$$$$$"],"exit":{"at":[1,9],"facing":"up"},"magnetic":[[4,2],[3,4]],
        "switches":[[[4,3],[4,2]]],"pieces":[{"cells":[{"at":[2,8],"open":["back","forward"]},
        {"at":[2,8,-1],"open":["back","forward"]}],"shape":"L","joints":[[2,8]]}]})";
constexpr const char* kToRestless = "RRUUUULURRLDDDRRUUU";

TEST_F(PuzzleSolverTest, AStepThatNeverSettlesIsBoundedAndNotSearchedOn) {
    const LevelFile::Data level = Parse(kRestless);
    {
        PuzzleRun::Options options;
        options.dt = PuzzleSolver::kFrameTime;
        options.maxSeconds = 1e9;
        options.maxSettleSeconds = PuzzleSolver::kStepSeconds;
        PuzzleRun run(options);
        run.Open(level);
        run.Settle();
        for (const char step : std::string(kToRestless)) run.Step(step);
        ASSERT_FALSE(run.ended());
        const BoardSnapshot here = BoardSnapshot::Take();
        bool settled = false;
        PuzzleSolver::StepFrom(run, here, 'L', &settled);
        EXPECT_TRUE(settled);
        EXPECT_TRUE(BoardSnapshot::Player()->isDead);
        Sokoban::GameHud::CurrentLevel()->isExiting = true;
        PuzzleSolver::StepFrom(run, here, 'R', &settled);
        EXPECT_FALSE(settled);
        EXPECT_FALSE(run.ended());
    }
    engine::World::Reset();
    PuzzleSolver::Options options;
    options.maxStates = 3000;
    EXPECT_EQ(PuzzleSolver::Solve(level, options).unsettled, 0u);
    // A wall-clock limit reached inside a step stops the search too.
    engine::World::Reset();
    options.maxStates = 0;
    options.seconds = 0.05;
    EXPECT_FALSE(PuzzleSolver::Solve(level, options).solvable.has_value());
}
