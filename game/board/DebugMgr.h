#pragma once
// The developer helpers of a board: ball dragging, the tools' flags and the
// debug stepping budget.

namespace Kova {

class Board;

class DebugMgr {
public:
    explicit DebugMgr(Board& board) : mBoard(board) {}
    DebugMgr(const DebugMgr&) = delete;
    DebugMgr& operator=(const DebugMgr&) = delete;
    virtual ~DebugMgr() = default;

    // todo: release a dragged ball and clear its timers
    void Clear()
    {
        mUsed = false;
        mCountAnyway = false;
    }
    // todo: one sub-step of the developer tools
    void Update() {}
    // todo: the level state of the developer tools after a level load
    void ResetLevelState() {}
    // todo: while the ball-drag mode is on, a left press picks the ball under the point (true)
    bool MouseDown(int /*x*/, int /*y*/, int /*clickCount*/) { return false; }
    // todo: while the ball-drag mode is on, ends the drag (true)
    bool MouseUp() { return false; }
    // todo: the hand cursor while the ball-drag mode is on
    void MouseEnter() {}
    // todo: the arrow cursor while the ball-drag mode is on
    void MouseLeave() {}

    // The cursor flag: shots leave the cursor alone.
    bool mCursorFlag = false;
    // Keeps the bumper holes off whatever the rules ask.
    bool mKeepBumperHolesOff = false;
    // A developer switch acted on this level (until the next Clear): its statistics go to the
    // developer store, and without mCountAnyway the profile does not record it.
    bool mUsed = false;
    bool mCountAnyway = false;

private:
    [[maybe_unused]] Board& mBoard;
};

} // namespace Kova
