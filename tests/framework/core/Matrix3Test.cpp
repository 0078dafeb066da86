#include "framework/core/Matrix3.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace Kova;

namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;
constexpr float kEps = 1e-5f;

void ExpectPoint(const Vector2& actual, float x, float y)
{
    EXPECT_NEAR(actual.x, x, kEps);
    EXPECT_NEAR(actual.y, y, kEps);
}

void ExpectIdentity(const Matrix3& m)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(m.m[r][c], r == c ? 1.0f : 0.0f) << r << "," << c;
}

} // namespace

TEST(Matrix3, StartsAsIdentityAndReloads)
{
    Matrix3 m;
    ExpectIdentity(m);
    m.Scale(3, 4);
    m.Translate(1, 2);
    Matrix3 copy;
    copy.CopyFrom(m);
    ExpectPoint(copy.TransformPoint({1, 1}), 4, 6);
    m.LoadIdentity();
    ExpectIdentity(m);
}

TEST(Matrix3, RotatePositiveAngleTurnsCounterClockwiseOnScreen)
{
    Matrix3 m;
    m.Rotate(kHalfPi);
    // y points down, so (1, 0) going to (0, -1) is a counter-clockwise turn as seen.
    ExpectPoint(m.TransformPoint({1, 0}), 0, -1);
    ExpectPoint(m.TransformPoint({0, 1}), 1, 0);
}

TEST(Matrix3, LaterOperationsActAfterEarlierOnes)
{
    // Rotate, then scale by (2, 1): the x of every rotated point doubles.
    Matrix3 rotated;
    rotated.Rotate(0.7f);
    Matrix3 scaled;
    scaled.Rotate(0.7f);
    scaled.Scale(2, 1);
    for (Vector2 p : {Vector2{1, 0}, Vector2{0, 1}, Vector2{-3, 2.5f}}) {
        const Vector2 r = rotated.TransformPoint(p);
        ExpectPoint(scaled.TransformPoint(p), 2 * r.x, r.y);
    }

    // Rotate, then translate: the point turns first and then moves.
    Matrix3 m;
    m.Rotate(kHalfPi);
    m.Translate(10, 20);
    ExpectPoint(m.TransformPoint({1, 0}), 10, 19);

    // Translating by minus a centre, scaling, and translating back scales about the centre.
    Matrix3 zoom;
    zoom.Translate(-5, -5);
    zoom.Scale(2, 2);
    zoom.Translate(5, 5);
    ExpectPoint(zoom.TransformPoint({5, 5}), 5, 5);
    ExpectPoint(zoom.TransformPoint({6, 5}), 7, 5);
}

TEST(Matrix3, MultiplyRoundsEachPartialSumToFloat)
{
    Matrix3 left;
    left.m[0][0] = 1;
    left.m[0][1] = 1;
    left.m[0][2] = 1;
    Matrix3 right;
    right.m[0][0] = 1e8f;
    right.m[1][0] = 1;
    right.m[2][0] = -1e8f;
    Matrix3 result;
    Matrix3::Multiply(result, left, right);
    // 1e8 + 1 rounds back to 1e8 in float, so the 1 is lost; a wider sum would keep it.
    EXPECT_EQ(result.m[0][0], 0.0f);

    // An ordinary product.
    Matrix3 a;
    a.m[0][1] = 2;
    a.m[1][2] = 3;
    Matrix3 b;
    b.m[0][0] = 4;
    b.m[1][0] = 5;
    Matrix3::Multiply(result, a, b);
    EXPECT_EQ(result.m[0][0], 4.0f + 2.0f * 5.0f);
    EXPECT_EQ(result.m[1][0], 5.0f);
    EXPECT_EQ(result.m[1][2], 3.0f);
    EXPECT_EQ(result.m[2][2], 1.0f);
}

TEST(Matrix3, TransformsPointsAndVectors)
{
    Matrix3 m;
    m.m[2][0] = 7; // not used for 2D points: no perspective division
    m.m[0][2] = 3;
    m.m[1][2] = 4;
    ExpectPoint(m.TransformPoint({1, 2}), 4, 6);

    const Vector3 v = m.TransformVector3({1, 2, 2});
    EXPECT_EQ(v.x, 1 + 3 * 2.0f);
    EXPECT_EQ(v.y, 2 + 4 * 2.0f);
    EXPECT_EQ(v.z, 7 + 2.0f);
}
