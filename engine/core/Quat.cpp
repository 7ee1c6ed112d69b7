#include "engine/core/Quat.h"

#include <ostream>

namespace engine {
namespace {

constexpr double kPiD = 3.14159265358979323846;
constexpr double kSqrtHalf = 0.70710678118654752440;

struct DQuat {
    double x, y, z, w;
};
struct DVec {
    double x, y, z;
};

DQuat ToD(Quat q) { return {q.x, q.y, q.z, q.w}; }
DVec ToD(Vec3 v) { return {v.x, v.y, v.z}; }
Quat ToF(DQuat q) {
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z), static_cast<float>(q.w)};
}

DQuat Mul(DQuat a, DQuat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

double DotD(DQuat a, DQuat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
double DotD(DVec a, DVec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
DVec CrossD(DVec a, DVec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double LenD(DVec v) { return std::sqrt(DotD(v, v)); }
DVec ScaleD(DVec v, double s) { return {v.x * s, v.y * s, v.z * s}; }

DQuat NormD(DQuat q) {
    const double n = std::sqrt(DotD(q, q));
    if (n < 1e-12) return {0, 0, 0, 1};
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

// Sine and cosine of an angle in degrees; exact at multiples of 45 degrees, so
// quarter turns give exact zeros and the same bits on every libm.
void SinCosDeg(double deg, double& s, double& c) {
    double r = std::fmod(deg, 360.0);
    if (r < 0.0) r += 360.0;
    const double k = r / 45.0;
    if (k == std::floor(k)) {
        static constexpr double kSin[8] = {0, kSqrtHalf, 1, kSqrtHalf, 0, -kSqrtHalf, -1, -kSqrtHalf};
        static constexpr double kCos[8] = {1, kSqrtHalf, 0, -kSqrtHalf, -1, -kSqrtHalf, 0, kSqrtHalf};
        const int i = static_cast<int>(k) % 8;
        s = kSin[i];
        c = kCos[i];
        return;
    }
    const double rad = r * (kPiD / 180.0);
    s = std::sin(rad);
    c = std::cos(rad);
}

DQuat AxisTurn(double deg, DVec unitAxis) {
    double s, c;
    SinCosDeg(deg * 0.5, s, c);
    return {unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, c};
}

// Angle in degrees wrapped into [0, 360), with values just under 360 read as 0.
float WrapDegrees(double rad) {
    double d = std::fmod(rad * (180.0 / kPiD), 360.0);
    if (d < 0.0) d += 360.0;
    if (d >= 360.0 - 1e-4 || d == 0.0) d = 0.0;  // also turns -0 into 0
    return static_cast<float>(d);
}

// Rotation matrix with columns r, u, f to a quaternion.
DQuat FromBasis(DVec r, DVec u, DVec f) {
    const double m00 = r.x, m10 = r.y, m20 = r.z;
    const double m01 = u.x, m11 = u.y, m21 = u.z;
    const double m02 = f.x, m12 = f.y, m22 = f.z;
    const double trace = m00 + m11 + m22;
    DQuat q;
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
    }
    return NormD(q);
}

DQuat SlerpD(DQuat a, DQuat b, double t) {
    double d = DotD(a, b);
    if (d < 0.0) {  // the short way round
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    double wa, wb;
    if (d > 0.9995) {  // nearly equal: sin(theta) is too small to divide by
        wa = 1.0 - t;
        wb = t;
    } else {
        const double theta = std::acos(d);
        const double sinTheta = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    return NormD({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

DQuat NlerpD(DQuat a, DQuat b, double t) {
    if (DotD(a, b) < 0.0) b = {-b.x, -b.y, -b.z, -b.w};
    return NormD({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

double Clamp01D(double t) { return t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t); }

}  // namespace

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    const DQuat qx = AxisTurn(xDeg, {1, 0, 0});
    const DQuat qy = AxisTurn(yDeg, {0, 1, 0});
    const DQuat qz = AxisTurn(zDeg, {0, 0, 1});
    return ToF(Mul(Mul(qy, qx), qz));
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    const DVec a = ToD(axis);
    const double len = LenD(a);
    if (len < 1e-12) return identity();
    return ToF(AxisTurn(degrees, ScaleD(a, 1.0 / len)));
}

Quat Quat::FromToRotation(Vec3 fromV, Vec3 toV) {
    DVec f = ToD(fromV), t = ToD(toV);
    const double lf = LenD(f), lt = LenD(t);
    if (lf < 1e-12 || lt < 1e-12) return identity();
    f = ScaleD(f, 1.0 / lf);
    t = ScaleD(t, 1.0 / lt);
    const double d = DotD(f, t);
    if (d >= 1.0 - 1e-12) return identity();
    if (d <= -1.0 + 1e-12) {
        // Opposite directions: a half turn about any axis at right angles to them.
        DVec axis = CrossD(f, {1, 0, 0});
        if (LenD(axis) < 1e-6) axis = CrossD(f, {0, 1, 0});
        axis = ScaleD(axis, 1.0 / LenD(axis));
        return ToF({axis.x, axis.y, axis.z, 0.0});
    }
    const DVec c = CrossD(f, t);
    return ToF(NormD({c.x, c.y, c.z, 1.0 + d}));
}

Quat Quat::LookRotation(Vec3 forward, Vec3 upwards) {
    DVec f = ToD(forward);
    const double lf = LenD(f);
    if (lf < 1e-12) return identity();
    f = ScaleD(f, 1.0 / lf);
    DVec r = CrossD(ToD(upwards), f);
    const double lr = LenD(r);
    if (lr < 1e-9) return FromToRotation(Vec3::forward(), forward);  // up along forward: no roll to keep
    r = ScaleD(r, 1.0 / lr);
    const DVec u = CrossD(f, r);
    return ToF(FromBasis(r, u, f));
}

Vec3 Quat::eulerAngles() const {
    const DQuat q = NormD(ToD(*this));
    const double xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const double xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const double wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    const double m00 = 1.0 - 2.0 * (yy + zz);
    const double m02 = 2.0 * (xz + wy);
    const double m10 = 2.0 * (xy + wz), m11 = 1.0 - 2.0 * (xx + zz), m12 = 2.0 * (yz - wx);
    const double m20 = 2.0 * (xz - wy), m22 = 1.0 - 2.0 * (xx + yy);
    // R = Ry(b) Rx(a) Rz(c): m12 = -sin a, (m10, m11) = cos a (sin c, cos c),
    // (m02, m22) = cos a (sin b, cos b).
    const double cosA = std::hypot(m10, m11);
    const double a = std::atan2(-m12, cosA);
    double b, c;
    if (cosA > 1e-3) {
        b = std::atan2(m02, m22);
        c = std::atan2(m10, m11);
    } else {
        // Gimbal lock: only b -/+ c is defined. Put it all in b, read off the
        // first column of Ry(b) Rx(+-90).
        c = 0.0;
        b = std::atan2(-m20, m00);
    }
    return {WrapDegrees(a), WrapDegrees(b), WrapDegrees(c)};
}

Quat Quat::normalized() const { return ToF(NormD(ToD(*this))); }

Quat Quat::Inverse(Quat q) {
    const double n = DotD(ToD(q), ToD(q));
    if (n < 1e-24) return identity();
    return ToF({-q.x / n, -q.y / n, -q.z / n, q.w / n});
}

float Quat::Angle(Quat a, Quat b) {
    // The turn a^-1 b, measured with atan2 so small angles stay accurate.
    const DQuat ca = {-a.x, -a.y, -a.z, a.w};
    const DQuat r = Mul(ca, ToD(b));
    const double v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return static_cast<float>(2.0 * std::atan2(v, std::fabs(r.w)) * (180.0 / kPiD));
}

Quat Quat::Slerp(Quat a, Quat b, float t) { return ToF(SlerpD(ToD(a), ToD(b), Clamp01D(t))); }
Quat Quat::SlerpUnclamped(Quat a, Quat b, float t) { return ToF(SlerpD(ToD(a), ToD(b), t)); }
Quat Quat::Lerp(Quat a, Quat b, float t) { return ToF(NlerpD(ToD(a), ToD(b), Clamp01D(t))); }
Quat Quat::LerpUnclamped(Quat a, Quat b, float t) { return ToF(NlerpD(ToD(a), ToD(b), t)); }

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
}

Quat operator*(Quat a, Quat b) { return ToF(Mul(ToD(a), ToD(b))); }

Vec3 operator*(Quat q, Vec3 v) {
    // v + 2w (u x v) + 2 u x (u x v), u the vector part.
    const DVec u{q.x, q.y, q.z};
    const DVec p = ToD(v);
    const DVec uv = CrossD(u, p);
    const DVec uuv = CrossD(u, uv);
    const double w2 = 2.0 * q.w;
    return {static_cast<float>(p.x + w2 * uv.x + 2.0 * uuv.x), static_cast<float>(p.y + w2 * uv.y + 2.0 * uuv.y),
            static_cast<float>(p.z + w2 * uv.z + 2.0 * uuv.z)};
}

bool operator==(Quat a, Quat b) { return std::fabs(DotD(ToD(a), ToD(b))) > 1.0 - 1e-6; }

std::ostream& operator<<(std::ostream& os, Quat q) {
    const auto old = os.precision(8);
    os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
    os.precision(old);
    return os;
}

}  // namespace engine
