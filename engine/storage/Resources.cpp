/*
 * Maps a path below the content folder to full paths under one or two root folders, then loads the
 * first usable regular file as text or as RGBA pixels. LoadText and LoadPicture both get their
 * list from Candidates, which applies IsSafePath and fixes the search order. The root overrides
 * are shared by all threads behind one mutex, while the unload counter belongs to each thread.
 * Roots are looked up again on each load, so a changed root takes effect with the next call.
 */
#include "engine/storage/Resources.h"

#include <mutex>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/WorldReset.h"
#include "engine/storage/FileIO.h"

// Our own copy of the decoder, with internal linkage so it cannot clash with
// another user of stb_image in the same program. Only the formats we ship.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
// Larger pictures fail to decode. At the limit, 8192 * 8192 * 4 bytes is 256 MiB, which still fits
// in an int.
#define STBI_MAX_DIMENSIONS 8192
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {
namespace {

// Guards both override strings. The getters return copies made under the lock, so no caller holds
// a reference to a string another thread may replace.
std::mutex rootMutex;
std::string rootOverride;
std::string builtRootOverride;

// Counted per thread, so a caller of unloadRequests() sees only the requests made on its own
// thread.
thread_local int unloadRequestCount = 0;
// The second callback swaps the count with a spare that starts at 0, so a second swap on the same
// thread brings the first count back.
WorldResetHook resetResources([] { unloadRequestCount = 0; }, [] {
    static thread_local int aside = 0;
    std::swap(unloadRequestCount, aside);
});

std::string DefaultRoot() {
    // A variable that is set but empty counts as unset.
    if (const char* fromEnvironment = std::getenv("SLUICE_CONTENT_DIR"); fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
#if defined(SLUICE_DEFAULT_CONTENT_DIR)
    return SLUICE_DEFAULT_CONTENT_DIR;
#elif defined(__EMSCRIPTEN__)
    return "/content";
#else
    return "content";
#endif
}

// The full paths to try for a safe relative path: as given, then with its
// first folder name in lower case. The game names folders as they were
// authored ("Languages/German.po") while the content tree keeps folder names
// in lower case (content/languages/); file names are never changed.
std::vector<std::string> Candidates(const std::string& path) {
    std::vector<std::string> out;
    if (!Resources::IsSafePath(path)) {
        // The name may come from a data file: keep control bytes out of the log.
        std::string shown;
        // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
        // masked too, spoiling UTF-8 names.
        for (char c : path) shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
        Log::Warning("[Resources] refused resource path \"" + shown + "\"");
        return out;
    }
    std::string lowered = path;
    const std::size_t slash = path.find('/');
    if (slash != std::string::npos)
        for (std::size_t i = 0; i < slash; ++i)
            if (lowered[i] >= 'A' && lowered[i] <= 'Z') lowered[i] = static_cast<char>(lowered[i] - 'A' + 'a');
    // With roots "content" and "built", "Levels/a" gives content/Levels/a, content/levels/a,
    // built/Levels/a, built/levels/a, in that order.
    for (std::string root : {Resources::Root(), Resources::BuiltRoot()}) {
        if (root.empty()) continue;
        if (root.back() != '/') root += '/';
        out.push_back(root + path);
        // Skipped when the folder was already in lower case or there is no folder, so no file is
        // tried twice.
        if (lowered != path) out.push_back(root + lowered);
    }
    return out;
}

std::optional<Picture> Decode(const std::string& bytes, const std::string& shownPath) {
    int width = 0, height = 0, channels = 0;
    // The final 4 forces four channels whatever the file holds, which is what makes the size
    // computed below right; channels only receives the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                            static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) {
        Log::Warning("[Resources] cannot decode picture " + shownPath + ": " + stbi_failure_reason());
        return std::nullopt;
    }
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
    stbi_image_free(pixels);
    return picture;
}

}  // namespace

void Resources::SetRoot(const std::string& folder) {
    std::lock_guard lock(rootMutex);
    rootOverride = folder;
}

std::string Resources::Root() {
    {
        std::lock_guard lock(rootMutex);
        // Returning from this inner block frees the mutex before the environment is consulted.
        if (!rootOverride.empty()) return rootOverride;
    }
    return DefaultRoot();
}

void Resources::SetBuiltRoot(const std::string& folder) {
    std::lock_guard lock(rootMutex);
    builtRootOverride = folder;
}

std::string Resources::BuiltRoot() {
    {
        std::lock_guard lock(rootMutex);
        if (!builtRootOverride.empty()) return builtRootOverride;
    }
    const char* fromEnvironment = std::getenv("SLUICE_BUILT_CONTENT_DIR");
    return fromEnvironment ? fromEnvironment : "";
}

void Resources::SetBuiltRootIfUnset(const std::string& folder) {
    // BuiltRoot() also looks at the environment, so a folder named there counts as chosen and is
    // kept.
    if (BuiltRoot().empty() && FileIO::Exists(folder)) SetBuiltRoot(folder);
}

bool Resources::IsSafePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    // Matches anywhere, so a harmless name such as "a..b.png" is refused as well.
    if (path.find("..") != std::string::npos) return false;
    if (path.find('\\') != std::string::npos) return false;
    if (path.find('\0') != std::string::npos) return false;
    return true;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    for (const std::string& full : Candidates(path)) {
        if (!FileIO::IsRegularFile(full)) continue;
        std::optional<std::string> text = FileIO::ReadFile(full);
        if (text && text->starts_with("\xEF\xBB\xBF")) text->erase(0, 3);
        // The first regular file settles the result: if it cannot be read, later candidates are
        // not tried.
        return text;
    }
    return std::nullopt;
}

std::optional<Picture> Resources::LoadPicture(const std::string& path) {
    for (const std::string& full : Candidates(path)) {
        // All three endings are tried in one place before the next, so "a.png" in the first root
        // wins over "a" in the second. A file that cannot be read or decoded does not stop the
        // search.
        for (const char* extension : {"", ".png", ".jpg"}) {
            const std::string candidate = full + extension;
            if (!FileIO::IsRegularFile(candidate)) continue;
            std::optional<std::string> bytes = FileIO::ReadFile(candidate);
            if (!bytes) continue;
            if (auto picture = Decode(*bytes, path + extension)) return picture;
        }
    }
    return std::nullopt;
}

void Resources::UnloadUnusedAssets() { ++unloadRequestCount; }

int Resources::unloadRequests() { return unloadRequestCount; }

}  // namespace engine
