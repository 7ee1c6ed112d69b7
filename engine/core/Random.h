#pragma once
// Seedable random numbers, one generator per world (thread-local). The
// generator (xoshiro128**) and the mapping to ranges are our own, so a seed
// gives the same sequence on every compiler and platform. World reset restores
// the default seed.
#include <cstdint>

namespace engine {

struct Random {
    static constexpr uint32_t kDefaultSeed = 0x51u;

    struct State {
        uint32_t s[4];
        friend bool operator==(const State&, const State&) = default;
    };

    static void InitState(uint32_t seed);
    // Whole generator state, for saving and replaying a stretch of play.
    static State state();
    static void SetState(const State& state);

    // Uniform in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform in [minInclusive, maxInclusive] (either order of the bounds).
    static float Range(float minInclusive, float maxInclusive);
    // Uniform in [0, 1], both ends included.
    static float value();
    // Raw 32 random bits.
    static uint32_t NextUInt();
};

}  // namespace engine
