#pragma once
// The in-game interface: panels, score roll-up, ball counter, fever meter.

namespace Kova {

class Board;

class InterfaceMgr {
public:
    explicit InterfaceMgr(Board& board) : mBoard(board) {}
    InterfaceMgr(const InterfaceMgr&) = delete;
    InterfaceMgr& operator=(const InterfaceMgr&) = delete;
    virtual ~InterfaceMgr() = default;

    // todo: the interface's empty-board state
    void Reset() {}
    // todo: the level's names and counters on the panels
    void RefreshLevelInfo() {}
    // todo: pick the panel skin for the level's background
    void UpdatePanelSkin() {}
    // todo: one sub-step of the score roll-up and the panel animations
    void Update() {}
    // The highlight of the challenge panels 0 and 1 (hovered or fading).
    // todo: the panels' own highlight values
    float GetPanelHighlight(int /*panel*/) const { return 0; }

private:
    [[maybe_unused]] Board& mBoard;
};

} // namespace Kova
