#pragma once
// One update's input to a match, as the demo and replay records carry it:
// where the pointer is, which buttons and keys are held, and the wheel.

#include <array>
#include <cstddef>

namespace Kova {

struct MatchInput {
    static constexpr int KeyCount = 255;

    int mouseX = 0;
    int mouseY = 0;
    bool leftDown = false;
    bool rightDown = false;
    bool middleDown = false;
    // Wheel steps handed in since the last update; the update ends them.
    int wheel = 0;
    // By virtual-key code.
    std::array<bool, KeyCount> keyDown{};

    bool IsKeyDown(int key) const
    {
        return key >= 0 && key < KeyCount && keyDown[static_cast<std::size_t>(key)];
    }
};

} // namespace Kova
