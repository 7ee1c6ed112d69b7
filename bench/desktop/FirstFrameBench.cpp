// From the window being open to the first drawn frame of a puzzle, as
// `sluice --level NAME` starts: the sounds are set drawing before the window
// opens, then the puzzle's scene is built and its first frame drawn and
// presented. A start-up happens once a process, so each run times one (run
// the program several times for a spread).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/platform/desktop/DesktopApp.h"
#include "engine/render/gl/GLRenderDevice.h"
#include "engine/scene/World.h"
#include "engine/storage/Resources.h"
#include "game/art/SoundBank.h"
#include "game/registry/BootScenes.h"
#include "game/content/LevelFile.h"
#include "game/registry/PuzzleScenes.h"

using namespace engine;

namespace {

void BM_FirstPuzzleFrame(benchmark::State& state) {
    Resources::SetRoot(SLUICE_CONTENT_DIR);
    const std::vector<std::string> files = PuzzleScenes::ListedFiles(Resources::Root());
    const LevelFile::Result first = files.empty() ? LevelFile::Result{} : LevelFile::Load(files.front());
    if (!first.ok()) {
        state.SkipWithError("no shipped puzzle");
        return;
    }
    SoundBank::DrawAhead();
    BootScenes::RegisterGameScenes(Resources::Root());
    DesktopOptions options = DesktopOptions::Hidden(1280, 720, SLUICE_FONTS_DIR);
    options.sound = true;
    DesktopApp app(options);
    if (!app.Open()) {
        state.SkipWithError("no GL window");
        return;
    }
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        auto ms = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
        const auto begin = Clock::now();
        World::Current().LoadSceneNow(first.data->name);
        const auto built = Clock::now();
        app.Step(1.0f / 60.0f);
        const auto stepped = Clock::now();
        app.Present();
        app.renderer()->Finish();
        const auto shown = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(shown - begin).count());
        // Where the time goes: building the scene, its first update and draw, showing it.
        state.counters["build_ms"] = ms(begin, built);
        state.counters["frame_ms"] = ms(built, stepped);
        state.counters["present_ms"] = ms(stepped, shown);
    }
    state.SetLabel(first.data->name);
}
BENCHMARK(BM_FirstPuzzleFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
