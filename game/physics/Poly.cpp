#include "game/physics/Poly.h"

#include "framework/core/Color.h"
#include "framework/core/Conversions.h"
#include "framework/core/MathUtils.h"
#include "framework/core/MersenneTwister.h"
#include "framework/resources/DataSync.h"
#include "framework/resources/DataSyncContainers.h"
#include "game/content/ResourceIds.h"
#include "game/physics/Turns.h"
#include "game/physics/World.h"
#include "game/physics/WorldEffects.h"
#include "game/physics/WorldSounds.h"
#include "game/content/SyncCounts.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Kova {

namespace {

// The second flag byte joined the stream at this version.
constexpr int FadeFlagsVersion = 35;
constexpr float QuickRejectMargin = 20;
constexpr float NoBounds = 1e12f;
// Ball-inside search starts deeper than any real outline.
constexpr float NoDepth = 1e7f;
constexpr int SplashMinInterval = 30;
constexpr float HandleReachSquared = 100;
constexpr float SnapCloseSquared = 100;
constexpr float LooseTolerance = 20;
constexpr float Tolerance = 5;
constexpr int HandleBox = 5;
constexpr float MaxRectSize = 100000;
constexpr const char* MoveToggleLogic = "movetoggle";
// A movetoggle polygon flips its image when this many steps of travel remain.
constexpr int MoveToggleFlipSteps = 40;
// Below this phase of its cycle a touched movetoggle polygon travels to the half.
constexpr int MoveToggleHome = 10;


Vector2 Rotated(const Vector2& point, float angle)
{
    float x = point.x;
    float y = point.y;
    RotatePoint(x, y, 0, 0, angle);
    return {x, y};
}

float Dot(const Vector2& a, const Vector2& b)
{
    return a.x * b.x + a.y * b.y;
}

// The edge's crossing of the horizontal through y lies right of x.
bool CrossesRightOf(const Line& edge, float x, float y)
{
    const float x1 = edge.mStartX;
    const float y1 = edge.mStartY;
    const float x2 = edge.mEndX;
    const float y2 = edge.mEndY;
    const bool spans = (y1 != y2 && y1 <= y && y < y2) || (y2 <= y && y < y1);
    return spans && x1 + (x2 - x1) * (y - y1) / (y2 - y1) > x;
}

// Whether (x, y) lies in the 10 by 10 box around the truncated point.
bool InHandleBox(float x, float y, float px, float py)
{
    const int x0 = TruncSaturate<int>(px);
    const int y0 = TruncSaturate<int>(py);
    return x >= static_cast<float>(x0 - HandleBox) && x < static_cast<float>(x0 + HandleBox) &&
           y >= static_cast<float>(y0 - HandleBox) && y < static_cast<float>(y0 + HandleBox);
}

// Strict overlap of the integer boxes, as the base class tests its bounds.
bool BoxesOverlap(long long left, long long top, long long width, long long height, const Rect& rect)
{
    return left < static_cast<long long>(rect.x) + rect.width && top < static_cast<long long>(rect.y) + rect.height &&
           rect.x < left + width && rect.y < top + height;
}

} // namespace

Poly::Poly(SerialCounter* serials) : PhysObj(serials)
{
    mShapeKind = ShapeKindPolygon;
}

Poly::~Poly() = default;

RefPtr<Poly> Poly::PolyFromRect(float x, float y, float width, float height, SerialCounter* serials)
{
    RefPtr<Poly> poly = new Poly(serials);
    poly->mIsRect = true;
    poly->SetRect(x, y, width, height);
    return poly;
}

int Poly::GetType() const
{
    return PhysObjTypePoly;
}

void Poly::ResetPolyFields()
{
    mRotation = 0;
    mAngularVelocity = 0;
    mScale = 1;
    mDrawRotation = 0;
    mImageTile = false;
    mImageMirror = false;
    mNormalDir = 1;
    mFadeCounter = 0;
    mGrowType = 0;
    mFlashCounter = 0;
    mFlashOnShow = true;
    mRotationDirty = false;
    mMoveDirty = false;
}

bool Poly::IsFivePointRect() const
{
    return mIsRect && mPoints.size() == 5;
}

// --- outline --------------------------------------------------------------

void Poly::SetRect(float x, float y, float width, float height)
{
    mPoints.clear();
    const float hw = (width - 1) * 0.5f;
    const float hh = (height - 1) * 0.5f;
    mPoints.push_back({-hw, -hh});
    mPoints.push_back({-hw, hh});
    mPoints.push_back({hw, hh});
    mPoints.push_back({hw, -hh});
    mPoints.push_back({-hw, -hh});
    mIsRect = true;
    mCenterX = x + hw;
    mCenterY = y + hh;
    RebuildEdges();
}

void Poly::AddPoint(float x, float y)
{
    mPoints.push_back({x, y});
}

void Poly::RebuildEdges()
{
    const std::size_t edgeCount = mPoints.size() < 2 ? 0 : mPoints.size() - 1;
    if (mEdges.size() != edgeCount) {
        mEdges.clear();
        mEdgeOffsets.clear();
        for (std::size_t i = 0; i < edgeCount; ++i) {
            RefPtr<Line> edge = new Line(GetSerials());
            edge->mOneSided = mNormalDir != 0;
            mEdges.push_back(edge);
            mEdgeOffsets.push_back({});
        }
    }
    if (mRotation != 0) {
        ApplyRotation(mRotation);
    } else {
        for (std::size_t i = 0; i < edgeCount; ++i) {
            Line& edge = *mEdges[i];
            edge.SetPoints(mCenterX + mPoints[i].x, mCenterY + mPoints[i].y, mCenterX + mPoints[i + 1].x,
                           mCenterY + mPoints[i + 1].y);
            mEdgeOffsets[i] = {edge.mStartX - mCenterX, edge.mStartY - mCenterY};
        }
        BoundsFromEdges();
    }
    UpdateConvexity();
}

void Poly::UpdateConvexity()
{
    const std::size_t n = mPoints.size();
    if (n < 3)
        return;
    mClosedLoop = PointsEqual(mPoints[n - 1], mPoints[0]);
    if (!mClosedLoop) {
        mConvex = false;
        return;
    }
    mConvex = true;
    Vector2 prev{mPoints[0].x - mPoints[n - 2].x, mPoints[0].y - mPoints[n - 2].y};
    int sign = 0;
    for (std::size_t i = 1; i < n; ++i) {
        const Vector2 cur{mPoints[i].x - mPoints[i - 1].x, mPoints[i].y - mPoints[i - 1].y};
        const float cross = cur.y * prev.x - cur.x * prev.y;
        if (cross != 0) {
            const int s = cross > 0 ? 1 : -1;
            if (sign == 0) {
                sign = s;
            } else if (s != sign) {
                mConvex = false;
                return;
            }
        }
        prev = cur;
    }
}

void Poly::ApplyRotation(float angle)
{
    if (mPoints.size() < 2)
        return;
    mRotationDirty = false;
    mMoveDirty = false;
    for (std::size_t i = 0; i < mEdges.size() && i + 1 < mPoints.size(); ++i) {
        const Vector2 a = Rotated(mPoints[i], angle);
        const Vector2 b = Rotated(mPoints[i + 1], angle);
        const float startX = mCenterX + a.x;
        const float startY = mCenterY + a.y;
        mEdges[i]->SetPoints(startX, startY, mCenterX + b.x, mCenterY + b.y);
        mEdgeOffsets[i] = {startX - mCenterX, startY - mCenterY};
    }
    BoundsFromEdges();
}

void Poly::BoundsFromEdges()
{
    mLeft = NoBounds;
    mTop = NoBounds;
    mRight = -NoBounds;
    mBottom = -NoBounds;
    for (const RefPtr<Line>& edge : mEdges) {
        mLeft = std::min(mLeft, edge->mLeft);
        mTop = std::min(mTop, edge->mTop);
        mRight = std::max(mRight, edge->mRight);
        mBottom = std::max(mBottom, edge->mBottom);
    }
}

void Poly::UpdateBoundsForRotation(float angle)
{
    mLeft = NoBounds;
    mTop = NoBounds;
    mRight = -NoBounds;
    mBottom = -NoBounds;
    for (const Vector2& point : mPoints) {
        const Vector2 r = Rotated(point, angle);
        const float x = mCenterX + r.x;
        const float y = mCenterY + r.y;
        mLeft = std::min(mLeft, x);
        mTop = std::min(mTop, y);
        mRight = std::max(mRight, x);
        mBottom = std::max(mBottom, y);
    }
    mRotationDirty = true;
}

void Poly::SetPos(float x, float y)
{
    mMoveDirty = true;
    const float dx = x - mCenterX;
    const float dy = y - mCenterY;
    mCenterX = x;
    mCenterY = y;
    PhysObj::OffsetBy(dx, dy);
}

void Poly::OffsetBy(float dx, float dy)
{
    SetPos(mCenterX + dx, mCenterY + dy);
}

void Poly::ApplyMove(float x, float y)
{
    const float dx = x - mCenterX;
    const float dy = y - mCenterY;
    mCenterX = x;
    mCenterY = y;
    PhysObj::OffsetBy(dx, dy);
    mMoveDirty = false;
    for (std::size_t i = 0; i < mEdges.size(); ++i)
        mEdges[i]->SetPos(x + mEdgeOffsets[i].x, y + mEdgeOffsets[i].y);
}

void Poly::ApplyTransform()
{
    if (mRotationDirty)
        ApplyRotation(mRotation);
    else if (mMoveDirty)
        ApplyMove(mCenterX, mCenterY);
}

void Poly::SetVelocity(float vx, float vy)
{
    for (const RefPtr<Line>& edge : mEdges)
        edge->SetVelocity(vx, vy);
}

void Poly::SetRotation(float angle)
{
    if (angle == mRotation)
        return;
    mRotation = WrapRadians(angle);
    mDrawRotation = mRotation;
    if (mMover)
        mMover->mBaseRotation = mRotation;
    ApplyRotation(mRotation);
}

void Poly::SetScale(float scale)
{
    if (!(scale > 0))
        return;
    const float factor = scale / mScale;
    for (Vector2& point : mPoints) {
        point.x *= factor;
        point.y *= factor;
    }
    mScale = scale;
    RebuildEdges();
}

void Poly::MovePivotTo(float x, float y)
{
    const float dx = x - mCenterX;
    const float dy = y - mCenterY;
    for (Vector2& point : mPoints) {
        point.x -= dx;
        point.y -= dy;
    }
    mCenterX += dx;
    mCenterY += dy;
    mImageDX -= dx;
    mImageDY -= dy;
    if (mMover)
        mMover->MoveCenterBy(dx, dy);
    RebuildEdges();
}

void Poly::ComputeCenter()
{
    const std::size_t n = mPoints.size();
    if (n == 0)
        return;
    float sumX = 0;
    float sumY = 0;
    int count = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        sumX += mPoints[i].x;
        sumY += mPoints[i].y;
        ++count;
    }
    if (!PointsEqual(mPoints[n - 1], mPoints[0])) {
        sumX += mPoints[n - 1].x;
        sumY += mPoints[n - 1].y;
        ++count;
    }
    // A single point is its own closing point: nothing to average.
    if (count == 0)
        return;
    MovePivotTo(mCenterX + sumX / static_cast<float>(count), mCenterY + sumY / static_cast<float>(count));
}

void Poly::ClosePolygon()
{
    const std::size_t n = mPoints.size();
    if (n < 2)
        return;
    const Vector2 first = mPoints[0];
    if (DistanceSquared(mPoints[n - 1].x, mPoints[n - 1].y, first.x, first.y) < SnapCloseSquared)
        mPoints[n - 1] = first;
    else
        mPoints.push_back(first);
    RebuildEdges();
}

void Poly::NormalizeWinding()
{
    if (mPoints.size() < 2 || !mClosedLoop)
        return;
    SetNormalDir(1);
    float sum = 0;
    for (std::size_t i = 0; i + 1 < mPoints.size(); ++i)
        sum += mPoints[i].x * mPoints[i + 1].y - mPoints[i].y * mPoints[i + 1].x;
    if (sum > 0)
        ReversePoints();
}

void Poly::SetNormalDir(int dir)
{
    if (dir == -mNormalDir) {
        ReversePoints();
    } else if (dir == 0) {
        for (const RefPtr<Line>& edge : mEdges)
            edge->mOneSided = false;
    }
    mNormalDir = dir;
}

void Poly::ReversePoints()
{
    std::reverse(mPoints.begin(), mPoints.end());
    RebuildEdges();
}

void Poly::Mirror(float x, float y, bool horizontal, bool reshape)
{
    PhysObj::Mirror(x, y, horizontal, reshape);
    if (!reshape)
        return;
    for (Vector2& point : mPoints) {
        if (horizontal)
            point.x = -point.x;
        else
            point.y = -point.y;
    }
    // Reversed to keep the winding.
    ReversePoints();
}

// --- queries --------------------------------------------------------------

bool Poly::GetAxisRect(Rect& rect)
{
    DoubleRect exact;
    if (!GetAxisRectF(exact))
        return false;
    const Line& e0 = *mEdges[0];
    const Line& e2 = *mEdges[2];
    rect = Rect(TruncSaturate<int>(e0.mStartX), TruncSaturate<int>(e0.mStartY),
                TruncSaturate<int>(e2.mStartX - e0.mStartX), TruncSaturate<int>(e2.mStartY - e0.mStartY));
    return true;
}

bool Poly::GetAxisRectF(DoubleRect& rect)
{
    if (!mIsRect || mEdges.size() != 4 || mRotation != 0)
        return false;
    ApplyTransform();
    const Line& e0 = *mEdges[0];
    const Line& e2 = *mEdges[2];
    rect = DoubleRect(e0.mStartX, e0.mStartY, e2.mStartX - e0.mStartX, e2.mStartY - e0.mStartY);
    return true;
}

bool Poly::ContainsPoint(float x, float y)
{
    ApplyTransform();
    int crossings = 0;
    for (const RefPtr<Line>& edge : mEdges) {
        if (CrossesRightOf(*edge, x, y))
            ++crossings;
    }
    return (crossings & 1) != 0;
}

// --- collision ------------------------------------------------------------

bool PolyCollideBall(const Vector2& position, Poly& poly, const Vector2& velocity, float radius, float& time,
                     Vector2& contact, Vector2& normal, Vector2& edgeVelocity, Vector2& extraVelocity,
                     bool& slideStop)
{
    const Vector2& p = position;
    const float r = radius;
    if (poly.mLeft - QuickRejectMargin > p.x + r || poly.mRight + QuickRejectMargin < p.x - r ||
        poly.mTop - QuickRejectMargin > p.y + r || poly.mBottom + QuickRejectMargin < p.y - r)
        return false;
    poly.ApplyTransform();

    const bool insideTest = poly.mNormalDir == 1 && poly.mClosedLoop;
    float best = NoDepth;
    const Line* bestEdge = nullptr;
    const Line* hitEdge = nullptr;
    int crossings = 0;
    for (const RefPtr<Line>& edgeRef : poly.mEdges) {
        const Line& edge = *edgeRef;
        // Each edge tests only its start point: shared corners are tested once.
        if (SweepLine(edge, p, velocity, r, time, contact, normal, edgeVelocity, false, slideStop))
            hitEdge = &edge;
        if (!insideTest)
            continue;
        const float depth = -(edge.mNormal.x * (p.x - edge.mStartX) + edge.mNormal.y * (p.y - edge.mStartY));
        if (poly.mConvex) {
            if (depth < best) {
                best = depth;
                bestEdge = &edge;
            }
        } else {
            if (CrossesRightOf(edge, p.x, p.y))
                ++crossings;
            if (depth > 0 && depth < best) {
                best = depth;
                bestEdge = &edge;
            }
        }
    }
    // Behind every edge of a convex outline.
    if (poly.mConvex && best > 0)
        crossings = 1;
    if ((crossings & 1) != 0 && bestEdge != nullptr && time != 0) {
        // Inside: pushed out through the nearest edge to a radius beyond it.
        const Vector2 n = bestEdge->mNormal;
        time = 0;
        contact = {p.x + n.x * (best + r), p.y + n.y * (best + r)};
        normal = n;
        const float along = Dot(n, bestEdge->mVelocity);
        edgeVelocity = {n.x * along, n.y * along};
        hitEdge = bestEdge;
    }
    if (hitEdge == nullptr)
        return false;
    if (poly.mAngularVelocity != 0) {
        const float cx = contact.x - poly.mCenterX;
        const float cy = contact.y - poly.mCenterY;
        extraVelocity.x += poly.mAngularVelocity * cy;
        extraVelocity.y += -poly.mAngularVelocity * cx;
    }
    return true;
}

// --- behaviour ------------------------------------------------------------

void Poly::Update()
{
    PhysObj::Update();
    if (mMover) {
        const float target = mMover->mCurRotation;
        if (target == mRotation) {
            mAngularVelocity = 0;
        } else {
            mAngularVelocity = WrapHalfTurn(target - mRotation);
            mRotation = target;
            mDrawRotation = target;
            UpdateBoundsForRotation(target);
        }
    }
    if (mLogic == MoveToggleLogic && mMoverStepsLeft == MoveToggleFlipSteps) {
        mImageDX = -mImageDX;
        mImageMirror = !mImageMirror;
        ToggleSplash(Res::SOUND_FLIP);
    }
    if (mFadeCounter > 0) {
        --mFadeCounter;
        if ((mGrowType & GrowHiding) != 0)
            mVisible = mFadeCounter != 0;
        else if ((mGrowType & GrowFlash) != 0 && mFlashOnShow)
            mFlashCounter = FlashSteps;
    }
    if (mFlashCounter > 0)
        --mFlashCounter;
}

void Poly::Interpolate(float fraction)
{
    if (!mMover)
        return;
    const RefPtr<Mover> mover = mMover;
    const float saved = mover->mCurRotation;
    PhysObj::Interpolate(fraction);
    const float between = mover->mCurRotation;
    mover->mCurRotation = saved;
    mDrawRotation = between;
    // The edges follow the drawn rotation; mRotation keeps the step's value.
    if (between != mRotation)
        ApplyRotation(between);
}

void Poly::SetMirrored(bool mirrored)
{
    if (mImageMirror == mirrored)
        return;
    mImageMirror = mirrored;
    mImageDX = -mImageDX;
}

void Poly::OnCollision(PhysObj*)
{
    if (mLogic != MoveToggleLogic || mMoving || !mMover || mMover->mPeriod <= 0)
        return;
    const int phaseStep = mMoverTime % mMover->mPeriod;
    float target = 0;
    if (phaseStep >= MoveToggleHome) {
        SetMirrored(true);
        target = 0;
    } else {
        SetMirrored(false);
        target = 0.5f;
    }
    StepMoverToNextStop(target, false);
    ToggleSplash(Res::SOUND_BUBBLES);
}

void Poly::SetActive(bool on)
{
    const bool wasShown = mVisible && !(mFadeCounter != 0 && (mGrowType & GrowHiding) != 0);
    mCollidable = on;
    mVisible = on;
    if (wasShown == on)
        return;
    if (on) {
        mGrowType &= ~GrowHiding;
        mFadeCounter = FadeSteps;
    } else {
        // Stays drawn while the reveal shrinks; Update hides it at the end.
        mGrowType |= GrowHiding;
        mVisible = true;
        mFadeCounter = FadeSteps;
    }
}

void Poly::ToggleSplash(int sound)
{
    if (mLookAheadFlag)
        return;
    // The splash plays through the world's sounds and effects (none outside the board's).
    WorldSounds* const sounds = mWorld != nullptr ? mWorld->GetSounds() : nullptr;
    WorldEffects* const effects = mWorld != nullptr ? mWorld->GetEffects() : nullptr;
    if (sound >= 0 && sounds != nullptr)
        sounds->PlaySoundNow(sound, SplashMinInterval);
    if (effects != nullptr)
        effects->AddSplash(TruncSaturate<int>(mImageMirror ? mRight : mLeft), TruncSaturate<int>(mCenterY));
}

// --- drawing --------------------------------------------------------------

void Poly::GetCenter(Vector2& center) const
{
    center = {mCenterX, mCenterY};
}

float Poly::GetCenterX() const
{
    return mCenterX;
}

float Poly::GetCenterY() const
{
    return mCenterY;
}

// --- editor ---------------------------------------------------------------

bool Poly::HitTest(float x, float y, bool loose) const
{
    // The edges are brought up to date lazily; that changes no answer.
    Poly& self = const_cast<Poly&>(*this);
    const float tolerance = loose ? LooseTolerance : Tolerance;
    if (mIsRect && mNormalDir == -1 && !loose)
        return InHandleBox(x, y, mLeft, mTop);
    if (InHandleBox(x, y, mCenterX, mCenterY))
        return true;
    if (x < mLeft - tolerance || x > mRight + tolerance || y < mTop - tolerance || y > mBottom + tolerance)
        return false;
    self.ApplyTransform();
    for (const RefPtr<Line>& edge : mEdges) {
        if (edge->DistanceTo(x, y) < tolerance)
            return true;
    }
    return mClosedLoop && self.ContainsPoint(x, y);
}

bool Poly::IntersectsRect(const Rect& rect) const
{
    if (mIsRect && mNormalDir == -1) {
        const long long x0 = TruncSaturate<int>(mLeft);
        const long long y0 = TruncSaturate<int>(mTop);
        return BoxesOverlap(x0 - HandleBox, y0 - HandleBox, 2 * HandleBox, 2 * HandleBox, rect);
    }
    if (!PhysObj::IntersectsRect(rect))
        return false;
    const_cast<Poly&>(*this).ApplyTransform();
    for (const RefPtr<Line>& edge : mEdges) {
        if (edge->SegmentMeetsRect(rect))
            return true;
    }
    return false;
}

bool Poly::VertexModeEdit(int pointIndex, EditorVertexMode vertexMode)
{
    if (vertexMode == VertexModeDelete) {
        mPoints.erase(mPoints.begin() + pointIndex);
    } else if (vertexMode == VertexModeInsert) {
        if (static_cast<std::size_t>(pointIndex) + 1 >= mPoints.size())
            return true;
        const Vector2 a = mPoints[pointIndex];
        const Vector2 b = mPoints[pointIndex + 1];
        mPoints.insert(mPoints.begin() + pointIndex + 1, Vector2{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f});
    } else {
        return false;
    }
    RebuildEdges();
    return true;
}

void Poly::BeginHandleDrag(float x, float y, EditorVertexMode vertexMode)
{
    DoubleRect box;
    if (GetAxisRectF(box)) {
        const double l = box.x;
        const double t = box.y;
        const double r = box.x + box.width;
        const double b = box.y + box.height;
        const double mx = box.x + box.width / 2;
        const double my = box.y + box.height / 2;
        const double candidates[9][2] = {{mCenterX, mCenterY}, {l, t}, {mx, t}, {r, t}, {l, my},
                                         {r, my},              {l, b}, {mx, b}, {r, b}};
        double best = 1e8;
        int nearest = -1;
        for (int i = 0; i < 9; ++i) {
            const double dx = candidates[i][0] - x;
            const double dy = candidates[i][1] - y;
            const double d = dx * dx + dy * dy;
            if (d < best) {
                best = d;
                nearest = i;
            }
        }
        // The side handles reach any distance; the pivot and corners only nearby.
        const bool side = nearest == 2 || nearest == 4 || nearest == 5 || nearest == 7;
        int handle = 0;
        if (nearest >= 0 && (side || best < HandleReachSquared)) {
            handle = nearest;
            if (handle == 0 && mNormalDir != -1)
                handle = -1;
        }
        mDragHandle = handle;
        return;
    }

    ApplyTransform();
    float best = HandleReachSquared;
    int handle = 0;
    const auto consider = [&](float px, float py, int h) {
        const float d = DistanceSquared(px, py, x, y);
        if (d < best) {
            best = d;
            handle = h;
        }
    };
    consider(mCenterX, mCenterY, -1);
    for (std::size_t i = 0; i < mEdges.size(); ++i)
        consider(mEdges[i]->mStartX, mEdges[i]->mStartY, static_cast<int>(i) + 1);
    if (!mClosedLoop && !mEdges.empty())
        consider(mEdges.back()->mEndX, mEdges.back()->mEndY, static_cast<int>(mEdges.size()) + 1);
    mDragHandle = handle;
    if (handle > 0 && VertexModeEdit(handle - 1, vertexMode))
        mDragHandle = 0;
}

void Poly::DragHandle(float x, float y)
{
    if (mDragHandle == -1) {
        MovePivotTo(x, y);
        return;
    }
    if (mDragHandle == 0)
        return;
    DoubleRect box;
    if (GetAxisRectF(box)) {
        if (mDragHandle > 8)
            return;
        double left = box.x;
        double top = box.y;
        double right = box.x + box.width;
        double bottom = box.y + box.height;
        const int h = mDragHandle;
        if (h == 1 || h == 4 || h == 6)
            left = x;
        if (h == 3 || h == 5 || h == 8)
            right = x;
        if (h == 1 || h == 2 || h == 3)
            top = y;
        if (h == 6 || h == 7 || h == 8)
            bottom = y;
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
        const float width = std::max(1.0f, static_cast<float>(right - left + 1));
        const float height = std::max(1.0f, static_cast<float>(bottom - top + 1));
        SetRect(static_cast<float>(left), static_cast<float>(top), width, height);
        return;
    }
    const std::size_t index = static_cast<std::size_t>(mDragHandle - 1);
    if (mDragHandle < 0 || index >= mPoints.size())
        return;
    float px = x;
    float py = y;
    if (mRotation != 0)
        RotatePoint(px, py, mCenterX, mCenterY, -mRotation);
    mPoints[index] = {px - mCenterX, py - mCenterY};
    if (index == 0 && mClosedLoop && mPoints.size() > 1)
        mPoints.back() = mPoints[0];
    RebuildEdges();
}

// --- properties -----------------------------------------------------------

bool Poly::EditRectSize(bool width, bool setting)
{
    const float currentWidth = std::fabs(mPoints[2].x - mPoints[0].x) + 1;
    const float currentHeight = std::fabs(mPoints[2].y - mPoints[0].y) + 1;
    float size = width ? currentWidth : currentHeight;
    SyncFloatRange(size, 1, MaxRectSize);
    if (setting) {
        const float w = width ? size : currentWidth;
        const float h = width ? currentHeight : size;
        SetRect(mCenterX - (w - 1) * 0.5f, mCenterY - (h - 1) * 0.5f, w, h);
    }
    return true;
}

bool Poly::EditProperty(const std::string& name, bool setting)
{
    const bool hadMover = static_cast<bool>(mMover);
    if (PhysObj::EditProperty(name, setting)) {
        if (!hadMover && mMover && StartsWith(name, "mover_"))
            mMover->mBaseRotation = mRotation;
        return true;
    }
    if (name == "poly_convex")
        return SyncBool(mConvex);
    if (name == "poly_imagetile")
        return SyncBool(mImageTile);
    if (name == "poly_imagemirror")
        return SyncBool(mImageMirror);
    if (name == "poly_growtype")
        return SyncInt(mGrowType);
    if (name == "poly_width" || name == "poly_height") {
        if (!IsFivePointRect())
            return false;
        return EditRectSize(name == "poly_width", setting);
    }
    if (name == "poly_normaldir") {
        int dir = mNormalDir;
        SyncIntRange(dir, -1, 1);
        if (setting)
            SetNormalDir(dir);
        return true;
    }
    if (name == "poly_rotation") {
        if (setting)
            SetRotation(static_cast<float>(GetPendingNumber() * Pi / 180));
        else
            SetPendingNumber(mRotation * 180 / Pi);
        return true;
    }
    if (name == "poly_scale") {
        float scale = mScale;
        SyncFloat(scale);
        if (setting)
            SetScale(scale);
        return true;
    }
    return false;
}

// --- stream ---------------------------------------------------------------

void Poly::Sync(DataSync& sync)
{
    SyncPolygon(sync, true);
}

void Poly::SyncPolygon(DataSync& sync, bool withPoints)
{
    PhysObj::Sync(sync);
    const bool reading = sync.IsReading();
    if (reading)
        ResetPolyFields();

    sync.SyncBool(mIsRect);
    const bool hasNormalDir = SyncPresence(sync, mNormalDir != 1);
    // Written whenever set, so that a rotation given to a polygon without a
    // Mover survives saving; a Mover still supplies it when read.
    const bool hasRotation = SyncPresence(sync, mRotation != 0);
    const bool hasAngularVelocity = SyncPresence(sync, mAngularVelocity != 0);
    const bool hasPivot = SyncPresence(sync, !mMover);
    const bool hasScale = SyncPresence(sync, mScale != 1 && sync.GetPurpose() == SyncPurposeLevelFile);
    sync.SyncBool(mImageTile);
    sync.SyncBool(mImageMirror);
    sync.ResetBitPacking();

    bool hasFade = false;
    bool hasGrowType = false;
    bool hasFlash = false;
    if (sync.GetVersion() >= FadeFlagsVersion) {
        hasFade = SyncPresence(sync, mFadeCounter != 0);
        hasGrowType = SyncPresence(sync, mGrowType != 0);
        hasFlash = SyncPresence(sync, mFlashCounter != 0);
        sync.SyncBool(mFlashOnShow);
        sync.ResetBitPacking();
    }

    if (hasRotation)
        sync.SyncFloat(mRotation);
    if (hasAngularVelocity)
        sync.SyncFloat(mAngularVelocity);
    if (hasScale)
        sync.SyncFloat(mScale);
    if (hasNormalDir)
        sync.SyncIntAsInt8(mNormalDir);
    if (hasPivot) {
        sync.SyncFloat(mCenterX);
        sync.SyncFloat(mCenterY);
    }

    if (reading) {
        if (mMover) {
            // A saved game keeps the rotation it had: a flipper caught mid-swing
            // lags its Mover until the next step, and that lag is its spin.
            const bool savedState = sync.GetPurpose() == SyncPurposeState || sync.GetPurpose() == SyncPurposeLookAhead;
            if (!savedState)
                mRotation = mMover->mCurRotation;
            mCenterX = mMover->mPosX;
            mCenterY = mMover->mPosY;
        }
        mDrawRotation = mRotation;
    }

    if (withPoints) {
        SyncPointVector(sync, mPoints);
        if (sync.GetPurpose() == SyncPurposeLookAhead) {
            if (!reading)
                ApplyTransform();
            sync.SyncFloat(mLeft);
            sync.SyncFloat(mRight);
            sync.SyncFloat(mTop);
            sync.SyncFloat(mBottom);
            SyncPointVector(sync, mEdgeOffsets);
            SyncLineRefVector(sync, mEdges);
            // One edge per pair of points, each with its offset, for the lazy moves.
            const std::size_t edgeCount = mPoints.size() < 2 ? 0 : mPoints.size() - 1;
            if (reading && (mEdges.size() != edgeCount || mEdgeOffsets.size() != edgeCount ||
                            std::find(mEdges.begin(), mEdges.end(), nullptr) != mEdges.end()))
                throw DataReaderException();
        } else if (reading) {
            RebuildEdges();
        }
    }

    if (hasFade)
        sync.SyncIntAsUInt8(mFadeCounter);
    if (hasGrowType)
        sync.SyncInt32(mGrowType);
    if (hasFlash)
        sync.SyncIntAsUInt16(mFlashCounter);
}

} // namespace Kova
