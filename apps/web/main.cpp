// The game in the browser. The page (web/index.html) loads this after the
// player's stored files are read in; it boots the game ("Intro", or the
// puzzle named by ?level=NAME) on the page's canvas.
#include <emscripten.h>

#include <string>

#include "apps/web/PageHooks.h"
#include "apps/web/LazyFont.h"
#include "apps/web/LazyFiles.h"
#include "apps/web/LazyTunes.h"
#include "engine/core/Log.h"
#include "engine/platform/web/WebApp.h"
#include "engine/platform/web/WebStorage.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/World.h"
#include "engine/storage/Resources.h"
#include "game/art/SoundBank.h"
#include "game/registry/BootScenes.h"
#include "game/hints/HintController.h"
#include "game/hints/HintTable.h"
#include "game/scenes/Menu.h"

// ?level=NAME from the page's address, or "".
EM_JS(int, sluice_web_level_param, (char* out, int size), {
    var name = new URLSearchParams(location.search).get("level") || "";
    stringToUTF8(name, out, size);
    return lengthBytesUTF8(name);
});

EM_JS(void, sluice_web_no_webgl, (), {
    if (Module['onNoWebGL']) Module['onNoWebGL']();
});

int main() {
    engine::Resources::SetRoot("/content");
    engine::WebStorage::Install();
    // Drawn at build time into the packed data (see apps/web/CMakeLists.txt),
    // but for the tunes, fetched after the first frame.
    SoundBank::ReadClipsFrom("/sounds", true);
    for (const std::string& refused : BootScenes::RegisterGameScenes(engine::Resources::Root()))
        engine::Log::Warning(refused);

    std::string start = BootScenes::kIntro;
    char level[256] = {};
    const int length = sluice_web_level_param(level, static_cast<int>(sizeof level));
    if (length > 0 && length < static_cast<int>(sizeof level)) {
        if (engine::World::Current().SceneExists(level)) start = level;
        else engine::Log::Warning(std::string("No level named \"") + level + "\"; starting from the beginning");
    }

    engine::WebOptions options;
    options.fontFolders = {LazyFont::kFolder};
    static LazyFiles pictures(Menu::kPicturesFolder, ".png", "Level picture", [](const std::string& name) {
        if (Menu* menu = Menu::Find()) menu->LevelPictureArrived(name);
    });
    Menu::pictureMissing = [](const std::string& name) { pictures.Fetch(name); };
    static LazyFiles hintTables(HintTable::kFolder, HintTable::kExtension, "Hint table");
    HintTable::missing = [](const std::string& name) { hintTables.Fetch(name); };
    // Asked for as its puzzle opens, so that a hint finds it there; one that
    // comes while a hint searches answers in its place.
    engine::Scenes::AddLoadedListener([](const std::string&) {
        const HintController* hint = engine::World::Current().FindObjectOfType<HintController>(true);
        if (hint && hint->level) hintTables.Fetch(hint->level->name);
    });
    static engine::WebApp app(options);
    if (!app.Run(start)) {
        sluice_web_no_webgl();
        return 1;
    }
    PageHooks::Install(app);
    app.SetAfterFrame([] {
        LazyFont::AfterFrame(app);
        LazyTunes::AfterFrame();
    });
    return 0;
}
