#include "game/looks/LineLook.h"

#include "framework/core/Color.h"
#include "framework/core/Conversions.h"
#include "framework/core/Vector.h"
#include "framework/graphics/Graphics.h"
#include "game/physics/Line.h"

namespace Kova {

namespace {

// The editor's band around the segment, and its end-point squares.
constexpr float OutlineHalfWidth = 3;
constexpr int HandleSize = 3;

} // namespace

void LineLook::Draw(Graphics& g, PhysObj& object) const
{
    Line& o = static_cast<Line&>(object);
    g.SetColor(Color::FromArgb(o.mOutlineColor));
    g.DrawLine(TruncSaturate<int>(o.mStartX), TruncSaturate<int>(o.mStartY), TruncSaturate<int>(o.mEndX),
               TruncSaturate<int>(o.mEndY));
}

void LineLook::DrawOutline(Graphics& g, PhysObj& object) const
{
    Line& o = static_cast<Line&>(object);
    // A dragged end point shows where it goes, not the band.
    if (o.mDragHandle != 0)
        return;
    const Vector2 across = NormalizeVector({-o.mDir.y, o.mDir.x});
    const float ox = across.x * OutlineHalfWidth;
    const float oy = across.y * OutlineHalfWidth;
    const float xs[] = {o.mStartX + ox, o.mEndX + ox, o.mEndX - ox, o.mStartX - ox, o.mStartX + ox};
    const float ys[] = {o.mStartY + oy, o.mEndY + oy, o.mEndY - oy, o.mStartY - oy, o.mStartY + oy};
    for (int i = 0; i < 4; ++i)
        g.DrawLine(TruncSaturate<int>(xs[i]), TruncSaturate<int>(ys[i]), TruncSaturate<int>(xs[i + 1]),
                   TruncSaturate<int>(ys[i + 1]));
}

void LineLook::DrawHandles(Graphics& g, PhysObj& object) const
{
    Line& o = static_cast<Line&>(object);
    g.FillRect(TruncSaturate<int>(o.mStartX) - 1, TruncSaturate<int>(o.mStartY) - 1, HandleSize, HandleSize);
    g.FillRect(TruncSaturate<int>(o.mEndX) - 1, TruncSaturate<int>(o.mEndY) - 1, HandleSize, HandleSize);
}

} // namespace Kova
