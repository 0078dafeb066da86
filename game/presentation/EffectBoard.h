#pragma once
// The board an EffectMgr plays on: some spawners shake it, play its sound
// queue's counter, fall with its ball gravity or follow level objects found by
// their level id. The board gives one to its effects; without one (no board)
// the spawners that need a board spawn nothing.

#include "framework/core/RefCount.h"
#include "framework/core/Vector.h"

#include <string_view>
#include <vector>

namespace Kova {

class SoundMgr;

// A level object an effect follows, as the effects see it.
struct EffectTarget {
    RefCount* object = nullptr;
    Vector2 centre;
    int subId = 0;
    bool isHole = false;
};

class EffectBoard {
public:
    // The screen shakes for that many sub-steps from now (0 stops it).
    virtual void SetShakeTicks(int ticks) = 0;
    virtual SoundMgr& GetSounds() = 0;
    virtual float GetBallGravity() const = 0;
    // Every level object with the id, in the board's object order.
    virtual std::vector<EffectTarget> FindObjects(std::string_view id) const = 0;

protected:
    ~EffectBoard() = default;
};

} // namespace Kova
