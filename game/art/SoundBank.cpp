#include "game/art/SoundBank.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <atomic>
#include <future>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/storage/FileIO.h"

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

// The web build has no threads (unless built for them): there it all runs in turn.
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#define SOUND_BANK_THREADS 1
#endif

namespace {

constexpr double kRate = SoundBank::kSampleRate;
constexpr double kTwoPi = 6.283185307179586;

// Set before the first bank is made by runs that have no sound device.
std::atomic<bool> lengthsOnly{false};
// Set as the process exits: drawing that no one will hear stops at its next
// note or hiss, so exit does not wait for the tunes.
std::atomic<bool> abandoned{false};

#ifdef SOUND_BANK_THREADS
// Drawing that nothing waits for yields the core to the game.
void BackgroundPriority() {
#ifdef __linux__
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
}
#endif

// A clip being drawn: samples added in place. Notes that run past the end
// wrap round to the start when the clip loops, so its seam is silent.
class Take {
public:
    Take(double seconds, bool loops, bool timed)
        : count_(static_cast<size_t>(std::lround(seconds * kRate))), loops_(loops), timed_(timed) {
        if (!timed_) samples_.resize(count_);
    }
    // Only the length is kept: notes and noise are not drawn.
    bool timed() const { return timed_; }

    void Add(double at, double value) {
        const auto n = static_cast<long long>(samples_.size());
        auto i = static_cast<long long>(std::lround(at * kRate));
        if (loops_) i = ((i % n) + n) % n;
        if (i >= 0 && i < n) samples_[static_cast<size_t>(i)] += static_cast<float>(value);
    }

    // A note: a tone swept from f0 to f1, sharp attack and an exponential
    // ring-out of time constant `ring`; `harmonics` adds overtones at
    // integer (or, for metal, stretched) ratios.
    struct Tone {
        double f0 = 440, f1 = 440;
        double length = 0.3;
        double level = 0.5;
        double attack = 0.005;
        double ring = 0.1;
        std::vector<std::pair<double, double>> partials{{1, 1}};  // ratio, level
        double partialRingScale = 1.0;  // higher partials ring shorter by ratio^-scale
        double vibrato = 0;             // fraction of the frequency at 5.5 Hz
    };
    void Note(double start, const Tone& t) {
        if (timed_ || abandoned.load(std::memory_order_relaxed)) return;
        const auto count = static_cast<long long>(t.length * kRate);
        std::vector<double> phase(t.partials.size(), 0);
        for (long long i = 0; i < count; ++i) {
            const double time = static_cast<double>(i) / kRate;
            const double u = time / t.length;
            double f = t.f0 * std::pow(t.f1 / t.f0, u);
            if (t.vibrato > 0) f *= 1 + t.vibrato * std::sin(kTwoPi * 5.5 * time);
            double s = 0;
            for (size_t k = 0; k < t.partials.size(); ++k) {
                const auto [ratio, level] = t.partials[k];
                const double ring = t.ring / std::pow(ratio, t.partialRingScale);
                s += level * std::sin(kTwoPi * phase[k]) * std::exp(-time / std::max(ring, 1e-4));
                phase[k] += f * ratio / kRate;
            }
            Add(start + time, t.level * s * Envelope(time, t.length, t.attack));
        }
    }

    // Noise through a band (two one-pole filters), with the same envelope shape.
    struct Hiss {
        double length = 0.1;
        double level = 0.3;
        double attack = 0.002;
        double ring = 0.03;
        double low = 100, high = 4000;  // the band, Hz
        double flutter = 0;             // amplitude wobble rate (a scrape), Hz
        uint32_t seed = 7;
    };
    void Noise(double start, const Hiss& h) {
        if (timed_ || abandoned.load(std::memory_order_relaxed)) return;
        const auto count = static_cast<long long>(h.length * kRate);
        const double aHigh = 1 - std::exp(-kTwoPi * h.high / kRate);
        const double aLow = 1 - std::exp(-kTwoPi * h.low / kRate);
        double lp = 0, lpLow = 0;
        uint32_t x = h.seed ? h.seed : 1;
        for (long long i = 0; i < count; ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            const double white = static_cast<double>(x & 0xFFFFFF) / double(0x7FFFFF) - 1.0;
            lp += aHigh * (white - lp);    // under `high`
            lpLow += aLow * (lp - lpLow);  // what is under `low` is taken off
            const double band = (lp - lpLow) * 2.0;
            const double time = static_cast<double>(i) / kRate;
            double env = Envelope(time, h.length, h.attack) * std::exp(-time / std::max(h.ring, 1e-4));
            if (h.flutter > 0) env *= 0.65 + 0.35 * std::sin(kTwoPi * h.flutter * time);
            Add(start + time, h.level * band * env);
        }
    }

    // Scaled so the loudest sample is `peak`.
    std::shared_ptr<engine::AudioClip> Finish(std::string name, double peak) {
        if (timed_) return engine::AudioClip::Silent(std::move(name), static_cast<int>(count_), SoundBank::kSampleRate);
        float loudest = 0;
        for (const float s : samples_) loudest = std::max(loudest, std::fabs(s));
        if (loudest > 0)
            for (float& s : samples_) s = static_cast<float>(s * peak / loudest);
        return engine::AudioClip::Create(std::move(name), std::move(samples_), SoundBank::kSampleRate);
    }

private:
    // Up over `attack`, and a short fade at the very end so nothing clicks.
    static double Envelope(double time, double length, double attack) {
        double e = attack > 0 && time < attack ? time / attack : 1.0;
        const double left = length - time;
        if (left < 0.006) e *= std::max(0.0, left / 0.006);
        return e;
    }

    std::vector<float> samples_;
    size_t count_;
    bool loops_;
    bool timed_;
};

double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A soft mallet: a fundamental with a quick, bright fourth partial.
Take::Tone Mallet(int note, double level, double ring) {
    Take::Tone t;
    t.f0 = t.f1 = Midi(note);
    t.length = std::min(2.5, ring * 6);
    t.level = level;
    t.attack = 0.003;
    t.ring = ring;
    t.partials = {{1, 1}, {4, 0.25}, {10, 0.05}};
    t.partialRingScale = 1.2;
    return t;
}

// Struck metal: partials at a bar's stretched ratios.
Take::Tone Bell(double frequency, double level, double ring) {
    Take::Tone t;
    t.f0 = t.f1 = frequency;
    t.length = std::min(3.0, ring * 5);
    t.level = level;
    t.attack = 0.001;
    t.ring = ring;
    t.partials = {{1, 1}, {2.756, 0.6}, {5.404, 0.35}, {8.933, 0.2}};
    t.partialRingScale = 0.6;
    return t;
}

// A warm held chord tone that swells in and fades.
Take::Tone Pad(int note, double level, double length) {
    Take::Tone t;
    t.f0 = t.f1 = Midi(note);
    t.length = length;
    t.level = level;
    t.attack = length * 0.35;
    t.ring = length * 1.2;
    t.partials = {{1, 1}, {1.003, 0.7}, {2, 0.2}};
    t.partialRingScale = 0;
    return t;
}

// The puzzles' tune: eight bars in C at 100 beats a minute, a mallet melody
// over a bass and a pad, built to loop (notes wrap round the seam).
struct Bar {
    int root;               // bass note
    int chord[3];           // pad notes
    int melody[8];          // eighths; 0 is a rest, else a note number
};

constexpr Bar kTune[] = {
    {48, {60, 64, 67}, {76, 0, 79, 0, 81, 79, 76, 0}},
    {45, {57, 60, 64}, {72, 0, 76, 0, 74, 72, 69, 0}},
    {41, {57, 60, 65}, {69, 0, 72, 0, 74, 0, 72, 69}},
    {43, {59, 62, 67}, {67, 0, 0, 0, 74, 0, 0, 0}},
    {48, {60, 64, 67}, {76, 79, 81, 0, 79, 76, 74, 0}},
    {45, {57, 60, 64}, {76, 0, 74, 72, 0, 69, 72, 0}},
    {50, {57, 62, 65}, {74, 0, 77, 0, 76, 74, 72, 0}},
    {43, {59, 62, 67}, {74, 0, 0, 0, 71, 0, 0, 0}},
};

void PlayTune(Take& take, double beat, int firstBar, int bars, double level) {
    const double bar = beat * 4;
    for (int b = 0; b < bars; ++b) {
        const Bar& notes = kTune[(firstBar + b) % 8];
        const double at = bar * b;
        for (int i = 0; i < 8; ++i)
            if (notes.melody[i]) take.Note(at + beat * 0.5 * i, Mallet(notes.melody[i], 0.5 * level, 0.28));
        take.Note(at, Mallet(notes.root, 0.55 * level, 0.5));
        take.Note(at + beat * 2, Mallet(notes.root + 7, 0.35 * level, 0.4));
        for (const int n : notes.chord) take.Note(at, Pad(n, 0.09 * level, bar));
    }
}

// The two long tunes, most of the drawing: drawn beside the rest where there are threads.
// The closing tune: the second half of the music, slower, then home.
constexpr double kEndSongBeat = 0.75;
constexpr double kEndSongSeconds = 4 * 4 * kEndSongBeat + 4.0;
constexpr double kMusicBeat = 0.6;  // 100 a minute: eight bars make 19.2 seconds
constexpr double kMusicSeconds = 8 * 4 * kMusicBeat;

std::shared_ptr<engine::AudioClip> DrawEndSong(bool timed) {
    const double beat = kEndSongBeat;
    Take t(kEndSongSeconds, false, timed);
    PlayTune(t, beat, 4, 4, 1.0);
    const double end = 4 * 4 * beat;
    for (const int n : {60, 64, 67, 72}) t.Note(end, Mallet(n, 0.4, 0.8));
    t.Note(end, Mallet(48, 0.5, 1.0));
    return t.Finish("endSong", 0.35);
}

std::shared_ptr<engine::AudioClip> DrawMusic(bool timed) {
    const double beat = kMusicBeat;
    Take t(kMusicSeconds, true, timed);
    PlayTune(t, beat, 0, 8, 1.0);
    return t.Finish("music", 0.3);
}

// Every clip, drawn once for the process: clips never change once made, so
// each world's bank shares them.
struct Clips {
    std::shared_ptr<engine::AudioClip> footstep, failedPush, push, tiltUp, tiltDown, metalHit, hedgeHit, restart,
        select, countUp, solved, startChime, successHum, clunk, turn, endSong, music;
    // `shortOnesDrawn` is told once every clip but the two tunes is drawn.
    explicit Clips(bool timed, const std::function<void(const Clips&)>& shortOnesDrawn = {});

    // Every clip of `from`, by member, in one list.
    template <typename C>
    static auto All(C& from) {
        return std::array{&from.footstep, &from.failedPush, &from.push, &from.tiltUp, &from.tiltDown, &from.metalHit,
                          &from.hedgeHit, &from.restart, &from.select, &from.countUp, &from.solved, &from.startChime,
                          &from.successHum, &from.clunk, &from.turn, &from.endSong, &from.music};
    }
};

const Clips& Drawn(bool timed);

#ifdef SOUND_BANK_THREADS
// The drawn clips for a process with threads: at once, every clip with its
// length but still pending, then filled in the background (the short ones
// first, the two tunes once they are done), so no board waits for them.
struct DrawingClips {
    Clips clips;
    std::shared_future<void> drawing;  // waited for at exit, which cuts it short

    ~DrawingClips() { abandoned = true; }

    DrawingClips() : clips(Drawn(true)) {
        auto targets = Clips::All(clips);
        for (auto* clip : targets)
            *clip = engine::AudioClip::Pending((*clip)->name(), (*clip)->sampleCount(), (*clip)->frequency());
        std::array<std::shared_ptr<engine::AudioClip>, targets.size()> pending;
        for (std::size_t i = 0; i < targets.size(); ++i) pending[i] = *targets[i];
        drawing = std::async(std::launch::async, [pending] {
            BackgroundPriority();
            auto fill = [&pending](const Clips& drawn, bool tunes) {
                if (abandoned) return;
                const auto from = Clips::All(drawn);
                for (std::size_t i = 0; i < from.size(); ++i) {
                    const bool tune = from[i] == &drawn.endSong || from[i] == &drawn.music;
                    if (tune == tunes) pending[i]->Fill((*from[i])->samples());
                }
            };
            const Clips drawn(false, [&fill](const Clips& shortOnes) { fill(shortOnes, false); });
            fill(drawn, true);
        });
    }
};
#endif

#ifdef SOUND_BANK_THREADS
const DrawingClips& DrawnInBackground() {
    static const DrawingClips drawing;
    return drawing;
}
#endif

// Set before the first bank by builds that draw the clips at build time.
std::string& ReadFolder() {
    static std::string folder;
    return folder;
}
std::atomic<bool> tunesLater{false};
// The read clips hold pending tunes (a failed read draws them all instead).
bool tunesPending = false;

bool IsTune(std::string_view name) {
    return std::find(SoundBank::kTunes.begin(), SoundBank::kTunes.end(), name) != SoundBank::kTunes.end();
}

// The clip in `bytes` when it is as long as `like` and at the bank's rate,
// else none and why in `error`.
std::shared_ptr<engine::AudioClip> DecodeLike(const engine::AudioClip& like, std::string_view bytes,
                                              std::string& error) {
    std::shared_ptr<engine::AudioClip> loaded = engine::WavFile::Decode(like.name(), bytes, &error);
    if (!loaded) return nullptr;
    if (loaded->sampleCount() != like.sampleCount() || loaded->frequency() != SoundBank::kSampleRate) {
        error = "not the length or rate of the clip drawn now";
        return nullptr;
    }
    error.clear();
    return loaded;
}

// Every clip from ReadFolder(), or none when any is missing or not as long
// as the one drawn would be (then they are drawn). Tunes left for later are
// pending.
std::optional<Clips> ReadClips(const Clips& lengths) {
    const std::string& folder = ReadFolder();
    if (folder.empty()) return std::nullopt;
    Clips read = lengths;
    for (auto* clip : Clips::All(read)) {
        if (tunesLater && IsTune((*clip)->name())) {
            *clip = engine::AudioClip::Pending((*clip)->name(), (*clip)->sampleCount(), (*clip)->frequency());
            continue;
        }
        const std::string path = folder + "/" + (*clip)->name() + ".wav";
        const std::optional<std::string> bytes = engine::FileIO::ReadFile(path);
        std::string error = "missing";
        std::shared_ptr<engine::AudioClip> loaded = bytes ? DecodeLike(**clip, *bytes, error) : nullptr;
        if (!loaded) {
            engine::Log::Warning("Sounds: " + path + ": " + error + "; drawing them instead");
            return std::nullopt;
        }
        *clip = std::move(loaded);
    }
    tunesPending = tunesLater;
    return read;
}

const Clips& Drawn(bool timed) {
    if (timed) {
        static const Clips lengths(true);
        return lengths;
    }
    static const std::optional<Clips> read = ReadClips(Drawn(true));
    if (read) return *read;
#ifdef SOUND_BANK_THREADS
    return DrawnInBackground().clips;
#else
    static const Clips clips(false);
    return clips;
#endif
}

}  // namespace

SoundBank::SoundBank() : SoundBank(lengthsOnly) {}

SoundBank::SoundBank(bool timed) {
    const Clips& c = Drawn(timed);
    footstep = c.footstep;
    failedPush = c.failedPush;
    push = c.push;
    tiltUp = c.tiltUp;
    tiltDown = c.tiltDown;
    metalHit = c.metalHit;
    hedgeHit = c.hedgeHit;
    restart = c.restart;
    select = c.select;
    countUp = c.countUp;
    solved = c.solved;
    startChime = c.startChime;
    successHum = c.successHum;
    clunk = c.clunk;
    turn = c.turn;
    endSong = c.endSong;
    music = c.music;
}

Clips::Clips(bool timed, const std::function<void(const Clips&)>& shortOnesDrawn) {
#ifdef SOUND_BANK_THREADS
    auto endSongTask = std::async(std::launch::async, DrawEndSong, timed);
    auto musicTask = std::async(std::launch::async, DrawMusic, timed);
#endif
    // Each sound is built to be told apart at once: feet are dull and low,
    // pieces scrape, tipping swoops, metal rings, hedges rustle, the
    // interface clicks and chimes in the key of the music (C major).
    {
        Take t(0.09, false, timed);
        t.Note(0, {.f0 = 120, .f1 = 70, .length = 0.08, .level = 0.8, .attack = 0.002, .ring = 0.025});
        t.Noise(0, {.length = 0.06, .level = 0.5, .ring = 0.015, .low = 200, .high = 1400, .seed = 11});
        footstep = t.Finish("footstep", 0.35);
    }
    {
        // A dull double bump: the piece will not give.
        Take t(0.26, false, timed);
        t.Note(0, {.f0 = 170, .f1 = 140, .length = 0.1, .level = 0.8, .attack = 0.003, .ring = 0.04,
                   .partials = {{1, 1}, {2, 0.3}}});
        t.Note(0.12, {.f0 = 135, .f1 = 110, .length = 0.12, .level = 0.8, .attack = 0.003, .ring = 0.05,
                      .partials = {{1, 1}, {2, 0.3}}});
        failedPush = t.Finish("failedPush", 0.35);
    }
    {
        // Metal dragged over stone.
        Take t(0.26, false, timed);
        t.Noise(0, {.length = 0.25, .level = 0.7, .attack = 0.02, .ring = 0.2, .low = 350, .high = 2200,
                    .flutter = 28, .seed = 23});
        t.Note(0, {.f0 = 80, .f1 = 65, .length = 0.25, .level = 0.35, .attack = 0.02, .ring = 0.15});
        push = t.Finish("push", 0.35);
    }
    {
        Take up(0.3, false, timed);
        up.Note(0, {.f0 = 200, .f1 = 420, .length = 0.26, .level = 0.6, .attack = 0.03, .ring = 0.2,
                    .partials = {{1, 1}, {2, 0.25}}});
        up.Noise(0, {.length = 0.22, .level = 0.3, .attack = 0.05, .ring = 0.15, .low = 500, .high = 3000, .seed = 5});
        tiltUp = up.Finish("tiltUp", 0.35);
        Take down(0.34, false, timed);
        down.Note(0, {.f0 = 400, .f1 = 170, .length = 0.24, .level = 0.6, .attack = 0.02, .ring = 0.2,
                      .partials = {{1, 1}, {2, 0.25}}});
        down.Noise(0, {.length = 0.2, .level = 0.3, .attack = 0.04, .ring = 0.12, .low = 400, .high = 2500, .seed = 9});
        down.Note(0.22, {.f0 = 110, .f1 = 80, .length = 0.1, .level = 0.7, .ring = 0.03});  // it lands
        tiltDown = down.Finish("tiltDown", 0.35);
    }
    {
        Take t(0.8, false, timed);
        t.Note(0, Bell(640, 0.8, 0.3));
        t.Noise(0, {.length = 0.02, .level = 0.5, .ring = 0.005, .low = 2000, .high = 9000, .seed = 3});
        metalHit = t.Finish("metalHit", 0.4);
    }
    {
        // Leaves: a few bright rustles and a soft thump into the hedge.
        Take t(0.3, false, timed);
        for (int k = 0; k < 4; ++k)
            t.Noise(0.04 * k, {.length = 0.12, .level = 0.5 - 0.08 * k, .attack = 0.004, .ring = 0.04, .low = 1800,
                               .high = 7000, .seed = static_cast<uint32_t>(31 + k)});
        t.Note(0, {.f0 = 140, .f1 = 90, .length = 0.1, .level = 0.5, .ring = 0.03});
        hedgeHit = t.Finish("hedgeHit", 0.3);
    }
    {
        // Back to the start: a quick run down the chord.
        Take t(0.6, false, timed);
        const int notes[] = {79, 76, 72, 67, 60};
        for (int i = 0; i < 5; ++i) t.Note(0.055 * i, Mallet(notes[i], 0.6, 0.12));
        restart = t.Finish("restart", 0.4);
    }
    {
        Take t(0.2, false, timed);
        t.Note(0, Mallet(84, 0.7, 0.05));
        select = t.Finish("select", 0.35);
    }
    {
        Take t(0.14, false, timed);
        t.Note(0, Mallet(88, 0.7, 0.025));
        countUp = t.Finish("countUp", 0.35);
    }
    {
        // Solved: the chord rung upwards on bells.
        Take t(2.4, false, timed);
        const int notes[] = {72, 76, 79, 84};
        for (int i = 0; i < 4; ++i) t.Note(0.11 * i, Bell(Midi(notes[i]), 0.6, 0.45));
        t.Note(0.33, Pad(60, 0.25, 1.8));
        solved = t.Finish("solved", 0.45);
    }
    {
        Take t(1.4, false, timed);
        t.Note(0, Bell(Midi(67), 0.6, 0.35));
        t.Note(0.16, Bell(Midi(72), 0.6, 0.4));
        startChime = t.Finish("startChime", 0.4);
    }
    {
        // Loops: whole cycles of every frequency in one second, and a swell
        // twice a second, so the seam cannot be heard.
        Take t(1.0, true, timed);
        Take::Tone hum{.f0 = 110, .f1 = 110, .length = 1.0, .level = 1, .attack = 0, .ring = 1e9,
                       .partials = {{1, 1}, {1.5, 0.35}, {2, 0.3}}, .partialRingScale = 0};
        t.Note(0, hum);
        successHum = t.Finish("successHum", 0.2);
        if (!t.timed()) {
            auto samples = successHum->samples();
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] *= static_cast<float>(0.8 + 0.2 * std::sin(kTwoPi * 2.0 * static_cast<double>(i) / kRate));
            successHum = engine::AudioClip::Create("successHum", std::move(samples), SoundBank::kSampleRate);
        }
    }
    {
        // A clean wooden click: an undo step, a plate pressed.
        Take t(0.09, false, timed);
        t.Note(0, {.f0 = 950, .f1 = 700, .length = 0.08, .level = 0.6, .attack = 0.001, .ring = 0.015,
                   .partials = {{1, 1}, {2.3, 0.4}}});
        t.Noise(0, {.length = 0.015, .level = 0.4, .ring = 0.004, .low = 1500, .high = 6000, .seed = 13});
        clunk = t.Finish("clunk", 0.3);
    }
    {
        // A ratchet turning over a low motor.
        Take t(0.45, false, timed);
        for (int k = 0; k < 9; ++k)
            t.Noise(0.045 * k, {.length = 0.02, .level = 0.6, .ring = 0.006, .low = 1200, .high = 5000,
                                .seed = static_cast<uint32_t>(50 + k)});
        t.Note(0, {.f0 = 90, .f1 = 130, .length = 0.44, .level = 0.4, .attack = 0.05, .ring = 0.5,
                   .partials = {{1, 1}, {2, 0.4}, {3, 0.2}}});
        turn = t.Finish("turn", 0.3);
    }
    if (shortOnesDrawn) shortOnesDrawn(*this);
#ifdef SOUND_BANK_THREADS
    endSong = endSongTask.get();
    music = musicTask.get();
#else
    endSong = DrawEndSong(timed);
    music = DrawMusic(timed);
#endif
}

void SoundBank::KeepLengthsOnly() { lengthsOnly = true; }

void SoundBank::ReadClipsFrom(std::string folder, bool later) {
    ReadFolder() = std::move(folder);
    tunesLater = later;
}

std::string SoundBank::FillTune(std::string_view name, std::string_view wav) {
    if (!IsTune(name)) return "no tune is called \"" + std::string(name) + "\"";
    const Clips& lengths = Drawn(true);
    const auto& like = name == "music" ? lengths.music : lengths.endSong;
    std::string error;
    const std::shared_ptr<engine::AudioClip> loaded = DecodeLike(*like, wav, error);
    if (!loaded) return error;
    const Clips& clips = Drawn(false);
    // Else the tunes were drawn here, and are filled (or being) already.
    if (!tunesPending) return "";
    const auto& clip = name == "music" ? clips.music : clips.endSong;
    if (!clip->ready()) clip->Fill(loaded->samples());
    return "";
}

std::string SoundBank::WriteClips(const std::string& folder) {
    WaitUntilDrawn();
    const SoundBank bank(false);
    for (const auto& clip : bank.all()) {
        const std::string path = folder + "/" + clip->name() + ".wav";
        if (clip->silent()) return path + ": the clip holds no samples";
        if (!engine::FileIO::WriteFileAtomic(path, engine::WavFile::Encode(*clip))) return path + ": not written";
    }
    return "";
}

std::vector<std::shared_ptr<engine::AudioClip>> SoundBank::all() const {
    return {footstep, failedPush, push,  tiltUp,     tiltDown,   metalHit, hedgeHit, restart, select,
            countUp,  solved,     startChime, successHum, clunk, turn,     endSong,  music};
}

void SoundBank::WaitUntilDrawn() {
#ifdef SOUND_BANK_THREADS
    Drawn(false);
    DrawnInBackground().drawing.wait();
#endif
}

void SoundBank::DrawAhead() {
#ifdef SOUND_BANK_THREADS
    // The pending clips are made at once; their drawing goes on behind.
    static std::future<void> drawing = std::async(std::launch::async, [] { Drawn(lengthsOnly); });
#endif
}

SoundBank& SoundBank::Current() { return engine::World::Current().Get<SoundBank>(); }
