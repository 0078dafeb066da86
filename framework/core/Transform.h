#pragma once

#include "framework/core/Matrix3.h"

namespace Kova {

// A 2D drawing transform that keeps translation, rotation and scale as plain
// numbers while the cheap draws (plain, rotated, stretched, mirrored) can
// express it, and switches to a full matrix at the first operation they cannot.
// Graphics reads the mode flags and the numbers directly.
//
// Number mode maps p to post + R(pre + p), post + S(pre + p) or post + pre + p;
// rotation and scale are never both in use, and pre is (0, 0) while a scale is.
class Transform {
public:
    Matrix3 matrix; // valid only after a rebuild
    bool needsRebuild = true;
    bool fullMatrix = false;
    bool hasRotation = false;
    bool hasScale = false;
    float preTranslateX = 0.0f;
    float preTranslateY = 0.0f;
    float postTranslateX = 0.0f;
    float postTranslateY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float rotation = 0.0f; // radians

    Transform() { Reset(); }

    void Reset();
    void Translate(float tx, float ty);
    void Rotate(float angle);
    void Scale(float sx, float sy);

    void MakeFullMatrix();
    void UpdateMatrix();
    const Matrix3& GetMatrix();
};

} // namespace Kova
