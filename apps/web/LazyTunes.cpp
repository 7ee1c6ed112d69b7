#include "apps/web/LazyTunes.h"

#include <emscripten.h>

#include <array>
#include <string>
#include <string_view>

#include "apps/web/OfflineCopy.h"
#include "engine/core/Log.h"
#include "game/art/SoundBank.h"

namespace {

constexpr double kFirstRetrySeconds = 2.0;

struct Tune {
    const char* name = "";
    int failures = 0;
    bool inFlight = false;
    bool done = false;  // filled, or given up
    double retryAt = 0;

    std::string url() const { return std::string(LazyTunes::kFolder) + "/" + name + ".wav"; }
};

std::array<Tune, SoundBank::kTunes.size()> g_tunes = [] {
    std::array<Tune, SoundBank::kTunes.size()> tunes;
    for (std::size_t i = 0; i < tunes.size(); ++i) tunes[i].name = SoundBank::kTunes[i];
    return tunes;
}();

double NowSeconds() { return emscripten_get_now() / 1000.0; }

void Failed(Tune& tune, const std::string& why) {
    tune.inFlight = false;
    if (++tune.failures > LazyTunes::kRetries) {
        tune.done = true;
        engine::Log::Warning("Sounds: " + tune.url() + ": " + why + "; going on without it");
        return;
    }
    const double wait = kFirstRetrySeconds * (1 << (tune.failures - 1));
    tune.retryAt = NowSeconds() + wait;
    engine::Log::Warning("Sounds: " + tune.url() + ": " + why + "; trying again in " +
                         std::to_string(static_cast<int>(wait)) + " s");
}

void OnLoaded(void* arg, void* data, int size) {
    Tune& tune = *static_cast<Tune*>(arg);
    const std::string problem =
        SoundBank::FillTune(tune.name, std::string_view(static_cast<const char*>(data), static_cast<size_t>(size)));
    if (!problem.empty()) return Failed(tune, problem);
    tune.inFlight = false;
    tune.done = true;
    OfflineCopy::Keep(tune.url());
}

void OnFailed(void* arg) { Failed(*static_cast<Tune*>(arg), "not fetched"); }

}  // namespace

void LazyTunes::AfterFrame() {
    const double now = NowSeconds();
    for (Tune& tune : g_tunes) {
        if (tune.done || tune.inFlight || now < tune.retryAt) continue;
        tune.inFlight = true;
        emscripten_async_wget_data(tune.url().c_str(), &tune, OnLoaded, OnFailed);
    }
}
