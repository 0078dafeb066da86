#pragma once
// The simulated ball of the computer's shot search: it moves like a Ball in
// the search's private copy of the board, touches nothing of the real game,
// and scores every contact by the computer's judgement of a shot.

#include "framework/core/RefCount.h"
#include "game/physics/Ball.h"
#include "game/physics/PhysObj.h"

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <vector>

namespace Kova {

class AIBall;
class CollisionMgr;
class DataSync;
class ShotSearchRules;
class PegInfo;

// The values of the running search that its balls read.
struct AiSearchValues {
    // The searching player's skill (10 for the zen ball and the aim assist).
    int skill = 0;
    // The search's steps so far.
    int step = 0;
    // The searching player's power (PowerNone), and whether it has turns left.
    int powerType = 0;
    bool powerHasTurns = false;
};

// What a simulated ball needs of the search that steps it (AIMgr).
class AiSearchHost {
public:
    virtual ~AiSearchHost() = default;
    virtual const AiSearchValues& GetAiValues() const = 0;
    // The rules of the real board (orange count, level pegs, duel, the
    // computer's turn, score multiplier, the lightning rod's bucket).
    virtual const ShotSearchRules& GetAiRules() const = 0;
    // The real board's sub-step counter (which side a flipper swings first).
    virtual int GetAiStepCounter() const = 0;
    // The search's private collision world.
    virtual CollisionMgr& GetAiCollision() = 0;
    // A Multiball child joins the search's balls and stepped objects; the
    // collision world is re-sorted and the child registered in it.
    virtual void AdoptAiChild(const RefPtr<AIBall>& child) = 0;
    // The pegs a simulated power (space blast, flower power, chain lightning,
    // time bomb) reaches, in the level's order. A search that hands out its
    // own copies keeps a peg hit by the ball and by a power from counting twice.
    virtual const std::list<RefPtr<PhysObj>>& GetAiPegs() const = 0;
};

enum AiBallState : std::uint8_t {
    AiBallRunning = 0,
    AiBallStopped = 1,
    AiBallRemoved = 2, // stopped and taken out of the collision world
    AiBallDropped = 3, // dropped by the chain lightning pruning
};

class AIBall : public Ball {
public:
    // A crumbled peg is gone this many steps after its third touch.
    static constexpr int CrumbleGoneSteps = 96;
    // A ball without a time bomb stops this many steps after its launch.
    static constexpr int LifeSteps = 500;
    static constexpr int BombCheckInterval = 20;
    static constexpr float BombRadiusSq = 6400.0f;
    static constexpr float SpaceBlastRadiusSq = 10000.0f;

    // A ball of the search (null: a ball on its own, which scores as skill 0 at step 0 and spawns nothing).
    explicit AIBall(AiSearchHost* search, SerialCounter* serials = nullptr);
    ~AIBall() override;

    void Update() override;
    bool CanCollideWith(const PhysObj& other) const override;
    void OnCollision(PhysObj* other) override;

    // Takes over the candidate's angle, scores, hit pegs, private objects
    // (shared references) and oranges hit; the overlap bits start clear.
    void CopyFrom(const AIBall& ball);
    // A Multiball child at the peg's centre, linked both ways as partners.
    RefPtr<AIBall> SpawnChild(PhysObj& peg);
    void SimulateSpaceBlast(PhysObj& peg);
    void SimulateFlowerPower(PhysObj& peg);
    void SimulateChainLightning(PhysObj& peg);
    // Scores a detonation here and keeps the best one (every 20 steps while a bomb is armed).
    void CheckTimeBomb();
    // Reads this ball's own copies of the search's template objects (the
    // stream the search wrote them to) into mPrivateObjects.
    void CopyPrivateObjects(DataSync& stream);
    // The template stream's form, in either direction: an int32 count, then
    // each object's record; the pass's references are resolved at the end.
    // The search writes its templates with it once, and every ball reads them
    // with CopyPrivateObjects (a reader positioned at the start).
    static void SyncTemplates(DataSync& stream, std::vector<RefPtr<PhysObj>>& objects);
    // Clears the partner links on both sides (partners hold each other;
    // the search breaks the links when it lets its balls go).
    void ClearPartner();

    bool IsStopped() const { return mState != AiBallRunning; }
    // The search the ball belongs to (null: none).
    void SetSearch(AiSearchHost* search);
    AiSearchHost* GetSearch() const { return mSearch; }

    float mAngle = 0;
    int mOrangesLeft = 0;
    int mScore = 0;
    int mPegPoints = 0;
    int mOrangesHit = 0;
    int mPurpleValue = 0;
    std::array<int, 2> mContactTicks{-1, -1};
    std::array<int, 3> mPegTicks{-1, -1, -1};
    std::array<int, 2> mOrangeTicks{-1, -1};
    int mGreenTick = -1;
    int mContactCount = 0;
    int mPegTickCount = 0;
    int mOrangeTickCount = 0;
    int mHoleTick = -1;
    int mFirstPegScore = -1;
    // Pegs this ball has hit, with the step of the hit (a crumbling peg
    // counts its touches below 0 first). Only looked up, never walked.
    std::map<const PegInfo*, int> mHitPegs;
    std::uint8_t mState = AiBallRunning;
    bool mCoverTouched = false;
    int mBombScore = -1;
    // -1 no time bomb; 0 armed, no detonation point yet; else the best step.
    int mBombTick = -1;
    int mBombOrangesLeft = 100;
    bool mFirstContactMoving = false;
    bool mNoBonus = false;
    float mLaunchVX = 0;
    float mLaunchVY = 0;
    int mLaunchDelay = 0;
    int mAge = 0;
    std::vector<RefPtr<PhysObj>> mPrivateObjects;
    std::vector<bool> mPrivateOverlaps;
    RefPtr<AIBall> mPartner;
    bool mIsChild = false;
    bool mHasPartner = false;

private:
    const AiSearchValues& Values() const;

    AiSearchHost* mSearch = nullptr;
    const AiSearchValues* mValues = nullptr;
    // Adds or removes the pairs of this ball with its private objects.
    void UpdatePrivateOverlaps();
    // Step 7 of the scoring: whether the peg counts now (and enters mHitPegs).
    bool CountPegOnce(PhysObj& peg);
    int PegValue(PhysObj& peg, bool computer, bool& luckySpin);
    // Scoring of a contact; a simulated power's pegs are the real board's
    // and their own reactions are left alone.
    void ScoreContact(PhysObj* other, bool simulated);
};

} // namespace Kova
