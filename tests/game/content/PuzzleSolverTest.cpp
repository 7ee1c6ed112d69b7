/*
 * Plays shipped levels step by step and compares the board keys reached by different routes:
 * another frame time, a board taken and shown again, a board shown in a fresh world, and one long
 * run reused for a whole search. Snapshots are taken from and shown on the current world, so a run
 * is opened and settled first. A differing key points to something that affects the next step but
 * is not carried by the snapshot.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/scene/World.h"
#include "game/content/BoardSnapshot.h"
#include "game/content/LevelFile.h"
#include "game/content/PuzzleRun.h"
#include "game/content/PuzzleSolver.h"

using json = nlohmann::json;

namespace {

const std::string kLevels = SLUICE_CONTENT_DIR "/levels/";

LevelFile::Data Load(const std::string& file) {
    LevelFile::Result loaded = LevelFile::Load(kLevels + file);
    EXPECT_TRUE(loaded.ok()) << loaded.error;
    return *loaded.data;
}

// The board after each step of `moves`, played straight through, or with
// every board taken and shown again before the next step.
std::vector<std::string> Boards(const LevelFile::Data& level, const std::string& moves, float dt, bool reshow) {
    PuzzleRun::Options options;
    options.dt = dt;
    PuzzleRun run(options);
    run.Open(level);
    run.Settle();
    std::vector<std::string> boards;
    for (const char step : moves) {
        // Shows the board its own snapshot, so a later difference from the straight run comes from
        // the taking and showing, not from the moves.
        if (reshow) BoardSnapshot::Take().Show();
        run.Step(step);
        json state = run.State();
        // A win is recorded as a fixed word, so two winning runs compare equal without comparing
        // their final boards.
        boards.push_back(state["won"].get<bool>() ? "won" : BoardSnapshot::Take().Key());
        // Checked after the push, so the ending step keeps its entry; ending early leaves fewer
        // boards than moves.
        if (run.ended()) break;
    }
    engine::World::Reset();
    return boards;
}

class PuzzleSolverTest : public ::testing::Test {
protected:
    void SetUp() override { engine::World::Reset(); }
    void TearDown() override { engine::World::Reset(); }
};

TEST_F(PuzzleSolverTest, DebugDivergence) {
    struct Case { const char* file; const char* moves; };
    const Case cases[] = {
        {"2-stepping-stone.json", "LLUDRRULDLUUU"},
        {"3-carousel.json", "ULLDLUDLU"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const LevelFile::Data level = Load(c.file);
        const auto straight = Boards(level, c.moves, 1.0f / 60.0f, false);
        const auto fast = Boards(level, c.moves, PuzzleSolver::kFrameTime, false);
        const auto reshown = Boards(level, c.moves, PuzzleSolver::kFrameTime, true);
        EXPECT_EQ(straight.size(), std::string(c.moves).size());
        for (auto& b : straight) printf("%s ", b == "won" ? "won" : "-");
        printf("\n");
        for (std::size_t i = 0; i < straight.size(); ++i) {
            // A run that stopped sooner gives an empty string for its lacking steps instead of
            // being indexed past its end.
            EXPECT_EQ(straight[i], i < fast.size() ? fast[i] : "") << "fast step " << i;
            EXPECT_EQ(straight[i], i < reshown.size() ? reshown[i] : "") << "reshown step " << i;
        }
    }
}

}  // namespace
namespace {
TEST_F(PuzzleSolverTest, DebugShowInFreshWorld) {
    const LevelFile::Data level = Load("3-carousel.json");
    // The carousel moves from the test above, cut after 8, 7 and 4 steps. Only after the first
    // does the final U continue that sequence; the others would go on with L.
    for (const char* prefix : {"ULLDLUDL", "ULLDLUD", "ULLD"}) {
    BoardSnapshot shot;
    {
        PuzzleRun run;
        run.Open(level);
        run.Settle();
        for (const char* m = prefix; *m; ++m) run.Step(*m);
        shot = BoardSnapshot::Take();
    }
    // Moves made before the show, so the snapshot must also replace boards that have left the
    // start position.
    for (const char* before : {"", "R", "UU", "L"}) {
        PuzzleRun::Options options;
        options.dt = PuzzleSolver::kFrameTime;
        PuzzleRun run(options);
        run.Open(level);
        run.Settle();
        for (const char* m = before; *m; ++m) run.Step(*m);
        EXPECT_TRUE(shot.Show());
        const std::string key = BoardSnapshot::Take().Key();
        EXPECT_EQ(key, shot.Key());
        run.Step('U');
        printf("%s before %s: won %d\n", prefix, before, (int)run.State()["won"].get<bool>());
    }
    }
}
}
namespace {
std::string Won(PuzzleRun& run) { return run.ended() ? std::string("won") : BoardSnapshot::Take().Key(); }
TEST_F(PuzzleSolverTest, DebugHidden) {
    const LevelFile::Data level = Load("2-stepping-stone.json");
    PuzzleRun::Options options;
    options.dt = PuzzleSolver::kFrameTime;
    options.maxSeconds = 1e9;
    std::vector<BoardSnapshot> boards;
    std::set<std::string> seen;
    struct Op { std::size_t n; char d; std::string result; };
    std::vector<Op> ops;
    {
        PuzzleRun run(options);
        run.Open(level);
        run.Settle();
        boards.push_back(BoardSnapshot::Take());
        seen.insert(boards[0].Key());
        // Breadth first: boards grows inside the loop, so it is indexed and its size read again
        // each round.
        for (std::size_t n = 0; n < boards.size(); ++n) {
            for (const char d : std::string("LRUD")) {
                const bool shown = boards[n].Show();
                // Each step adds one op, four to a board, so op 258 is board 64 (4 * 64 + 2) with
                // U. This print and the one after the push show the state on both sides of it.
                if (ops.size() == 258) printf("kept shown %d %s\n", shown, run.State().dump().c_str());
                run.Step(d);
                const std::string r = Won(run);
                ops.push_back({n, d, r});
                if (ops.size() == 259) printf("kept state %s\n", run.State().dump().c_str());
                // An ended run is opened again for the next show, and its final board is not
                // searched further.
                if (run.ended()) { run.Open(level); run.Settle(); continue; }
                BoardSnapshot child = BoardSnapshot::Take();
                // Only a key not seen before adds a board, so positions reached by several routes
                // are expanded once.
                if (seen.insert(child.Key()).second) boards.push_back(child);
            }
        }
    }
    printf("%zu boards %zu ops\n", boards.size(), ops.size());
    int mismatches = 0;
    for (std::size_t k = 0; k < ops.size() && mismatches < 2; ++k) {
        // Every op is replayed alone in a new world, free of whatever the long run had gathered by
        // then.
        engine::World::Reset();
        PuzzleRun run(options);
        run.Open(level);
        run.Settle();
        boards[ops[k].n].Show();
        run.Step(ops[k].d);
        const std::string r = Won(run);
        if (r != ops[k].result) {
            ++mismatches;
            printf("mismatch op %zu (node %zu step %c)\n", k, ops[k].n, ops[k].d);
            // Up to three earlier ops are listed for context; the test on k keeps the unsigned
            // subtraction from wrapping, so k = 1 lists ops 0 and 1.
            for (std::size_t j = k >= 3 ? k - 3 : 0; j <= k; ++j) printf("  op %zu node %zu %c\n", j, ops[j].n, ops[j].d);
            // Writes each character as its number, so unprintable ones can be compared: "won"
            // becomes 119,111,110, with a trailing comma.
            auto dump = [](const std::string& key) { std::string o; for (char c : key) o += std::to_string((int)c) + ","; return o; };
            printf("  from %s\n  fresh %s\n  kept  %s\n", dump(boards[ops[k].n].Key()).c_str(), dump(r).c_str(), dump(ops[k].result).c_str());
        }
    }
}
}
