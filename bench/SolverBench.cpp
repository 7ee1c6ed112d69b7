// The solver on the game's own rules: boards searched per second on one core,
// the cost of one solver step beside one step of normal play, and the time a
// hint takes on each shipped puzzle (from its start, the longest search a
// hint faces there).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/World.h"
#include "engine/storage/FileIO.h"
#include "game/content/BoardSnapshot.h"
#include "game/content/LevelFile.h"
#include "game/content/PuzzleSolver.h"
#include "game/headless/PuzzleRun.h"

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
    for (auto _ : state) {
        const auto result = PuzzleSolver::Solve(level, {});
        boards += result.states;
        benchmark::DoNotOptimize(result.moves);
    }
    state.SetLabel(file);
    state.counters["boards/s"] = benchmark::Counter(static_cast<double>(boards), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SolverBoardsPerSecond)->Unit(benchmark::kMillisecond)->UseRealTime();

// One step as the solver takes it: the board shown through the undo, an arrow
// pressed, the step settled with the solver's frame. Against the same with
// the normal frame of play (dt 1/60 s, no showing).
void StepCost(benchmark::State& state, float dt, bool show) {
    const LevelFile::Data level = Load("1-last-one-out.json");
    PuzzleRun::Options options;
    options.dt = dt;
    options.maxSeconds = 1e12;
    PuzzleRun run(options);
    run.Open(level);
    run.Settle();
    const BoardSnapshot start = BoardSnapshot::Take();
    const char steps[] = {'L', 'R', 'U', 'D'};
    std::size_t i = 0;
    for (auto _ : state) {
        if (show) start.Show();
        run.Step(steps[i++ % 4]);
    }
    state.SetLabel(std::to_string(level.Width()) + " x " + std::to_string(level.Height()));
    engine::World::Reset();
}
void BM_SolverStep(benchmark::State& state) { StepCost(state, PuzzleSolver::kFrameTime, true); }
void BM_PlayStep(benchmark::State& state) { StepCost(state, 1.0f / 60.0f, false); }
BENCHMARK(BM_SolverStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayStep)->Unit(benchmark::kMicrosecond);

// A hint from each shipped puzzle's start, on one core.
void BM_Hint(benchmark::State& state) {
    static const std::vector<std::string> files = ShippedFiles();
    const std::string& file = files[static_cast<std::size_t>(state.range(0))];
    const LevelFile::Data level = Load(file);
    for (auto _ : state) benchmark::DoNotOptimize(PuzzleSolver::Solve(level, {}).moves);
    state.SetLabel(file);
}
BENCHMARK(BM_Hint)->DenseRange(0, static_cast<int>(ShippedFiles().size()) - 1)->Unit(benchmark::kMillisecond);

}  // namespace
