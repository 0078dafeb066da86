#include "game/physics/Line.h"
#include "game/content/SyncCounts.h"

#include "framework/core/Conversions.h"
#include "framework/core/Rect.h"
#include "framework/resources/DataSync.h"
#include "framework/resources/DataSyncContainers.h"

#include <algorithm>
#include <cmath>

namespace Kova {

namespace {

// Balls are tested against a radius this much smaller, so that a resting ball
// is not found overlapping the surface it was just placed on.
constexpr float Skin = 0.01f;
// The ball's box must come this close to the line's bounds to be tested.
constexpr float BroadMargin = 20;
// A ball leaving the line faster than this along the normal is not tested.
constexpr float LeavingSpeed = 0.2f;
constexpr float LooseHitDistance = 20;
constexpr float HitDistance = 5;

float Dot(const Vector2& a, const Vector2& b)
{
    return a.x * b.x + a.y * b.y;
}

Vector2 Scaled(const Vector2& v, float s)
{
    return {v.x * s, v.y * s};
}

Vector2 Plus(const Vector2& a, const Vector2& b)
{
    return {a.x + b.x, a.y + b.y};
}

Vector2 Minus(const Vector2& a, const Vector2& b)
{
    return {a.x - b.x, a.y - b.y};
}

Vector2 SurfaceVelocity(const Line& line, const Vector2& n)
{
    return Scaled(n, Dot(line.mVelocity, n));
}

bool Overlaps(const Line& line, const Vector2& p, float r, Vector2& contact, Vector2& normal,
              Vector2& surfaceVelocity)
{
    const float inner = r - Skin;
    float d = Dot(line.mNormal, p) + line.mLineConst;
    if (std::fabs(d) > inner)
        return false;
    if (line.mSteep) {
        if (p.y + inner < line.mTop || p.y - inner > line.mBottom)
            return false;
    } else if (p.x + inner < line.mLeft || p.x - inner > line.mRight) {
        return false;
    }

    const Vector2 start{line.mStartX, line.mStartY};
    const Vector2 end{line.mEndX, line.mEndY};
    const Vector2 dir = Minus(end, start);
    const Vector2 fromP = Minus(start, p);
    const float a = Dot(dir, dir);
    if (a == 0)
        return false;
    const float b = 2 * Dot(dir, fromP);
    const float k = Dot(fromP, fromP) - inner * inner;
    const float disc = b * b - 4 * a * k;
    if (disc < 0)
        return false;
    const float root = std::sqrt(disc);
    const float u1 = (-b - root) / (2 * a);
    const float u2 = (-b + root) / (2 * a);
    int roots = 0;
    Vector2 q;
    for (const float u : {u1, u2}) {
        if (u >= 0 && u <= 1) {
            if (roots == 0)
                q = Plus(start, Scaled(dir, u));
            ++roots;
        }
    }

    Vector2 n;
    if (roots == 1) {
        // An end point lies inside the circle: push the ball off that corner.
        const bool startNearer = Dot(Minus(start, p), Minus(start, p)) < Dot(Minus(end, p), Minus(end, p));
        const Vector2 e = startNearer ? start : end;
        const Vector2 other = startNearer ? end : start;
        Vector2 delta = Minus(e, q);
        if (delta.x == 0 && delta.y == 0)
            delta = Scaled(NormalizeVector(Minus(e, other)), Skin);
        contact = Plus(p, delta);
        n = NormalizeVector(Minus(contact, e));
        contact = Plus(contact, Scaled(n, Skin));
    } else if (roots == 2) {
        n = line.mNormal;
        if (!line.mOneSided && d < 0) {
            n = Scaled(n, -1);
            d = -d;
        }
        contact = Plus(p, Scaled(n, r - d));
    } else {
        return false;
    }
    normal = n;
    surfaceVelocity = SurfaceVelocity(line, n);
    return true;
}

bool InteriorSweep(const Line& line, const Vector2& p, const Vector2& v, float r, float& t, Vector2& contact,
                   Vector2& normal, Vector2& surfaceVelocity, bool& slideStop)
{
    Vector2 n = line.mNormal;
    float c = line.mLineConst;
    const Vector2 start{line.mStartX, line.mStartY};
    if (!line.mOneSided && Dot(n, Minus(p, start)) < 0) {
        n = Scaled(n, -1);
        c = -c;
    }
    const float vn = Dot(v, n);
    if (vn > LeavingSpeed)
        return false;
    const auto withinExtent = [&line](const Vector2& point) {
        if (line.mSteep)
            return point.y >= line.mTop && point.y <= line.mBottom;
        return point.x >= line.mLeft && point.x <= line.mRight;
    };
    if (vn == 0) {
        // Sliding exactly along a wall: only the sweep's first pass may stop it.
        if (!slideStop || n.y != 0)
            return false;
        if (!withinExtent(Minus(p, Scaled(n, r))) || std::fabs(Dot(n, p) + c) > r)
            return false;
        slideStop = false;
        t = 0;
        contact = p;
        normal = n;
        surfaceVelocity = {};
        return true;
    }
    const float tau = ((r - Skin) - (Dot(n, p) + c)) / vn;
    if (tau < 0 || !(tau < t))
        return false;
    const Vector2 cc = Plus(p, Scaled(v, tau));
    if (!withinExtent(Minus(cc, Scaled(n, r))))
        return false;
    t = tau;
    contact = cc;
    normal = n;
    surfaceVelocity = SurfaceVelocity(line, n);
    return true;
}

bool CapSweep(const Line& line, const Vector2& e, const Vector2& p, const Vector2& v, float r, float& t,
              Vector2& contact, Vector2& normal, Vector2& surfaceVelocity)
{
    const float inner = r - Skin;
    const Vector2 d = Minus(p, e);
    const float a = Dot(v, v);
    if (a == 0)
        return false;
    const float b = 2 * Dot(d, v);
    const float k = Dot(d, d) - inner * inner;
    const float disc = b * b - 4 * a * k;
    if (disc < 0)
        return false;
    const float tau = (-b - std::sqrt(disc)) / (2 * a);
    if (tau < 0 || !(tau < t))
        return false;
    // Backed off along the path so the ball does not start the next pass touching.
    const float backed = tau - Skin / std::sqrt(a);
    contact = Plus(p, Scaled(v, backed));
    t = backed < 0 ? 0 : backed;
    normal = NormalizeVector(Minus(contact, e));
    surfaceVelocity = SurfaceVelocity(line, normal);
    return true;
}

} // namespace

Line::Line(SerialCounter* serials) : PhysObj(serials)
{
    mShapeKind = ShapeKindLine;
}

Line::Line(float x1, float y1, float x2, float y2, SerialCounter* serials) : Line(serials)
{
    SetPoints(x1, y1, x2, y2);
}

Line::~Line() = default;

int Line::GetType() const
{
    return PhysObjTypeLine;
}

void Line::SortBounds()
{
    mLeft = std::min(mStartX, mEndX);
    mRight = std::max(mStartX, mEndX);
    mTop = std::min(mStartY, mEndY);
    mBottom = std::max(mStartY, mEndY);
}

void Line::SetPoints(float x1, float y1, float x2, float y2)
{
    mStartX = x1;
    mStartY = y1;
    mEndX = x2;
    mEndY = y2;
    mDir = {x2 - x1, y2 - y1};
    SortBounds();
    mSteep = std::fabs(y1 - y2) > std::fabs(x1 - x2);
    mNormal = NormalizeVector({y1 - y2, x2 - x1});
    mLineConst = -(mNormal.x * x1 + mNormal.y * y1);
}

void Line::SetPos(float x, float y)
{
    mStartX = x;
    mStartY = y;
    mEndX = x + mDir.x;
    mEndY = y + mDir.y;
    mLineConst = -(mNormal.x * x + mNormal.y * y);
    SortBounds();
}

void Line::OffsetBy(float dx, float dy)
{
    SetPos(mStartX + dx, mStartY + dy);
}

void Line::SetVelocity(float vx, float vy)
{
    mVelocity = {vx, vy};
}

float Line::GetCenterX() const
{
    return mStartX;
}

float Line::GetCenterY() const
{
    return mStartY;
}

bool Line::WithinExtent(float x, float y) const
{
    if (mSteep)
        return y >= mTop && y <= mBottom;
    return x >= mLeft && x <= mRight;
}

float Line::DistanceTo(float x, float y) const
{
    if (WithinExtent(x, y))
        return std::fabs(mNormal.x * x + mNormal.y * y + mLineConst);
    const float toStart = std::sqrt((x - mStartX) * (x - mStartX) + (y - mStartY) * (y - mStartY));
    const float toEnd = std::sqrt((x - mEndX) * (x - mEndX) + (y - mEndY) * (y - mEndY));
    return std::min(toStart, toEnd);
}

bool Line::SegmentMeetsRect(const Rect& rect) const
{
    const float left = static_cast<float>(rect.x);
    const float top = static_cast<float>(rect.y);
    const float right = static_cast<float>(static_cast<long long>(rect.x) + rect.width);
    const float bottom = static_cast<float>(static_cast<long long>(rect.y) + rect.height);
    const auto outcode = [&](float x, float y) {
        int code = 0;
        if (x < left)
            code |= 1;
        if (y < top)
            code |= 2;
        if (x > right)
            code |= 4;
        if (y > bottom)
            code |= 8;
        return code;
    };
    const int startCode = outcode(mStartX, mStartY);
    const int endCode = outcode(mEndX, mEndY);
    if (startCode == 0 || endCode == 0)
        return true;
    if ((startCode & endCode) != 0)
        return false;

    const Vector2 corners[4] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    const Vector2 ends[2] = {{mStartX, mStartY}, {mEndX, mEndY}};
    const Vector2 axes[3] = {{1, 0}, {0, 1}, mNormal};
    for (const Vector2& axis : axes) {
        float rectMin = 1e10f;
        float rectMax = -1e10f;
        for (const Vector2& corner : corners) {
            const float s = Dot(axis, corner);
            rectMin = std::min(rectMin, s);
            rectMax = std::max(rectMax, s);
        }
        float segMin = 1e10f;
        float segMax = -1e10f;
        for (const Vector2& point : ends) {
            const float s = Dot(axis, point);
            segMin = std::min(segMin, s);
            segMax = std::max(segMax, s);
        }
        if (segMax < rectMin || rectMax < segMin)
            return false;
    }
    return true;
}

bool Line::HitTest(float x, float y, bool loose) const
{
    return DistanceTo(x, y) < (loose ? LooseHitDistance : HitDistance);
}

bool Line::IntersectsRect(const Rect& rect) const
{
    return SegmentMeetsRect(rect);
}

void Line::BeginHandleDrag(float x, float y, EditorVertexMode)
{
    const float toStart = (x - mStartX) * (x - mStartX) + (y - mStartY) * (y - mStartY);
    const float toEnd = (x - mEndX) * (x - mEndX) + (y - mEndY) * (y - mEndY);
    mDragHandle = toStart < toEnd ? 1 : 2;
}

void Line::DragHandle(float x, float y)
{
    if (mDragHandle == 1)
        SetPoints(x, y, mEndX, mEndY);
    else if (mDragHandle == 2)
        SetPoints(mStartX, mStartY, x, y);
}

void Line::Mirror(float x, float y, bool horizontal, bool reshape)
{
    PhysObj::Mirror(x, y, horizontal, reshape);
    if (!reshape)
        return;
    if (horizontal)
        SetPoints(mEndX, mStartY, mStartX, mEndY);
    else
        SetPoints(mStartX, mEndY, mEndX, mStartY);
}

void Line::Sync(DataSync& sync)
{
    PhysObj::Sync(sync);
    const bool reading = sync.IsReading();
    if (reading)
        mVelocity = {};

    const bool hasVelX = SyncPresence(sync, mVelocity.x != 0);
    const bool hasVelY = SyncPresence(sync, mVelocity.y != 0);
    sync.SyncBool(mOneSided);
    sync.ResetBitPacking();

    sync.SyncFloat(mStartX);
    sync.SyncFloat(mStartY);
    sync.SyncFloat(mEndX);
    sync.SyncFloat(mEndY);
    if (hasVelX)
        sync.SyncFloat(mVelocity.x);
    if (hasVelY)
        sync.SyncFloat(mVelocity.y);

    if (sync.GetPurpose() == SyncPurposeLookAhead) {
        // The copy keeps the exact direction and normal of the original.
        sync.SyncFloat(mDir.x);
        sync.SyncFloat(mDir.y);
        sync.SyncFloat(mNormal.x);
        sync.SyncFloat(mNormal.y);
        sync.SyncBool(mSteep);
        sync.ResetBitPacking();
        if (reading)
            SetPos(mStartX, mStartY);
    } else if (reading) {
        SetPoints(mStartX, mStartY, mEndX, mEndY);
    }
}

bool SweepLine(const Line& line, const Vector2& p, const Vector2& v, float r, float& t, Vector2& contact,
               Vector2& normal, Vector2& surfaceVelocity, bool endCap, bool& slideStop)
{
    if (p.x + r < line.mLeft - BroadMargin || p.x - r > line.mRight + BroadMargin ||
        p.y + r < line.mTop - BroadMargin || p.y - r > line.mBottom + BroadMargin)
        return false;
    if (Overlaps(line, p, r, contact, normal, surfaceVelocity)) {
        t = 0;
        return true;
    }
    bool hit = InteriorSweep(line, p, v, r, t, contact, normal, surfaceVelocity, slideStop);
    hit |= CapSweep(line, {line.mStartX, line.mStartY}, p, v, r, t, contact, normal, surfaceVelocity);
    if (endCap)
        hit |= CapSweep(line, {line.mEndX, line.mEndY}, p, v, r, t, contact, normal, surfaceVelocity);
    return hit;
}

void SyncLineRef(DataSync& sync, RefPtr<Line>& line)
{
    SyncClassRef<Line>(
        line, sync, [&sync] { return new Line(sync.GetSerials()); }, [](Line& l, DataSync& s) { l.Sync(s); });
}

void SyncLineRefVector(DataSync& sync, std::vector<RefPtr<Line>>& lines)
{
    SyncSequence(
        sync, lines, [](RefPtr<Line>& line, DataSync& s) { SyncLineRef(s, line); }, DataSyncCountLimit);
}

} // namespace Kova
