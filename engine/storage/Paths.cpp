#include "engine/storage/Paths.h"

#include <cstdlib>
#include <mutex>

#ifndef __EMSCRIPTEN__
#include <pwd.h>
#include <unistd.h>
#endif

namespace engine {
namespace {

struct Settings {
    std::mutex mutex;
    std::string configOverride;
    std::string dataOverride;
    std::function<void()> afterWrite;
};

Settings& Shared() {
    static Settings settings;
    return settings;
}

std::string WithoutTrailingSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

#ifndef __EMSCRIPTEN__
std::string HomeFolder() {
    std::string home = Environment("HOME");
    if (!home.empty()) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return ".";
}

// XDG says a relative value is invalid and must be ignored.
std::string XdgFolder(const char* variable, const char* fallbackUnderHome) {
    std::string base = Environment(variable);
    if (base.empty() || base.front() != '/') base = HomeFolder() + "/" + fallbackUnderHome;
    return WithoutTrailingSlash(base) + "/sluice";
}
#endif

std::string Resolve(const std::string& override, const char* environmentName,
                    [[maybe_unused]] const char* xdgVariable,
                    [[maybe_unused]] const char* xdgFallback,
                    [[maybe_unused]] const char* webLeaf) {
    if (!override.empty()) return WithoutTrailingSlash(override);
    std::string fromEnvironment = Environment(environmentName);
    if (!fromEnvironment.empty()) return WithoutTrailingSlash(fromEnvironment);
#ifdef __EMSCRIPTEN__
    return std::string(Paths::kPersistentMount) + "/" + webLeaf;
#else
    return XdgFolder(xdgVariable, xdgFallback);
#endif
}

}  // namespace

std::string Paths::ConfigFolder() {
    std::string override;
    {
        std::lock_guard lock(Shared().mutex);
        override = Shared().configOverride;
    }
    return Resolve(override, "SLUICE_CONFIG_DIR", "XDG_CONFIG_HOME", ".config", "config");
}

std::string Paths::DataFolder() {
    std::string override;
    {
        std::lock_guard lock(Shared().mutex);
        override = Shared().dataOverride;
    }
    return Resolve(override, "SLUICE_DATA_DIR", "XDG_DATA_HOME", ".local/share", "data");
}

void Paths::SetConfigFolder(const std::string& folder) {
    std::lock_guard lock(Shared().mutex);
    Shared().configOverride = folder;
}

void Paths::SetDataFolder(const std::string& folder) {
    std::lock_guard lock(Shared().mutex);
    Shared().dataOverride = folder;
}

void Paths::SetAfterWriteHook(std::function<void()> hook) {
    std::lock_guard lock(Shared().mutex);
    Shared().afterWrite = std::move(hook);
}

void Paths::RunAfterWriteHook() {
    std::function<void()> hook;
    {
        std::lock_guard lock(Shared().mutex);
        hook = Shared().afterWrite;
    }
    // Called outside the lock so the hook may itself use Paths.
    if (hook) hook();
}

}  // namespace engine
