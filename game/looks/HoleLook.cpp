#include "game/looks/HoleLook.h"

#include "framework/core/Color.h"
#include "framework/core/Conversions.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/content/ResourceIds.h"
#include "game/looks/EditorViewMode.h"
#include "game/looks/ObjImageDraw.h"
#include "game/physics/Hole.h"
#include "game/presentation/DrawHelpers.h"

#include <string>
#include <utility>

namespace Kova {

namespace {

constexpr const char* FeverId = "fever";
// Heights above the raised centre of the bucket, its label and the glow.
constexpr float BucketAbove = 25;
constexpr float LabelAbove = 35;
constexpr float GlowAbove = 55;
// The hole's image sits a little below its centre.
constexpr float ImageDrop = 2;
constexpr std::uint32_t EditorOutlineColor = 0xFFFFFF;
// The solid form's frame is this many pixels wide.
constexpr int SolidFrame = 3;
constexpr int ScoreShadowColor = 0; // opaque black
constexpr int ScoreShadowOffset = 2;

struct Bucket {
    bool shown = false;
    int raise = 0;
    Image* image = nullptr;
    Image* label = nullptr;
    int a = 0;
    int b = 0;
};

// A fever bucket's images and placement by its score.
Bucket GetBucket(const Hole& o)
{
    if (o.mSubId == 0 || o.mId != FeverId)
        return {};
    // The middle bucket stands a little higher than its neighbours.
    const int raise = o.mSubId == 3 ? 25 : (o.mSubId >= 1 && o.mSubId <= 5 ? 20 : 0);
    switch (o.mScore) {
    case 5000:
        return {true, raise, Res::IMAGE_BBUCKET, Res::IMAGE_BONUS5000, 0, 0};
    case 10000:
        return {true, raise, Res::IMAGE_BBUCKET, Res::IMAGE_BONUS10000, 0, 0};
    case 25000:
        return {true, raise, Res::IMAGE_GBUCKET, Res::IMAGE_BONUS25000, -7, -5};
    case 50000:
        // In a duel the top prize is the red bucket.
        if (BoardIsDuel())
            return {true, raise, Res::IMAGE_RBUCKET, Res::IMAGE_BONUS50000, -7, -7};
        return {true, raise, Res::IMAGE_GBUCKET, Res::IMAGE_BONUS50000, -7, -5};
    case 100000:
        return {true, raise, Res::IMAGE_RBUCKET, Res::IMAGE_BONUS100000, -10, -5};
    default:
        return {true, raise, Res::IMAGE_RBUCKET, Res::IMAGE_BONUS10000, -10, -5};
    }
}

Image* GetGlowImage(const Hole& o)
{
    switch (o.mSubId) {
    case 1:
    case 5:
        return Res::IMAGE_BONUSGLOW_BLUE;
    case 2:
    case 4:
        return Res::IMAGE_BONUSGLOW_GREEN;
    default:
        return Res::IMAGE_BONUSGLOW;
    }
}

void DrawBucket(Graphics& g, const Hole& o, const Bucket& bucket)
{
    const int row = o.IsLit() ? 1 : 0;
    const float top = o.mCenterY - static_cast<float>(bucket.raise);
    // Column 0 of a plain and a lit row, centred on the hole.
    const auto draw = [&](Image* image, float y) {
        if (image != nullptr)
            g.DrawImageCelColRow(image, TruncSaturate<int>(o.mCenterX - static_cast<float>(image->GetCelWidth() / 2)),
                                 TruncSaturate<int>(y), 0, row);
    };
    draw(bucket.image, top - BucketAbove + static_cast<float>(bucket.a));
    draw(bucket.label, top - LabelAbove + static_cast<float>(bucket.a + bucket.b));
}

void DrawGlow(Graphics& g, const Hole& o)
{
    Image* glow = GetGlowImage(o);
    if (glow == nullptr)
        return;
    g.SetDrawMode(DrawMode::Additive);
    g.SetColorizeImages(true);
    g.SetColor(Color::White);
    g.DrawImage(glow, TruncSaturate<int>(o.mCenterX - static_cast<float>(glow->GetWidth() / 2)),
                TruncSaturate<int>(o.mCenterY - GlowAbove));
    g.SetColorizeImages(false);
    g.SetDrawMode(DrawMode::Normal);
}

} // namespace

void HoleLook::DrawOutline(Graphics& g, PhysObj& object) const
{
    Hole& o = static_cast<Hole&>(object);
    g.DrawRect(TruncSaturate<int>(o.mLeft - 3), TruncSaturate<int>(o.mTop - 3), TruncSaturate<int>(o.mRight - o.mLeft + 6),
               TruncSaturate<int>(o.mBottom - o.mTop + 6));
    if (o.mLinked)
        g.DrawLine(TruncSaturate<int>(o.mCenterX), TruncSaturate<int>(o.mCenterY),
                   TruncSaturate<int>(o.mLinked->GetCenterX()), TruncSaturate<int>(o.mLinked->GetCenterY()));
}

void HoleLook::Draw(Graphics& g, PhysObj& object) const
{
    Hole& o = static_cast<Hole&>(object);
    if (o.mImage == nullptr || gEditorViewMode == ViewModeOutlines) {
        DrawSolid(g, o, o.mOutlineColor, o.mSolidColor);
        return;
    }
    // todo: the first game's bucket: a halo and the score's label (while lit a
    // second label tinted 0x808080) instead of the coloured bucket images
    const Bucket bucket = GetBucket(o);
    if (bucket.shown)
        DrawBucket(g, o, bucket);
    DrawObjectImage(g, o, o.mCenterX, o.mCenterY + ImageDrop, 0, false, IsDrawing3D());
    if (gEditorViewMode == ViewModeImagesAndOutlines)
        DrawSolid(g, o, EditorOutlineColor, 0);
    if (bucket.shown && o.mFlashSteps > 0)
        DrawGlow(g, o);
}

void HoleLook::DrawSolid(Graphics& g, const Hole& o, std::uint32_t outlineColor, std::uint32_t fillColor)
{
    if (o.IsLit())
        std::swap(outlineColor, fillColor);
    const Color outline = Color::FromArgb(outlineColor);
    const Color fill = Color::FromArgb(fillColor);
    const int cx = TruncSaturate<int>(o.mCenterX);
    const int cy = TruncSaturate<int>(o.mCenterY);
    if (o.mCircular) {
        const float halfWidth = static_cast<float>(o.mWidth) * 0.5f;
        const float halfHeight = static_cast<float>(o.mHeight) * 0.5f;
        const float x = static_cast<float>(cx);
        const float y = static_cast<float>(cy);
        g.SetColor(Color::Black);
        DrawCircleImage(g, x, y, halfWidth + 1, halfHeight + 1);
        g.SetColor(outline);
        DrawCircleImage(g, x, y, halfWidth, halfHeight);
        g.SetColor(fill);
        DrawCircleImage(g, x, y, halfWidth - SolidFrame, halfHeight - SolidFrame);
    } else {
        const int x0 = cx - o.mWidth / 2;
        const int y0 = cy - o.mHeight / 2;
        g.SetColor(fill);
        g.FillRect(x0, y0, o.mWidth, o.mHeight);
        g.SetColor(outline);
        for (int i = 0; i < SolidFrame; ++i)
            g.DrawRect(x0 + i, y0 + i, o.mWidth - 2 * i, o.mHeight - 2 * i);
        g.SetColor(Color::Black);
        g.DrawRect(x0 - 1, y0 - 1, o.mWidth + 2, o.mHeight + 2);
    }
    if (o.mScore >= 1) {
        g.SetFont(Res::FONT_PLAIN);
        g.SetColor(outline);
        const std::string text = std::to_string(o.mScore);
        const int height = Res::FONT_PLAIN != nullptr ? Res::FONT_PLAIN->GetHeight() : 0;
        const int ascent = Res::FONT_PLAIN != nullptr ? Res::FONT_PLAIN->GetAscent() : 0;
        DrawStringWithShadow(g, text, cx - g.StringWidth(text) / 2, cy - height / 2 + ascent, ScoreShadowColor,
                             ScoreShadowOffset);
    }
}

} // namespace Kova
