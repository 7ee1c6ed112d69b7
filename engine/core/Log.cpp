#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>

#include "engine/core/WorldReset.h"

namespace engine {
namespace {

struct Kept {
    std::vector<std::string> lines;
    std::vector<Log::Entry> entries;
};

thread_local Kept g_kept;
std::atomic<bool> g_echo{true};

const WorldResetHook g_reset([] { Log::Clear(); }, [] {
    static thread_local Kept aside;
    std::swap(g_kept, aside);
});

void Add(Log::Level level, std::string_view text) {
    g_kept.lines.emplace_back(text);
    g_kept.entries.push_back({level, std::string(text)});
    if (!g_echo.load(std::memory_order_relaxed)) return;
    std::string out = level == Log::Level::Warning ? "Warning: " : (level == Log::Level::Error ? "Error: " : "");
    out.append(text);
    out.push_back('\n');
    // One write per line, so lines from worlds on other threads do not interleave.
    std::fwrite(out.data(), 1, out.size(), stderr);
}

}  // namespace

void Log::Info(std::string_view text) { Add(Level::Info, text); }
void Log::Warning(std::string_view text) { Add(Level::Warning, text); }
void Log::Error(std::string_view text) { Add(Level::Error, text); }

const std::vector<std::string>& Log::Lines() { return g_kept.lines; }
const std::vector<Log::Entry>& Log::Entries() { return g_kept.entries; }

bool Log::Contains(std::string_view part) {
    for (const auto& line : g_kept.lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

void Log::Clear() {
    g_kept.lines.clear();
    g_kept.entries.clear();
}

void Log::SetEcho(bool echo) { g_echo.store(echo, std::memory_order_relaxed); }
bool Log::echo() { return g_echo.load(std::memory_order_relaxed); }

}  // namespace engine
