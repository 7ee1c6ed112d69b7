#pragma once
// Unit quaternion rotations. A turn by angle a about unit axis u is the usual
// right-handed rotation of u and a, so a quarter turn about (0, 1, 0) takes
// (x, y, z) to (z, y, -x) and one about (1, 0, 0) takes it to (x, -z, y).
// Euler angles are degrees, applied z first, then x, then y (R = Ry * Rx * Rz).
// Products and rotations are computed in double and rounded once, and angles
// that are multiples of 45 degrees use exact sines, so board rotations come
// out the same on every compiler and libm.
#include <iosfwd>

#include "engine/core/Vec3.h"

namespace engine {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {0, 0, 0, 1}; }

    static Quat Euler(float xDeg, float yDeg, float zDeg);
    static Quat Euler(Vec3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // Turn of `degrees` about `axis` (need not be unit; a zero axis gives identity).
    static Quat AngleAxis(float degrees, Vec3 axis);
    // Shortest turn taking direction `from` onto direction `to`.
    static Quat FromToRotation(Vec3 from, Vec3 to);
    // Rotation whose forward (0, 0, 1) is `forward` and whose up (0, 1, 0) is as
    // close to `upwards` as possible. A zero forward gives identity.
    static Quat LookRotation(Vec3 forward, Vec3 upwards = Vec3::up());

    // Euler angles (degrees) that Euler() turns back into this rotation; each in
    // [0, 360), values within 1e-4 of 360 read 0. At x = 90 or 270 (gimbal
    // lock) the turn about z is folded into y and z reads 0.
    Vec3 eulerAngles() const;
    Quat normalized() const;

    static constexpr float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static Quat Inverse(Quat q);
    // Angle in degrees (0..180) of the turn taking a to b.
    static float Angle(Quat a, Quat b);
    // Spherical interpolation the short way round; t clamped to 0..1.
    static Quat Slerp(Quat a, Quat b, float t);
    static Quat SlerpUnclamped(Quat a, Quat b, float t);
    // Normalised linear interpolation the short way round; t clamped to 0..1.
    static Quat Lerp(Quat a, Quat b, float t);
    static Quat LerpUnclamped(Quat a, Quat b, float t);
    // Turn from towards to by at most maxDegrees.
    static Quat RotateTowards(Quat from, Quat to, float maxDegrees);
};

// a * b applies b first, then a.
Quat operator*(Quat a, Quat b);
Vec3 operator*(Quat q, Vec3 v);
// Same rotation (q and -q included): |dot| > 1 - 1e-6, about 0.16 degrees.
bool operator==(Quat a, Quat b);
inline bool operator!=(Quat a, Quat b) { return !(a == b); }

std::ostream& operator<<(std::ostream& os, Quat q);

}  // namespace engine
