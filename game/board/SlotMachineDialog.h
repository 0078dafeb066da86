#pragma once
// The bonus wheel of the lucky spin.

#include "framework/widgets/Widget.h"

namespace Kova {

class Ball;
class Board;
class DataSync;
class PhysObj;

class SlotMachineDialog : public Widget {
public:
    explicit SlotMachineDialog(Board& board) : mBoard(board) {}

    // todo: the wheel for the ball and the object it hit
    void Setup(Ball* /*ball*/, PhysObj* /*hit*/) {}
    // todo: the wheel's state in the state stream
    void Sync(DataSync& /*sync*/) {}

private:
    [[maybe_unused]] Board& mBoard;
};

} // namespace Kova
