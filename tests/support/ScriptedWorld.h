#pragma once
// A physics world driven headless for tests and benchmarks: a level's
// objects and a launcher in a World, stepped by its Step without rules or
// slow motion. Shots are fired at scripted angles; after every step the
// balls that left the field go and the step's contacts are logged; the state
// can be hashed. Also the fixtures the physics tests and benchmarks share.

#include "framework/core/Md5.h"
#include "framework/core/RefCount.h"
#include "game/content/PlayField.h"
#include "game/physics/Ball.h"
#include "game/physics/CollisionMgr.h"
#include "game/physics/Gun.h"
#include "game/physics/PhysObj.h"
#include "game/physics/World.h"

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

class ScriptedWorld {
public:
    using BroadPhase = CollisionMgr::BroadPhase;

    // The field's size.
    static constexpr float FieldWidth = PlayField::Width;
    static constexpr float FieldHeight = PlayField::Height;

    // How a moving ball entering the world gets its ball id.
    enum class BallIds {
        Serial, // keeps its creation serial
        Board,  // takes the first of 0 and 1 that no ball in play holds, as the board hands them out
    };

    explicit ScriptedWorld(BroadPhase broadPhase = BroadPhase::SweepAndPrune, BallIds ballIds = BallIds::Serial);
    ScriptedWorld(const ScriptedWorld&) = delete;
    ScriptedWorld& operator=(const ScriptedWorld&) = delete;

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
    // The script's shots of this step, one World::Step, then the balls that
    // left go and the contacts are logged.
    void Step();
    void Run(int steps);

    // MD5 of the objects' state stream (purpose 0) followed by the launcher's.
    Md5Digest HashState() const;
    std::string HashHex() const;

    Gun& GetGun() { return *mWorld.GetGun(); }
    World& GetWorld() { return mWorld; }
    const std::vector<RefPtr<PhysObj>>& Objects() const { return mWorld.GetObjects(); }
    const std::vector<RefPtr<Ball>>& Balls() const { return mWorld.GetBalls(); }
    // Every step's contact list, in order.
    const std::vector<std::vector<ContactRecord>>& ContactLog() const { return mContactLog; }
    int StepCount() const { return mStepCount; }

private:
    BallIds mBallIds;
    World mWorld;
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
    RefPtr<SerialCounter> mSerials{new SerialCounter};
    std::vector<RefPtr<Ball>> mBalls;
};

// Every pair the pair rule allows, testing each object against every other.
CollisionPairSet NaivePairs(const std::vector<PhysObj*>& objects);

} // namespace Kova
