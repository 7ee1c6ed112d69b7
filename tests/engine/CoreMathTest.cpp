#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cmath>

#include "engine/core/Color.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

namespace engine {
namespace {

struct TurnCase {
    const char* name;
    Vec3 axis;
    float degrees;
    Vec3 expected;  // image of (1, 2, 3)
};

TEST(CoreMath, QuarterTurnsMatchTheBoardTables) {
    const Vec3 v{1, 2, 3};
    const TurnCase cases[] = {
        {"+90 about y: (x,y,z)->(z,y,-x)", Vec3::up(), 90, {3, 2, -1}},
        {"+90 about x: (x,y,z)->(x,-z,y)", Vec3::right(), 90, {1, -3, 2}},
        {"+90 about z: (x,y,z)->(-y,x,z)", Vec3::forward(), 90, {-2, 1, 3}},
        {"+90 about -z: (x,y,z)->(y,-x,z)", Vec3::back(), 90, {2, -1, 3}},
        {"-90 about y", Vec3::up(), -90, {-3, 2, 1}},
        {"180 about x", Vec3::right(), 180, {1, -2, -3}},
        {"unnormalised axis", Vec3(0, 5, 0), 90, {3, 2, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Quat::AngleAxis(c.degrees, c.axis) * v, c.expected);
    }
    // Euler angles name the same turns.
    EXPECT_EQ(Quat::Euler(0, 90, 0) * v, Vec3(3, 2, -1));
    EXPECT_EQ(Quat::Euler(90, 0, 0) * v, Vec3(1, -3, 2));
    EXPECT_EQ(Quat::Euler(0, 0, 90) * v, Vec3(-2, 1, 3));
    EXPECT_EQ(Quat::AngleAxis(5, Vec3::zero()), Quat::identity());
}

TEST(CoreMath, EulerAppliesZThenXThenYAndProductsApplyRightFirst) {
    const Quat qx = Quat::AngleAxis(30, Vec3::right());
    const Quat qy = Quat::AngleAxis(45, Vec3::up());
    const Quat qz = Quat::AngleAxis(60, Vec3::forward());
    const Vec3 v{1, -2, 0.5f};
    EXPECT_EQ(Quat::Euler(30, 45, 60) * v, qy * (qx * (qz * v)));
    EXPECT_EQ((qy * qx) * v, qy * (qx * v));
    EXPECT_NE((qx * qy) * v, (qy * qx) * v);
    // A quarter turn about x takes up to forward; one about y then takes it to right.
    const Quat x90 = Quat::Euler(90, 0, 0), y90 = Quat::Euler(0, 90, 0);
    EXPECT_EQ((y90 * x90) * Vec3::up(), Vec3::right());
    EXPECT_EQ((x90 * y90) * Vec3::up(), Vec3::forward());
    EXPECT_EQ((y90 * x90) * Vec3::right(), Vec3::back());
    EXPECT_EQ(Quat::Inverse(qy * qx) * ((qy * qx) * v), v);
}

TEST(CoreMath, EulerAnglesRoundTripForEveryBoardOrientation) {
    for (int i = 0; i < 64; ++i) {
        const Vec3 in{90.0f * (i % 4), 90.0f * (i / 4 % 4), 90.0f * (i / 16)};
        SCOPED_TRACE(::testing::Message() << "Euler" << in);
        const Quat q = Quat::Euler(in);
        const Vec3 e = q.eulerAngles();
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(e[k], 0.0f);
            EXPECT_LT(e[k], 360.0f);
            // Snapping each read-back angle to a quarter turn must not move it.
            EXPECT_NEAR(e[k], Mathf::RoundHalfEven(e[k] / 90.0f) * 90.0f, 1e-3f);
        }
        EXPECT_EQ(Quat::Euler(e), q);
        const Vec3 snapped{Mathf::RoundHalfEven(e.x / 90) * 90, Mathf::RoundHalfEven(e.y / 90) * 90,
                           Mathf::RoundHalfEven(e.z / 90) * 90};
        EXPECT_EQ(Quat::Euler(snapped) * Vec3(1, 2, 3), q * Vec3(1, 2, 3));
    }
}

TEST(CoreMath, EulerAnglesReadBackInRange) {
    struct Case {
        Vec3 in, out;
    };
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, 0, 0}, {350, 0, 0}},
        {{0, -0.00001f, 0}, {0, 0, 0}},  // just under 360 reads 0
        {{0, 400, -45}, {0, 40, 315}},
        {{90, 30, 0}, {90, 30, 0}},      // gimbal lock keeps y
        {{270, 0, 20}, {270, 20, 0}},    // ... and folds z into y
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Euler" << c.in);
        const Vec3 e = Quat::Euler(c.in).eulerAngles();
        EXPECT_NEAR(e.x, c.out.x, 1e-3f);
        EXPECT_NEAR(e.y, c.out.y, 1e-3f);
        EXPECT_NEAR(e.z, c.out.z, 1e-3f);
        EXPECT_EQ(Quat::Euler(e), Quat::Euler(c.in));
    }
    // Float noise near gimbal lock must not scatter the turn between y and z:
    // snapping each angle separately would then pick the wrong orientation.
    for (float nudge : {1e-7f, -1e-7f, 3e-7f}) {
        Quat q = Quat::Euler(90, 30, 0);
        q.x += nudge;
        q.z -= nudge;
        q = q.normalized();
        const Vec3 e = q.eulerAngles();
        EXPECT_NEAR(e.x, 90, 1e-2f) << nudge;
        EXPECT_NEAR(e.y, 30, 1e-2f) << nudge;
        EXPECT_EQ(e.z, 0.0f) << nudge;
    }
    EXPECT_FALSE(std::signbit(Quat::Euler(90, 0, 0).eulerAngles().y));
}

TEST(CoreMath, RoundHalfEvenIsTheOneRule) {
    const std::pair<float, float> table[] = {
        {0.5f, 0},  {1.5f, 2},   {2.5f, 2},   {3.5f, 4},   {-0.5f, 0},       {-1.5f, -2},  {-2.5f, -2},
        {-3.5f, -4}, {0.49999997f, 0}, {2.5000002f, 3}, {-2.4999998f, -2}, {1.0f, 1}, {-7.75f, -8},
        {8388609.0f, 8388609.0f}, {1e30f, 1e30f},
        // Angles snap by quarter turns: 45, 135, 225, 315 degrees.
        {45.0f / 90.0f, 0}, {135.0f / 90.0f, 2}, {225.0f / 90.0f, 2}, {315.0f / 90.0f, 4},
    };
    auto check = [&] {
        for (auto [in, out] : table) {
            EXPECT_EQ(Mathf::RoundHalfEven(in), out) << in;
            EXPECT_EQ(Mathf::Round(in), out) << in;
        }
    };
    check();
    EXPECT_EQ(Mathf::RoundHalfEven(135.0f / 90.0f) * 90.0f, 180.0f);
    EXPECT_EQ(Mathf::RoundHalfEven(225.0f / 90.0f) * 90.0f, 180.0f);
    EXPECT_FALSE(std::signbit(Mathf::RoundHalfEven(-0.4f)));
    EXPECT_TRUE(std::isnan(Mathf::RoundHalfEven(NAN)));
    EXPECT_EQ(Mathf::RoundToInt(-2.5f), -2);
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
    EXPECT_EQ(Mathf::RoundToInt(3e9f), INT_MAX);
    EXPECT_EQ(Mathf::RoundToInt(-3e9f), INT_MIN);
    EXPECT_EQ(Mathf::RoundToInt(NAN), 0);
#ifdef FE_UPWARD
    const int old = std::fegetround();
    for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        if (std::fesetround(mode) != 0) continue;  // not every target has rounding modes
        SCOPED_TRACE(mode);
        check();
    }
    std::fesetround(old);
#endif
}

TEST(CoreMath, AnglesGoTheShortWayRound) {
    struct Case {
        float a, b, t, expected;
    };
    const Case cases[] = {
        {350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {0, 180, 0.5f, 90},  // +180 kept
        {180, 0, 0.5f, 270},                                          // -180 becomes +180
        {0, 270, 1, -90},      {0, -90, 0.5f, -45}, {720, 10, 1, 730},
        {0, 90, 2, 90},        {0, 90, -1, 0},                        // t clamped
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Mathf::LerpAngle(c.a, c.b, c.t), c.expected) << c.a << " -> " << c.b << " at " << c.t;
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(1080, 90), 90);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(90, -90), 180);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-90, 360), 270);
    EXPECT_EQ(Mathf::Repeat(-1e-7f, 360), 0.0f);  // never returns the length itself
    EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 20, 15), 365);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 1.5f), 4);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 2, 3), 0);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
}

TEST(CoreMath, SlerpClampsAndTakesTheShortPath) {
    const Quat a = Quat::identity();
    const Quat b = Quat::AngleAxis(90, Vec3::up());
    EXPECT_EQ(Quat::Slerp(a, b, 0.5f), Quat::AngleAxis(45, Vec3::up()));
    EXPECT_EQ(Quat::Slerp(a, b, 2), b);
    EXPECT_EQ(Quat::Slerp(a, b, -1), a);
    EXPECT_EQ(Quat::SlerpUnclamped(a, b, 2), Quat::AngleAxis(180, Vec3::up()));
    const Quat negB{-b.x, -b.y, -b.z, -b.w};  // same turn, other hemisphere
    EXPECT_EQ(negB, b);
    EXPECT_EQ(Quat::Slerp(a, negB, 0.5f), Quat::AngleAxis(45, Vec3::up()));
    EXPECT_EQ(Quat::Lerp(a, negB, 0.5f), Quat::AngleAxis(45, Vec3::up()));
    EXPECT_EQ(Quat::Lerp(a, b, 3), b);
    EXPECT_NEAR(Quat::Angle(Quat::Slerp(a, b, 0.25f), a), 22.5f, 1e-3f);
    EXPECT_EQ(Vec3::Lerp({0, 0, 0}, {2, 4, 6}, 1.5f), Vec3(2, 4, 6));
    EXPECT_EQ(Vec3::Lerp({0, 0, 0}, {2, 4, 6}, -1), Vec3::zero());
    EXPECT_EQ(Vec3::LerpUnclamped({0, 0, 0}, {2, 4, 6}, 1.5f), Vec3(3, 6, 9));
}

TEST(CoreMath, QuaternionHelpers) {
    const Quat q = Quat::Euler(10, 70, -30);
    EXPECT_EQ(Quat::Inverse(q) * q, Quat::identity());
    EXPECT_NEAR(Quat::Angle(Quat::identity(), Quat::AngleAxis(90, Vec3::right())), 90, 1e-3f);
    EXPECT_NEAR(Quat::Angle(Quat::identity(), Quat::AngleAxis(0.01f, Vec3::up())), 0.01f, 1e-4f);
    EXPECT_NE(Quat::Euler(0, 1, 0), Quat::identity());

    EXPECT_EQ(Quat::FromToRotation(Vec3::right(), Vec3::up()) * Vec3::right(), Vec3::up());
    EXPECT_EQ(Quat::FromToRotation(Vec3::right(), Vec3::left()) * Vec3::right(), Vec3::left());
    EXPECT_EQ(Quat::FromToRotation({0, 0, 2}, {0, 0, 5}), Quat::identity());

    EXPECT_EQ(Quat::LookRotation(Vec3::forward()), Quat::identity());
    const Quat look = Quat::LookRotation(Vec3::right(), Vec3::up());
    EXPECT_EQ(look * Vec3::forward(), Vec3::right());
    EXPECT_EQ(look * Vec3::up(), Vec3::up());
    EXPECT_EQ(Quat::LookRotation(Vec3::up(), Vec3::up()) * Vec3::forward(), Vec3::up());
    EXPECT_EQ(Quat::LookRotation(Vec3::zero()), Quat::identity());

    const Quat to = Quat::AngleAxis(90, Vec3::up());
    EXPECT_NEAR(Quat::Angle(Quat::RotateTowards(Quat::identity(), to, 30), Quat::identity()), 30, 1e-3f);
    EXPECT_EQ(Quat::RotateTowards(Quat::identity(), to, 500), to);
    EXPECT_NEAR((Quat{0, 0, 0, 2}.normalized().w), 1.0f, 1e-7f);
}

TEST(CoreMath, VectorsCompareWithinTolerance) {
    EXPECT_EQ(Vec3(1, 2, 3), Vec3(1 + 9e-6f, 2, 3));
    EXPECT_NE(Vec3(1, 2, 3), Vec3(1 + 2e-5f, 2, 3));
    EXPECT_EQ(Vec2(1, 2), Vec2(1, 2 + 9e-6f));
    EXPECT_NE(Vec2(1, 2), Vec2(1, 2 + 2e-5f));

    EXPECT_FLOAT_EQ(Vec3::Angle(Vec3::right(), Vec3::up()), 90);
    EXPECT_FLOAT_EQ(Vec3::Angle(Vec3::right(), Vec3::left()), 180);
    EXPECT_EQ(Vec3::Angle(Vec3::zero(), Vec3::up()), 0);
    EXPECT_EQ(Vec3(1e-6f, 0, 0).normalized(), Vec3::zero());
    EXPECT_EQ(Vec3(0, 3, 4).normalized(), Vec3(0, 0.6f, 0.8f));
    EXPECT_EQ(Vec3::MoveTowards({0, 0, 0}, {0, 3, 4}, 1), Vec3(0, 0.6f, 0.8f));
    EXPECT_EQ(Vec3::MoveTowards({0, 0, 0}, {0, 3, 4}, 10), Vec3(0, 3, 4));
    EXPECT_EQ(Vec3::Cross(Vec3::right(), Vec3::up()), Vec3::forward());
    EXPECT_EQ(Vec3::Scale({1, 2, 3}, {2, 3, 4}), Vec3(2, 6, 12));
    EXPECT_EQ(2.0f * Vec3(1, 2, 3) - Vec3(1, 1, 1) / 2.0f, Vec3(1.5f, 3.5f, 5.5f));
    Vec3 v{1, 2, 3};
    v[2] = 7;
    EXPECT_EQ(v[2], 7);
    EXPECT_EQ(Vec3(Vec2(1, 2)), Vec3(1, 2, 0));
    EXPECT_EQ(Vec2(Vec3(1, 2, 9)), Vec2(1, 2));

    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 2), Color::white());
    EXPECT_EQ(Color::Lerp(Color::clear(), Color::red(), 0.5f), Color(0.5f, 0, 0, 0.5f));
    EXPECT_EQ(Color::FromRgb255(255, 0, 51), Color(1, 0, 0.2f));
    EXPECT_NE(Color::red(), Color(1, 0, 0, 0.999f));
}

}  // namespace
}  // namespace engine
