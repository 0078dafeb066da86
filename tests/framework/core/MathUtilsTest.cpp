#include "framework/core/MathUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <numbers>

using namespace Kova;

TEST(MathUtils, ModuloAndWrapping)
{
    struct Case {
        const char* what;
        float actual;
        float expected;
    } cases[] = {
        {"PositiveModulo(-1, 3)", PositiveModulo(-1, 3), 2},
        {"PositiveModulo(4, 3)", PositiveModulo(4, 3), 1},
        // An exact negative multiple gives the period itself, not 0.
        {"PositiveModulo(-3, 3)", PositiveModulo(-3, 3), 3},
        {"WrapDegrees(-360)", WrapDegrees(-360), 360},
        {"WrapDegrees(-90)", WrapDegrees(-90), 270},
        {"WrapDegrees(720)", WrapDegrees(720), 0},
        {"WrapDegrees(359.5)", WrapDegrees(359.5f), 359.5f},
        {"WrapDegrees(360)", WrapDegrees(360), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;

    EXPECT_NEAR(WrapRadians(-0.5f), 6.2831855f - 0.5f, 1e-6f);
    EXPECT_NEAR(WrapRadians(7.0f), 7.0f - 6.2831855f, 1e-6f);
    EXPECT_EQ(WrapRadians(1.0f), 1.0f);
}

TEST(MathUtils, DistancesAndRotation)
{
    EXPECT_EQ(Distance(0, 0, 3, 4), 5.0f);
    EXPECT_EQ(DistanceSquared(1, 1, 4, 5), 25.0f);

    float x = 1;
    float y = 0;
    RotatePoint(x, y, 0, 0, std::numbers::pi_v<float> / 2);
    EXPECT_NEAR(x, 0, 1e-6f);
    EXPECT_NEAR(y, -1, 1e-6f);

    // About a centre other than the origin.
    x = 12;
    y = 5;
    RotatePoint(x, y, 10, 5, std::numbers::pi_v<float>);
    EXPECT_NEAR(x, 8, 1e-5f);
    EXPECT_NEAR(y, 5, 1e-5f);
}

TEST(MathUtils, PingPongFraction)
{
    struct Case {
        int t;
        float expected;
    } cases[] = {
        {0, 0}, {5, 0.5f}, {10, 1}, {15, 0.5f}, {20, 0}, {25, 0.5f},
        // The remainder keeps the sign of t.
        {-5, -0.5f}, {-15, -1.5f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PingPongFraction(c.t, 10), c.expected) << "t " << c.t;

    struct DelayedCase {
        int t;
        float expected;
    } delayed[] = {{3, 0}, {5, 0}, {10, 0.5f}, {15, 1}, {20, 0.5f}, {25, 0}, {30, 0}, {35, 0.5f}};
    for (const DelayedCase& c : delayed)
        EXPECT_EQ(PingPongFractionDelayed(c.t, 10, 5), c.expected) << "t " << c.t;
}

TEST(MathUtils, ZeroPeriodsRestAtZero)
{
    for (int t : {-7, 0, 3, 1000}) {
        EXPECT_EQ(PingPongFraction(t, 0), 0.0f) << t;
        EXPECT_EQ(PingPongFractionDelayed(t, 0, 0), 0.0f) << t;
        EXPECT_EQ(PingPongFractionDelayed(t, 0, 5), 0.0f) << t;
        EXPECT_EQ(PingPongFractionDelayed(t, -1, 2), 0.0f) << t; // 2p + d == 0
    }
    // Huge periods must not overflow the doubled period.
    EXPECT_EQ(PingPongFraction(INT_MAX, INT_MAX), 1.0f);
    EXPECT_EQ(PingPongFractionDelayed(INT_MAX, INT_MAX, INT_MAX), 0.0f);
}

TEST(MathUtils, LerpOverTime)
{
    EXPECT_EQ(LerpOverTime(5, 10, 0, 100), 50.0f);
    EXPECT_EQ(LerpOverTime(0, 10, 7, 100), 7.0f);
    EXPECT_EQ(LerpOverTime(10, 10, 0, 0.1f), 0.1f);
    EXPECT_EQ(LerpOverTime(1000, 10, 0, 0.1f), 0.1f);
    EXPECT_LT(LerpOverTime(-5, 10, 0, 100), 0.0f); // extrapolates below a

    EXPECT_EQ(Lerp3OverTime(15, 10, 10, 0, 100, 200), 150.0f);
    EXPECT_EQ(Lerp3OverTime(5, 10, 10, 0, 100, 200), 50.0f);
    EXPECT_EQ(Lerp3OverTime(10, 10, 10, 0, 100, 200), 100.0f);
    EXPECT_EQ(Lerp3OverTime(20, 10, 10, 0, 100, 0.3f), 0.3f);
    EXPECT_EQ(Lerp3OverTime(500, 10, 10, 0, 100, 0.3f), 0.3f);
}

TEST(MathUtils, ZeroDurationsGiveTheEndValue)
{
    for (int t : {-5, 0, 5}) {
        EXPECT_EQ(LerpOverTime(t, 0, 1, 2), 2.0f) << t;
        // No second leg: c from the first leg's end on.
        EXPECT_EQ(Lerp3OverTime(t, 0, 0, 1, 2, 3), t < 0 ? 2.0f : 3.0f) << t;
    }
    // A zero first leg is already at b, even before it starts.
    EXPECT_EQ(Lerp3OverTime(-1, 0, 10, 1, 2, 3), 2.0f);
    EXPECT_EQ(Lerp3OverTime(5, 0, 10, 0, 100, 200), 150.0f);
    // A zero second leg jumps to c at its start.
    EXPECT_EQ(Lerp3OverTime(10, 10, 0, 0, 100, 200), 200.0f);
    EXPECT_EQ(Lerp3OverTime(5, 10, 0, 0, 100, 200), 50.0f);
}

TEST(MathUtils, BlendFloats)
{
    EXPECT_EQ(BlendFloats(1, 3, 7), 3.0f);
    EXPECT_EQ(BlendFloats(0, 3, 7), 7.0f);
    EXPECT_EQ(BlendFloats(0.25f, 4, 8), 7.0f);
}
