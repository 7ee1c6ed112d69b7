#include "apps/web/LazyFont.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

#include "apps/web/OfflineCopy.h"
#include "engine/core/Log.h"
#include "engine/platform/web/WebApp.h"
#include "engine/render/gl/GLFontAtlas.h"
#include "engine/render/gl/GLRenderDevice.h"
#include "engine/storage/Preferences.h"
#include "game/progress/PreferenceKeys.h"

namespace {

constexpr double kRetrySeconds = 15.0;

engine::WebApp* g_app = nullptr;
bool g_inFlight = false;
double g_retryAt = 0;

void OnLoaded(void*, void* data, int size) {
    g_inFlight = false;
    const std::string path = std::string(LazyFont::kFolder) + "/" + engine::gl::GLFontAtlas::kFallbackFile;
    // The font folder is the page's own, not persistent storage: a plain write.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file && std::fwrite(data, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size);
    if (file) std::fclose(file);
    if (!written) {
        engine::Log::Warning("The font for this language could not be stored");
        return;
    }
    OfflineCopy::Keep(LazyFont::kUrl);
    if (g_app && g_app->renderer()) g_app->renderer()->ReloadFonts();
}

void OnFailed(void*) {
    g_inFlight = false;
    g_retryAt = emscripten_get_now() / 1000.0 + kRetrySeconds;
    engine::Log::Warning(std::string("The font for this language could not be fetched; trying again in ") +
                         std::to_string(static_cast<int>(kRetrySeconds)) + " s");
}

}  // namespace

bool LazyFont::LanguageNeedsIt(std::string_view language) {
    return language == "Chinese" || language == "Japanese" || language == "Korean";
}

void LazyFont::AfterFrame(engine::WebApp& app) {
    if (g_inFlight || !app.renderer() || app.renderer()->hasFallbackFont()) return;
    if (!LanguageNeedsIt(engine::Preferences::GetString(PreferenceKeys::kLanguage))) return;
    if (emscripten_get_now() / 1000.0 < g_retryAt) return;
    g_app = &app;
    g_inFlight = true;
    emscripten_async_wget_data(kUrl, nullptr, OnLoaded, OnFailed);
}
