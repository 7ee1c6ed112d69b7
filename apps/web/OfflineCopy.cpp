#include "apps/web/OfflineCopy.h"

#include <emscripten.h>

EM_JS(void, sluice_web_keep_offline, (const char* url), {
    if (!('serviceWorker' in navigator) || navigator.serviceWorker.controller) return;
    var file = UTF8ToString(url);
    navigator.serviceWorker.ready.then(function(registration) {
        if (registration.active) registration.active.postMessage({keep : file});
    });
});

void OfflineCopy::Keep(const std::string& url) { sluice_web_keep_offline(url.c_str()); }
