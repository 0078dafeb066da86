#pragma once
// What the shot search and its simulated balls read of the rules that start
// it: the player to move and their powers, the pegs, the scores and the
// multiplier. Read only: the search hands its choice back instead.

#include "framework/core/Vector.h"
#include "game/rules/PegLists.h"

namespace Kova {

class ShotSearchRules {
public:
    virtual int GetCurPlayer() const = 0;
    // Each player's computer skill.
    virtual int GetSkill(int player) const = 0;
    // The power of the player's character.
    virtual int GetPlayerPower(int player) const = 0;
    // Turns of the power the player has left.
    virtual int GetPowerTurns(int type, int player) const = 0;
    virtual int GetShotBonusLevel(int player) const = 0;
    virtual int GetScore(int player) const = 0;
    virtual bool IsDuel() const = 0;
    virtual bool IsComputerTurn() const = 0;
    virtual bool IsClearMode() const = 0;
    virtual bool WasOrangeHitThisShot() const = 0;
    virtual float GetAimAngle() const = 0;
    // The radius the bucket's movers head for; 0 when they are at rest.
    virtual int GetBucketMoverTarget() const = 0;
    virtual int GetOrangePegsLeft() const = 0;
    virtual int GetScoreMultiplier(int orangesLeft) const = 0;
    virtual const PegList& GetLevelPegs() const = 0;
    virtual const PegSet& GetOrangePegs() const = 0;
    virtual const PegSet& GetOtherPegs() const = 0;
    // Where the lightning rod's tip stands over the free-ball bucket.
    virtual Vector2 GetLightningRodTip() const = 0;

protected:
    ~ShotSearchRules() = default;
};

} // namespace Kova
