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

namespace Paths {

#ifdef __EMSCRIPTEN__
// The web front end mounts persistent storage (IDBFS) here.
inline constexpr const char* kPersistentMount = "/persistent";
#endif

std::string ConfigFolder();
std::string DataFolder();

// An empty folder drops the override.
void SetConfigFolder(const std::string& folder);
void SetDataFolder(const std::string& folder);

// Called after every successful change to a file (atomic write, rename,
// removal), e.g. for the web front end to schedule a sync of the
// persistent mount. An empty function removes the hook.
void SetAfterWriteHook(std::function<void()> hook);
void RunAfterWriteHook();

}  // namespace Paths

}  // namespace engine
