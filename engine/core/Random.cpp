#include "engine/core/Random.h"

#include "engine/core/WorldReset.h"

namespace engine {
namespace {

constexpr uint32_t Rotl(uint32_t v, int k) { return (v << k) | (v >> (32 - k)); }

// Expands a 32-bit seed into a full xoshiro state (splitmix64 steps), so
// nearby seeds give unrelated sequences and the state is never all zero.
constexpr Random::State Seeded(uint32_t seed) {
    uint64_t z = seed;
    Random::State st{};
    for (int i = 0; i < 4; i += 2) {
        z += 0x9E3779B97F4A7C15ull;
        uint64_t v = z;
        v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ull;
        v = (v ^ (v >> 27)) * 0x94D049BB133111EBull;
        v ^= v >> 31;
        st.s[i] = static_cast<uint32_t>(v);
        st.s[i + 1] = static_cast<uint32_t>(v >> 32);
    }
    if ((st.s[0] | st.s[1] | st.s[2] | st.s[3]) == 0) st.s[0] = 1;
    return st;
}

thread_local Random::State g_state = Seeded(Random::kDefaultSeed);

const WorldResetHook g_reset([] { Random::InitState(Random::kDefaultSeed); }, [] {
    static thread_local Random::State aside = Seeded(Random::kDefaultSeed);
    std::swap(g_state, aside);
});

}  // namespace

void Random::InitState(uint32_t seed) { g_state = Seeded(seed); }
Random::State Random::state() { return g_state; }

void Random::SetState(const State& state) {
    g_state = state;
    if ((g_state.s[0] | g_state.s[1] | g_state.s[2] | g_state.s[3]) == 0) g_state.s[0] = 1;
}

uint32_t Random::NextUInt() {
    // xoshiro128** 1.1
    uint32_t* s = g_state.s;
    const uint32_t result = Rotl(s[1] * 5u, 7) * 9u;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Lemire's multiply-and-reject: exactly uniform, no modulo bias.
    uint64_t m = static_cast<uint64_t>(NextUInt()) * span;
    if (static_cast<uint32_t>(m) < span) {
        const uint32_t threshold = (0u - span) % span;
        while (static_cast<uint32_t>(m) < threshold) m = static_cast<uint64_t>(NextUInt()) * span;
    }
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(m >> 32));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps: both 0 and 1 reachable, every step exact.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float r = minInclusive + (maxInclusive - minInclusive) * value();
    const float lo = minInclusive < maxInclusive ? minInclusive : maxInclusive;
    const float hi = minInclusive < maxInclusive ? maxInclusive : minInclusive;
    return r < lo ? lo : (r > hi ? hi : r);
}

}  // namespace engine
