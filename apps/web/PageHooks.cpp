#include "apps/web/PageHooks.h"

#include <emscripten.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/web/WebApp.h"
#include "engine/platform/web/WebInput.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "game/art/SoundBank.h"
#include "game/registry/PuzzleScenes.h"
#include "game/headless/SessionRunner.h"
#include "game/headless/SessionState.h"

EM_JS(void, sluice_web_install_hooks, (), {
    var call = function(name, ret, types, args) {
        var text = Module.ccall(name, 'string', types, args);
        return text ? JSON.parse(text) : null;
    };
    window.sluice = {
        state: function() { return call('sluice_hook_state', 'string', [], []); },
        point: function(name) { return call('sluice_hook_point', 'string', ['string'], [String(name)]); },
        cell: function(col, row) { return call('sluice_hook_cell', 'string', ['number', 'number'], [col | 0, row | 0]); },
        // Update and draw submission times of the last frames, in ms, oldest first.
        frameTimes: function() { return call('sluice_hook_frame_times', 'string', [], []); },
        // Each tune fetched after the first frame: whether its clip holds its samples.
        tunes: function() { return call('sluice_hook_tunes', 'string', [], []); },
        // No write-back to the browser's storage is waiting.
        storageIdle: function() { return !Module.sluiceStorage || Module.sluiceStorage.idle(); },
    };
});

namespace {

engine::WebApp* g_app = nullptr;
std::string g_reply;
// One reader for the page, so its log lines are those since the last read.
SessionState g_state;

template <class Json>
const char* Reply(const Json& value) {
    g_reply = value.dump();
    return g_reply.c_str();
}

nlohmann::json PagePoint(std::optional<engine::Vec2> screen) {
    if (!screen || !g_app) return nullptr;
    const engine::Vec2 page = engine::WebInput::ScreenToPage(*screen, g_app->canvasBox());
    return nlohmann::json::array({page.x, page.y});
}

// Where the main camera shows a world point; none behind the camera.
std::optional<engine::Vec2> WorldPoint(engine::Vec3 world) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return std::nullopt;
    const engine::Vec3 screen = camera->WorldToScreenPoint(world);
    if (screen.z <= 0) return std::nullopt;
    return engine::Vec2(screen.x, screen.y);
}

}  // namespace

void PageHooks::Install(engine::WebApp& app) {
    g_app = &app;
    sluice_web_install_hooks();
}

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* sluice_hook_state() { return Reply(g_state.Read()); }

EMSCRIPTEN_KEEPALIVE const char* sluice_hook_frame_times() {
    return Reply(nlohmann::json(g_app ? g_app->recentFrameMilliseconds() : std::vector<float>()));
}

EMSCRIPTEN_KEEPALIVE const char* sluice_hook_tunes() {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& clip : SoundBank::Current().all())
        for (const char* tune : SoundBank::kTunes)
            if (clip->name() == tune) out[tune] = clip->ready();
    return Reply(out);
}

EMSCRIPTEN_KEEPALIVE const char* sluice_hook_point(const char* name) {
    return Reply(PagePoint(SessionRunner::PressPoint(name ? name : "")));
}

EMSCRIPTEN_KEEPALIVE const char* sluice_hook_cell(int col, int row) {
    const auto level = PuzzleScenes::PuzzleOf(engine::World::Current().activeSceneName());
    if (!level) return Reply(nlohmann::json());
    return Reply(PagePoint(WorldPoint(level->ToWorld({col, row, 0}))));
}

}
