#pragma once
// Scalar helpers shared by the whole engine and the game. Everything here is
// deterministic: no dependence on the FP rounding mode, no std distributions.
#include <cmath>
#include <limits>

namespace engine {

namespace Mathf {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
inline constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();

constexpr float Abs(float v) { return v < 0.0f ? -v : v; }
constexpr float Min(float a, float b) { return a < b ? a : b; }
constexpr float Max(float a, float b) { return a > b ? a : b; }
constexpr int Min(int a, int b) { return a < b ? a : b; }
constexpr int Max(int a, int b) { return a > b ? a : b; }
constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// 1 for zero and positive values, -1 for negative ones.
constexpr float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Where v lies between a and b, clamped to 0..1; 0 when a == b.
constexpr float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}
constexpr float MoveTowards(float current, float target, float maxDelta) {
    return Abs(target - current) <= maxDelta ? target : current + Sign(target - current) * maxDelta;
}
constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
// Equal up to a relative error of 1e-6 (absolute near zero).
inline bool Approximately(float a, float b) {
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), kEpsilon * 8.0f);
}

inline float Floor(float v) { return std::floor(v); }
inline float Ceil(float v) { return std::ceil(v); }
inline float Sqrt(float v) { return std::sqrt(v); }
int FloorToInt(float v);
int CeilToInt(float v);

// The one rounding rule: to the nearest integer, an exact half to the even
// neighbour (0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -2.5 -> -2). Exact for every
// float and independent of the FP rounding mode. NaN and infinities pass through.
float RoundHalfEven(float v);
// Same rule; kept under the familiar name so nobody reaches for std::round.
inline float Round(float v) { return RoundHalfEven(v); }
// RoundHalfEven as an int; saturates outside the int range, NaN gives 0.
int RoundToInt(float v);

// t wrapped into [0, length).
float Repeat(float t, float length);
// t bouncing between 0 and length.
float PingPong(float t, float length);
// target - current brought into (-180, 180] degrees.
float DeltaAngle(float current, float target);
// a + d * clamp01(t) with d = DeltaAngle(a, b): the short way round. The result
// is not wrapped (LerpAngle(350, 10, 0.5) = 360).
float LerpAngle(float a, float b, float t);
float MoveTowardsAngle(float current, float target, float maxDelta);

}  // namespace Mathf

}  // namespace engine
