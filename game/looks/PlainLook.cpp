#include "game/looks/PlainLook.h"

#include "framework/core/Conversions.h"
#include "framework/graphics/Graphics.h"
#include "game/looks/LevelObjImages.h"
#include "game/looks/PegLook.h"
#include "game/physics/Mover.h"
#include "game/physics/PhysObj.h"

#include <cstddef>
#include <vector>

namespace Kova {

void PlainLook::Draw(Graphics&, PhysObj&) const {}

void PlainLook::DrawShadow(Graphics&, PhysObj&) const {}

void PlainLook::DrawPegGlow(Graphics& g, PhysObj& o) const
{
    if (o.mPegInfo)
        PegLook::DrawGlow(g, *o.mPegInfo, o);
}

void PlainLook::DrawOutline(Graphics& g, PhysObj& o) const
{
    g.DrawRect(TruncSaturate<int>(o.mLeft), TruncSaturate<int>(o.mTop), TruncSaturate<int>(o.mRight - o.mLeft),
               TruncSaturate<int>(o.mBottom - o.mTop));
}

void PlainLook::DrawHandles(Graphics&, PhysObj&) const {}

void PlainLook::DrawMoverPath(Graphics& g, PhysObj& o) const
{
    if (!o.mMover)
        return;
    const std::vector<Vector2> points = o.mMover->SamplePath();
    const std::size_t count = points.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Vector2& from = points[i];
        const Vector2& to = points[(i + 1) % count];
        g.DrawLine(TruncSaturate<int>(from.x), TruncSaturate<int>(from.y), TruncSaturate<int>(to.x),
                   TruncSaturate<int>(to.y));
    }
}

bool PlainLook::LoadImage(PhysObj& o) const
{
    return LevelObjImages().LoadImageFile(o);
}

} // namespace Kova
