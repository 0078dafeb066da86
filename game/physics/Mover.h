#pragma once
// The motion path of a level object: for a step count it computes a position
// and a rotation (an oscillation, circle, figure eight, swing, spin or slide,
// with optional pauses). A Mover may follow a parent Mover and may be shared
// by several objects.

#include "framework/core/RefCount.h"
#include "framework/core/Vector.h"
#include "game/physics/EditValObj.h"

#include <vector>

namespace Kova {

class DataSync;

class Mover : public EditValObj {
public:
    static constexpr int PathSamples = 1000;

    Mover();
    ~Mover() override;

    // Every field to its default and the parent released; the parent's last
    // position stays.
    void Reset();
    void Sync(DataSync& sync);
    bool EditProperty(const std::string& name, bool setting) override;

    // Places mPosX, mPosY and mCurRotation for the step count; the fraction
    // (0 to 1) lies between this step and the next.
    void Evaluate(int steps, float fraction);
    // The phase of the cycle, pauses included, in (-1, 1).
    float CyclePhase(int steps) const;
    // Steps from `steps` until the motion reaches the phase; 0 to the cycle length.
    int StepsToPhase(int steps, float phase) const;
    // The period, plus both pauses when the path pauses.
    int GetCycleLength() const;

    void MoveCenterBy(float dx, float dy);
    void MoveCenterTo(float x, float y);

    // Follows `parent` from its current position; false (nothing changes) when
    // that would make a Mover follow itself.
    bool SetParent(Mover* parent);
    Mover* GetParent() const { return mParent.Get(); }

    // The points the editor joins to show the path (no pauses); empty for a
    // path that is not drawn. The Mover's state is left as it was.
    std::vector<Vector2> SamplePath();

    int mType = 0;
    int mOffset = 0;
    int mRadius = 0;
    int mPeriod = 200;
    float mPhase = 0;
    float mMoveRotation = 0;
    int mRadius2 = 0;
    int mPause1 = 0;
    int mPhase1 = 0;
    int mPause2 = 0;
    int mPhase2 = 0;
    float mMaxAngle = 0;
    float mPostDelayPhase = 0;
    float mBaseRotation = 0;
    RefPtr<Mover> mParent;
    float mParentLastX = 0;
    float mParentLastY = 0;
    float mPosX = 0;
    float mPosY = 0;
    float mCenterX = 0;
    float mCenterY = 0;
    float mCurRotation = 0;

private:
    void TurnAlongPath(float angle, float u, float w);
};

// A Mover reference in a stream: 0 none, 1 a new Mover whose stream form
// follows, or the id of one met earlier in the pass (so objects can share one).
void SyncMoverRef(DataSync& sync, RefPtr<Mover>& mover);

// a % b for a >= 0; b - (-a % b) for a negative a, so a negative exact
// multiple of b gives b.
int PositiveModuloInt(int a, int b);

} // namespace Kova
