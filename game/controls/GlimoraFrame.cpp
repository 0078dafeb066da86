#include "game/controls/GlimoraFrame.h"

#include "framework/graphics/Graphics.h"
#include "game/content/ResourceIds.h"

namespace Kova {

GlimoraFrame::GlimoraFrame()
{
    mHasAlpha = true;
    mHasTransparencies = true;
    mMouseVisible = false;
}

void GlimoraFrame::Draw(Graphics& g)
{
    if (Res::IMAGE_DLG_BLUEFRAME != nullptr)
        g.DrawNineGrid(Res::IMAGE_DLG_BLUEFRAME, Rect(0, 0, mWidth, mHeight));
}

} // namespace Kova
