#pragma once
// The Chinese, Japanese and Korean font is large, so the page does not load
// it up front: it is fetched (and cached by the service worker for offline
// play) once the player's language needs it, then the renderer reads it.
#include <string_view>

namespace engine {
class WebApp;
}

class LazyFont {
public:
    LazyFont() = delete;
    // Where fonts live in the page's file system; the Latin font is preloaded.
    static constexpr const char* kFolder = "/fonts";
    // Beside the page.
    static constexpr const char* kUrl = "fonts/DroidSansFallbackFull.ttf";

    static bool LanguageNeedsIt(std::string_view language);
    // Starts the fetch when the stored language needs the font and it is not
    // there yet; a failed fetch is tried again a little later.
    static void AfterFrame(engine::WebApp& app);
};
