#pragma once
// The computer player's shot search, shared by the computer opponent, the aim
// assist and the zen ball.

namespace Kova {

class Board;

class AIMgr {
public:
    explicit AIMgr(Board& board) : mBoard(board) {}
    AIMgr(const AIMgr&) = delete;
    AIMgr& operator=(const AIMgr&) = delete;
    virtual ~AIMgr() = default;

    // todo: forget the search and its look-ahead copy of the board
    void Reset() {}
    // todo: one step of the running search (turns the launcher, sets the aim, cocks the cannon)
    void Update() {}
    // todo: true while a search runs
    bool IsSearchRunning() const { return false; }

private:
    [[maybe_unused]] Board& mBoard;
};

} // namespace Kova
