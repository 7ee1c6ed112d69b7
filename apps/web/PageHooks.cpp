#include "apps/web/PageHooks.h"

#include <emscripten.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/web/WebApp.h"
#include "engine/platform/web/WebInput.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/storage/Resources.h"
#include "engine/ui/RectTransform.h"
#include "game/content/BoardBuilder.h"
#include "game/content/LevelFile.h"

EM_JS(void, sluice_web_install_hooks, (), {
    var call = function(name, ret, types, args) {
        var text = Module.ccall(name, 'string', types, args);
        return text ? JSON.parse(text) : null;
    };
    window.sluice = {
        state: function() { return call('sluice_hook_state', 'string', [], []); },
        point: function(name) { return call('sluice_hook_point', 'string', ['string'], [String(name)]); },
        cell: function(col, row) { return call('sluice_hook_cell', 'string', ['number', 'number'], [col | 0, row | 0]); },
        // No write-back to the browser's storage is waiting.
        storageIdle: function() { return !Module.sluiceStorage || Module.sluiceStorage.idle(); },
    };
});

namespace {

engine::WebApp* g_app = nullptr;
std::string g_reply;

const char* Reply(const nlohmann::json& value) {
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

EMSCRIPTEN_KEEPALIVE const char* sluice_hook_state() {
    nlohmann::json state;
    state["scene"] = engine::World::Current().activeSceneName();
    return Reply(state);
}

EMSCRIPTEN_KEEPALIVE const char* sluice_hook_point(const char* name) {
    const engine::GameObject* go = engine::GameObject::Find(name ? name : "");
    if (!go) return Reply(nullptr);
    if (const auto* rect = go->GetComponent<engine::RectTransform>()) {
        const engine::Rect r = rect->ScreenRect();
        return Reply(PagePoint(r.width > 0 && r.height > 0 ? std::optional(r.center()) : std::nullopt));
    }
    return Reply(PagePoint(WorldPoint(go->transform().position())));
}

EMSCRIPTEN_KEEPALIVE const char* sluice_hook_cell(int col, int row) {
    const std::string file = BoardBuilder::PuzzleFileNamed(engine::Resources::Root(),
                                                           engine::World::Current().activeSceneName());
    if (file.empty()) return Reply(nullptr);
    const LevelFile::Result level = LevelFile::Load(file);
    if (!level.data) return Reply(nullptr);
    return Reply(PagePoint(WorldPoint(level.data->ToWorld({col, row, 0}))));
}

}
