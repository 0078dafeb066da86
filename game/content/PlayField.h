#pragma once
// The play field: the part of the 800 x 600 window the level lives in, and
// the pull on its balls. Level objects use field coordinates: window
// coordinates less the field's corner, y pointing down.

namespace Kova {

struct PlayField {
    static constexpr int X = 75;
    static constexpr int Y = 40;
    static constexpr int Width = 650;
    static constexpr int Height = 560;
};

// Added to a moving ball's downward speed every step; the rules set a level's
// gravity back to it at every level start and may scale it.
inline constexpr float DefaultBallGravity = 0.05f;

} // namespace Kova
