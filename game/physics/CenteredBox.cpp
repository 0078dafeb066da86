#include "game/physics/CenteredBox.h"

namespace Kova {

bool CenteredBox::EditProperty(const std::string& name, bool setting)
{
    if (PhysObj::EditProperty(name, setting))
        return true;
    if (name == "poly_width" || name == "poly_height") {
        SyncIntRange(name == "poly_width" ? mWidth : mHeight, MinSize, MaxSize);
        if (setting)
            SetSize(mWidth, mHeight);
        return true;
    }
    return false;
}

void CenteredBox::SetPos(float x, float y)
{
    OffsetBy(x - mCenterX, y - mCenterY);
}

void CenteredBox::OffsetBy(float dx, float dy)
{
    mCenterX += dx;
    mCenterY += dy;
    PhysObj::OffsetBy(dx, dy);
}

float CenteredBox::GetCenterX() const
{
    return mCenterX;
}

float CenteredBox::GetCenterY() const
{
    return mCenterY;
}

void CenteredBox::SetSize(int width, int height)
{
    mWidth = width;
    mHeight = height;
    const float halfWidth = static_cast<float>(mWidth) * 0.5f;
    const float halfHeight = static_cast<float>(mHeight) * 0.5f;
    mLeft = mCenterX - halfWidth;
    mRight = mCenterX + halfWidth;
    mTop = mCenterY - halfHeight;
    mBottom = mCenterY + halfHeight;
}

} // namespace Kova
