// One frame of the first island map in a hidden 1280 x 720 window, every
// button wobbling and the map's life running (the day, the sea, citizens,
// boats, buoys, mills, butterflies): the game's update and the renderer's
// draw submission, without the buffer swap. And the game's part alone, headless.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/desktop/CullingDevice.h"
#include "engine/platform/desktop/DesktopApp.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GLRenderDevice.h"
#include "engine/scene/World.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Resources.h"
#include "game/registry/BootScenes.h"
#include "game/ambience/DayNight.h"
#include "game/ambience/WaterSurface.h"
#include "game/progress/ButtonLevel.h"

using namespace engine;

namespace {

bool OpenMap(benchmark::State& state) {
    // Selections save; keep them out of the player's data folder.
    Paths::SetDataFolder(std::string(SLUICE_TEST_TMP_DIR) + "/bench-map/data");
    Paths::SetConfigFolder(std::string(SLUICE_TEST_TMP_DIR) + "/bench-map/config");
    Resources::SetRoot(SLUICE_CONTENT_DIR);
    if (!BootScenes::RegisterGameScenes(SLUICE_CONTENT_DIR).empty()) {
        state.SkipWithError("a map or puzzle file is refused");
        return false;
    }
    World::Current().LoadSceneNow("Island");
    return true;
}

void BM_MapFrame(benchmark::State& state) {
    // Each run registers the scene table afresh.
    World::Reset();
    DesktopApp app(DesktopOptions::Hidden(1280, 720, SLUICE_FONTS_DIR));
    if (!app.Open()) {
        state.SkipWithError("no GL window");
        return;
    }
    if (!OpenMap(state)) return;
    for (int i = 0; i < 30; ++i) app.Step(1.0f / 60.0f);  // uploads, glyphs, the fade-in
    app.renderer()->Finish();
    for (auto _ : state) {
        app.Step(1.0f / 60.0f);
        state.PauseTiming();
        app.renderer()->Finish();
        state.ResumeTiming();
    }
    state.counters["buttons"] = static_cast<double>(World::Current().FindObjectsOfType<ButtonLevel>().size());
    state.counters["drawCalls"] = app.renderer()->lastFrameStats().drawCalls;
    state.counters["ambience"] = static_cast<double>(World::Current().FindObjectsOfType<DayNight>().size() +
                                                     World::Current().FindObjectsOfType<WaterSurface>().size());
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMicrosecond);

void BM_MapUpdate(benchmark::State& state) {
    World::Reset();
    if (!OpenMap(state)) return;
    for (int i = 0; i < 30; ++i) World::Current().Frame(1.0f / 60.0f);
    for (auto _ : state) World::Current().Frame(1.0f / 60.0f);
    state.counters["buttons"] = static_cast<double>(World::Current().FindObjectsOfType<ButtonLevel>().size());
}
BENCHMARK(BM_MapUpdate)->Unit(benchmark::kMicrosecond);

// The map's own share of a drawn frame: the same headless frame, culled as
// the GL device culls it.
void BM_MapOwnFrame(benchmark::State& state) {
    World::Reset();
    if (!OpenMap(state)) return;
    auto device = std::make_unique<CullingDevice>();
    CullingDevice& culling = *device;
    World::Current().Get<RenderSystem>().SetDevice(std::move(device));
    for (int i = 0; i < 30; ++i) World::Current().Frame(1.0f / 60.0f);
    for (auto _ : state) World::Current().Frame(1.0f / 60.0f);
    state.counters["inView"] = static_cast<double>(culling.inView);
    state.counters["renderers"] = static_cast<double>(World::Current().Get<RenderSystem>().BuildFrame().renderers.size());
}
BENCHMARK(BM_MapOwnFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
