#pragma once
// One update's input to a match, as demos, replays, saved games and tests feed
// it: where the pointer is, which buttons and keys are held, and what the board
// let through to the rules since the last update, in order (a press and its
// release within one update both count).

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kova {

struct MatchInput {
    static constexpr int KeyCount = 255;

    struct Action {
        enum class Kind : std::uint8_t {
            // A button pressed at (x, y); `value` is the click count, negative
            // for the right button.
            Press,
            // A button let go; `value` as for the press.
            Release,
            // The pointer moved with no button held.
            Move,
            // The pointer moved to (x, y) with a button held.
            Drag,
            // The aim turned by `value` steps (the wheel, the arrow keys).
            Turn,
        };
        Kind kind = Kind::Move;
        int x = 0;
        int y = 0;
        int value = 0;

        bool operator==(const Action&) const = default;
    };

    int mouseX = 0;
    int mouseY = 0;
    bool leftDown = false;
    bool rightDown = false;
    bool middleDown = false;
    // By virtual-key code.
    std::array<bool, KeyCount> keyDown{};
    // Read and emptied by the match at the start of its update.
    std::vector<Action> actions;

    bool IsKeyDown(int key) const
    {
        return key >= 0 && key < KeyCount && keyDown[static_cast<std::size_t>(key)];
    }
    void Add(Action::Kind kind, int x = 0, int y = 0, int value = 0) { actions.push_back({kind, x, y, value}); }
};

} // namespace Kova
