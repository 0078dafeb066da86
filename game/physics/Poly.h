#pragma once
// The polygon obstacle of a level: walls, ramps, platforms, rectangles that
// slide or rotate, flippers and pieces that toggle. Its outline is a list of
// points around a pivot; each consecutive pair is backed by a Line, and a ball
// collides through those lines plus an inside test that pushes a ball out of
// a closed polygon. Moves and rotations reach the edges lazily: the bounds
// are always current, the edges only once something needs them.

#include "framework/core/Rect.h"
#include "game/physics/Line.h"
#include "game/physics/PhysObj.h"

#include <vector>

namespace Kova {

class Poly : public PhysObj {
public:
    static constexpr int FadeSteps = 20;
    static constexpr int FlashSteps = 100;
    // Bits of mGrowType above the reveal style in its low byte.
    static constexpr int GrowHiding = 0x100;
    static constexpr int GrowFlash = 0x1000;

    explicit Poly(SerialCounter* serials = nullptr);
    ~Poly() override;
    // A rectangle with its top-left corner at (x, y).
    static RefPtr<Poly> PolyFromRect(float x, float y, float width, float height, SerialCounter* serials = nullptr);

    bool EditProperty(const std::string& name, bool setting) override;
    void Sync(DataSync& sync) override;
    int GetType() const override;
    bool HitTest(float x, float y, bool loose) const override;
    bool IntersectsRect(const Rect& rect) const override;
    void BeginHandleDrag(float x, float y, EditorVertexMode vertexMode) override;
    void DragHandle(float x, float y) override;
    void Mirror(float x, float y, bool horizontal, bool reshape) override;
    // Moves the pivot and the bounds; the edges follow lazily.
    void SetPos(float x, float y) override;
    void OffsetBy(float dx, float dy) override;
    void SetVelocity(float vx, float vy) override;
    void Update() override;
    void Interpolate(float fraction) override;
    void OnCollision(PhysObj* other) override;
    void GetCenter(Vector2& center) const override;
    float GetCenterX() const override;
    float GetCenterY() const override;
    // Shows or hides with the reveal animation; hiding stays drawn for its
    // steps but is not collidable at once.
    void SetActive(bool on) override;

    // An axis-aligned rectangle of five points spanning width - 1 by
    // height - 1 units from its top-left corner (x, y).
    void SetRect(float x, float y, float width, float height);
    // Appends a point; the caller rebuilds.
    void AddPoint(float x, float y);
    void RebuildEdges();
    void ApplyRotation(float angle);
    // Brings the edges up to the current rotation or pivot.
    void ApplyTransform();
    void SetRotation(float angle);
    void SetScale(float scale);
    // Moves the pivot leaving the outline and image where they are.
    void MovePivotTo(float x, float y);
    void ComputeCenter();
    void ClosePolygon();
    // Closed outlines run counter-clockwise on screen with outward normals.
    void NormalizeWinding();
    void SetNormalDir(int dir);
    void ReversePoints();
    void UpdateConvexity();
    void BoundsFromEdges();
    void UpdateBoundsForRotation(float angle);
    void ApplyMove(float x, float y);

    bool GetAxisRect(Rect& rect);
    bool GetAxisRectF(DoubleRect& rect);
    bool ContainsPoint(float x, float y);

    // Plays the sound (when >= 0) and throws a few bubbles at the polygon's
    // leading side, through its world's sound queue and effects (none outside
    // the board's); silent for the computer player's look-ahead copies.
    void ToggleSplash(int sound);

    // Brick and launcher stream the polygon with or without its points.
    void SyncPolygon(DataSync& sync, bool withPoints);

    // Relative to the pivot, unrotated; closed when the last equals the first.
    std::vector<Vector2> mPoints;
    // Edge i's start minus the pivot, after rotation.
    std::vector<Vector2> mEdgeOffsets;
    // Edge i joins point i and point i + 1, in board coordinates.
    std::vector<RefPtr<Line>> mEdges;
    float mCenterX = 0;
    float mCenterY = 0;
    float mRotation = 0;
    float mAngularVelocity = 0;
    float mScale = 1;
    float mDrawRotation = 0;
    bool mIsRect = false;
    bool mConvex = true;
    bool mClosedLoop = true;
    bool mImageTile = false;
    bool mImageMirror = false;
    // 1 edges face outward and the inside test runs; -1 reversed; 0 two-sided.
    int mNormalDir = 1;
    int mFadeCounter = 0;
    int mGrowType = 0;
    int mFlashCounter = 0;
    bool mFlashOnShow = true;
    bool mRotationDirty = false;
    bool mMoveDirty = false;

protected:
    // Made by SetRect and still five points.
    bool IsFivePointRect() const;

private:
    void ResetPolyFields();
    void SetMirrored(bool mirrored);
    bool EditRectSize(bool width, bool setting);
    bool VertexModeEdit(int pointIndex, EditorVertexMode vertexMode);
};

// The swept test of a ball against the polygon's edges plus the inside test
// of a closed outline. Outputs and `slideStop` as for SweepLine;
// `extraVelocity` gains the surface speed of a rotating polygon at the contact.
bool PolyCollideBall(const Vector2& position, Poly& poly, const Vector2& velocity, float radius, float& time,
                     Vector2& contact, Vector2& normal, Vector2& edgeVelocity, Vector2& extraVelocity,
                     bool& slideStop);

} // namespace Kova
