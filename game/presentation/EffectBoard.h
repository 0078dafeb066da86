#pragma once
// The board an EffectMgr plays on: some spawners shake it, play its sound
// queue's counter, fall with its ball gravity or follow level objects found by
// their level id; the effects' steps and looks follow its moving balls. The
// board gives one to its effects; without one (no board) the spawners that
// need a board spawn nothing and the steps that walk balls do nothing.

#include "framework/core/RefCount.h"
#include "framework/core/Vector.h"

#include <string_view>
#include <vector>

namespace Kova {

class Effect;
class Image;
class SoundMgr;

// A level object an effect follows, as the effects see it.
struct EffectTarget {
    RefCount* object = nullptr;
    Vector2 centre;
    int subId = 0;
    bool isHole = false;
};

// A moving ball, as the effects see it.
struct EffectBall {
    Vector2 position;
    Vector2 drawPosition; // where it is drawn this frame
    bool spooky = false;  // either of the spooky-ball flags
};

// A ball an effect draws in its place (one pulled into a hole).
struct EffectBallLook {
    bool fireball = false;
    bool wearsHat = false;
    bool magicHat = false;
    Vector2 hatOffset; // from the ball's centre to the hat's
};

class EffectBoard {
public:
    // The screen shakes for that many sub-steps from now (0 stops it).
    virtual void SetShakeTicks(int ticks) = 0;
    virtual SoundMgr& GetSounds() = 0;
    virtual float GetBallGravity() const = 0;
    // Every level object with the id, in the board's object order.
    virtual std::vector<EffectTarget> FindObjects(std::string_view id) const = 0;
    // The board's moving balls, in its order.
    virtual std::vector<EffectBall> GetMovingBalls() const = 0;
    // The board's ball-radius value, which caps the homing sparkles' speed.
    virtual float GetBallRadiusValue() const = 0;
    // The board skips its physics in this sub-step (slow motion).
    virtual bool IsSkippingPhysics() const = 0;
    // Both of the rules' per-shot object sets are empty.
    virtual bool AreShotObjectSetsEmpty() const = 0;
    // Where the rules' lightning rod stands as drawn; false without one.
    virtual bool GetLightningRodPosition(Vector2& tip) const = 0;
    // The linked ball's look; false when the object is no ball.
    virtual bool DescribeBall(const RefCount& object, EffectBallLook& look) const = 0;
    // The image a linked level object is drawn with; null without one.
    virtual Image* GetObjectImage(const RefCount& object) const = 0;
    // The play-field picture the board last drew, and where its top-left
    // corner sits in board coordinates; null without one.
    virtual Image* GetPlayFieldPicture(Vector2& offset) const = 0;
    // Where a board point shows on the screen: the play field's corner added,
    // and the board's zoom when it draws through the accelerated path.
    virtual Vector2 BoardToScreen(Vector2 point) const = 0;
    // The play field's corner on the screen.
    virtual Vector2 GetScreenOffset() const = 0;
    // A result ribbon reached its end: the first (0) or second (1) flag.
    virtual void SetRibbonDone(int flag) = 0;
    // The rules' level result shows a further ribbon of a stack (kind 2,
    // late); null when they show none.
    virtual Effect* ShowFurtherRibbon() = 0;

protected:
    ~EffectBoard() = default;
};

} // namespace Kova
