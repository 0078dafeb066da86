#pragma once
// The bonus wheel of the lucky spin. The rules open it for the ball and the
// green peg it hit; when the wheel stops, its segment becomes the rules' prize.

#include "framework/core/RefCount.h"
#include "framework/widgets/Widget.h"
#include "game/physics/Ball.h"

#include <array>

namespace Kova {

class Board;
class DataSync;
class PhysObj;

class SlotMachineDialog : public Widget {
public:
    static constexpr int SegmentCount = 4;
    static constexpr int RimSegmentCount = 40;

    explicit SlotMachineDialog(Board& board) : mBoard(board) {}

    // Opens the wheel for the ball and the object it hit.
    void Setup(Ball* ball, PhysObj* hit);
    // While the wheel is shown the board holds its sub-steps and turns the wheel once
    // an update, window or not, so that a match plays the same headless. A wheel
    // shown without an open spin (nothing to pay) is put away, so the game goes on.
    // todo: the wheel itself (its look, spin and timing) with the game screens; until then
    // it stops at its first turn on a drawn segment and its other state keeps its start values
    void UpdateSpin();
    // The wheel stopped on the segment: the rules grant its prize and award it at the
    // ball and the object, and the board puts the wheel away. Nothing without an open spin.
    void StopWheel(int segment);
    // The prize of a wheel segment 0-3 (2, 1, 0, 3); -1 outside.
    static int PrizeOfSegment(int segment);
    // A spin is open: the rules wait for the wheel.
    bool IsSpinOpen() const { return static_cast<bool>(mBall) && static_cast<bool>(mHit); }
    Ball* GetBall() const { return mBall.Get(); }
    PhysObj* GetHit() const { return mHit.Get(); }

    // The wheel's state in the board's state stream, so that a game saved while
    // the wheel is up resumes its spin. A ball reference that names no ball throws.
    void Sync(DataSync& sync);

    int GetQuadrant() const { return mQuadrant; }
    float GetAngle() const { return mAngle; }
    const std::array<int, RimSegmentCount>& GetGlows() const { return mGlows; }

private:
    Board& mBoard;
    // In stream order, after the ball and the hit object.
    int mQuadrant = 0;
    int mStopCounter = 0;
    RefPtr<Ball> mBall;
    RefPtr<PhysObj> mHit;
    float mAngle = 0;
    float mSpeed = 0;
    int mSegment = 0;
    std::array<int, RimSegmentCount> mGlows{};
    int mTickCounter = 0;
    int mIcon = 0;
    int mSlowDownDelay = 0;
    int mHold = 0;
    int mSlideTargetY = 0;
    int mSlideDirection = 0;
};

} // namespace Kova
