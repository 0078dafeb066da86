#pragma once
// The effects the simulation spawns through its owner's effects: a polygon's
// splash. The board gives its world one; a world of its own has none, and
// then the splash draws no random numbers.

namespace Kova {

class WorldEffects {
public:
    virtual ~WorldEffects() = default;
    // A few bubbles around (x, y), starting a few steps apart.
    virtual void AddSplash(int x, int y) = 0;
};

} // namespace Kova
