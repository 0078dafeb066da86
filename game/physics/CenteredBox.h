#pragma once
// A level object whose bounds are a box of a whole-pixel size around its
// centre: moving it moves the centre, and the "poly_width"/"poly_height"
// properties resize the box.

#include "game/physics/PhysObj.h"

#include <string>

namespace Kova {

class CenteredBox : public PhysObj {
public:
    using PhysObj::PhysObj;

    static constexpr int MinSize = 1;
    static constexpr int MaxSize = 100000;

    bool EditProperty(const std::string& name, bool setting) override;
    void SetPos(float x, float y) override;
    void OffsetBy(float dx, float dy) override;
    float GetCenterX() const override;
    float GetCenterY() const override;
    // Stores the size and rebuilds the bounds around the centre.
    virtual void SetSize(int width, int height);

    float mCenterX = 0;
    float mCenterY = 0;
    int mWidth = 0;
    int mHeight = 0;
};

} // namespace Kova
