#include "engine/core/Vec3.h"

#include <ostream>

namespace engine {

Vec3 Vec3::normalized() const {
    const float m = magnitude();
    return m > 1e-5f ? *this / m : zero();
}

float Vec3::Distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }

Vec3 Vec3::MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
    const Vec3 to = target - current;
    const float sqr = to.sqrMagnitude();
    if (sqr == 0.0f || (maxDistance >= 0.0f && sqr <= maxDistance * maxDistance)) return target;
    return current + to / std::sqrt(sqr) * maxDistance;
}

float Vec3::Angle(Vec3 from, Vec3 to) {
    const double denom = std::sqrt(static_cast<double>(from.sqrMagnitude()) * to.sqrMagnitude());
    if (denom < 1e-15) return 0.0f;
    double c = Dot(from, to) / denom;
    c = c < -1.0 ? -1.0 : (c > 1.0 ? 1.0 : c);
    return static_cast<float>(std::acos(c) * (180.0 / 3.14159265358979323846));
}

Vec3 Vec3::Project(Vec3 v, Vec3 onNormal) {
    const float sqr = onNormal.sqrMagnitude();
    if (sqr < 1e-15f) return zero();
    return onNormal * (Dot(v, onNormal) / sqr);
}

Vec3 Vec3::ProjectOnPlane(Vec3 v, Vec3 planeNormal) { return v - Project(v, planeNormal); }

Vec3 Vec3::ClampMagnitude(Vec3 v, float maxLength) {
    const float sqr = v.sqrMagnitude();
    if (sqr <= maxLength * maxLength) return v;
    return v / std::sqrt(sqr) * maxLength;
}

std::ostream& operator<<(std::ostream& os, Vec3 v) {
    const auto old = os.precision(8);
    os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
    os.precision(old);
    return os;
}

}  // namespace engine
