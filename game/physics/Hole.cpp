#include "game/physics/Hole.h"

#include "framework/core/Conversions.h"
#include "framework/core/Color.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/resources/DataSync.h"
#include "game/content/ResourceIds.h"
#include "game/physics/Ball.h"
#include "game/presentation/DrawHelpers.h"
#include "game/physics/LevelFile.h"
#include "game/physics/Poly.h"
#include "game/content/SyncCounts.h"

#include <algorithm>
#include <string>
#include <utility>

namespace Kova {

namespace {

// The score flash alternates lit and dark every this many steps, lit first.
constexpr int FlashPhaseSteps = 15;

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

} // namespace

Hole::Hole(SerialCounter* serials) : CenteredBox(serials)
{
    mShapeKind = ShapeKindHole;
    SetSize(100, 20);
}

Hole::~Hole() = default;

int Hole::GetType() const
{
    return PhysObjTypeHole;
}

void Hole::SetVelocity(float vx, float vy)
{
    mVelocity = {vx, vy};
}

void Hole::Update()
{
    PhysObj::Update();
    if (mFlashSteps != 0)
        --mFlashSteps;
}

bool Hole::CaptureTest(Hole& hole, Ball& ball, ContactListener* listener)
{
    const float halfWidth = static_cast<float>(hole.mWidth) * 0.5f;
    const float halfHeight = static_cast<float>(hole.mHeight) * 0.5f;
    const float bx = ball.mPos.x;
    const float by = ball.mPos.y;
    if (bx < hole.mCenterX - halfWidth || bx > hole.mCenterX + halfWidth || by < hole.mCenterY - halfHeight ||
        by > hole.mCenterY + halfHeight)
        return false;
    if (hole.mCircular) {
        const double dx = bx - hole.mCenterX;
        const double dy = by - hole.mCenterY;
        const double hw = halfWidth;
        const double hh = halfHeight;
        const float q = static_cast<float>(dy * dy / (hh * hh) + dx * dx / (hw * hw));
        if (q > 1)
            return false;
    }
    if (listener != nullptr) {
        listener->OnContact(ball, hole);
        hole.mFlashSteps = FlashLength;
    }
    return true;
}

bool Hole::IsLit() const
{
    return mFlashSteps > 0 && (mFlashSteps / FlashPhaseSteps) % 2 == 0;
}

void Hole::Sync(DataSync& sync)
{
    PhysObj::Sync(sync);
    const bool reading = sync.IsReading();
    if (reading) {
        mFlashSteps = 0;
        mScore = 0;
        mOutDelay = 0;
        mLinked = nullptr;
    }

    bool unused = false;
    sync.SyncBool(mCircular);
    const bool hasFlash = SyncPresence(sync, mFlashSteps != 0);
    const bool hasCenter = SyncPresence(sync, !mMover);
    const bool hasScore = SyncPresence(sync, mScore != 0);
    const bool hasLinked = SyncPresence(sync, static_cast<bool>(mLinked));
    const bool hasOutDelay = SyncPresence(sync, mOutDelay != 0);
    const bool hasVelocity = SyncPresence(sync, mVelocity.x != 0 || mVelocity.y != 0);
    sync.SyncBool(unused);
    sync.ResetBitPacking();

    sync.SyncInt32(mWidth);
    sync.SyncInt32(mHeight);
    if (hasFlash)
        sync.SyncIntAsUInt16(mFlashSteps);
    if (hasScore)
        sync.SyncInt32(mScore);
    if (hasOutDelay)
        sync.SyncInt32(mOutDelay);
    if (hasLinked) {
        SyncPhysObjRef(sync, mLinked);
        // A link that leads back to this hole would never be freed.
        if (reading && LinksReach(mLinked.Get(), this)) {
            mLinked = nullptr;
            throw DataReaderException();
        }
    }
    if (hasCenter) {
        sync.SyncFloat(mCenterX);
        sync.SyncFloat(mCenterY);
    } else if (reading && mMover) {
        mCenterX = mMover->mPosX;
        mCenterY = mMover->mPosY;
    }
    if (hasVelocity) {
        sync.SyncFloat(mVelocity.x);
        sync.SyncFloat(mVelocity.y);
    } else if (reading) {
        mVelocity = {};
    }
    // Stored sizes obey the properties' limits, so the capture area stays finite.
    if (reading)
        SetSize(std::clamp(mWidth, MinSize, MaxSize), std::clamp(mHeight, MinSize, MaxSize));
}

bool Hole::EditProperty(const std::string& name, bool setting)
{
    if (CenteredBox::EditProperty(name, setting))
        return true;
    if (name == "hole_circular")
        return SyncBool(mCircular);
    if (name == "hole_score")
        return SyncInt(mScore);
    if (name == "hole_outdelay")
        return SyncInt(mOutDelay);
    return false;
}

void Hole::DrawOutline(Graphics& g)
{
    g.DrawRect(TruncSaturate<int>(mLeft - 3), TruncSaturate<int>(mTop - 3), TruncSaturate<int>(mRight - mLeft + 6),
               TruncSaturate<int>(mBottom - mTop + 6));
    if (mLinked)
        g.DrawLine(TruncSaturate<int>(mCenterX), TruncSaturate<int>(mCenterY),
                   TruncSaturate<int>(mLinked->GetCenterX()), TruncSaturate<int>(mLinked->GetCenterY()));
}

Hole::Bucket Hole::GetBucket() const
{
    if (mSubId == 0 || mId != FeverId)
        return {};
    // The middle bucket stands a little higher than its neighbours.
    const int raise = mSubId == 3 ? 25 : (mSubId >= 1 && mSubId <= 5 ? 20 : 0);
    switch (mScore) {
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

Image* Hole::GetGlowImage() const
{
    switch (mSubId) {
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

void Hole::DrawBucket(Graphics& g, const Bucket& bucket) const
{
    const int row = IsLit() ? 1 : 0;
    const float top = mCenterY - static_cast<float>(bucket.raise);
    // Column 0 of a plain and a lit row, centred on the hole.
    const auto draw = [&](Image* image, float y) {
        if (image != nullptr)
            g.DrawImageCelColRow(image, TruncSaturate<int>(mCenterX - static_cast<float>(image->GetCelWidth() / 2)),
                                 TruncSaturate<int>(y), 0, row);
    };
    draw(bucket.image, top - BucketAbove + static_cast<float>(bucket.a));
    draw(bucket.label, top - LabelAbove + static_cast<float>(bucket.a + bucket.b));
}

void Hole::DrawGlow(Graphics& g) const
{
    Image* glow = GetGlowImage();
    if (glow == nullptr)
        return;
    g.SetDrawMode(DrawMode::Additive);
    g.SetColorizeImages(true);
    g.SetColor(Color::White);
    g.DrawImage(glow, TruncSaturate<int>(mCenterX - static_cast<float>(glow->GetWidth() / 2)),
                TruncSaturate<int>(mCenterY - GlowAbove));
    g.SetColorizeImages(false);
    g.SetDrawMode(DrawMode::Normal);
}

void Hole::Draw(Graphics& g)
{
    if (mImage == nullptr || gEditorViewMode == ViewModeOutlines) {
        DrawSolid(g, mOutlineColor, mSolidColor);
        return;
    }
    // todo: the first game's bucket: a halo and the score's label (while lit a
    // second label tinted 0x808080) instead of the coloured bucket images
    const Bucket bucket = GetBucket();
    if (bucket.shown)
        DrawBucket(g, bucket);
    DrawObjectImage(g, mCenterX, mCenterY + ImageDrop, 0, false, IsDrawing3D());
    if (gEditorViewMode == ViewModeImagesAndOutlines)
        DrawSolid(g, EditorOutlineColor, 0);
    if (bucket.shown && mFlashSteps > 0)
        DrawGlow(g);
}

void Hole::DrawPegGlow(Graphics& g)
{
    PhysObj::DrawPegGlow(g);
}

void Hole::DrawSolid(Graphics& g, std::uint32_t outlineColor, std::uint32_t fillColor)
{
    if (IsLit())
        std::swap(outlineColor, fillColor);
    const Color outline = Color::FromArgb(outlineColor);
    const Color fill = Color::FromArgb(fillColor);
    const int cx = TruncSaturate<int>(mCenterX);
    const int cy = TruncSaturate<int>(mCenterY);
    if (mCircular) {
        const float halfWidth = static_cast<float>(mWidth) * 0.5f;
        const float halfHeight = static_cast<float>(mHeight) * 0.5f;
        const float x = static_cast<float>(cx);
        const float y = static_cast<float>(cy);
        g.SetColor(Color::Black);
        DrawCircleImage(g, x, y, halfWidth + 1, halfHeight + 1);
        g.SetColor(outline);
        DrawCircleImage(g, x, y, halfWidth, halfHeight);
        g.SetColor(fill);
        DrawCircleImage(g, x, y, halfWidth - SolidFrame, halfHeight - SolidFrame);
    } else {
        const int x0 = cx - mWidth / 2;
        const int y0 = cy - mHeight / 2;
        g.SetColor(fill);
        g.FillRect(x0, y0, mWidth, mHeight);
        g.SetColor(outline);
        for (int i = 0; i < SolidFrame; ++i)
            g.DrawRect(x0 + i, y0 + i, mWidth - 2 * i, mHeight - 2 * i);
        g.SetColor(Color::Black);
        g.DrawRect(x0 - 1, y0 - 1, mWidth + 2, mHeight + 2);
    }
    if (mScore >= 1) {
        g.SetFont(Res::FONT_PLAIN);
        g.SetColor(outline);
        const std::string text = std::to_string(mScore);
        const int height = Res::FONT_PLAIN != nullptr ? Res::FONT_PLAIN->GetHeight() : 0;
        const int ascent = Res::FONT_PLAIN != nullptr ? Res::FONT_PLAIN->GetAscent() : 0;
        DrawStringWithShadow(g, text, cx - g.StringWidth(text) / 2, cy - height / 2 + ascent, ScoreShadowColor,
                             ScoreShadowOffset);
    }
}

} // namespace Kova
