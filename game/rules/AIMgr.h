#pragma once
// The shot search: copies the board into a private physics world, fires one
// simulated ball per candidate angle (and launch delay), scores what each hits
// and picks a shot. Serves the computer's turn (mode 0), the zen ball (mode 1)
// and the aim assist (mode 2).

#include "framework/core/RefCount.h"
#include "game/physics/World.h"
#include "game/rules/AIBall.h"
#include "game/rules/ShotSearchChoice.h"
#include "game/rules/ShotSearchRules.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace Kova {

class AiBoard;
class CollisionMgr;
class Graphics;
class PhysObj;

class AIMgr : public AiSearchHost, private World::BallRule {
public:
    enum Mode : int { ModeComputer = 0, ModeZen = 1, ModeAssist = 2 };

    static constexpr int DefaultStepLimit = 500;
    static constexpr int TimeBombStepLimit = 1000;
    // ChainLightning: balls followed after their first peg.
    static constexpr std::size_t MaxKeptBalls = 13;
    // The shown point sweeps in [0, SweepMaxX] at y SweepY.
    static constexpr float SweepMaxX = 650;
    static constexpr float SweepY = 400;

    explicit AIMgr(AiBoard& board);
    AIMgr(const AIMgr&) = delete;
    AIMgr& operator=(const AIMgr&) = delete;
    ~AIMgr() override;

    // AiSearchHost: what the simulated balls ask of the search.
    const AiSearchValues& GetAiValues() const override;
    const ShotSearchRules& GetAiRules() const override;
    // The real board's level pegs: the search hands out no copies of its own.
    const std::list<RefPtr<PhysObj>>& GetAiPegs() const override;
    int GetAiStepCounter() const override;
    CollisionMgr& GetAiCollision() override;
    void AdoptAiChild(const RefPtr<AIBall>& child) override;

    // Forgets the search and its copy of the board.
    void Reset();
    // Mode 0 is called with (0, 0, -1); modes 1 and 2 with the current angle.
    // The search reads the rules until it ends or is reset.
    void StartShotSearch(const ShotSearchRules& rules, float angle, int mode, int leadOverride);
    // Once a sub-step: simulates, evaluates and turns toward the choice; what
    // it chose (the launcher's angles among it) waits in TakeChoice. The search
    // never turns the launcher itself.
    void Update();
    // What the search chose since the last call, for the rules to apply.
    ShotSearchChoice TakeChoice() { return std::exchange(mChoice, ShotSearchChoice{}); }
    // The shown aim point while the simulation runs; false otherwise.
    bool GetAimPoint(float& x, float& y) const;
    void DrawDebugPaths(Graphics& g);
    bool IsSearchRunning() const { return mSearching; }

    // Keeps an angle out of the top sector the gun cannot point into.
    float ClampAngle(float a) const;
    // The angle that reaches the peg, raised for gravity.
    float AimAngleAt(const PhysObj& peg) const;

    // Pieces of the search, public for tests.
    void PrepareSearch(float angle, int leadOverride);
    void StepSimulation();
    void AdvanceBucketMovers(int n);
    void Evaluate();
    void FallbackAim();
    // Mode 2 tries 2 b + 1 angles: b 3 in the first levels (at most 3) of the
    // first stage (-1 or 0), else 2.
    static int AssistHalfWidth(int profileLevel, int profileStage);

private:
    // The search's own say over its balls in a step: the ChainLightning
    // pruning, and a ball that stopped leaves the collisions.
    bool BeforeMove(Ball& ball) override;
    void BuildCandidates(float angle, const std::vector<RefPtr<PhysObj>>& copies);
    // Takes a ball out of the collision world and mBalls (ChainLightning pruning).
    void DropBall(AIBall& ball);
    // After the evaluation: the launcher's next angle and the shown point move toward the choice.
    void TurnTowardChoice();

public:
    // The search's lines go to the debug log only while this is set (from
    // KOVA_DEBUG_OUTPUT); off, they are not even formatted.
    bool mLog = std::getenv("KOVA_DEBUG_OUTPUT") != nullptr;
    AiSearchValues mValues;
    // The lead of PrepareSearch (sub-steps before the shot leaves the gun).
    int mLead = 0;

    AiBoard& mBoard;
    // The rules of the running search (null between searches).
    const ShotSearchRules* mRules = nullptr;
    ShotSearchChoice mChoice;
    // The private copy of the board: its moving objects and the balls are
    // stepped, the still objects only collide.
    // Its candidates pass through each other: their edges are never sorted among each other.
    // todo: the search is not yet twice as fast as before in either mode: with few candidates
    // (the computer's turn) the sort of the level's own edges, mostly still, takes half of it.
    World mWorld{CollisionMgr::BroadPhase::SweepAndPruneApart};
    std::vector<RefPtr<PhysObj>> mBucketObjects;
    std::vector<RefPtr<AIBall>> mBalls;
    RefPtr<AIBall> mBest;
    RefPtr<AIBall> mCentreBall;
    RefPtr<AIBall> mBestPartner;
    bool mSearching = false;
    // Set once the evaluation ran for the current search.
    bool mEvaluated = false;
    int mStepLimit = DefaultStepLimit;
    int mStepsPerTick = 10;
    int mStepsDone = 0;
    int mSweepDir = 1;
    int mFireLead = 30;
    float mChosenAngle = 0;
    int mChosenDelay = 0;
    bool mHasGuide = false;
    bool mHasFireball = false;
    bool mHasChainLightning = false;
    int mShotBonusLevel = 0;
    int mMode = ModeComputer;
    std::vector<RefPtr<AIBall>> mKeptBalls;
    // Balls the pruning dropped, held until Reset breaks their partner links.
    std::vector<RefPtr<AIBall>> mDroppedBalls;
    float mRightLimitDeg = 7;
    float mLeftLimitDeg = 173;
    float mRightLimit = 0;
    float mLeftLimit = 0;
    float mShownX = 0;
    float mShownY = 0;
    float mTargetX = 0;
    float mTargetY = 0;
    int mBucketStep = 0;
    int mBucketMoverTarget = 0;
    // The candidates of the running search (angles, and delays first..last by step).
    std::vector<float> mAngles;
    int mFirstDelay = 0;
    int mLastDelay = 0;
    int mDelayStep = 1;
    // Modes 1 and 2: the index of the unchanged angle in mAngles.
    std::size_t mCentreIndex = 0;
    // The bomb tick the evaluation chose (-1 none).
    int mBombTick = -1;
};

} // namespace Kova
