#include "engine/physics/OrientedBox.h"

#include <cmath>

namespace engine {

namespace {

Vec3 AbsVec(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

float Clamp(float v, float h) { return v < -h ? -h : (v > h ? h : v); }

// Half the length of the box's shadow on unit axis `l`.
float Radius(const OrientedBox& b, Vec3 l) {
    return b.halfSize.x * std::fabs(Vec3::Dot(b.axisX, l)) + b.halfSize.y * std::fabs(Vec3::Dot(b.axisY, l)) +
           b.halfSize.z * std::fabs(Vec3::Dot(b.axisZ, l));
}

}  // namespace

OrientedBox OrientedBox::FromFrame(Vec3 position, Quat rotation, Vec3 scale, Vec3 localCenter, Vec3 size) {
    OrientedBox box;
    box.center = position + rotation * Vec3::Scale(scale, localCenter);
    box.axisX = rotation * Vec3::right();
    box.axisY = rotation * Vec3::up();
    box.axisZ = rotation * Vec3::forward();
    box.halfSize = AbsVec(Vec3::Scale(scale, size)) * 0.5f;
    return box;
}

Bounds OrientedBox::bounds() const {
    const Vec3 h = halfSize;
    const Vec3 e{std::fabs(axisX.x) * h.x + std::fabs(axisY.x) * h.y + std::fabs(axisZ.x) * h.z,
                 std::fabs(axisX.y) * h.x + std::fabs(axisY.y) * h.y + std::fabs(axisZ.y) * h.z,
                 std::fabs(axisX.z) * h.x + std::fabs(axisY.z) * h.y + std::fabs(axisZ.z) * h.z};
    Bounds b;
    b.center = center;
    b.extents = e;
    return b;
}

Vec3 OrientedBox::ClosestPoint(Vec3 p) const {
    const Vec3 d = p - center;
    return center + axisX * Clamp(Vec3::Dot(d, axisX), halfSize.x) + axisY * Clamp(Vec3::Dot(d, axisY), halfSize.y) +
           axisZ * Clamp(Vec3::Dot(d, axisZ), halfSize.z);
}

bool OrientedBox::Contains(Vec3 p) const {
    const Vec3 d = p - center;
    return std::fabs(Vec3::Dot(d, axisX)) <= halfSize.x && std::fabs(Vec3::Dot(d, axisY)) <= halfSize.y &&
           std::fabs(Vec3::Dot(d, axisZ)) <= halfSize.z;
}

bool OrientedBox::OverlapsSphere(Vec3 c, float radius) const {
    const Vec3 d = c - center;
    const float x = Vec3::Dot(d, axisX), y = Vec3::Dot(d, axisY), z = Vec3::Dot(d, axisZ);
    const float ox = x - Clamp(x, halfSize.x), oy = y - Clamp(y, halfSize.y), oz = z - Clamp(z, halfSize.z);
    return ox * ox + oy * oy + oz * oz <= radius * radius;
}

bool OrientedBox::Raycast(Vec3 origin, Vec3 direction, float& distance, Vec3& normal) const {
    const Vec3 rel = origin - center;
    const Vec3* axes[3] = {&axisX, &axisY, &axisZ};
    const float half[3] = {halfSize.x, halfSize.y, halfSize.z};
    float tEnter = -Mathf::kInfinity, tExit = Mathf::kInfinity;
    int enterAxis = -1;
    float enterSign = 0;
    for (int i = 0; i < 3; ++i) {
        const float e = Vec3::Dot(*axes[i], rel);
        const float f = Vec3::Dot(*axes[i], direction);
        if (std::fabs(f) < 1e-12f) {
            if (std::fabs(e) > half[i]) return false;  // parallel and outside this slab
            continue;
        }
        const float inv = 1.0f / f;
        float t1 = (-half[i] - e) * inv, t2 = (half[i] - e) * inv;
        // Entering through the face that looks back at the ray.
        const float sign = f > 0 ? -1.0f : 1.0f;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = i;
            enterSign = sign;
        }
        if (t2 < tExit) tExit = t2;
        if (tEnter > tExit) return false;
    }
    if (tExit < 0 || enterAxis < 0 || tEnter < 0) return false;  // behind, or starting inside
    distance = tEnter;
    normal = *axes[enterAxis] * enterSign;
    return true;
}

bool OrientedBox::Overlap(const OrientedBox& a, const OrientedBox& b, float tolerance) {
    const Vec3 t = b.center - a.center;
    auto separated = [&](Vec3 l) {
        return std::fabs(Vec3::Dot(t, l)) >= Radius(a, l) + Radius(b, l) - tolerance;
    };
    const Vec3 axesA[3] = {a.axisX, a.axisY, a.axisZ};
    const Vec3 axesB[3] = {b.axisX, b.axisY, b.axisZ};
    for (const Vec3& l : axesA)
        if (separated(l)) return false;
    for (const Vec3& l : axesB)
        if (separated(l)) return false;
    for (const Vec3& u : axesA)
        for (const Vec3& v : axesB) {
            const Vec3 c = Vec3::Cross(u, v);
            const float len2 = c.sqrMagnitude();
            if (len2 < 1e-8f) continue;  // parallel edges: the face axes already decided
            if (separated(c / std::sqrt(len2))) return false;
        }
    return true;
}

}  // namespace engine
