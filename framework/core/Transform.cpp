#include "framework/core/Transform.h"

namespace Kova {

void Transform::Reset()
{
    preTranslateX = preTranslateY = 0.0f;
    postTranslateX = postTranslateY = 0.0f;
    scaleX = scaleY = 1.0f;
    rotation = 0.0f;
    fullMatrix = false;
    hasRotation = false;
    hasScale = false;
    needsRebuild = true;
}

void Transform::Translate(float tx, float ty)
{
    if (fullMatrix) {
        matrix.Translate(tx, ty);
        return;
    }
    needsRebuild = true;
    if (hasRotation || hasScale) {
        postTranslateX += tx;
        postTranslateY += ty;
    } else {
        preTranslateX += tx;
        preTranslateY += ty;
    }
}

void Transform::Rotate(float angle)
{
    if (fullMatrix) {
        matrix.Rotate(angle);
        return;
    }
    if (hasScale) {
        MakeFullMatrix();
        matrix.Rotate(angle);
        return;
    }
    // An existing post-translation stays outermost.
    rotation += angle;
    hasRotation = true;
    needsRebuild = true;
}

void Transform::Scale(float sx, float sy)
{
    if (fullMatrix) {
        matrix.Scale(sx, sy);
        return;
    }
    // A mirrored draw can show one horizontal flip of an unmirrored scale, nothing more.
    const bool numbersHold = !hasRotation && preTranslateX == 0.0f && preTranslateY == 0.0f && sy >= 0.0f &&
                             (sx >= 0.0f || scaleX * sx == -1.0f);
    if (numbersHold) {
        scaleX *= sx;
        scaleY *= sy;
        hasScale = true;
        needsRebuild = true;
        return;
    }
    MakeFullMatrix();
    matrix.Scale(sx, sy);
}

void Transform::MakeFullMatrix()
{
    if (fullMatrix)
        return;
    fullMatrix = true;
    UpdateMatrix();
}

void Transform::UpdateMatrix()
{
    if (!needsRebuild)
        return;
    needsRebuild = false;

    matrix.LoadIdentity();
    matrix.m[0][2] = preTranslateX;
    matrix.m[1][2] = preTranslateY;
    if (hasScale) {
        // The pre-translation is zero whenever a scale is in use.
        matrix.m[0][0] = scaleX;
        matrix.m[1][1] = scaleY;
    } else if (hasRotation) {
        matrix.Rotate(rotation);
    }
    if (postTranslateX != 0.0f || postTranslateY != 0.0f)
        matrix.Translate(postTranslateX, postTranslateY);
}

const Matrix3& Transform::GetMatrix()
{
    UpdateMatrix();
    return matrix;
}

} // namespace Kova
