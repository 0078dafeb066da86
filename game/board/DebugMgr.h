#pragma once
// The developer helpers of a board: dragging a ball in play with the mouse,
// the fever objects forced on, the level's pegs thinned out, a lasting
// flipper power for the current player, and a timed step sequence. A level on which a
// switch acted is flagged: its statistics go to the developer store, and
// without mCountAnyway the profile does not record it.

#include "framework/core/RefCount.h"

namespace Kova {

class Ball;
class Board;

class DebugMgr {
public:
    // A ball within this reach of the press is picked (at least, or its radius and two).
    static constexpr int MinReach = 20;
    // A drag gives the ball at most this speed.
    static constexpr float MaxDragSpeed = 10.0f;

    explicit DebugMgr(Board& board);
    DebugMgr(const DebugMgr&) = delete;
    DebugMgr& operator=(const DebugMgr&) = delete;
    virtual ~DebugMgr();

    // Releases a held ball and clears the timers and the level's flags.
    void Clear();
    // One physics sub-step: the countdown, then the drag.
    void Update();
    // After every level load: the switches act on the new level.
    void ApplyToggles();
    // While ball drag is on, a left press picks the ball near it and is consumed even when none is near.
    bool MouseDown(int x, int y, int clickCount);
    bool MouseUp();
    // The hand cursor over the board while ball drag is on; the arrow when the mouse leaves.
    void MouseEnter();
    void MouseLeave();
    // Shows or hides the fever objects as the switch says, the bumper holes kept off while it is on.
    void ApplyFeverToggle();
    // Hides target pegs from the front of the rules' lists until the kept counts are left.
    void ApplyPegLimits();
    // Switches the current player's lasting flipper power; the switch follows it.
    void ApplyFlipperToggle();

    Ball* GetHeldBall() const { return mHeldBall.Get(); }
    // The ball nearest the board point within its reach that is not held; null when none is.
    Ball* FindBallNear(float x, float y) const;

    // The switches a developer sets (see the README's developer keys).
    bool mBallDrag = false;
    bool mFeverObjects = false;
    bool mFlippers = false;
    // -1 off; else the non-orange target pegs, and the orange pegs, left standing.
    int mOtherPegsKept = -1;
    int mOrangePegsKept = -1;
    // Sub-steps of the timed step sequence: at 6 the free balls go, at 4 and 2 the tick counter jumps to 100.
    int mCountdown = 0;

    // The cursor flag: shots leave the cursor alone.
    bool mCursorFlag = false;
    // Keeps the bumper holes off whatever the rules ask (the fever objects' switch).
    bool mKeepBumperHolesOff = false;
    bool mUsed = false;
    bool mCountAnyway = false;

    // ApplyPegLimits' calls, on every board: with one non-orange peg kept, an odd count keeps a green one.
    static int sPegLimitCalls;

private:
    void Hold(Ball* ball);
    void UpdateDrag();

    Board& mBoard;
    RefPtr<Ball> mHeldBall;
    float mGrabX = 0;
    float mGrabY = 0;
};

} // namespace Kova
