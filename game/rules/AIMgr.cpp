#include "game/rules/AIMgr.h"

#include "framework/core/Debug.h"
#include "framework/core/MathUtils.h"
#include "framework/core/MersenneTwister.h"
#include "framework/resources/DataSync.h"
#include "game/rules/AiBoard.h"
#include "game/rules/BucketMovers.h"
#include "game/physics/CollisionMgr.h"
#include "game/content/Edition.h"
#include "game/content/GameHelpers.h"
#include "game/physics/Gun.h"
#include "game/physics/LevelFile.h"
#include "game/physics/Mover.h"
#include "game/physics/PegInfo.h"
#include "game/rules/CharacterMgr.h"
#include "game/content/PowerType.h"

#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <cstdlib>
#include <cmath>

namespace Kova {


namespace {

// The search's lines go to the debug log only while it is on; formatting is
// skipped otherwise.
#define AI_LOG(...)                                                                                                \
    do {                                                                                                           \
        if (mLog)                                                                                                  \
            DebugPrint(__VA_ARGS__);                                                                               \
    } while (false)

constexpr float DegToRad = 3.1415927f / 180.0f;
constexpr float HalfPi = Pi / 2;

bool IsGreenPeg(const PhysObj& peg)
{
    return peg.mPegInfo && peg.mPegInfo->mPegType == PegTypeGreen;
}

// A pass of the search's private copies: written as a look-ahead, read without pictures.
void MarkLookAhead(DataSync& sync)
{
    sync.SetVersion(StreamVersion);
    sync.SetPurpose(SyncPurposeLookAhead);
    sync.SetLoadImages(false);
}

// Writes the objects to a version-82 stream and reads fresh copies back, numbered from `serials`.
PhysObjList CopyThroughStream(const PhysObjList& objects, SerialCounter& serials)
{
    std::vector<std::uint8_t> bytes;
    {
        DataSync sync;
        DataWriter& writer = sync.OpenWriteMemory(4096);
        MarkLookAhead(sync);
        PhysObjList written = objects;
        SyncPhysObjList(sync, written);
        writer.FlushBits();
        bytes.assign(writer.GetData(), writer.GetData() + writer.GetDataLength());
    }
    DataSync sync;
    sync.OpenReadMemory(bytes.data(), bytes.size(), false);
    MarkLookAhead(sync);
    sync.SetSerials(&serials);
    PhysObjList copies;
    SyncPhysObjList(sync, copies);
    return copies;
}

} // namespace

AIMgr::AIMgr(AiBoard& board) : mBoard(board)
{
    mWorld.SetBallsLeaveField(false);
    const float maxAim = GetMaxAimAngle();
    mRightLimitDeg = 90 - maxAim;
    mLeftLimitDeg = 90 + maxAim;
    mRightLimit = mRightLimitDeg * DegToRad;
    mLeftLimit = mLeftLimitDeg * DegToRad;
    Reset();
}

AIMgr::~AIMgr()
{
    Reset();
}

const AiSearchValues& AIMgr::GetAiValues() const
{
    return mValues;
}

const ShotSearchRules& AIMgr::GetAiRules() const
{
    assert(mRules != nullptr);
    return *mRules;
}

const std::list<RefPtr<PhysObj>>& AIMgr::GetAiPegs() const
{
    return GetAiRules().GetLevelPegs();
}

int AIMgr::GetAiStepCounter() const
{
    return mBoard.GetStepCounter();
}

CollisionMgr& AIMgr::GetAiCollision()
{
    return mWorld.GetCollisionMgr();
}

void AIMgr::AdoptAiChild(const RefPtr<AIBall>& child)
{
    mBalls.push_back(child);
    CollisionMgr& collisions = mWorld.GetCollisionMgr();
    collisions.SortAxis(collisions.mXEnds);
    collisions.SortAxis(collisions.mYEnds);
    mWorld.AddObject(child.Get());
}

void AIMgr::Reset()
{
    mChoice = {};
    mSearching = false;
    mEvaluated = false;
    mStepsDone = 0;
    mKeptBalls.clear();
    mChosenDelay = 0;
    if (mBest)
        mBest->ClearPartner();
    mBest = nullptr;
    mCentreBall = nullptr;
    mBestPartner = nullptr;
    // Partners hold each other: break the links so the balls can go.
    for (const RefPtr<AIBall>& ball : mBalls)
        ball->ClearPartner();
    for (const RefPtr<AIBall>& ball : mDroppedBalls)
        ball->ClearPartner();
    mBalls.clear();
    mDroppedBalls.clear();
    mBucketObjects.clear();
    mWorld.Clear();
}

float AIMgr::ClampAngle(float a) const
{
    float r = WrapRadians(a);
    if (r > HalfPi && r < 3 * HalfPi)
        return std::max(r, mLeftLimit);
    if (r > HalfPi)
        r -= TwoPi;
    return std::min(r, mRightLimit);
}

float AIMgr::AimAngleAt(const PhysObj& peg) const
{
    const Gun& gun = *mBoard.GetWorld().GetGun();
    const float gx = gun.mCenterX;
    const float gy = gun.mCenterY;
    const float px = peg.GetCenterX();
    const float py = peg.GetCenterY();
    const float dx = px - gx;
    const float dy = py - gy;
    const float base = Atan2F(gy - py, dx);
    float lift = std::min(std::abs(Atan2F(dx, dy)) * (dx * dx + dy * dy) * 1.3e-6f, 1.0f);
    if (dx < 0)
        lift = -lift;
    return ClampAngle(base + lift);
}

int AIMgr::AssistHalfWidth(int profileLevel, int profileStage)
{
    return profileLevel <= 3 && (profileStage == -1 || profileStage == 0) ? 3 : 2;
}

void AIMgr::StartShotSearch(const ShotSearchRules& rules, float angle, int mode, int leadOverride)
{
    mRules = &rules;
    mMode = mode;
    float eyeY = 0;
    if (!mBoard.GetEyePoint(mShownX, eyeY))
        mShownX = 0;
    mShownY = SweepY;
    mSweepDir = mShownX > 325 ? -1 : 1;
    PrepareSearch(angle, leadOverride);
}

void AIMgr::PrepareSearch(float angle, int leadOverride)
{
    const ShotSearchRules& rules = GetAiRules();
    Gun& gun = *mBoard.GetWorld().GetGun();
    const int player = rules.GetCurPlayer() & 1;

    mValues = {.skill = mMode == ModeComputer ? rules.GetSkill(player) : 10};

    PhysObjList copies;
    PhysObjList templates;
    mBucketStep = mBoard.GetStepCounter() + 1;
    mBucketMoverTarget = rules.GetBucketMoverTarget();
    Reset();
    mSearching = true;
    mStepLimit = DefaultStepLimit;
    mWorld.SetGravity(mBoard.GetWorld().GetGravity());

    mValues.powerType = rules.GetPlayerPower(player);
    mValues.powerHasTurns = mValues.powerType > 0 && mValues.powerType < PowerTypeCount &&
                            rules.GetPowerTurns(mValues.powerType, player) > 0;
    mHasGuide = rules.GetPowerTurns(PowerGuide, player) > 0;
    mHasFireball = rules.GetPowerTurns(PowerFireball, player) > 0;
    mHasChainLightning = rules.GetPowerTurns(PowerChainLightning, player) > 0;
    const bool bomb = rules.GetPowerTurns(PowerTimeBomb, player) > 0;
    mShotBonusLevel = rules.GetShotBonusLevel(player);
    mChosenAngle = gun.mBarrelAngle;

    // The copies and candidates take their serials from the board's count, as all made during the match do.
    SerialCounter& serials = mBoard.GetWorld().GetSerials();
    copies = CopyThroughStream(mBoard.GetWorld().GetObjects(), serials);

    bool greenLeft = false;
    for (const RefPtr<PhysObj>& peg : rules.GetOtherPegs())
        greenLeft = greenLeft || IsGreenPeg(*peg);
    if (bomb || (mValues.powerType == PowerTimeBomb && greenLeft))
        mStepLimit = TimeBombStepLimit;

    int lead = mStepLimit / mStepsPerTick + mFireLead - 1;
    if (leadOverride > 0)
        lead = leadOverride;
    if (mFireLead > 0)
        ++lead;
    mLead = std::max(lead, 0);

    for (RefPtr<PhysObj>& object : copies) {
        if (object->mShapeKind == ShapeKindMovingBall || object->mLookAheadFlag)
            continue;
        if (!object->mLogic.empty()) {
            object->mLookAheadFlag = true;
            templates.push_back(object);
            continue;
        }
        if (object->mMover) {
            if (IsBucketMover(*object))
                mBucketObjects.push_back(object);
            if (object->mMoving && mLead > 0)
                object->SetMoverTime(object->mMoverTime + mLead);
            mWorld.AddObject(object.Get());
        } else {
            mWorld.AddFixedObject(object.Get());
        }
    }
    if (mBucketMoverTarget != 0)
        AdvanceBucketMovers(mLead);

    BuildCandidates(angle, copies);
    AI_LOG("\n--- Check %d angles, %d to %d, incr %d (%d/ball)\n\n", static_cast<int>(mAngles.size()),
           mFirstDelay, mLastDelay, mDelayStep, (mLastDelay - mFirstDelay) / mDelayStep);

    std::vector<std::uint8_t> templateBytes;
    if (!templates.empty()) {
        DataSync sync;
        DataWriter& writer = sync.OpenWriteMemory(1024);
        MarkLookAhead(sync);
        AIBall::SyncTemplates(sync, templates);
        writer.FlushBits();
        templateBytes.assign(writer.GetData(), writer.GetData() + writer.GetDataLength());
    }

    const int orangesLeft = rules.GetOrangePegsLeft();
    const float radius = gun.mLoadedBall ? gun.mLoadedBall->mRadius : StandardBallRadius;
    for (std::size_t i = 0; i < mAngles.size(); ++i) {
        const float a = mAngles[i];
        for (int d = mFirstDelay; d <= mLastDelay; d += mDelayStep) {
            RefPtr<AIBall> ball(new AIBall(this, &serials));
            float hx = gun.mCenterX + gun.mBallGap + radius + gun.mBarrelOffset;
            float hy = gun.mCenterY + 1;
            RotatePoint(hx, hy, gun.mCenterX, gun.mCenterY, a);
            ball->SetPos(hx, hy);
            ball->mAngle = a;
            // The candidates all leave the gun's mouth together: they
            // must not knock each other off their paths.
            ball->mCollidesWithBalls = false;
            ball->mOrangesLeft = orangesLeft;
            if (mHasChainLightning)
                ball->SetSpecialState(true, 0);
            if (mHasFireball)
                ball->MakeFireball();
            if (mShotBonusLevel > 0)
                ball->SetBounceMode(mShotBonusLevel);
            if (bomb)
                ball->mBombTick = 0;
            ball->mLaunchDelay = d;
            ball->mLaunchVX = CosF(a) * gun.mShotSpeed;
            ball->mLaunchVY = -SinF(a) * gun.mShotSpeed;
            if (d == 0)
                ball->SetVelocity(ball->mLaunchVX, ball->mLaunchVY);
            mBalls.push_back(ball);
            mWorld.AddObject(ball.Get());
            if (!templateBytes.empty()) {
                DataSync sync;
                sync.OpenReadMemory(templateBytes.data(), templateBytes.size(), false);
                MarkLookAhead(sync);
                sync.SetSerials(&serials);
                ball->CopyPrivateObjects(sync);
                for (const RefPtr<PhysObj>& own : ball->mPrivateObjects)
                    if (own->mMover && own->mMoving)
                        own->SetMoverTime(own->mMoverTime + mLead);
            }
            if (mMode != ModeComputer && i == mCentreIndex)
                mCentreBall = ball;
        }
    }
    mStepLimit += mLastDelay;
}

void AIMgr::BuildCandidates(float angle, const PhysObjList& copies)
{
    const ShotSearchRules& rules = GetAiRules();
    mAngles.clear();
    mFirstDelay = 0;
    mLastDelay = 0;
    mDelayStep = 1;
    mCentreIndex = 0;

    if (mMode != ModeComputer) {
        int b = 120;
        if (mMode == ModeAssist)
            b = AssistHalfWidth(mBoard.GetCurrentLevelIndex(), mBoard.GetCurrentStage());
        for (int i = -b; i <= b; ++i)
            mAngles.push_back(ClampAngle(angle + 0.001f * static_cast<float>(i)));
        mCentreIndex = static_cast<std::size_t>(b);
        return;
    }

    if (mHasChainLightning) {
        int period = 2000;
        for (const RefPtr<PhysObj>& object : copies)
            if (object->mId == "freeball" && object->mMover) {
                period = object->mMover->mPeriod;
                break;
            }
        mLastDelay = std::max(period, 0);
        // A short period must not give a step of 0.
        mDelayStep = std::max(period / 10, 1);

        std::vector<PhysObj*> pegs;
        for (const RefPtr<PhysObj>& peg : rules.GetLevelPegs())
            if (peg->mShapeKind == ShapeKindStaticCircle && !(peg->mPegInfo && peg->mPegInfo->mHit))
                pegs.push_back(peg.Get());
        std::stable_sort(pegs.begin(), pegs.end(),
                         [](const PhysObj* a, const PhysObj* b) { return a->GetCenterY() < b->GetCenterY(); });
        const std::size_t n = std::min<std::size_t>(pegs.size(), 15);
        int extras = 0;
        if (n < 10 || mValues.skill < 0) {
            extras = 1;
            if (n <= 6)
                extras = 2;
            if (n <= 3)
                extras = 3;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const float a = AimAngleAt(*pegs[i]);
            if (ClampAngle(a) != a)
                continue;
            mAngles.push_back(a);
            for (int k = 1; k <= extras; ++k) {
                mAngles.push_back(ClampAngle(a - 0.02f * static_cast<float>(k)));
                mAngles.push_back(ClampAngle(a + 0.02f * static_cast<float>(k)));
            }
        }
        return;
    }

    int spread = 30;
    const int oranges = static_cast<int>(rules.GetOrangePegs().size());
    if (oranges < 10 || mValues.skill < 0) {
        const int extras = oranges == 1 ? 5 : oranges == 2 ? 2 : oranges == 3 ? 1 : 0;
        for (const RefPtr<PhysObj>& orange : rules.GetOrangePegs()) {
            const float a = AimAngleAt(*orange);
            mAngles.push_back(a);
            for (int i = 0; i < extras; ++i) {
                if (i > 0)
                    mAngles.push_back(ClampAngle(a - 0.01f * static_cast<float>(i)));
                mAngles.push_back(ClampAngle(a + 0.01f * static_cast<float>(i)));
            }
        }
        if (extras == 0)
            spread -= oranges;
    }
    for (const RefPtr<PhysObj>& peg : rules.GetOtherPegs())
        if (IsGreenPeg(*peg))
            mAngles.push_back(AimAngleAt(*peg));
    if (mValues.skill >= 0 && spread >= 1) {
        const float s = (360 - (mLeftLimitDeg - mRightLimitDeg)) / static_cast<float>(spread);
        const int h = std::max(static_cast<int>(std::ceil(s)), 1);
        for (int j = 0; j < spread; ++j) {
            const int jitter = RandomNumber() % h;
            const int fine = RandomNumber() % 1000;
            const float g = mRightLimitDeg - static_cast<float>(j) * s - static_cast<float>(jitter) +
                            static_cast<float>(fine) / 1000.0f;
            mAngles.push_back(ClampAngle(g * DegToRad));
        }
    }
}

void AIMgr::AdvanceBucketMovers(int n)
{
    mBucketMoverTarget = Kova::AdvanceBucketMovers(mBucketObjects, mBucketMoverTarget, mBucketStep, n);
    mBucketStep += n;
}

void AIMgr::DropBall(AIBall& ball)
{
    ball.mState = AiBallDropped;
    mWorld.RemoveObject(&ball);
    const auto it = std::find_if(mBalls.begin(), mBalls.end(),
                                 [&ball](const RefPtr<AIBall>& b) { return b.Get() == &ball; });
    if (it != mBalls.end()) {
        mDroppedBalls.push_back(*it);
        mBalls.erase(it);
    }
}

void AIMgr::StepSimulation()
{
    ++mStepsDone;
    mValues.step = mStepsDone;
    if (mBucketMoverTarget != 0)
        AdvanceBucketMovers(1);

    const World::StepResult step = mWorld.Step({.ballRule = this});
    for (std::size_t i = 0; i < step.contacts.size(); ++i) {
        // Copies: a contact handler may add contacts or balls.
        const RefPtr<Ball> ball = step.contacts[i].mBall;
        const RefPtr<PhysObj> object = step.contacts[i].mObject;
        ball->OnCollision(object.Get());
    }
}

bool AIMgr::BeforeMove(Ball& moving)
{
    assert(dynamic_cast<AIBall*>(&moving) != nullptr);
    AIBall& ball = static_cast<AIBall&>(moving);
    const bool pruning = mMode == ModeComputer && mHasChainLightning;
    if (pruning && ball.mPegTickCount > 0 && ball.mFirstPegScore == -1 && ball.mState != AiBallDropped) {
        ball.mFirstPegScore = ball.mScore;
        // Kept entries run in descending order of their first-peg score.
        std::size_t r = mKeptBalls.size();
        while (r > 0 && mKeptBalls[r - 1]->mFirstPegScore <= ball.mFirstPegScore)
            --r;
        const bool placeFound = r < mKeptBalls.size();
        if (!placeFound && !mKeptBalls.empty()) {
            AI_LOG("== stop checking ball (%d vs %d), %d balls remaining\n", ball.mScore,
                   mKeptBalls.back()->mFirstPegScore, static_cast<int>(mBalls.size()));
            DropBall(ball);
        } else if (mKeptBalls.size() >= MaxKeptBalls) {
            DropBall(*mKeptBalls.back());
            mKeptBalls.pop_back();
            mKeptBalls.insert(mKeptBalls.begin() + static_cast<std::ptrdiff_t>(r), RefPtr<AIBall>(&ball));
        } else {
            mKeptBalls.insert(mKeptBalls.begin(), RefPtr<AIBall>(&ball));
        }
    }
    if (ball.mState == AiBallStopped) {
        mWorld.GetCollisionMgr().RemoveObject(&ball);
        ball.mState = AiBallRemoved;
    }
    return ball.mState == AiBallRunning;
}

void AIMgr::Update()
{
    if (!mSearching)
        return;
    const bool physics = !mBoard.SkipsPhysics();
    if (mStepsDone < mStepLimit) {
        const int n = std::min(mStepLimit - mStepsDone, mStepsPerTick);
        for (int i = 0; i < n; ++i)
            StepSimulation();
        mShownX += 5.0f * static_cast<float>(mSweepDir);
        if (mShownX > SweepMaxX) {
            mShownX = SweepMaxX;
            mSweepDir = -1;
        } else if (mShownX < 0) {
            mShownX = 0;
            mSweepDir = 1;
        }
    } else if (physics) {
        ++mStepsDone;
    }
    if (!physics || mStepsDone < mStepLimit)
        return;

    // Once, on the first physics sub-step at or past the limit: a batch that
    // ends on a sub-step without physics must not skip it.
    if (!mEvaluated) {
        mEvaluated = true;
        Evaluate();
    } else if (mStepsDone > mStepLimit) {
        TurnTowardChoice();
    }

    if (mStepsDone >= mStepLimit + mFireLead + mChosenDelay - mChosenDelay / 10) {
        mChoice.turns.push_back(mChosenAngle);
        mChoice.done = true;
        mSearching = false;
    }
}

void AIMgr::TurnTowardChoice()
{
    const Gun& gun = *mBoard.GetWorld().GetGun();
    if (mStepsDone - mStepLimit > 19 && mChosenAngle != gun.mBarrelAngle) {
        float current = gun.mBarrelAngle;
        float target = mChosenAngle;
        if (current < HalfPi)
            current += TwoPi;
        if (target < HalfPi)
            target += TwoPi;
        const float diff = target - current;
        float step = std::abs(diff) * 0.1f;
        if (step < 0.02f)
            step = 0.02f;
        step = std::min(step, 0.4f);
        float angle;
        if (step >= std::abs(diff))
            angle = WrapRadians(mChosenAngle);
        else
            angle = diff > 0 ? current + step : current - step;
        mChoice.turns.push_back(angle);
    }
    const auto approach = [](float& value, float target) {
        if (value < target)
            value = std::min(value + 10.0f, target);
        else if (value > target)
            value = std::max(value - 10.0f, target);
    };
    approach(mShownX, mTargetX);
    approach(mShownY, mTargetY);
}

bool AIMgr::GetAimPoint(float& x, float& y) const
{
    if (!mSearching || mStepsDone >= mStepLimit)
        return false;
    x = mShownX;
    y = mShownY;
    return true;
}

void AIMgr::DrawDebugPaths(Graphics& /*g*/) {}

void AIMgr::Evaluate()
{
    const ShotSearchRules& rules = GetAiRules();
    Gun& gun = *mBoard.GetWorld().GetGun();
    const int player = rules.GetCurPlayer() & 1;
    const bool duel = rules.IsDuel();

    AIBall* best = nullptr;
    int bestScore = 0;
    bool bestB = false;
    bool bestC = false;
    bool bestE = false;
    std::vector<AIBall*> good;

    for (const RefPtr<AIBall>& ref : mBalls) {
        AIBall& ball = *ref;
        if (ball.mIsChild)
            continue;
        AI_LOG("Original Score %d\n", ball.mScore);
        const int k = ball.mPegTicks[0];
        const int x = ball.mPegTicks[1];
        const int z = ball.mPegTicks[2];
        const int j = ball.mOrangeTicks[0];
        const int n = ball.mGreenTick;
        const int y = ball.mContactTicks[0];

        bool a = k != y;
        bool b = k == j;
        bool c = j <= x && j < k + 25;
        const bool d = n >= 0 && n <= x && n < k + 20;
        const bool e = (z == -1 || j <= z + 25) && j - k < 150;

        if (mHasFireball && j >= 0 && j < y + 200) {
            b = c = true;
            ball.mOrangesHit = 1;
        }
        if (rules.WasOrangeHitThisShot() || (mValues.powerType == PowerShotExtender && d)) {
            b = c = true;
            ball.mOrangesHit = 1;
        }
        if (mHasGuide) {
            a = false;
            if (!b)
                b = j <= x && j < k + 50;
        }
        if (ball.mBombScore > ball.mScore) {
            ball.mScore = ball.mBombScore;
            ball.mOrangesLeft = ball.mBombOrangesLeft;
            ball.mOrangesHit = std::max(ball.mOrangesHit, 1);
        } else {
            ball.mBombTick = -1;
        }

        if (ball.mOrangesLeft == 0 && ball.mOrangesHit >= 1 && !rules.IsClearMode()) {
            const int other = rules.GetScore(1 - player);
            const int own = rules.GetScore(player);
            int bonus = duel && other < own + 10000 ? 100000 : 25000;
            if (mValues.skill < 10 && !b && !c && (mValues.skill == 0 || !e))
                bonus /= 20;
            ball.mScore += bonus;
        } else if (!duel && best != nullptr && mValues.skill >= 10) {
            if (ball.mOrangesHit < best->mOrangesHit &&
                (ball.mScore < 8000 || static_cast<float>(best->mScore) * 1.5f > static_cast<float>(ball.mScore)) &&
                ball.mScore < 25000)
                ball.mScore = 0;
        }

        if (mValues.skill < 10) {
            const int factor = b ? 20 : c ? 10 : e ? 3 : 0;
            if (factor > 0) {
                ball.mScore *= factor;
                if (!a)
                    ball.mScore *= 2;
                else if (mValues.skill < 0)
                    ball.mScore /= 5;
            } else if (mValues.skill < 0) {
                ball.mScore /= 5;
            }
            if (mValues.skill < 0 && b)
                ball.mScore *= 10;
        }

        if (duel && ball.mOrangesHit == 0)
            ball.mScore = 0;

        if (mMode == ModeAssist && ball.mScore > 0) {
            const int l = gun.GetGuideLength();
            const int r = gun.mFirstHitStep < 0 ? l + 1 : gun.mFirstHitStep;
            const int s = ball.mContactTicks[0];
            const bool moving = ball.mFirstContactMoving;
            if (l < r) {
                if (s <= l && !moving)
                    ball.mScore = 0;
            } else if (std::abs(s - r) > 5 && (gun.mFirstHitMoving ? (!moving && s < r) : (!moving || r < s))) {
                ball.mScore = 0;
            }
            if (std::abs(ball.mHoleTick - gun.mCaptureStep) > 5 && r >= ball.mHoleTick)
                ball.mScore = 0;
        }

        if (b && !a && mValues.skill < 0 && ball.mScore > 500)
            good.push_back(&ball);
        AI_LOG("checking Angle = %f Score %d\n", static_cast<double>(ball.mAngle), ball.mScore);
        if (ball.mScore > bestScore) {
            best = &ball;
            bestScore = ball.mScore;
            bestB = b;
            bestC = c;
            bestE = e;
        }
    }

    if (best != nullptr)
        AI_LOG("=== Using Score %d, delay %d\n", best->mScore, best->mLaunchDelay);
    else
        AI_LOG("=== No candidate scored\n");
    if (mValues.skill < 0 && !good.empty()) {
        (void)RandomNumber();
        best = good[static_cast<std::size_t>(RandomNumber()) % good.size()];
    }

    int bomb = -1;
    if (best != nullptr) {
        mChosenAngle = best->mAngle;
        mBest = RefPtr<AIBall>(best);
        mBestPartner = best->mPartner;
        mChosenDelay = best->mLaunchDelay;
        bomb = best->mBombTick > 0 ? best->mBombTick : -1;
    } else {
        mBest = nullptr;
        mBestPartner = nullptr;
        mChosenDelay = 0;
        FallbackAim();
    }
    mBombTick = bomb;

    const bool noDet = mValues.skill < 1 && bomb < 0;
    bool addError = noDet || (!bestB && !bestC && !bestE && mValues.skill < 10);
    if (!addError)
        addError = !mHasGuide && mValues.skill <= 9 && RandomNumber() % 100 <= 24;
    if (addError) {
        float error = mValues.skill < 0 ? 0.001f : 0.0001f;
        if (RandomNumber() % 2 != 0)
            error = -error;
        if (mHasGuide && RandomNumber() % 100 < 70)
            error = 0;
        mChosenAngle += error;
    }

    float eyeX = 0;
    float eyeY = 0;
    if (mBoard.GetEyePoint(eyeX, eyeY)) {
        mShownX = eyeX;
        mShownY = eyeY;
    }
    mTargetX = gun.mCenterX + 200 * CosF(mChosenAngle);
    mTargetY = gun.mCenterY - 200 * SinF(mChosenAngle);
    if (bomb >= 0)
        mChoice.flipAt = bomb;
}

void AIMgr::FallbackAim()
{
    const ShotSearchRules& rules = GetAiRules();
    if (mMode != ModeComputer) {
        mChosenAngle = rules.GetAimAngle();
        return;
    }
    const PhysObj* target = nullptr;
    int bestCount = 0;
    for (const RefPtr<PhysObj>& orange : rules.GetOrangePegs()) {
        int count = 0;
        for (const RefPtr<PhysObj>& other : rules.GetOrangePegs())
            if (DistanceSquared(orange->GetCenterX(), orange->GetCenterY(), other->GetCenterX(),
                                other->GetCenterY()) < 10000)
                ++count;
        if (count > bestCount) {
            bestCount = count;
            target = orange.Get();
        }
    }
    if (target != nullptr)
        mChosenAngle = AimAngleAt(*target);
}

} // namespace Kova
