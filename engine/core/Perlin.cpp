#include "engine/core/Perlin.h"

#include <cmath>

#define STB_PERLIN_IMPLEMENTATION
#include <stb/stb_perlin.h>

namespace engine {
namespace {
// Off the integer lattice, where gradient noise is zero.
constexpr float kPlaneZ = 0.37f;

// The noise repeats every 256 units; wrapping first keeps large inputs (a long
// running clock) precise and inside the int range stb floors them into.
float Wrap256(float v) {
    double r = std::fmod(static_cast<double>(v), 256.0);
    if (r < 0.0) r += 256.0;
    return static_cast<float>(r);
}
}  // namespace

float Perlin::Noise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    const float n = stb_perlin_noise3(Wrap256(x), Wrap256(y), kPlaneZ, 0, 0, 0);
    const float v = (n + 1.0f) * 0.5f;
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

}  // namespace engine
