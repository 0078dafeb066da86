#pragma once
// The "Lucky Spin!" wheel's game state. The rules open it for the ball and
// the green peg it hit: after a short hold an arrow turns over four prize
// quadrants, slows down after a random delay and stops; the quadrant's prize
// goes to the rules, the winning quadrant blinks, the wheel slides away and
// the prize is applied at the ball. It draws the game's random numbers,
// turns in the match's step and travels in its state stream; the board's
// dialog draws it.

#include "framework/core/RefCount.h"
#include "game/physics/Ball.h"

#include <array>

namespace Kova {

class DataSync;
struct Match;
class MatchPresentation;
class PhysObj;

class MatchWheel {
public:
    static constexpr int QuadrantCount = 4;
    static constexpr int RimSegmentCount = 40;
    // A lit rim segment's glow; it fades by one an update.
    static constexpr int GlowLit = 30;
    static constexpr int HoldSteps = 40;
    static constexpr float StartSpeed = 0.15f;
    // The stop counter at which the wheel slides away, and past which it is put away.
    static constexpr int SlideAwayAt = 120;
    static constexpr int PutAwayAfter = 140;
    // The stop counter's periods in which the winning quadrant shows lit and dark.
    static constexpr int BlinkPeriod = 20;

    // The match and its presentation outlive its wheel.
    MatchWheel(Match& match, MatchPresentation& presentation);
    MatchWheel(const MatchWheel&) = delete;
    MatchWheel& operator=(const MatchWheel&) = delete;

    // Sets the wheel up for the ball and the object it hit.
    void Start(Ball* ball, PhysObj* hit);
    // One update of the shown wheel, after the match's sub-steps; four with
    // the fast forward held; nothing while the match is paused.
    void UpdateSpin(bool fastForward);
    // Spin steps at once until the wheel stops, with the prize.
    void FinishSpin();

    // The quadrant under the arrow at the angle (0 triple score, 1 magic hat, 2 random power, 3 extra).
    static int QuadrantOf(float angle);
    // The rim segment under the arrow, 9 degrees each, 0 at the top going counter-clockwise.
    static int SegmentOf(float angle);
    // The rules' prize of a quadrant (2, 1, 0, 3); -1 outside.
    static int PrizeOfQuadrant(int quadrant);
    // The random-power icon cel of a power type.
    static int IconOfPower(int powerType);
    // The segments between two quadrants, where the wheel never slows.
    static bool IsDivider(int segment) { return segment % 10 == 5; }

    // The wheel's state in the match's state stream (its dialog's place follows).
    // A ball reference that names no ball, a non-finite angle or speed, or a
    // quadrant or segment out of range throws.
    void Sync(DataSync& sync);

    bool IsSpinOpen() const { return static_cast<bool>(mBall) && static_cast<bool>(mHit); }
    bool IsSpinning() const { return mStopCounter == 0; }
    Ball* GetBall() const { return mBall.Get(); }
    PhysObj* GetHit() const { return mHit.Get(); }
    int GetQuadrant() const { return mQuadrant; }
    int GetSegment() const { return mSegment; }
    int GetStopCounter() const { return mStopCounter; }
    float GetAngle() const { return mAngle; }
    float GetSpeed() const { return mSpeed; }
    int GetTickCounter() const { return mTickCounter; }
    int GetIcon() const { return mIcon; }
    int GetSlowDownDelay() const { return mSlowDownDelay; }
    int GetHold() const { return mHold; }
    const std::array<int, RimSegmentCount>& GetGlows() const { return mGlows; }
    // Whether the winning (or, while turning, the pointed) quadrant shows lit.
    bool IsQuadrantLit() const;

private:
    void SpinStep();
    void UpdateSegments();
    void StopSpin();

    Match& mMatch;
    MatchPresentation& mPresentation;
    // In stream order.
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
};

} // namespace Kova
