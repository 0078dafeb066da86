#pragma once
// A headless physics world for tests and benchmarks: a level's objects, a
// launcher and a collision manager, stepped in the board's physics order
// (objects, launcher, collisions, ball moves, balls leaving the field)
// without rules or slow motion. Shots are fired at scripted angles; every
// step's contacts are kept and the state can be hashed.

#include "framework/core/Md5.h"
#include "framework/core/RefCount.h"
#include "game/physics/Ball.h"
#include "game/physics/CollisionMgr.h"
#include "game/physics/Gun.h"
#include "game/physics/PhysObj.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kova {

// One contact, by the serials of its ball and object.
struct ContactRecord {
    int step = 0;
    int ballSerial = 0;
    int objectSerial = 0;
    int objectKind = 0;
    bool operator==(const ContactRecord&) const = default;
};

// A shot: before sub-step `step` a new ball is loaded, the launcher turned
// at once to `angle` and the ball fired.
struct ScriptedShot {
    int step = 0;
    float angle = 0;
};

class PhysicsWorld {
public:
    enum class BroadPhase {
        SweepAndPrune, // the collision manager's own pairs
        Naive,         // every ball against every object's box, the same narrow phase
    };

    // The field's size; balls wholly outside it grown by this margin leave.
    static constexpr float FieldWidth = 650;
    static constexpr float FieldHeight = 560;
    static constexpr float LeaveMargin = 10;

    // How a moving ball entering the world gets its ball id.
    enum class BallIds {
        Serial, // keeps its creation serial
        Board,  // takes the first of 0 and 1 that no ball in play holds, as the board hands them out
    };

    explicit PhysicsWorld(BroadPhase broadPhase = BroadPhase::SweepAndPrune, BallIds ballIds = BallIds::Serial);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Starts the object serials again (as a level reset does), reads the
    // level file's objects and inserts them in file order.
    void LoadLevel(const std::vector<std::uint8_t>& levelFile);
    // The same for objects built in code.
    void LoadObjects(const std::vector<RefPtr<PhysObj>>& objects);
    void AddObject(PhysObj* object);
    void RemoveObject(PhysObj* object);

    void SetScript(std::vector<ScriptedShot> shots) { mScript = std::move(shots); }
    // Loads a new ball, turns the launcher at once and fires it into the world.
    Ball* Fire(float angle);
    // One physics sub-step (the script's shots of this step first).
    void Step();
    void Run(int steps);

    // MD5 of the objects' state stream (purpose 0) followed by the launcher's.
    Md5Digest HashState() const;
    std::string HashHex() const;

    Gun& GetGun() { return *mGun; }
    CollisionMgr& GetCollisionMgr() { return mCollisionMgr; }
    const std::vector<RefPtr<PhysObj>>& Objects() const { return mObjects; }
    const std::vector<RefPtr<Ball>>& Balls() const { return mBalls; }
    // Every step's contact list, in order.
    const std::vector<std::vector<ContactRecord>>& ContactLog() const { return mContactLog; }
    int StepCount() const { return mStepCount; }

private:
    void CollideNaive();
    bool IsOutsideField(const Ball& ball) const;

    BroadPhase mBroadPhase;
    BallIds mBallIds;
    CollisionMgr mCollisionMgr;
    RefPtr<Gun> mGun;
    std::vector<RefPtr<PhysObj>> mObjects;
    std::vector<RefPtr<Ball>> mBalls;
    std::vector<ScriptedShot> mScript;
    std::vector<std::vector<ContactRecord>> mContactLog;
    int mStepCount = 0;
};

// MD5 (hex) of the objects' state stream (purpose 0) followed by the launcher's.
std::string HashPhysicsState(const std::vector<RefPtr<PhysObj>>& objects, Gun& gun);

// MD5 (hex) of a contact log: step, ball, object and kind of every contact.
std::string HashContacts(const std::vector<std::vector<ContactRecord>>& log);

// The fixture level: 100 round pegs in ten staggered rows (every fourth one
// orange), two side walls, a sliding platform and a sliding bucket, built
// through the objects' own streams into level file bytes.
std::vector<std::uint8_t> MakePegFixtureLevel();

// Objects that drift slowly across the field, registered in their own
// collision manager: every fourth a moving ball that takes part in no narrow
// phase (not collidable), the others round pegs. Step moves every object
// and bounces it off the field's edges; nothing else changes.
class DriftScene {
public:
    DriftScene(int count, std::uint32_t seed);
    void Step();
    std::vector<PhysObj*> Objects() const;

    CollisionMgr mMgr;

private:
    std::vector<RefPtr<Ball>> mBalls;
};

// Every pair the pair rule allows, testing each object against every other.
CollisionPairSet NaivePairs(const std::vector<PhysObj*>& objects);

} // namespace Kova
