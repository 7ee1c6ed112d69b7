#include "engine/platform/SystemLocale.h"

#include <cstdlib>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// navigator.language ("de-DE"); empty where there is no navigator (node).
// Writes at most `size` bytes, terminator included, and returns the length
// the whole name needs.
EM_JS(int, sluice_browser_language, (char* out, int size), {
    var lang = (typeof navigator !== 'undefined' && navigator.language) ? String(navigator.language) : "";
    stringToUTF8(lang, out, size);
    return lengthBytesUTF8(lang);
});
#endif

namespace engine {

namespace {
std::optional<std::string>& Override() {
    static std::optional<std::string> locale;
    return locale;
}

#ifdef __EMSCRIPTEN__
std::string BrowserLanguage() {
    // Language tags are short (BCP 47 allows 35 characters for the common forms).
    char buffer[64] = {};
    int length = sluice_browser_language(buffer, static_cast<int>(sizeof buffer));
    if (length <= 0 || length >= static_cast<int>(sizeof buffer)) return "";
    return std::string(buffer, static_cast<size_t>(length));
}
#endif
}  // namespace

std::string SystemLocale::Name() {
    if (Override()) return *Override();
#ifdef __EMSCRIPTEN__
    if (std::string browser = BrowserLanguage(); !browser.empty()) return browser;
#endif
    return FromEnvironment();
}

void SystemLocale::SetOverride(std::optional<std::string> locale) { Override() = std::move(locale); }

std::string SystemLocale::FromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return value;
    return "";
}

}  // namespace engine
