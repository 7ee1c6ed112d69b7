// The solver on the game's own rules: boards searched per second on one core,
// the cost of one solver step beside one step of normal play, and the time a
// hint takes on each shipped puzzle (from its start, the longest search a
// hint faces there), with the puzzle's hint table and by the search alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/World.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Resources.h"
#include "game/hints/BoardSnapshot.h"
#include "game/content/LevelFile.h"
#include "game/hints/PuzzleSolver.h"
#include "game/play/PuzzleRun.h"
#include "game/hints/HintController.h"
#include "game/hints/HintTable.h"

namespace {

const std::string kLevels = SLUICE_CONTENT_DIR "/levels/";

std::vector<std::string> ShippedFiles() {
    const auto index = nlohmann::json::parse(*engine::FileIO::ReadFile(kLevels + "index.json"));
    std::vector<std::string> files;
    for (const auto& f : index["puzzles"]) files.push_back(f.get<std::string>());
    return files;
}

LevelFile::Data Load(const std::string& file) { return *LevelFile::Load(kLevels + file).data; }

// The shipped puzzle whose search sees the most boards (sluice-cli check
// prints the counts).
constexpr const char* kLargest = "4-carousel.json";

void BM_SolverBoardsPerSecond(benchmark::State& state) {
    const std::string file = kLargest;
    const LevelFile::Data level = Load(file);
    std::size_t boards = 0;
    std::size_t steps = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto result = PuzzleSolver::Solve(level, {});
        boards += result.states;
        steps += result.tried;
        seconds += result.seconds;
        benchmark::DoNotOptimize(result.moves);
    }
    state.SetLabel(file);
    state.counters["boards/s"] = benchmark::Counter(static_cast<double>(boards), benchmark::Counter::kIsRate);
    // One step of the search: a board shown, an arrow pressed and settled, the new board read.
    state.counters["us/step"] = seconds * 1e6 / static_cast<double>(std::max<std::size_t>(steps, 1));
}
BENCHMARK(BM_SolverBoardsPerSecond)->Unit(benchmark::kMillisecond)->UseRealTime();

// One step as the solver takes it: the board shown through the undo, an arrow
// pressed, the step settled with the solver's frame in a world nobody looks
// at, the new board read. Against a step of normal play (dt 1/60 s, drawn).
void StepCost(benchmark::State& state, float dt, bool solver) {
    const LevelFile::Data level = Load("1-last-one-out.json");
    PuzzleRun::Options options;
    options.dt = dt;
    options.maxSeconds = 1e12;
    PuzzleRun run(options);
    run.Open(level);
    run.Settle();
    if (solver) PuzzleSolver::HideFromView();
    const BoardSnapshot start = BoardSnapshot::Take();
    const char steps[] = {'L', 'R', 'U', 'D'};
    std::size_t i = 0;
    for (auto _ : state) {
        if (solver) {
            PuzzleSolver::StepFrom(run, start, steps[i++ % 4]);
            benchmark::DoNotOptimize(BoardSnapshot::Take().Key());
        } else {
            run.Step(steps[i++ % 4]);
        }
    }
    state.SetLabel(std::to_string(level.Width()) + " x " + std::to_string(level.Height()));
    engine::World::Reset();
}
void BM_SolverStep(benchmark::State& state) { StepCost(state, PuzzleSolver::kFrameTime, true); }
void BM_PlayStep(benchmark::State& state) { StepCost(state, 1.0f / 60.0f, false); }
BENCHMARK(BM_SolverStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayStep)->Unit(benchmark::kMicrosecond);

// A hint from each shipped puzzle's start, on one core, with the hint's own limit.
PuzzleSolver::Options HintOptions() {
    PuzzleSolver::Options options;
    options.maxStates = HintController::kMaxBoards;
    return options;
}

void BM_Hint(benchmark::State& state) {
    static const std::vector<std::string> files = ShippedFiles();
    const std::string& file = files[static_cast<std::size_t>(state.range(0))];
    const LevelFile::Data level = Load(file);
    for (auto _ : state) benchmark::DoNotOptimize(PuzzleSolver::Solve(level, HintOptions()).moves);
    state.SetLabel(file);
}
BENCHMARK(BM_Hint)->DenseRange(0, static_cast<int>(ShippedFiles().size()) - 1)->Unit(benchmark::kMillisecond);

// A hint from a dead end must see every board still reachable before it can
// ask for an undo: the longest search a hint faces. The dead end is the first
// board of a seeded wander that the puzzle's hint table calls one (the
// farthest of a dozen wanders; without a table: from which the solver proves
// no solution), on the puzzles with the most reachable boards. Both hints are
// timed from the same board.
constexpr const char* kDeadEndPuzzles[] = {"6-seesaw.json", "4-roundabout.json", "4-carousel.json",
                                           "4-turntable.json", "8-landfall.json"};

std::shared_ptr<const HintTable> TableOf(const LevelFile::Data& level) {
    engine::Resources::SetBuiltRootIfUnset(SLUICE_BUILT_CONTENT_DIR);
    return HintTable::Load(level);
}

struct DeadEnd {
    std::optional<BoardSnapshot> board;
    std::string wander;
};

// The first dead end of a seeded wander: the table says which boards are
// dead ends; without one the solver proves it every third step.
DeadEnd Wander(const LevelFile::Data& level, const HintTable* table, unsigned seed) {
    DeadEnd found;
    {
        PuzzleRun::Options options;
        options.dt = PuzzleSolver::kFrameTime;
        options.maxSeconds = 1e12;
        PuzzleRun run(options);
        run.Open(level);
        run.Settle();
        std::mt19937 random(seed);
        for (int i = 0; i < (table ? 2000 : 60) && !found.board && !run.ended(); ++i) {
            const char step = "LRUD"[random() % 4];
            run.Step(step);
            found.wander.push_back(step);
            if (run.ended()) break;
            const BoardSnapshot here = BoardSnapshot::Take();
            if (table) {
                if (table->Lookup(here.Key()).kind == HintTable::Answer::Kind::DeadEnd) found.board = here;
                continue;
            }
            if (i % 3 != 2) continue;
            if (PuzzleSolver::Solve(level, HintOptions(), &here).solvable == std::optional<bool>(false)) found.board = here;
            // The search left its own world: this one is built again and walked back.
            run.Open(level);
            run.Settle();
            for (const char again : found.wander) run.Step(again);
        }
    }
    engine::World::Reset();
    return found;
}

// With a table, the far dead end of a dozen wanders: the one from which the
// search must see the most boards.
DeadEnd FindDeadEnd(const LevelFile::Data& level) {
    const std::shared_ptr<const HintTable> table = TableOf(level);
    if (!table) return Wander(level, nullptr, 18);
    DeadEnd far;
    std::size_t most = 0;
    for (unsigned seed = 18; seed < 30; ++seed) {
        DeadEnd found = Wander(level, table.get(), seed);
        if (!found.board) continue;
        const std::size_t boards = PuzzleSolver::Solve(level, HintOptions(), &*found.board).states;
        engine::World::Reset();
        if (boards > most) {
            most = boards;
            far = std::move(found);
        }
    }
    return far;
}

void BM_HintFromDeadEnd(benchmark::State& state) {
    const std::string file = kDeadEndPuzzles[state.range(0)];
    const LevelFile::Data level = Load(file);
    const DeadEnd deadEnd = FindDeadEnd(level);
    if (!deadEnd.board) {
        state.SkipWithError("no dead end on the wander");
        return;
    }
    std::size_t boards = 0;
    for (auto _ : state) {
        const auto result = PuzzleSolver::Solve(level, HintOptions(), &*deadEnd.board);
        boards = result.states;
        if (result.solvable != std::optional<bool>(false)) state.SkipWithError("the hint's limit stopped the search");
    }
    state.SetLabel(file + " after " + std::to_string(deadEnd.wander.size()) + " steps");
    state.counters["boards"] = static_cast<double>(boards);
}
BENCHMARK(BM_HintFromDeadEnd)->DenseRange(0, std::size(kDeadEndPuzzles) - 1)->Unit(benchmark::kMillisecond);

// The same hints with the tables the build makes (built-content/hints): a
// walk down the table from the start to the first push (a world built, up to
// four steps per step of the stretch), and from a dead end the wander meets
// first (one look-up). Reading the table is counted too (once per puzzle in
// play); one of the largest, 8-Landfall's, on its own.
void BM_TableHint(benchmark::State& state) {
    static const std::vector<std::string> files = ShippedFiles();
    const std::string& file = files[static_cast<std::size_t>(state.range(0))];
    const LevelFile::Data level = Load(file);
    if (!TableOf(level)) {
        state.SkipWithError("no hint table: build the hint_tables target");
        return;
    }
    BoardSnapshot start;
    {
        PuzzleRun run;
        run.Open(level);
        run.Settle();
        start = BoardSnapshot::Take();
    }
    engine::World::Reset();
    std::size_t steps = 0;
    for (auto _ : state) {
        const std::shared_ptr<const HintTable> table = TableOf(level);
        const HintController::Plan plan = HintController::Work(level, start, nullptr, table.get());
        engine::World::Reset();
        if (plan.kind != HintController::Plan::Kind::Walk) state.SkipWithError("the table gave no walk");
        steps = plan.moves.size();
    }
    state.SetLabel(file);
    state.counters["stretch"] = static_cast<double>(steps);
}
BENCHMARK(BM_TableHint)->DenseRange(0, static_cast<int>(ShippedFiles().size()) - 1)->Unit(benchmark::kMillisecond);

void BM_TableHintFromDeadEnd(benchmark::State& state) {
    const std::string file = kDeadEndPuzzles[state.range(0)];
    const LevelFile::Data level = Load(file);
    if (!TableOf(level)) {
        state.SkipWithError("no hint table: build the hint_tables target");
        return;
    }
    const DeadEnd deadEnd = FindDeadEnd(level);
    if (!deadEnd.board) {
        state.SkipWithError("no dead end on the wander");
        return;
    }
    for (auto _ : state) {
        const std::shared_ptr<const HintTable> loaded = TableOf(level);
        const HintController::Plan plan = HintController::Work(level, *deadEnd.board, nullptr, loaded.get());
        engine::World::Reset();
        if (plan.kind != HintController::Plan::Kind::UndoNeeded) state.SkipWithError("the table asked for no undo");
    }
    state.SetLabel(file + " after " + std::to_string(deadEnd.wander.size()) + " steps");
}
BENCHMARK(BM_TableHintFromDeadEnd)->DenseRange(0, std::size(kDeadEndPuzzles) - 1)->Unit(benchmark::kMillisecond);

void BM_TableLoad(benchmark::State& state) {
    const LevelFile::Data level = Load("8-landfall.json");
    std::size_t boards = 0;
    for (auto _ : state) {
        const std::shared_ptr<const HintTable> table = TableOf(level);
        if (!table) {
            state.SkipWithError("no hint table: build the hint_tables target");
            return;
        }
        boards = table->size();
    }
    state.SetLabel("8-landfall.json");
    state.counters["boards"] = static_cast<double>(boards);
}
BENCHMARK(BM_TableLoad)->Unit(benchmark::kMillisecond);

}  // namespace
