#include "game/looks/BrickLook.h"

#include "framework/core/Color.h"
#include "framework/core/Conversions.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "game/content/ImageEdges.h"
#include "game/content/ResourceIds.h"
#include "game/looks/EditorViewMode.h"
#include "game/looks/LevelObjImages.h"
#include "game/looks/ObjImageDraw.h"
#include "game/looks/PegLook.h"
#include "game/physics/Brick.h"
#include "game/presentation/DrawHelpers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace Kova {

namespace {

constexpr double DegToRad = std::numbers::pi / 180;
constexpr float BoxStart = 100000;
// Room around the bent strip so that the faded edges fit.
constexpr int ImageMargin = 1;
constexpr int ImageExtra = 3;
// Larger than any board needs; a level asking for more gets no image rather
// than gigabytes of pixels.
constexpr int MaxImageSide = 4096;
constexpr int ShadowAlpha = 144;
constexpr float ShadowDX = -3;
constexpr float ShadowDY = 3;

// The peg texture whose cells set the generated image's insets; none
// without a peg state.
const Image* PegCells(const Brick& brick)
{
    return brick.mPegInfo ? Res::IMAGE_BRICK : nullptr;
}

// A brick's variant images as its peg's drawing reaches them.
class BrickVariants final : public BrickPegImages {
public:
    explicit BrickVariants(Brick& brick) : mBrick(brick) {}
    void DrawVariant(Graphics& g, int variant) override { BrickLook::DrawVariant(g, mBrick, variant); }
    int EnsureVariant(int variant) override { return BrickLook::EnsureVariant(mBrick, variant); }

private:
    Brick& mBrick;
};

} // namespace

void BrickLook::BuildCurrentImage(Brick& o)
{
    if (!o.mPegInfo) {
        LevelObjImages().LoadImageFile(o);
        return;
    }
    BuildVariantImage(o, BrickVariantOf(o.mPegInfo->mPegType, o.mPegInfo->mHit));
}

void BrickLook::BuildVariantImage(Brick& o, int index)
{
    if (!o.mPegInfo) {
        LevelObjImages().LoadImageFile(o);
        return;
    }
    if (index < 0 || index >= Brick::VariantCount || o.mVariantImages[static_cast<std::size_t>(index)])
        return;
    const int pointCount = static_cast<int>(o.mPoints.size());
    for (const int corner : {o.mInnerEndIndex, o.mOuterStartIndex, o.mInnerStartIndex, o.mOuterEndIndex})
        if (corner < 0 || corner >= pointCount)
            return;
    const Image* cells = PegCells(o);
    Image* texture = gGameDrawQueries.brickImage != nullptr ? gGameDrawQueries.brickImage(index) : nullptr;
    if (cells == nullptr || texture == nullptr)
        return;
    const float cw = static_cast<float>(cells->GetCelWidth());
    const float ch = static_cast<float>(cells->GetCelHeight());
    if (cw <= 0 || ch <= 0)
        return;

    // The texture runs along the brick, inset by one texel on each side.
    float innerV = 1 / ch;
    float outerV = (ch - 1) / ch;
    if (o.mTexFlip)
        std::swap(innerV, outerV);
    const auto alongU = [cw](float t) { return t * (cw - 1) / cw + (1 - t) / cw; };
    const float scale = index == Brick::GlowVariant ? 2.0f : 1.0f;

    // Both sides walked from their a0 end; the shorter one repeats points.
    const int innerCount = o.mInnerEndIndex - o.mInnerStartIndex + 1;
    const int outerCount = o.mOuterEndIndex - o.mOuterStartIndex + 1;
    const int steps = std::max(innerCount, outerCount);
    std::vector<TriVertex> strip;
    strip.reserve(static_cast<std::size_t>(steps) * 2);
    for (int j = 0; j < steps; ++j) {
        const int innerStep = innerCount == steps ? j : innerCount * j / steps;
        const int outerStep = outerCount == steps ? j : outerCount * j / steps;
        const Vector2& inner = o.mPoints[static_cast<std::size_t>(o.mInnerEndIndex - innerStep)];
        const Vector2& outer = o.mPoints[static_cast<std::size_t>(o.mOuterStartIndex + outerStep)];
        const float ti = static_cast<float>(innerStep) / static_cast<float>(std::max(innerCount - 1, 1));
        const float to = static_cast<float>(outerStep) / static_cast<float>(std::max(outerCount - 1, 1));
        strip.push_back({inner.x * scale, inner.y * scale, alongU(ti), innerV, 0});
        strip.push_back({outer.x * scale, outer.y * scale, alongU(to), outerV, 0});
    }

    float minX = BoxStart;
    float minY = BoxStart;
    float maxX = -BoxStart;
    float maxY = -BoxStart;
    for (const TriVertex& v : strip) {
        minX = std::min(minX, v.x);
        minY = std::min(minY, v.y);
        maxX = std::max(maxX, v.x);
        maxY = std::max(maxY, v.y);
    }
    if (index != Brick::GlowVariant) {
        // The image is drawn centred on the body.
        o.mImageDX = (minX + maxX) / 2;
        o.mImageDY = (minY + maxY) / 2;
    }
    for (TriVertex& v : strip) {
        v.x += ImageMargin - minX;
        v.y += ImageMargin - minY;
    }
    const int width = TruncSaturate<int>(maxX - minX + ImageMargin + ImageExtra);
    const int height = TruncSaturate<int>(maxY - minY + ImageMargin + ImageExtra);
    if (width <= 0 || height <= 0 || width > MaxImageSide || height > MaxImageSide)
        return;

    auto image = std::make_unique<MemoryImage>();
    image->CreateBlank(width, height);
    {
        Graphics g(image.get());
        g.SetLinearBlend(true);
        for (std::size_t i = 0; i + 2 < strip.size(); ++i)
            g.DrawTriangleTex(texture, strip[i], strip[i + 1], strip[i + 2]);
    }
    FadeImageEdges(*image);

    const int pegType = o.mPegInfo->mPegType;
    Image* icon = nullptr;
    if (IsColorBlindMode() && pegType == PegTypePurple)
        icon = Res::IMAGE_SCOREICON;
    else if (IsColorBlindMode() && pegType == PegTypeGreen)
        icon = Res::IMAGE_POWERUPICON;
    if (icon != nullptr) {
        const Rect cel = icon->GetCelRect(index >= Brick::LitVariantOffset ? 1 : 0);
        const double angle = BrickIconAngle(o.mBrickRotation) * DegToRad;
        Graphics g(image.get());
        g.SetLinearBlend(true);
        g.DrawImageRotatedF(icon, static_cast<float>(width - cel.width) / 2,
                            static_cast<float>(height - cel.height) / 2, angle, cel);
    }

    o.mVariants[static_cast<std::size_t>(index)].SetImage(image.get());
    o.mVariantImages[static_cast<std::size_t>(index)] = std::move(image);
}

void BrickLook::DrawVariant(Graphics& g, Brick& o, int index)
{
    BuildVariantImage(o, index);
    MemoryImage* image = o.GetVariantImage(index);
    if (image == nullptr)
        return;
    const bool drawing3D = IsDrawing3D(g);
    if (!drawing3D && o.mRotation == 0 && !o.mSubpixelDraw) {
        // Unturned in software: the quarter-pixel copy, unfiltered.
        const int halfWidth = image->GetWidth() / 2;
        const int halfHeight = image->GetHeight() / 2;
        o.mVariants[static_cast<std::size_t>(index)].Draw(g, o.mCenterX + o.mImageDX - static_cast<float>(halfWidth),
                                                        o.mCenterY + o.mImageDY - static_cast<float>(halfHeight));
        return;
    }
    DrawObjectImage(g, o, image, o.mCenterX, o.mCenterY, o.mDrawRotation, false, drawing3D || o.mSubpixelDraw);
}

int BrickLook::EnsureVariant(Brick& o, int variant)
{
    BuildVariantImage(o, variant);
    const MemoryImage* image = o.GetVariantImage(variant);
    return image != nullptr ? image->GetWidth() : 0;
}

bool BrickLook::LoadImage(PhysObj& object) const
{
    Brick& brick = static_cast<Brick&>(object);
    BuildCurrentImage(brick);
    return brick.mImage != nullptr;
}

void BrickLook::Draw(Graphics& g, PhysObj& object) const
{
    Brick& o = static_cast<Brick&>(object);
    if (o.mPegInfo) {
        BrickVariants variants(o);
        PegLook::DrawBrickPeg(g, *o.mPegInfo, o, &variants, false);
        return;
    }
    PolyLook::Draw(g, o);
}

void BrickLook::DrawShadow(Graphics& g, PhysObj& object) const
{
    Brick& o = static_cast<Brick&>(object);
    if (!o.mDrawShadow || gEditorViewMode == ViewModeOutlines)
        return;
    if (!o.mPegInfo || o.mPegInfo->mPegType == PegTypeNone) {
        PolyLook::DrawShadow(g, o);
        return;
    }
    if (IsDrawing3D(g) || (o.mRotation == 0 && !o.mSubpixelDraw)) {
        g.PushState();
        g.Translate(static_cast<int>(ShadowDX), static_cast<int>(ShadowDY));
        g.SetColorizeImages(true);
        g.SetColor(Color(0, 0, 0, ShadowAlpha));
        DrawVariant(g, o, BrickVariantOf(o.mPegInfo->mPegType, false));
        g.PopState();
    }
    BrickVariants variants(o);
    PegLook::DrawHitHalo(g, *o.mPegInfo, o, &variants);
}

} // namespace Kova
