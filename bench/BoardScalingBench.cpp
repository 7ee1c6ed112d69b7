// How the board's costs grow with its size: generated N x N puzzles with a
// wall ring and a piece on every third cell (every third column, with an open
// row every fourth row so the whole floor is one walkable area), played
// headless as `sluice-cli play` plays them.
//   idle frame   one frame of the board at rest, after the walk-in
//   one push     the 12 frames of a push, from the key press
//   far corner   a walk search from one inner corner to the other, on a
//                board as the last search left it and after a piece moved
//   load         parse the puzzle's text and build it into an empty world
// as `sluice-cli` does: sounds keep only their lengths and the fixed cells
// only their bounds.
// Costs that grow with the square of N grow linearly with the objects.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/storage/Resources.h"
#include "game/art/BoardLook.h"
#include "game/art/SoundBank.h"
#include "game/board/Board.h"
#include "game/content/LevelFile.h"
#include "game/play/PuzzleRun.h"
#include "game/navigation/AStarPath.h"

using namespace engine;
namespace Tag = Sokoban::Tag;

namespace {

// Run as the headless tools run: no samples, no meshes for the fixed cells.
const bool kHeadless = [] {
    SoundBank::KeepLengthsOnly();
    BoardLook::KeepFixedCellBoundsOnly();
    return true;
}();

// An N x N puzzle; the exit is in the bottom wall's middle, the player
// walks in to the cell above it and the piece above that has a free cell
// beyond, so 'U' pushes it. The end pipe stays dry, so no move solves the
// board. Made as data: level files are kept smaller than the largest boards here.
LevelFile::Data GeneratedLevel(int n) {
    const int exitCol = n / 2;
    LevelFile::Data data;
    data.name = "Generated " + std::to_string(n);
    data.level.sizeX = data.level.sizeY = n;
    for (int r = 0; r < n; ++r) {
        std::string row;
        for (int c = 0; c < n; ++c) {
            char s = '*';
            if (r == 0 || c == 0 || r == n - 1 || c == n - 1)
                s = (r == n - 1 && c == exitCol) ? '*' : '$';
            else if (c % 3 == 2 && r % 4 != 2)
                s = 'h';
            if (c == exitCol && r == n - 2) s = '*';
            if (c == exitCol && r == n - 3) s = 'h';
            if (c == exitCol && r == n - 4) s = '*';
            if ((c == 1 && r == n - 2) || (c == n - 2 && r == 1)) s = '*';  // the far corners
            if (c == 1 && r == 1) s = 'd';                                   // a start pipe and an end pipe
            if (c == n - 2 && r == n - 2) s = 'D';                           // that no move connects
            row += s;
        }
        data.level.levelDef.push_back(row);
    }
    data.exit.at = {exitCol, n - 1, 0};
    data.exit.facing = Sokoban::Direction::Up;
    return data;
}

bool OpenGenerated(PuzzleRun& run, int n, benchmark::State& state) {
    Resources::SetRoot(SLUICE_CONTENT_DIR);
    run.Open(GeneratedLevel(n));
    run.Settle();
    if (run.ended()) {
        state.SkipWithError("the board did not settle");
        return false;
    }
    state.counters["objects"] = static_cast<double>(World::Current().AllObjects().size());
    return true;
}

// The level as file text, to time reading it.
std::string LevelText(const LevelFile::Data& level) {
    nlohmann::json rows = nlohmann::json::array();
    for (const std::string& row : level.level.levelDef) rows.push_back(row);
    return nlohmann::json{{"name", level.name}, {"board", rows},
                          {"exit", {{"at", {level.exit.at.col, level.exit.at.row}}, {"facing", "up"}}}}
        .dump(2);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int n : {7, 15, 31, 61, 121}) b->Arg(n);
}

void BM_IdleFrame(benchmark::State& state) {
    PuzzleRun run;
    if (!OpenGenerated(run, static_cast<int>(state.range(0)), state)) return;
    for (auto _ : state) World::Current().Frame(1.0f / 60.0f);
}
BENCHMARK(BM_IdleFrame)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

void BM_OnePush(benchmark::State& state) {
    PuzzleRun run(PuzzleRun::Options{.maxSeconds = 1e12});  // many pushes, no time limit
    if (!OpenGenerated(run, static_cast<int>(state.range(0)), state)) return;
    World& world = World::Current();
    for (auto _ : state) {
        Input::feed().PressKey(KeyCode::UpArrow);
        world.Frame(1.0f / 60.0f);
        Input::feed().ReleaseKey(KeyCode::UpArrow);
        for (int i = 1; i < 12; ++i) world.Frame(1.0f / 60.0f);
        state.PauseTiming();
        run.Settle();
        run.Play(PuzzleRun::Move{PuzzleRun::Move::Kind::Undo});
        state.ResumeTiming();
    }
    // A solved or timed-out board would leave nothing to measure.
    if (run.ended()) state.SkipWithError("the run ended");
}
BENCHMARK(BM_OnePush)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

void BM_FarCornerPath(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    PuzzleRun run;
    if (!OpenGenerated(run, n, state)) return;
    AStarPath* path = World::Current().FindObjectOfType<AStarPath>();
    if (!path || !path->grid) {
        state.SkipWithError("no walk grid");
        return;
    }
    const float half = static_cast<float>(n / 2 - 1);
    const Vec3 from{-half, -half, 0}, to{half, half, 0};
    for (auto _ : state) path->FindPath(from, to, true);
    state.counters["steps"] = static_cast<double>(path->grid->finalPath.size());
}
BENCHMARK(BM_FarCornerPath)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

// The same search right after a piece moved, so the grid probes every cell again.
void BM_FarCornerPathAfterAMove(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    PuzzleRun run;
    if (!OpenGenerated(run, n, state)) return;
    AStarPath* path = World::Current().FindObjectOfType<AStarPath>();
    GameObject* piece = World::Current().FindWithTag(Tag::Crate);
    if (!path || !path->grid || !piece) {
        state.SkipWithError("no walk grid or piece");
        return;
    }
    const float half = static_cast<float>(n / 2 - 1);
    const Vec3 from{-half, -half, 0}, to{half, half, 0};
    Transform& t = piece->transform();
    const Vec3 home = t.position();
    bool away = false;
    for (auto _ : state) {
        away = !away;
        t.SetPosition(away ? home + Vec3(0, 0, -5) : home);  // lifted off the board and back
        path->FindPath(from, to, true);
    }
    t.SetPosition(home);
}
BENCHMARK(BM_FarCornerPathAfterAMove)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

void BM_Load(benchmark::State& state) {
    const LevelFile::Data level = GeneratedLevel(static_cast<int>(state.range(0)));
    const std::string text = LevelText(level);
    Resources::SetRoot(SLUICE_CONTENT_DIR);
    PuzzleRun run;
    for (auto _ : state) {
        state.PauseTiming();
        World::Reset();
        state.ResumeTiming();
        // The parse as a file would have it (its size limit aside), then the build.
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
        run.Open(level);
    }
    World::Reset();
}
BENCHMARK(BM_Load)->Apply(Sizes)->Unit(benchmark::kMillisecond);

}  // namespace
