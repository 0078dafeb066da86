#pragma once
// The physics of one board, or of the shot search's private copy of one: the
// level's objects in step order, the moving balls, the launcher, the
// collision manager, gravity and the step's flags. Step runs one physics
// sub-step in its one order (every object's update; then the launcher, the
// collision manager and each moving ball's own move) and hands back what
// happened: the contacts, and the balls with whether each left the field.
// The owner acts on that (the rules score the contacts, the board removes
// the balls that left).

#include "framework/core/RefCount.h"
#include "game/physics/Ball.h"
#include "game/physics/CollisionMgr.h"
#include "game/physics/LevelFile.h"
#include "game/physics/WorldEffects.h"
#include "game/physics/WorldSounds.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace Kova {

class Gun;
class LauncherHost;

class World {
public:
    // Balls leave once wholly outside the field grown by this margin.
    static constexpr float LeaveMargin = 10;

    // The owner's say over each moving ball of a step, after the collisions
    // and before the ball's own move (the search prunes and stops its balls
    // here); false leaves the ball where it is for this step.
    class BallRule {
    public:
        virtual bool BeforeMove(Ball& ball) = 0;

    protected:
        ~BallRule() = default;
    };

    struct StepOptions {
        // Only the objects' own updates: the launcher, the collisions and the
        // balls wait for a full step.
        bool objectsOnly = false;
        // The step runs in slow motion: the launcher leaves its steadiness to
        // the interpolation.
        bool slowMotion = false;
        BallRule* ballRule = nullptr;
    };

    struct SteppedBall {
        // Valid while the ball is in the world (its owner may remove it).
        Ball* ball = nullptr;
        // Wholly outside the field grown by LeaveMargin; its owner removes it.
        bool left = false;
    };

    struct StepResult {
        // The contacts of the step in the collision manager's order; whoever
        // handles them empties the list.
        std::vector<BallContact>& contacts;
        // Every moving ball of the step, in ball order, as it ended the step.
        const std::vector<SteppedBall>& balls;
    };

    explicit World(CollisionMgr::BroadPhase broadPhase = CollisionMgr::BroadPhase::SweepAndPrune);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- Objects ---------------------------------------------------------
    // An object the step updates, registered with the collision manager; a
    // moving ball that is no hat ball also joins the balls. A launcher read
    // from a level joins as this world's.
    void AddObject(PhysObj* object);
    void InsertObject(PhysObj* object, std::size_t position);
    // An object that only collides: registered, never updated (the search's
    // copies of the objects that do not move).
    void AddFixedObject(PhysObj* object);
    // Unregisters the object and lets it go; a ball hands its loop sounds to
    // the world's sound queue to fade out. Nothing when it is not here.
    void RemoveObject(PhysObj* object);
    // Lets every object and ball go; the launcher stays.
    void Clear();
    // One of the world's objects (the launcher is none); found by address,
    // so a pointer to an object already gone is simply not found.
    bool Contains(const PhysObj* object) const;
    // The lowest ball id that no ball of the world holds.
    void AssignBallId(Ball& ball) const;
    // The objects in the step's order, and the moving balls among them.
    const PhysObjList& GetObjects() const { return mPhysObjs; }
    const std::vector<RefPtr<Ball>>& GetBalls() const { return mBalls; }
    // The object moves to stand before the one now at `index` (at the end for
    // the list's size); false when it is not one of the objects or the index is past the end.
    bool MoveObjectToIndex(PhysObj* object, std::size_t index);
    // The objects `last` picks move behind the others; each group keeps its order.
    template <class Last>
    void PutObjectsLast(Last&& last)
    {
        std::stable_partition(mPhysObjs.begin(), mPhysObjs.end(),
                              [&last](const RefPtr<PhysObj>& object) { return !last(*object); });
    }
    CollisionMgr& GetCollisionMgr() { return mCollisionMgr; }
    const CollisionMgr& GetCollisionMgr() const { return mCollisionMgr; }

    // The board's launcher (the search's copy has none).
    void SetGun(Gun* gun);
    const RefPtr<Gun>& GetGun() const { return mGun; }
    void SetLauncherHost(LauncherHost* host);
    LauncherHost* GetLauncherHost() const { return mLauncherHost; }

    // The creation serials of the objects made for this world, its level, its
    // balls and the copies and test balls made from them; the level's reset
    // restarts the count.
    SerialCounter& GetSerials() { return *mSerials; }

    // ---- Settings ----------------------------------------------------------
    // Added to every moving ball's downward speed each step.
    void SetGravity(float gravity);
    float GetGravity() const { return mGravity; }
    // The board's sound queue and effects, as the world owns its seams to
    // them: balls fade their loop sounds and polygons play their splashes
    // through them; null in a world of its own.
    void SetSounds(std::unique_ptr<WorldSounds> sounds);
    WorldSounds* GetSounds() const { return mSounds.get(); }
    void SetEffects(std::unique_ptr<WorldEffects> effects);
    WorldEffects* GetEffects() const { return mEffects.get(); }
    // Balls that leave the field are reported (the search's balls stop by
    // their own rules instead).
    void SetBallsLeaveField(bool on) { mBallsLeaveField = on; }

    // ---- Step --------------------------------------------------------------
    StepResult Step(const StepOptions& options);
    // Drawn positions between the last two physics positions.
    void Interpolate(float fraction);

    // ---- Probe ---------------------------------------------------------------
    // What one step of a probe saw.
    struct ProbeStep {
        int index = 0;
        // A contact the caller should see (a sweep hit, or a capture by a
        // moving linked hole), and its point.
        bool hit = false;
        Vector2 contact;
        // A hole has caught the ball, in this step or before.
        bool captured = false;
    };
    // A test ball, not one of the world's, flown through it for at most
    // `steps` steps, each the ball's own update and its collisions with the
    // world's objects, pegs passed through when `skipPegs`; its contacts go to
    // `listener` (none: nobody hears them). After each step `next` answers
    // whether to go on. The world's objects are left as they were.
    template <class Next>
    void Probe(Ball& test, int steps, bool skipPegs, ContactListener* listener, Next&& next)
    {
        const bool skipped = mCollisionMgr.mSkipPegs;
        mCollisionMgr.mSkipPegs = skipPegs;
        mCollisionMgr.mTestBallCaptured = false;
        mCollisionMgr.GatherNearby(test);
        for (int i = 0; i < steps; ++i) {
            test.Update();
            ProbeStep step;
            step.index = i;
            step.hit = mCollisionMgr.CollideTestBall(test, &step.contact, listener);
            step.captured = mCollisionMgr.mTestBallCaptured;
            if (!next(step))
                break;
        }
        mCollisionMgr.mSkipPegs = skipped;
    }
    // Set while a step runs in slow motion.
    bool IsSlowMotionStep() const { return mSlowMotionStep; }

    // Whether the ball is wholly outside the field grown by LeaveMargin.
    static bool IsOutsideField(const Ball& ball);

private:
    void Join(PhysObj& object);
    void Leave(PhysObj& object);

    RefPtr<SerialCounter> mSerials{new SerialCounter};
    // Objects come and go through the functions above; their order is the step's.
    PhysObjList mPhysObjs;
    std::vector<RefPtr<Ball>> mBalls;
    RefPtr<Gun> mGun;
    CollisionMgr mCollisionMgr;
    PhysObjList mFixedObjects;
    float mGravity = DefaultBallGravity;
    bool mSlowMotionStep = false;
    bool mBallsLeaveField = true;
    LauncherHost* mLauncherHost = nullptr;
    std::unique_ptr<WorldSounds> mSounds;
    std::unique_ptr<WorldEffects> mEffects;
    // The balls of the last step (kept to reuse the buffer).
    std::vector<SteppedBall> mSteppedBalls;
};

} // namespace Kova
