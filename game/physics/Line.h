#pragma once
// A straight segment collider: a level object of its own and the edge from
// which polygons, bricks and the launcher build their outlines. It keeps its
// end points with the derived direction, unit normal and line equation and
// answers the two questions a moving ball asks: does the ball overlap the
// segment already, and when within this step does the swept ball touch it.

#include "game/physics/PhysObj.h"

#include <vector>

namespace Kova {

class Line : public PhysObj {
public:
    explicit Line(SerialCounter* serials = nullptr);
    Line(float x1, float y1, float x2, float y2, SerialCounter* serials = nullptr);
    ~Line() override;

    void Sync(DataSync& sync) override;
    int GetType() const override;
    bool HitTest(float x, float y, bool loose) const override;
    bool IntersectsRect(const Rect& rect) const override;
    void BeginHandleDrag(float x, float y, EditorVertexMode vertexMode) override;
    void DragHandle(float x, float y) override;
    void Mirror(float x, float y, bool horizontal, bool reshape) override;
    // Moves the segment rigidly: the start goes to (x, y), the direction and
    // normal are kept.
    void SetPos(float x, float y) override;
    void OffsetBy(float dx, float dy) override;
    void SetVelocity(float vx, float vy) override;
    // The start point, not the middle.
    float GetCenterX() const override;
    float GetCenterY() const override;

    // Stores the points and recomputes the direction, normal, line constant,
    // steepness and bounds.
    void SetPoints(float x1, float y1, float x2, float y2);
    float DistanceTo(float x, float y) const;
    bool SegmentMeetsRect(const Rect& rect) const;

    Vector2 mDir;
    float mStartX = 0;
    float mEndX = 0;
    float mStartY = 0;
    float mEndY = 0;
    Vector2 mVelocity;
    // (-dy, dx) of the direction, normalised.
    Vector2 mNormal;
    // c in n.p + c = 0.
    float mLineConst = 0;
    // Mostly vertical: extent tests use y instead of x.
    bool mSteep = false;
    // The normal is never turned towards the ball's side.
    bool mOneSided = false;

private:
    void SortBounds();
    // Whether the coordinate lies within the segment's extent along its major axis.
    bool WithinExtent(float x, float y) const;
};

// The swept test of a ball (centre p, velocity v per step, radius r) against
// the segment within the time limit t (a fraction of the step). On a hit
// earlier than t: t is lowered, `contact` is the ball centre at the contact,
// `normal` the unit contact normal towards the ball and `surfaceVelocity` the
// normal part of the segment's velocity. An existing overlap reports t = 0.
// The end point's cap is tested only with `endCap` (polygon edges share it
// with the next edge's start). A ball moving exactly along a vertical line
// is stopped by it only while `slideStop` is set (a sweep sets it before its
// first pass), and the report clears it.
bool SweepLine(const Line& line, const Vector2& p, const Vector2& v, float r, float& t, Vector2& contact,
               Vector2& normal, Vector2& surfaceVelocity, bool endCap, bool& slideStop);

// A Line reference in a stream (no type id), and a vector of them limited to
// 100000 entries.
void SyncLineRef(DataSync& sync, RefPtr<Line>& line);
void SyncLineRefVector(DataSync& sync, std::vector<RefPtr<Line>>& lines);

} // namespace Kova
