#include "engine/core/Mathf.h"

#include <climits>

namespace engine {
namespace {
// Float to int without the undefined behaviour of an out-of-range cast.
int SaturatingInt(double v) {
    if (v != v) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}
}  // namespace

float Mathf::RoundHalfEven(float v) {
    if (!std::isfinite(v)) return v;
    // In double every step is exact: floor, the fraction of a float, +1 and the
    // evenness test. So the result never depends on the rounding mode.
    const double d = v;
    const double f = std::floor(d);
    const double frac = d - f;
    double r = f;
    if (frac > 0.5 || (frac == 0.5 && std::fmod(f, 2.0) != 0.0)) r = f + 1.0;
    if (r == 0.0) return 0.0f;  // no negative zero
    return static_cast<float>(r);
}

int Mathf::RoundToInt(float v) { return SaturatingInt(RoundHalfEven(v)); }
int Mathf::FloorToInt(float v) { return SaturatingInt(std::floor(static_cast<double>(v))); }
int Mathf::CeilToInt(float v) { return SaturatingInt(std::ceil(static_cast<double>(v))); }

float Mathf::Repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    const double len = length;
    double r = std::fmod(static_cast<double>(t), len);
    if (r < 0.0) r += len;
    float out = static_cast<float>(r);
    // A tiny negative t would otherwise come back as exactly `length`.
    if (out >= length) out = 0.0f;
    return out;
}

float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - Abs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
    double d = std::fmod(static_cast<double>(target) - static_cast<double>(current), 360.0);
    if (d < 0.0) d += 360.0;
    if (d > 180.0) d -= 360.0;
    return static_cast<float>(d);
}

float Mathf::LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

}  // namespace engine
