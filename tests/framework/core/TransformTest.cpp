#include "framework/core/Transform.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

using namespace Kova;

namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

struct Op {
    char kind; // 'T'ranslate, 'R'otate, 'S'cale
    float a;
    float b;
};

void Apply(Transform& t, const Op& op)
{
    switch (op.kind) {
    case 'T': t.Translate(op.a, op.b); break;
    case 'R': t.Rotate(op.a); break;
    case 'S': t.Scale(op.a, op.b); break;
    default: FAIL() << "unknown op " << op.kind;
    }
}

} // namespace

TEST(Transform, FreshTransformIsIdentity)
{
    Transform t;
    EXPECT_FALSE(t.fullMatrix);
    const Matrix3& m = t.GetMatrix();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(m.m[r][c], r == c ? 1.0f : 0.0f);
}

TEST(Transform, ModeSwitchesAndMapping)
{
    // Quarter turns keep the expected points simple: R(x, y) = (y, -x).
    struct Case {
        std::string name;
        std::vector<Op> ops;
        bool full;
        float x, y; // where (1, 2) goes
    } cases[] = {
        {"translate", {{'T', 3, 4}}, false, 4, 6},
        {"translate then rotate", {{'T', 3, 4}, {'R', kHalfPi, 0}}, false, 6, -4},
        {"rotate then translate", {{'R', kHalfPi, 0}, {'T', 3, 4}}, false, 5, 3},
        {"rotations add up", {{'R', kHalfPi, 0}, {'R', kHalfPi, 0}}, false, -1, -2},
        {"one horizontal mirror", {{'S', -1, 1}}, false, -1, 2},
        {"mirror twice", {{'S', -1, 1}, {'S', -1, 1}}, true, 1, 2},
        {"vertical mirror", {{'S', 1, -1}}, true, 1, -2},
        {"scale then rotate", {{'S', 2, 2}, {'R', kHalfPi, 0}}, true, 4, -2},
        {"rotate then scale", {{'R', kHalfPi, 0}, {'S', 2, 2}}, true, 4, -2},
        {"scale after pre-translation", {{'T', 5, 0}, {'S', 2, 2}}, true, 12, 4},
        {"scale then translate", {{'S', 2, 3}, {'T', 1, 1}}, false, 3, 7},
        // The post-translation stays outermost when a further scale joins the numbers.
        {"scale after post-translation", {{'S', 2, 2}, {'T', 5, 0}, {'S', 2, 2}}, false, 9, 8},
        {"translate in full mode", {{'S', 1, -1}, {'T', 1, 1}}, true, 2, -1},
        {"rotate in full mode", {{'S', 1, -1}, {'R', kHalfPi, 0}}, true, -2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform t;
        for (const Op& op : c.ops)
            Apply(t, op);
        EXPECT_EQ(t.fullMatrix, c.full);
        EXPECT_FALSE(t.hasRotation && t.hasScale);
        const Vector2 p = t.GetMatrix().TransformPoint({1, 2});
        EXPECT_NEAR(p.x, c.x, 1e-5f);
        EXPECT_NEAR(p.y, c.y, 1e-5f);
    }
}

TEST(Transform, NumberModeKeepsTheNumbers)
{
    Transform t;
    t.Scale(-1, 1);
    EXPECT_FALSE(t.fullMatrix);
    EXPECT_TRUE(t.hasScale);
    EXPECT_EQ(t.scaleX, -1.0f);
    EXPECT_EQ(t.scaleY, 1.0f);

    Transform r;
    r.Translate(3, 4);
    r.Rotate(0.5f);
    r.Translate(1, 2);
    EXPECT_TRUE(r.hasRotation);
    EXPECT_EQ(r.rotation, 0.5f);
    EXPECT_EQ(r.preTranslateX, 3.0f);
    EXPECT_EQ(r.preTranslateY, 4.0f);
    EXPECT_EQ(r.postTranslateX, 1.0f);
    EXPECT_EQ(r.postTranslateY, 2.0f);

    Transform plain;
    plain.Translate(3, 4);
    EXPECT_EQ(plain.GetMatrix().m[0][2], 3.0f);
    EXPECT_EQ(plain.GetMatrix().m[1][2], 4.0f);
}

TEST(Transform, FullModeLastsUntilReset)
{
    Transform t;
    t.Scale(2, 2);
    t.Rotate(kHalfPi);
    ASSERT_TRUE(t.fullMatrix);
    t.GetMatrix();
    EXPECT_FALSE(t.needsRebuild);
    t.Translate(1, 0);
    EXPECT_FALSE(t.needsRebuild);
    const Vector2 p = t.GetMatrix().TransformPoint({1, 0});
    EXPECT_NEAR(p.x, 1, 1e-5f);
    EXPECT_NEAR(p.y, -2, 1e-5f);

    t.Reset();
    EXPECT_FALSE(t.fullMatrix);
    EXPECT_FALSE(t.hasRotation);
    EXPECT_FALSE(t.hasScale);
    const Vector2 q = t.GetMatrix().TransformPoint({1, 2});
    EXPECT_EQ(q.x, 1.0f);
    EXPECT_EQ(q.y, 2.0f);
}
