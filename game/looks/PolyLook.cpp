#include "game/looks/PolyLook.h"

#include "framework/core/Color.h"
#include "framework/core/Conversions.h"
#include "framework/core/Rect.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/looks/EditorViewMode.h"
#include "game/looks/ObjImageDraw.h"
#include "game/physics/Poly.h"
#include "game/presentation/DrawHelpers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace Kova {

namespace {

constexpr std::size_t MaxFillPoints = 100;
constexpr const char* FlipperId = "flipper";
// A flipper whose image reaches this low is dimmed during the fever.
constexpr float FlipperDimFromY = 530;
constexpr int DimmedFlipperAlpha = 100;
// The flash after a show: on for this many steps, off for as many.
constexpr int FlashPhaseSteps = 20;
constexpr std::uint32_t FlashColor = 0x808080;
constexpr std::uint32_t EditorOutlineColor = 0xFFFFFF;
constexpr float ShadowOffsetX = -3;
constexpr float ShadowOffsetY = 3;
constexpr int OutlineMargin = 3;
constexpr float PivotGuideDistance = 10;
constexpr int PivotGuideDots = 5;
constexpr int HandleSquare = 3;

bool DrawsSubpixel(const Graphics& g, const Poly& o)
{
    return !o.mBackground && (IsDrawing3D(g) || o.mDrawFloat);
}

void DrawTiled(Graphics& g, const Poly& o, const Rect& area)
{
    const int tileWidth = o.mImage->GetCelWidth();
    const int tileHeight = o.mImage->GetCelHeight();
    // An empty image would never cover the area.
    if (tileWidth <= 0 || tileHeight <= 0)
        return;
    for (int u = 0; u < area.width; u += tileWidth) {
        for (int v = 0; v < area.height; v += tileHeight) {
            const Rect part(0, 0, std::min(tileWidth, area.width - u), std::min(tileHeight, area.height - v));
            g.DrawImageSrc(o.mImage, area.x + u, area.y + v, part);
        }
    }
}

// A flipper low on the board during the fever finale.
// todo: the first game never dims a flipper, and its shadow has no flag to consult
bool IsDimmedFlipper(const Poly& o)
{
    return o.mId == FlipperId && BoardInFeverFinale() &&
           o.mCenterY + static_cast<float>(o.mImage->GetHeight()) >= FlipperDimFromY;
}

} // namespace

void PolyLook::DrawShape(Graphics& g, Poly& o, std::uint32_t fill, std::uint32_t line)
{
    o.ApplyTransform();
    if (fill != 0) {
        g.SetColor(Color::FromArgb(fill));
        Rect rect;
        if (o.GetAxisRect(rect)) {
            g.FillRectByRect(rect);
        } else if (o.mEdges.size() > 1) {
            const std::size_t count = std::min(o.mEdges.size(), MaxFillPoints);
            std::array<Point, MaxFillPoints> corners;
            for (std::size_t i = 0; i < count; ++i)
                corners[i] = {TruncSaturate<int>(o.mEdges[i]->mStartX), TruncSaturate<int>(o.mEdges[i]->mStartY)};
            g.PolyFill(corners.data(), static_cast<int>(count), o.mConvex);
        }
    }
    if (line != 0) {
        g.SetColor(Color::FromArgb(line));
        for (const RefPtr<Line>& edge : o.mEdges)
            g.DrawLine(TruncSaturate<int>(edge->mStartX), TruncSaturate<int>(edge->mStartY),
                       TruncSaturate<int>(edge->mEndX), TruncSaturate<int>(edge->mEndY));
    }
}

void PolyLook::Draw(Graphics& g, PhysObj& object) const
{
    Poly& o = static_cast<Poly&>(object);
    if (o.mImage == nullptr || gEditorViewMode == ViewModeOutlines) {
        DrawShape(g, o, o.mSolidColor, o.mOutlineColor);
        return;
    }
    Rect area;
    if (o.mImageTile && o.GetAxisRect(area)) {
        DrawTiled(g, o, area);
    } else {
        const bool subpixel = DrawsSubpixel(g, o);
        if (o.mFadeCounter != 0 && o.mGrowType != 0) {
            const float fraction = static_cast<float>(o.mFadeCounter) / static_cast<float>(Poly::FadeSteps);
            DrawObjectImagePartial(g, o, o.mCenterX, o.mCenterY, o.mDrawRotation, subpixel, fraction, o.mGrowType);
        } else {
            if (IsDimmedFlipper(o)) {
                // A flipper low on the board fades back during the fever so
                // the buckets behind it show.
                g.SetColorizeImages(true);
                g.SetColor(Color(255, 255, 255, DimmedFlipperAlpha));
                DrawObjectImage(g, o, o.mCenterX, o.mCenterY, o.mDrawRotation, o.mImageMirror, subpixel);
                g.SetColorizeImages(false);
                g.SetColor(Color::White);
            } else {
                DrawObjectImage(g, o, o.mCenterX, o.mCenterY, o.mDrawRotation, o.mImageMirror, subpixel);
            }
            if (o.mFlashCounter > 0 && (o.mFlashCounter / FlashPhaseSteps) % 2 == 0) {
                g.SetColorizeImages(true);
                g.SetColor(Color::FromArgb(FlashColor));
                g.SetDrawMode(DrawMode::Additive);
                DrawObjectImage(g, o, o.mCenterX, o.mCenterY, o.mDrawRotation, o.mImageMirror, subpixel);
                g.SetDrawMode(DrawMode::Normal);
                g.SetColorizeImages(false);
                g.SetColor(Color::White);
            }
        }
    }
    if (gEditorViewMode == ViewModeImagesAndOutlines)
        DrawShape(g, o, 0, EditorOutlineColor);
}

void PolyLook::DrawShadow(Graphics& g, PhysObj& object) const
{
    Poly& o = static_cast<Poly&>(object);
    if (!o.mDrawShadow || !o.mPegInfo || o.mImage == nullptr || gEditorViewMode == ViewModeOutlines || !IsDrawing3D(g))
        return;
    g.SetColorizeImages(true);
    g.SetColor(Color::Black);
    DrawObjectImage(g, o, o.mCenterX + ShadowOffsetX, o.mCenterY + ShadowOffsetY, o.mDrawRotation, o.mImageMirror,
                    DrawsSubpixel(g, o));
    g.SetColorizeImages(false);
    g.SetColor(Color::White);
}

void PolyLook::DrawOutline(Graphics& g, PhysObj& object) const
{
    Poly& o = static_cast<Poly&>(object);
    o.ApplyTransform();
    Rect rect;
    if (o.GetAxisRect(rect)) {
        g.DrawRect(rect.x - OutlineMargin, rect.y - OutlineMargin, rect.width + 2 * OutlineMargin,
                   rect.height + 2 * OutlineMargin);
        return;
    }
    constexpr float margin = OutlineMargin;
    for (const RefPtr<Line>& edge : o.mEdges) {
        const float dx = edge->mNormal.x * margin;
        const float dy = edge->mNormal.y * margin;
        g.DrawLine(TruncSaturate<int>(edge->mStartX + dx), TruncSaturate<int>(edge->mStartY + dy),
                   TruncSaturate<int>(edge->mEndX + dx), TruncSaturate<int>(edge->mEndY + dy));
    }
}

void PolyLook::DrawHandles(Graphics& g, PhysObj& object) const
{
    Poly& o = static_cast<Poly&>(object);
    o.ApplyTransform();
    const float midX = (o.mLeft + o.mRight) * 0.5f;
    const float midY = (o.mTop + o.mBottom) * 0.5f;
    // A pivot far outside the outline is tied to it by a dotted guide.
    const bool pivotAway = std::fabs(o.mCenterX - midX) > PivotGuideDistance ||
                           std::fabs(o.mCenterY - midY) > PivotGuideDistance;
    if (pivotAway && !o.ContainsPoint(o.mCenterX, o.mCenterY)) {
        for (int i = 0; i < PivotGuideDots; ++i) {
            const float f = (static_cast<float>(i) + 0.5f) / static_cast<float>(PivotGuideDots);
            g.FillRect(TruncSaturate<int>(midX * f + o.mCenterX * (1 - f)),
                       TruncSaturate<int>(midY * f + o.mCenterY * (1 - f)), 1, 1);
        }
        g.FillRect(TruncSaturate<int>(midX), TruncSaturate<int>(midY), 1, 1);
    }
    const auto square = [&g](float x, float y) {
        g.FillRect(TruncSaturate<int>(x) - 1, TruncSaturate<int>(y) - 1, HandleSquare, HandleSquare);
    };
    square(o.mCenterX, o.mCenterY);
    for (const RefPtr<Line>& edge : o.mEdges)
        square(edge->mStartX, edge->mStartY);
}

} // namespace Kova
