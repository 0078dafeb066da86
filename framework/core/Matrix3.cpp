#include "framework/core/Matrix3.h"

#include <cassert>
#include <cmath>

namespace Kova {

void Matrix3::LoadIdentity()
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = (r == c) ? 1.0f : 0.0f;
}

void Matrix3::CopyFrom(const Matrix3& other)
{
    *this = other;
}

void Matrix3::Multiply(Matrix3& result, const Matrix3& left, const Matrix3& right)
{
    assert(&result != &left && &result != &right);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Each partial sum is rounded to float; replays depend on it.
            float sum = 0.0f;
            sum = sum + left.m[r][0] * right.m[0][c];
            sum = sum + left.m[r][1] * right.m[1][c];
            sum = sum + left.m[r][2] * right.m[2][c];
            result.m[r][c] = sum;
        }
    }
}

void Matrix3::PreMultiply(const Matrix3& left)
{
    const Matrix3 right = *this;
    Multiply(*this, left, right);
}

void Matrix3::Translate(float tx, float ty)
{
    Matrix3 t;
    t.m[0][2] = tx;
    t.m[1][2] = ty;
    PreMultiply(t);
}

void Matrix3::Rotate(float angle)
{
    // Computed in double and rounded once, so the result does not hang on the float libm.
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    Matrix3 rot;
    rot.m[0][0] = c;
    rot.m[0][1] = s;
    rot.m[1][0] = -s;
    rot.m[1][1] = c;
    PreMultiply(rot);
}

void Matrix3::Scale(float sx, float sy)
{
    Matrix3 s;
    s.m[0][0] = sx;
    s.m[1][1] = sy;
    PreMultiply(s);
}

Vector2 Matrix3::TransformPoint(const Vector2& p) const
{
    return Vector2{m[0][0] * p.x + m[0][1] * p.y + m[0][2], m[1][0] * p.x + m[1][1] * p.y + m[1][2]};
}

Vector3 Matrix3::TransformVector3(const Vector3& v) const
{
    return Vector3{m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                   m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

} // namespace Kova
