#include "engine/platform/web/WebStorage.h"

#include <emscripten.h>

#include "engine/storage/Paths.h"

EM_JS(void, sluice_web_storage_changed, (), {
    if (Module['sluiceStorage']) Module['sluiceStorage'].changed();
});

namespace engine {

void WebStorage::Install() { Paths::SetAfterWriteHook([] { sluice_web_storage_changed(); }); }

}  // namespace engine
