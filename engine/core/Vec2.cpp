#include "engine/core/Vec2.h"

#include <ostream>

namespace engine {

Vec2 Vec2::normalized() const {
    const float m = magnitude();
    return m > 1e-5f ? *this / m : zero();
}

float Vec2::Distance(Vec2 a, Vec2 b) { return (a - b).magnitude(); }

Vec2 Vec2::MoveTowards(Vec2 current, Vec2 target, float maxDistance) {
    const Vec2 to = target - current;
    const float sqr = to.sqrMagnitude();
    if (sqr == 0.0f || (maxDistance >= 0.0f && sqr <= maxDistance * maxDistance)) return target;
    return current + to / std::sqrt(sqr) * maxDistance;
}

float Vec2::Angle(Vec2 from, Vec2 to) {
    const double denom = std::sqrt(static_cast<double>(from.sqrMagnitude()) * to.sqrMagnitude());
    if (denom < 1e-15) return 0.0f;
    double c = Dot(from, to) / denom;
    c = c < -1.0 ? -1.0 : (c > 1.0 ? 1.0 : c);
    return static_cast<float>(std::acos(c) * (180.0 / 3.14159265358979323846));
}

Vec2 Vec2::ClampMagnitude(Vec2 v, float maxLength) {
    const float sqr = v.sqrMagnitude();
    if (sqr <= maxLength * maxLength) return v;
    return v / std::sqrt(sqr) * maxLength;
}

std::ostream& operator<<(std::ostream& os, Vec2 v) {
    const auto old = os.precision(8);
    os << '(' << v.x << ", " << v.y << ')';
    os.precision(old);
    return os;
}

}  // namespace engine
