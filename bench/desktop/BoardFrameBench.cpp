// One frame of the largest shipped puzzle in a hidden 1280 x 720 window: the
// game's update and the renderer's draw submission, without the buffer swap
// (the GPU is waited for outside the timing, so frames never pile up).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/desktop/DesktopApp.h"
#include "bench/desktop/CullingDevice.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GLRenderDevice.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Resources.h"
#include "game/content/LevelFile.h"
#include "game/play/PuzzleRun.h"

using namespace engine;

namespace {

// The shipped puzzle with the most cells.
std::string LargestPuzzle(int& cells) {
    const std::string folder = std::string(SLUICE_CONTENT_DIR) + "/levels/";
    std::string best;
    cells = 0;
    const auto text = FileIO::ReadFile(folder + "index.json");
    if (!text) return best;
    const auto index = nlohmann::json::parse(*text, nullptr, false);
    if (index.is_discarded() || !index.contains("puzzles")) return best;
    for (const auto& entry : index["puzzles"]) {
        if (!entry.is_string()) continue;
        const LevelFile::Result loaded = LevelFile::Load(folder + entry.get<std::string>());
        if (!loaded.ok()) continue;
        const int n = loaded.data->Width() * loaded.data->Height();
        if (n > cells) {
            cells = n;
            best = folder + entry.get<std::string>();
        }
    }
    return best;
}

// Opens the largest puzzle and lets the player walk in: the board as a player
// first sees it.
bool OpenLargestPuzzle(PuzzleRun& run, int& cells, benchmark::State& state) {
    Resources::SetRoot(SLUICE_CONTENT_DIR);
    const std::string path = LargestPuzzle(cells);
    if (path.empty() || !run.Open(path).empty()) {
        state.SkipWithError("no shipped puzzle");
        return false;
    }
    run.Settle();
    return true;
}

void BM_LargestPuzzleFrame(benchmark::State& state) {
    DesktopApp app(DesktopOptions::Hidden(1280, 720, SLUICE_FONTS_DIR));
    if (!app.Open()) {
        state.SkipWithError("no GL window");
        return;
    }
    int cells = 0;
    PuzzleRun run;
    if (!OpenLargestPuzzle(run, cells, state)) return;
    for (int i = 0; i < 3; ++i) app.Step(1.0f / 60.0f);  // uploads, glyphs
    app.renderer()->Finish();
    for (auto _ : state) {
        app.Step(1.0f / 60.0f);
        state.PauseTiming();
        app.renderer()->Finish();
        state.ResumeTiming();
    }
    state.counters["cells"] = cells;
    state.counters["drawCalls"] = app.renderer()->lastFrameStats().drawCalls;
    state.counters["meshes"] = app.renderer()->lastFrameStats().meshes;
    double triangles = 0;
    for (const MeshRenderer* r : World::Current().FindObjectsOfType<MeshRenderer>())
        if (r->mesh && r->gameObject().activeInHierarchy()) triangles += static_cast<double>(r->mesh->triangles.size() / 3);
    state.counters["triangles"] = triangles;
    state.SetLabel(run.level().name);
}
BENCHMARK(BM_LargestPuzzleFrame)->Unit(benchmark::kMicrosecond);

// The game's part alone: the same frame in a headless world, nothing drawn.
void BM_LargestPuzzleUpdate(benchmark::State& state) {
    int cells = 0;
    PuzzleRun run;
    if (!OpenLargestPuzzle(run, cells, state)) return;
    for (auto _ : state) World::Current().Frame(1.0f / 60.0f);
    state.SetLabel(run.level().name);
}
BENCHMARK(BM_LargestPuzzleUpdate)->Unit(benchmark::kMicrosecond);

// The game's own share of a drawn frame: the same headless frame, culled as
// the GL device culls it.
void BM_LargestPuzzleOwnFrame(benchmark::State& state) {
    int cells = 0;
    PuzzleRun run;
    if (!OpenLargestPuzzle(run, cells, state)) return;
    auto device = std::make_unique<CullingDevice>();
    CullingDevice& culling = *device;
    World::Current().Get<RenderSystem>().SetDevice(std::move(device));
    for (auto _ : state) World::Current().Frame(1.0f / 60.0f);
    state.counters["inView"] = static_cast<double>(culling.inView);
    state.SetLabel(run.level().name);
}
BENCHMARK(BM_LargestPuzzleOwnFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
