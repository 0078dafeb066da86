#pragma once

#include "framework/core/Vector.h"

namespace Kova {

// 3x3 float matrix, row-major; points are column vectors (x, y, 1).
// Translate, Rotate and Scale pre-multiply, so each acts after what the matrix already holds.
class Matrix3 {
public:
    float m[3][3];

    Matrix3() { LoadIdentity(); }

    void LoadIdentity();
    void CopyFrom(const Matrix3& other);

    // result = left * right. The result is written while the operands are read,
    // so it must be a third matrix.
    static void Multiply(Matrix3& result, const Matrix3& left, const Matrix3& right);

    void Translate(float tx, float ty);
    // Radians; with y pointing down a positive angle turns counter-clockwise on screen.
    void Rotate(float angle);
    void Scale(float sx, float sy);

    // Uses the first two rows only (no perspective division).
    Vector2 TransformPoint(const Vector2& p) const;
    Vector3 TransformVector3(const Vector3& v) const;

private:
    void PreMultiply(const Matrix3& left);
};

} // namespace Kova
