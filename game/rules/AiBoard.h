#pragma once
// What the shot search reads of the board it plays on: the physics world (the
// search copies its objects and reads the launcher), the character's eye
// (where the shown aim starts), the step counter and the level being played.
// The rules hand themselves to the search when they start it.

namespace Kova {

class World;

class AiBoard {
public:
    virtual World& GetWorld() = 0;
    // False without a character on the board.
    virtual bool GetEyePoint(float& x, float& y) const = 0;
    virtual int GetStepCounter() const = 0;
    virtual bool SkipsPhysics() const = 0;
    virtual int GetCurrentLevelIndex() const = 0;
    virtual int GetCurrentStage() const = 0;

protected:
    ~AiBoard() = default;
};

} // namespace Kova
