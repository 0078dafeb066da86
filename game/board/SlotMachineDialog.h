#pragma once
// The "Lucky Spin!" wheel. The rules open it for the ball and the green peg it
// hit: after a short hold an arrow turns over four prize quadrants, slows down
// after a random delay and stops; the quadrant's prize goes to the rules, the
// winning quadrant blinks, the wheel slides down and the prize is applied at
// the ball. Its state is part of the board's saved state.

#include "framework/core/RefCount.h"
#include "game/board/BoardPartViews.h"
#include "game/controls/GlimoraDialog.h"
#include "game/physics/Ball.h"

#include <array>

namespace Kova {

class DataSync;
class PhysObj;

class SlotMachineDialog : public GlimoraDialog {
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
    static constexpr int ShownY = 140;

    explicit SlotMachineDialog(SlotMachineBoard& board);
    ~SlotMachineDialog() override;

    // Sets the wheel up for the ball and the object it hit.
    void Start(Ball* ball, PhysObj* hit);
    // One update of the shown wheel. The board runs it in its own update, window
    // or not, so that a match plays the same headless; nothing while it is paused.
    void UpdateSpin();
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

    // The wheel's state in the board's state stream. A ball reference that names
    // no ball, a non-finite angle or speed, or a quadrant or segment out of range throws.
    void Sync(DataSync& sync);

    // The board turns the wheel itself (UpdateSpin), not the widget manager.
    void Update() override;
    void Draw(Graphics& g) override;
    void MouseDown(int x, int y, int clickCount) override;
    int GetPreferredHeight(int width) override;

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

    SlotMachineBoard& mBoard;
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
