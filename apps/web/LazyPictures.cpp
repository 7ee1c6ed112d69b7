#include "apps/web/LazyPictures.h"

#include <emscripten.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "apps/web/OfflineCopy.h"
#include "engine/core/Log.h"
#include "engine/storage/Resources.h"
#include "game/scenes/Menu.h"

namespace {

constexpr int kNotOnTheSite = 404;

std::set<std::string> g_inFlight;
// Puzzles the site has no picture for.
std::set<std::string> g_none;

std::string LocalPath(const std::string& levelName) {
    return engine::Resources::Root() + "/" + Menu::kPicturesFolder + levelName + ".png";
}

// The name travels as the callbacks' argument; the callbacks free it.
std::string* Take(void* arg) {
    auto* name = static_cast<std::string*>(arg);
    g_inFlight.erase(*name);
    return name;
}

bool Store(const std::string& path, const void* data, unsigned size) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    // The content folder is the page's own, not persistent storage: a plain write.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file && std::fwrite(data, 1, size, file) == size;
    if (file) std::fclose(file);
    return written;
}

void OnLoaded(unsigned, void* arg, void* data, unsigned size) {
    std::unique_ptr<std::string> name(Take(arg));
    if (!Store(LocalPath(*name), data, size)) {
        engine::Log::Warning("Level picture " + *name + " could not be stored");
        return;
    }
    OfflineCopy::Keep(LazyPictures::Url(*name));
    if (Menu* menu = Menu::Find()) menu->LevelPictureArrived(*name);
}

void OnFailed(unsigned, void* arg, int status, const char*) {
    std::unique_ptr<std::string> name(Take(arg));
    if (status == kNotOnTheSite) {
        g_none.insert(*name);
        return;
    }
    engine::Log::Warning("Level picture " + LazyPictures::Url(*name) + " not fetched (status " +
                         std::to_string(status) + "); trying again when its panel opens");
}

}  // namespace

std::string LazyPictures::Url(const std::string& levelName) {
    // Level names hold spaces and may hold other characters a path cannot.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = std::string(kFolder) + "/";
    for (const char c : levelName + ".png") {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~') {
            url += c;
        } else {
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 15];
        }
    }
    return url;
}

void LazyPictures::Install() {
    Menu::pictureMissing = [](const std::string& name) {
        if (g_none.count(name) || g_inFlight.count(name)) return;
        g_inFlight.insert(name);
        emscripten_async_wget2_data(Url(name).c_str(), "GET", "", new std::string(name), 1, OnLoaded, OnFailed, nullptr);
    };
}
