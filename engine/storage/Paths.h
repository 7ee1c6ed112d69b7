#pragma once
// Where the player's files live. The folders are platform configuration, not
// world state: a world reset keeps them, so tests can point them at a temp
// folder once and restart worlds against it.
//
// Order of precedence: Set*Folder() > SLUICE_CONFIG_DIR / SLUICE_DATA_DIR >
// the platform default (XDG on Linux: $XDG_CONFIG_HOME or ~/.config and
// $XDG_DATA_HOME or ~/.local/share, each + "/sluice"; on the web folders
// under the persistent mount). Folders are returned without a trailing slash
// so callers can append "/name", and are created when a file is written.
#include <functional>
#include <string>

namespace engine {

class Paths {
public:
    Paths() = delete;

#ifdef __EMSCRIPTEN__
    // The web front end mounts persistent storage (IDBFS) here.
    static constexpr const char* kPersistentMount = "/persistent";
#endif

    static std::string ConfigFolder();
    static std::string DataFolder();

    // An empty folder drops the override.
    static void SetConfigFolder(const std::string& folder);
    static void SetDataFolder(const std::string& folder);

    // Called after every successful change to a file (atomic write, rename,
    // removal), e.g. for the web front end to schedule a sync of the
    // persistent mount. An empty function removes the hook.
    static void SetAfterWriteHook(std::function<void()> hook);
    static void RunAfterWriteHook();
};

}  // namespace engine
