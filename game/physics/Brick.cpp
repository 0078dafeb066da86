#include "game/physics/Brick.h"

#include "framework/core/Conversions.h"
#include "framework/core/MathUtils.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/DataSync.h"
#include "game/content/ResourceIds.h"
#include "game/physics/LevelFile.h"
#include "game/physics/ObjImages.h"
#include "game/content/SyncCounts.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace Kova {

namespace {

constexpr double DegToRad = std::numbers::pi / 180;
constexpr double RadToDeg = 180 / std::numbers::pi;
constexpr float MaxStraightLength = 600;
constexpr float DefaultThickness = 20;
constexpr int DefaultSubdiv = 2;
constexpr float DefaultAngle = 30;
// Straight ends this close to an axis are snapped onto it.
constexpr float SnapDistance = 0.01f;
// Two corners closer than this (squared) coincide.
constexpr float CornerMatchSquared = 0.01f;
constexpr float PivotReachSquared = 100;
constexpr float MinStretch = 5;
constexpr float JoinSearchStart = 100000000;

enum DragHandleKind : int { HandleBend = -2, HandlePivot = -1, HandleNone = 0 };

Vector2 Polar(double angle, double radius)
{
    return {static_cast<float>(radius * std::cos(angle)), static_cast<float>(-radius * std::sin(angle))};
}

// The unit direction of an angle in radians, y growing downward.
Vector2 Direction(double angle)
{
    return Polar(angle, 1);
}

Vector2 Add(const Vector2& a, const Vector2& b)
{
    return {a.x + b.x, a.y + b.y};
}

Vector2 Sub(const Vector2& a, const Vector2& b)
{
    return {a.x - b.x, a.y - b.y};
}

Vector2 Scale(const Vector2& v, float s)
{
    return {v.x * s, v.y * s};
}

Vector2 Middle(const Vector2& a, const Vector2& b)
{
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
}

// Straight sides a hair off an axis are made exact.
void SnapOnto(const Vector2& keep, Vector2& moved)
{
    if (std::fabs(keep.x - moved.x) < SnapDistance)
        moved.x = keep.x;
    else if (std::fabs(keep.y - moved.y) < SnapDistance)
        moved.y = keep.y;
}

bool Coincide(const Vector2& a, const Vector2& b)
{
    return DistanceSquared(a.x, a.y, b.x, b.y) < CornerMatchSquared;
}

// Angles within 0.01 of a whole degree are made whole.
double SnapWholeDegrees(double a)
{
    const double whole = std::trunc(a);
    const double fraction = a - whole;
    if (fraction >= 0.99 || (fraction >= -0.01 && fraction < 0))
        return std::ceil(a);
    if ((fraction > 0 && fraction <= 0.01) || fraction <= -0.99)
        return std::floor(a);
    return a;
}

} // namespace

Brick::Brick(SerialCounter* serials) : Poly(serials) {}

Brick::~Brick() = default;

int BrickVariantOf(int pegType, bool hit)
{
    const int base = pegType >= PegTypeBlue && pegType <= PegTypeGreen ? pegType - 1 : 0;
    return base + (hit ? Brick::LitVariantOffset : 0);
}

int BrickIconAngle(float rotation)
{
    int angle = TruncSaturate<int>(rotation) % 360;
    if (angle < 0)
        angle += 360;
    if (angle < 180)
        angle += 180;
    return angle + 90;
}

int Brick::GetType() const
{
    return PhysObjTypeBrick;
}

// --- outline --------------------------------------------------------------

void Brick::BuildOutline(bool buildImage)
{
    FreeVariants();
    const bool innerArc = mBrickType != ChordArc && mBrickType != ShiftedChordArc && mBrickType != Straight;
    const bool outerArc = mBrickType != ArcChord && mBrickType != ArcShiftedChord && mBrickType != Straight;
    if (mBrickType == Straight)
        mBrickRadius = std::min(mBrickRadius, MaxStraightLength);

    const int s = std::max(mSubdiv, 0);
    mPoints.assign(static_cast<std::size_t>(5 + (innerArc ? s : 0) + (outerArc ? s : 0)), Vector2{});
    const double a0 = (static_cast<double>(mBrickRotation) - static_cast<double>(mBrickAngle) / 2) * DegToRad;
    const double a1 = (static_cast<double>(mBrickRotation) + static_cast<double>(mBrickAngle) / 2) * DegToRad;
    const double theta = static_cast<double>(mBrickRotation) * DegToRad;
    const float r = mBrickRadius;
    const float outerRadius = mBrickRadius + mBrickThickness;
    const float t = mBrickThickness;
    const Vector2 along = Direction(theta);

    // Inner side, from the high end (a1) to the low end (a0).
    mInnerStartIndex = 0;
    Vector2 innerMiddle;
    if (innerArc) {
        for (int j = 0; j <= s + 1; ++j)
            mPoints[j] = Polar(a1 + (a0 - a1) * j / (s + 1), r);
        mInnerEndIndex = s + 1;
        innerMiddle = Middle(mPoints[(s + 2) / 2], mPoints[(s + 1) / 2]);
    } else {
        Vector2 g;
        Vector2 h;
        if (mBrickType == ChordArc) {
            g = Polar(a1, r);
            h = Polar(a0, r);
        } else if (mBrickType == ShiftedChordArc) {
            g = Sub(Polar(a1, outerRadius), Scale(along, t));
            h = Sub(Polar(a0, outerRadius), Scale(along, t));
        } else {
            const Vector2 c = Polar(theta, r);
            const Vector2 across{static_cast<float>(std::sin(theta)), static_cast<float>(std::cos(theta))};
            g = Sub(c, Scale(across, r / 2));
            h = Add(c, Scale(across, r / 2));
        }
        SnapOnto(h, g);
        mPoints[0] = g;
        mPoints[1] = h;
        mInnerEndIndex = 1;
        innerMiddle = Middle(g, h);
    }

    // Outer side, from the low end back to the high end.
    const int k = mInnerEndIndex + 1;
    mOuterStartIndex = k;
    Vector2 outerMiddle;
    if (outerArc) {
        for (int j = 0; j <= s + 1; ++j)
            mPoints[k + j] = Polar(a0 + (a1 - a0) * j / (s + 1), outerRadius);
        mOuterEndIndex = k + s + 1;
        outerMiddle = Middle(mPoints[k + (s + 2) / 2], mPoints[k + (s + 1) / 2]);
    } else {
        Vector2 n;
        Vector2 q;
        if (mBrickType == ArcChord) {
            n = Polar(a0, outerRadius);
            q = Polar(a1, outerRadius);
        } else if (mBrickType == ArcShiftedChord) {
            n = Add(Polar(a0, r), Scale(along, t));
            q = Add(Polar(a1, r), Scale(along, t));
        } else {
            const Vector2 g = mPoints[0];
            const Vector2 h = mPoints[1];
            n = Add(h, Scale(Direction(theta + static_cast<double>(mLeftAngle) * DegToRad), t));
            q = Add(g, Scale(Direction(theta + static_cast<double>(mRightAngle) * DegToRad), t));
        }
        SnapOnto(n, q);
        mPoints[k] = n;
        mPoints[k + 1] = q;
        mOuterEndIndex = k + 1;
        outerMiddle = Middle(n, q);
    }
    mPoints[mOuterEndIndex + 1] = mPoints[0];

    // The pivot sits at the middle of the body, shifted by the pivot offset.
    const Vector2 body = Middle(innerMiddle, outerMiddle);
    const Vector2 shift{body.x + mPivotOffsetX, body.y + mPivotOffsetY};
    for (Vector2& point : mPoints)
        point = Sub(point, shift);
    RebuildEdges();
    if (buildImage)
        BuildCurrentImage();
}

bool Brick::GetCorners(std::array<Vector2, 4>& corners)
{
    ApplyTransform();
    const int indices[4] = {mInnerEndIndex, mOuterStartIndex, mInnerStartIndex, mOuterEndIndex};
    for (int i = 0; i < 4; ++i) {
        if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= mEdges.size())
            return false;
        const Line& edge = *mEdges[indices[i]];
        corners[i] = {edge.mStartX, edge.mStartY};
    }
    return true;
}

// --- images ---------------------------------------------------------------

void Brick::BuildCurrentImage()
{
    if (ObjImages* images = GetObjImages())
        images->BuildBrickImage(*this);
}

MemoryImage* Brick::GetVariantImage(int index) const
{
    if (index < 0 || index >= VariantCount)
        return nullptr;
    return mVariantImages[static_cast<std::size_t>(index)].get();
}

void Brick::FreeVariants()
{
    for (BlendedImage& variant : mVariants)
        variant.SetImageRect(nullptr, Rect());
    for (std::unique_ptr<MemoryImage>& image : mVariantImages)
        image.reset();
}

void Brick::PegInfoChanged(bool)
{
    BuildCurrentImage();
}

void Brick::FreeImage()
{
    PhysObj::FreeImage();
    FreeVariants();
}

// --- joining --------------------------------------------------------------

void Brick::AnchorEnd(const Vector2& outerA, const Vector2& innerB, bool high, bool flip)
{
    MoveTo(0, 0);
    const Vector2 d = Sub(outerA, innerB);
    const double a = SnapWholeDegrees(std::atan2(-static_cast<double>(d.y), static_cast<double>(d.x)) * RadToDeg);
    mBrickThickness = std::sqrt(d.x * d.x + d.y * d.y);
    double h = static_cast<double>(mBrickAngle) / 2;
    if (mBrickType == ShiftedChordArc || mBrickType == ArcShiftedChord)
        h = 0;
    else if (mBrickType == Straight)
        h = high ? mRightAngle : -mLeftAngle;
    if (!flip)
        mBrickRotation = static_cast<float>(high ? a - h : a + h);
    else
        mBrickRotation = static_cast<float>(high ? a + h + 180 : a - h + 180);
    BuildOutline();

    int k = 0;
    if (flip)
        k = high ? mOuterStartIndex : mOuterEndIndex;
    else
        k = high ? mInnerStartIndex : mInnerEndIndex;
    ApplyTransform();
    if (k < 0 || static_cast<std::size_t>(k) >= mEdges.size())
        return;
    const Line& edge = *mEdges[k];
    Translate(innerB.x - edge.mStartX, innerB.y - edge.mStartY);
}

bool Brick::Reanchor()
{
    std::array<Vector2, 4> corners;
    if ((mJoinedLow && mJoinedHigh) || !GetCorners(corners))
        return false;
    if (mJoinedLow)
        AnchorEnd(corners[1], corners[0], false, false);
    else if (mJoinedHigh)
        AnchorEnd(corners[3], corners[2], true, false);
    else
        BuildOutline();
    return true;
}

bool Brick::BendToPoint(int x, int y, bool bend, bool stretch)
{
    if (mJoinedLow == mJoinedHigh)
        return false;
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    if (stretch) {
        std::array<Vector2, 4> corners;
        if (!GetCorners(corners))
            return false;
        const Vector2 m = mJoinedLow ? Middle(corners[0], corners[1]) : Middle(corners[2], corners[3]);
        mBrickRadius = std::max(MinStretch, Distance(m.x, m.y, fx, fy));
    }
    if (bend) {
        const double e = (static_cast<double>(mBrickRotation) + 180) * DegToRad;
        const double rho = static_cast<double>(mBrickThickness) / 2 + mBrickRadius;
        const double cx = mCenterX + rho * std::cos(e);
        const double cy = mCenterY - rho * std::sin(e);
        const double o = std::atan2(cy - fy, fx - cx) * RadToDeg;
        const double half = static_cast<double>(mBrickAngle) / 2;
        if (mJoinedHigh)
            mBrickAngle = WrapDegrees(static_cast<float>(mBrickRotation + half - o));
        else
            mBrickAngle = WrapDegrees(static_cast<float>(o - (mBrickRotation - half)));
    }
    return Reanchor();
}

bool CornersShared(const std::array<Vector2, 4>& p, const Vector2& offset, const std::array<Vector2, 4>& q)
{
    int shared = 0;
    for (const Vector2& corner : q) {
        const Vector2 moved = Add(corner, offset);
        if (std::any_of(p.begin(), p.end(), [&](const Vector2& other) { return Coincide(moved, other); }))
            ++shared;
    }
    return shared == 2;
}

int Brick::SharedEnd(Brick& other)
{
    std::array<Vector2, 4> mine;
    std::array<Vector2, 4> theirs;
    if (!GetCorners(mine) || !other.GetCorners(theirs))
        return 0;
    int matches = 0;
    int last = -1;
    for (int i = 0; i < 4; ++i) {
        if (std::any_of(theirs.begin(), theirs.end(), [&](const Vector2& c) { return Coincide(mine[i], c); })) {
            ++matches;
            last = i;
        }
    }
    if (matches != 2)
        return 0;
    return last <= 1 ? 1 : 2;
}

int Brick::LinkIfShared(Brick& brick, Brick& other)
{
    const int shared = other.SharedEnd(brick);
    if (shared == 1) {
        brick.mJoinedHigh = true;
        other.mJoinedLow = true;
    } else if (shared == 2) {
        brick.mJoinedLow = true;
        other.mJoinedHigh = true;
    }
    return shared;
}

bool Brick::FindJoinCorner(Brick& other, Vector2& offset, float& bestDistance)
{
    std::array<Vector2, 4> mine;
    std::array<Vector2, 4> theirs;
    if (!GetCorners(mine) || !other.GetCorners(theirs))
        return false;
    bool found = false;
    for (const Vector2& q : theirs) {
        for (const Vector2& p : mine) {
            const Vector2 candidate = Sub(q, p);
            const float d = candidate.x * candidate.x + candidate.y * candidate.y;
            if (d < bestDistance && CornersShared(theirs, candidate, mine)) {
                bestDistance = d;
                offset = candidate;
                found = true;
            }
        }
    }
    return found;
}

bool Brick::JoinToPoint(Brick& newBrick, float x, float y, bool flip)
{
    std::array<Vector2, 4> corners;
    if (!GetCorners(corners))
        return false;
    float best = JoinSearchStart;
    int nearest = -1;
    for (int i = 0; i < 4; ++i) {
        const float d = DistanceSquared(corners[i].x, corners[i].y, x, y);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    if (nearest == 2 || nearest == 3) {
        mJoinedHigh = true;
        (flip ? newBrick.mJoinedHigh : newBrick.mJoinedLow) = true;
        newBrick.AnchorEnd(corners[3], corners[2], false, flip);
    } else {
        mJoinedLow = true;
        (flip ? newBrick.mJoinedLow : newBrick.mJoinedHigh) = true;
        newBrick.AnchorEnd(corners[1], corners[0], true, flip);
    }
    newBrick.mTexFlip = mTexFlip != flip;
    return true;
}

// --- editor ---------------------------------------------------------------

void Brick::BeginHandleDrag(float x, float y, EditorVertexMode)
{
    std::array<Vector2, 4> corners;
    if (!GetCorners(corners) || (mJoinedLow && mJoinedHigh))
        return;
    if (mJoinedLow != mJoinedHigh)
        mDragHandle = HandleBend;
    else if (DistanceSquared(mCenterX, mCenterY, x, y) < PivotReachSquared)
        mDragHandle = HandlePivot;
    else
        mDragHandle = HandleNone;
}

void Brick::DragHandle(float x, float y)
{
    if (mDragHandle == HandleBend) {
        BendToPoint(TruncSaturate<int>(x), TruncSaturate<int>(y), mBrickType != Straight, mBrickType == Straight);
        return;
    }
    const float oldX = mCenterX;
    const float oldY = mCenterY;
    Poly::DragHandle(x, y);
    // The body stays where it is when the pivot moves.
    mPivotOffsetX += mCenterX - oldX;
    mPivotOffsetY += mCenterY - oldY;
}

void Brick::Mirror(float x, float y, bool horizontal, bool reshape)
{
    PhysObj::Mirror(x, y, horizontal, reshape);
    if (!reshape)
        return;
    mBrickRotation = horizontal ? WrapDegrees(180 - mBrickRotation) : 360 - mBrickRotation;
    BuildOutline();
}

// --- properties -----------------------------------------------------------

bool Brick::EditProperty(const std::string& name, bool setting)
{
    if (Poly::EditProperty(name, setting))
        return true;
    if (name == "brick_radius") {
        SyncFloatRange(mBrickRadius, 10, 10000);
    } else if (name == "brick_angle") {
        SyncFloat(mBrickAngle);
    } else if (name == "brick_leftangle") {
        SyncFloat(mLeftAngle);
        if (setting)
            mJoinedHigh = false;
    } else if (name == "brick_rightangle") {
        SyncFloat(mRightAngle);
        if (setting)
            mJoinedLow = false;
    } else if (name == "brick_thickness") {
        SyncFloatRange(mBrickThickness, 5, 10000);
        if (setting)
            mJoinedLow = mJoinedHigh = false;
    } else if (name == "brick_rotation") {
        SyncFloat(mBrickRotation);
        if (setting)
            mJoinedLow = mJoinedHigh = false;
    } else if (name == "brick_subdiv") {
        // The corner indices of a look-ahead copy travel as bytes.
        SyncIntRange(mSubdiv, 0, MaxSubdiv);
    } else if (name == "brick_type") {
        SyncInt(mBrickType);
    } else if (name == "brick_texflip") {
        SyncBool(mTexFlip);
        if (setting)
            BuildCurrentImage();
        return true;
    } else if (name == "brick_anchor") {
        if (setting) {
            const int anchor = TruncSaturate<int>(GetPendingNumber());
            mJoinedLow = (anchor & 1) != 0;
            mJoinedHigh = (anchor & 2) != 0;
        } else {
            SetPendingNumber((mJoinedHigh ? 2 : 0) + (mJoinedLow ? 1 : 0));
        }
        return true;
    } else {
        return false;
    }
    if (setting)
        Reanchor();
    return true;
}

// --- stream ---------------------------------------------------------------

void Brick::Sync(DataSync& sync)
{
    const bool lookAhead = sync.GetPurpose() == SyncPurposeLookAhead;
    SyncPolygon(sync, lookAhead);
    const bool reading = sync.IsReading();
    if (reading) {
        mBrickType = ArcArc;
        mBrickThickness = DefaultThickness;
        mSubdiv = DefaultSubdiv;
        mPivotOffsetX = 0;
        mPivotOffsetY = 0;
        // Absent values were written as their defaults.
        mBrickAngle = DefaultAngle;
        mLeftAngle = 0;
        mRightAngle = 0;
    }

    sync.SyncBool(mJoinedLow);
    sync.SyncBool(mJoinedHigh);
    const bool hasType = SyncPresence(sync, mBrickType != ArcArc);
    const bool hasSubdiv = SyncPresence(sync, mSubdiv != DefaultSubdiv && mBrickType != Straight);
    const bool hasAngle = SyncPresence(sync, mBrickType != Straight);
    const bool hasLeftAngle = SyncPresence(sync, mLeftAngle != 0);
    const bool hasRightAngle = SyncPresence(sync, mRightAngle != 0);
    const bool hasThickness = SyncPresence(sync, mBrickThickness != DefaultThickness);
    sync.ResetBitPacking();

    const bool hasOffsetX = SyncPresence(sync, mPivotOffsetX != 0);
    const bool hasOffsetY = SyncPresence(sync, mPivotOffsetY != 0);
    sync.SyncBool(mTexFlip);
    sync.ResetBitPacking();

    if (hasOffsetX)
        sync.SyncFloat(mPivotOffsetX);
    if (hasOffsetY)
        sync.SyncFloat(mPivotOffsetY);
    if (hasType)
        sync.SyncIntAsUInt8(mBrickType);
    if (hasSubdiv)
        sync.SyncIntAsUInt8(mSubdiv);
    if (hasLeftAngle)
        sync.SyncFloat(mLeftAngle);
    if (hasRightAngle) {
        // Stored twice; the second copy wins.
        sync.SyncFloat(mRightAngle);
        sync.SyncFloat(mRightAngle);
    }
    if (hasAngle)
        sync.SyncFloat(mBrickAngle);
    if (hasThickness)
        sync.SyncFloat(mBrickThickness);
    sync.SyncFloat(mBrickRadius);
    sync.SyncFloat(mBrickRotation);
    sync.SyncIntAsUInt8(mInnerEndIndex);
    sync.SyncIntAsUInt8(mOuterStartIndex);
    sync.SyncIntAsUInt8(mInnerStartIndex);
    sync.SyncIntAsUInt8(mOuterEndIndex);

    if (!reading)
        return;
    if (lookAhead)
        mSubdiv = std::clamp(mSubdiv, 0, MaxSubdiv);
    else
        BuildOutline(sync.GetBuildImages() && sync.GetLoadImages());
}

} // namespace Kova
