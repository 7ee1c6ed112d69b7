#include "game/art/StorySounds.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {

constexpr float kTau = 6.2831853f;
constexpr float kRate = static_cast<float>(StorySounds::kSampleRate);

// A tiny repeatable noise source, so every platform makes the same samples.
struct Noise {
    std::uint32_t state = 0x2545F491u;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 4294967295.0f * 2 - 1;
    }
};

// Syllables of a buzzing voice: a saw-like tone through a vowel-ish wobble.
std::vector<float> MakeVoice() {
    const float syllables[] = {220, 260, 200, 240, 210};
    const float each = 0.11f;
    std::vector<float> out;
    float phase = 0;
    for (float pitch : syllables) {
        const int n = static_cast<int>(each * kRate);
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(n);
            const float f = pitch * (1 + 0.08f * std::sin(t * 3.14159f));
            phase += f / kRate;
            const float saw = 2 * (phase - std::floor(phase)) - 1;
            const float vowel = 0.6f + 0.4f * std::sin(kTau * 3 * t);
            const float envelope = std::sin(3.14159f * t);
            out.push_back(0.22f * saw * vowel * envelope);
        }
    }
    return out;
}

// Surf: noise, smoothed, swelling twice in the loop; ends where it starts.
std::vector<float> MakeWaves() {
    const int n = static_cast<int>(8 * kRate);
    std::vector<float> out(static_cast<std::size_t>(n));
    Noise noise;
    float low = 0;
    for (int i = 0; i < n; ++i) {
        low += 0.06f * (noise.Next() - low);
        const float swell = 0.35f + 0.65f * (0.5f - 0.5f * std::cos(kTau * 2 * static_cast<float>(i) / static_cast<float>(n)));
        out[static_cast<std::size_t>(i)] = 0.5f * low * swell;
    }
    return out;
}

// A slow pentatonic tune over a drone, eight bars that loop.
std::vector<float> MakeSong() {
    const float notes[] = {392, 440, 523.25f, 587.33f, 523.25f, 440, 392, 329.63f,
                           392, 440, 523.25f, 659.25f, 587.33f, 523.25f, 440, 392};
    const float beat = 0.5f;
    const int perNote = static_cast<int>(beat * kRate);
    std::vector<float> out;
    out.reserve(static_cast<std::size_t>(perNote) * std::size(notes));
    int k = 0;
    for (float f : notes) {
        for (int i = 0; i < perNote; ++i, ++k) {
            const float t = static_cast<float>(i) / kRate;
            const float tone = std::sin(kTau * f * t) * std::exp(-3.5f * t) + 0.3f * std::sin(kTau * 2 * f * t) * std::exp(-6 * t);
            const float drone = 0.25f * std::sin(kTau * 98.0f * static_cast<float>(k) / kRate);
            out.push_back(0.25f * tone + 0.08f * drone);
        }
    }
    return out;
}

std::shared_ptr<engine::AudioClip> Clip(const char* name, const std::vector<float>& samples) {
    return engine::AudioClip::Create(name, samples, StorySounds::kSampleRate);
}

}  // namespace

std::shared_ptr<engine::AudioClip> StorySounds::Voice() {
    // One clip a thread, so asking for the song again means the same song.
    static thread_local const std::shared_ptr<engine::AudioClip> clip = Clip("voice", MakeVoice());
    return clip;
}
std::shared_ptr<engine::AudioClip> StorySounds::Waves() {
    // One clip a thread, so asking for the song again means the same song.
    static thread_local const std::shared_ptr<engine::AudioClip> clip = Clip("waves", MakeWaves());
    return clip;
}
std::shared_ptr<engine::AudioClip> StorySounds::MapSong() {
    // One clip a thread, so asking for the song again means the same song.
    static thread_local const std::shared_ptr<engine::AudioClip> clip = Clip("map-song", MakeSong());
    return clip;
}
