// The simulated ball of the shot search: its delay, stop rules, collision
// filter and the computer's scoring of each contact, with the greens'
// powers simulated on its own tally.

#include "game/rules/AIBall.h"

#include "framework/resources/DataSync.h"
#include "game/physics/Brick.h"
#include "game/physics/CollisionMgr.h"
#include "game/physics/Hole.h"
#include "game/physics/LevelFile.h"
#include "game/physics/PegInfo.h"
#include "game/rules/ChainLightning.h"
#include "game/rules/ShotSearchRules.h"
#include "game/content/PowerType.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Kova {

namespace {

constexpr float ChildSpeedX = 0.75f;
constexpr float ChildSpeedY = -3.5f;
constexpr int PurpleValueCap = 10000;
constexpr int FreeBallStopBonus = 5000;
constexpr int FreeBallLastOrangePenalty = 15000;
constexpr int FreeBallHoleBonus = 2500;

// The simulated strike reaches a little further than the real one, so that
// the search does not undervalue it.
constexpr float SimReach = 60.0f;

bool IsUnhitVisiblePeg(const PhysObj& peg)
{
    return peg.mPegInfo && !peg.mPegInfo->mHit && peg.mVisible;
}

float DistanceSquared(float ax, float ay, float bx, float by)
{
    const float dx = ax - bx;
    const float dy = ay - by;
    return dx * dx + dy * dy;
}

// The values of a ball that belongs to no search.
constexpr AiSearchValues Alone{};

} // namespace

AIBall::AIBall(AiSearchHost* search, SerialCounter* serials) : Ball(false, serials)
{
    mSoundsOn = false;
    SetSearch(search);
}

void AIBall::SetSearch(AiSearchHost* search)
{
    mSearch = search;
    // The search's values live as long as the search: read through a pointer, not a call, in every contact.
    mValues = search != nullptr ? &search->GetAiValues() : &Alone;
}

const AiSearchValues& AIBall::Values() const
{
    return *mValues;
}

AIBall::~AIBall() = default;

void AIBall::ClearPartner()
{
    const RefPtr<AIBall> partner = std::move(mPartner);
    mPartner = nullptr;
    if (partner && partner->mPartner == this)
        partner->mPartner = nullptr;
}

void AIBall::CopyFrom(const AIBall& ball)
{
    mAngle = ball.mAngle;
    mScore = ball.mScore;
    mPegPoints = ball.mPegPoints;
    mHitPegs = ball.mHitPegs;
    mPrivateObjects = ball.mPrivateObjects;
    mOrangesHit = ball.mOrangesHit;
    mPrivateOverlaps.assign(mPrivateObjects.size(), false);
}

void AIBall::SyncTemplates(DataSync& stream, std::vector<RefPtr<PhysObj>>& objects)
{
    SyncPhysObjList(stream, objects);
}

void AIBall::CopyPrivateObjects(DataSync& stream)
{
    // The copies never load images, whoever reads them.
    stream.SetLoadImages(false);
    try {
        SyncTemplates(stream, mPrivateObjects);
    } catch (...) {
        mPrivateObjects.clear();
        mPrivateOverlaps.clear();
        throw;
    }
    mPrivateOverlaps.assign(mPrivateObjects.size(), false);
}

void AIBall::Update()
{
    if (mState != AiBallRunning)
        return;
    if (mAge < mLaunchDelay) {
        mCollidable = false;
        ++mAge;
        return;
    }
    if (mAge == mLaunchDelay && mLaunchDelay > 0) {
        mCollidable = true;
        SetVelocity(mLaunchVX, mLaunchVY);
    }
    ++mAge;
    if (mBombTick >= 0 && Values().step % BombCheckInterval == 0)
        CheckTimeBomb();
    mStuckCounter = 0;
    Ball::Update();
    if (mLaunchDelay + LifeSteps < Values().step && mBombTick < 0)
        mState = AiBallStopped;
    if (!mIsChild)
        UpdatePrivateOverlaps();
}

void AIBall::UpdatePrivateOverlaps()
{
    if (mPrivateObjects.empty() || mSearch == nullptr)
        return;
    if (mPrivateOverlaps.size() != mPrivateObjects.size())
        mPrivateOverlaps.resize(mPrivateObjects.size(), false);
    CollisionMgr& collision = mSearch->GetAiCollision();
    for (std::size_t i = 0; i < mPrivateObjects.size(); ++i) {
        PhysObj* object = mPrivateObjects[i].Get();
        // Shared with this ball's children: only the root steps them.
        object->Update();
        const bool overlap = BoundsOverlap(*this, *object) && CanCollideWith(*object);
        if (overlap == mPrivateOverlaps[i])
            continue;
        const CollisionPair pair = CollisionMgr::OrderedPair(this, object);
        if (overlap)
            collision.mPairs.insert(pair);
        else
            collision.mPairs.erase(pair);
        mPrivateOverlaps[i] = overlap;
    }
}

bool AIBall::CanCollideWith(const PhysObj& other) const
{
    if (mPartner && other.mShapeKind == ShapeKindMovingBall && &other != mPartner.Get())
        return false;
    if (!Ball::CanCollideWith(other))
        return false;
    if (!other.mPegInfo)
        return true;
    const bool green = other.mPegInfo->mPegType == PegTypeGreen && Values().powerType == PowerMultiball;
    if (!green && !other.mPegInfo->mCrumble && !mFireball)
        return true;
    const auto it = mHitPegs.find(other.mPegInfo.Get());
    if (it == mHitPegs.end())
        return true;
    if (green || mFireball)
        return false;
    if (it->second < 0)
        return true;
    return Values().step - it->second <= CrumbleGoneSteps;
}

bool AIBall::CountPegOnce(PhysObj& peg)
{
    const PegInfo* key = peg.mPegInfo.Get();
    if (peg.mPegInfo->mCrumble) {
        int& touches = mHitPegs.try_emplace(key, 0).first->second;
        if (touches <= 0) {
            --touches;
            if (touches == -PegInfo::MaxTouches)
                touches = Values().step;
        }
        return touches == -1;
    }
    return mHitPegs.try_emplace(key, Values().step).second;
}

int AIBall::PegValue(PhysObj& peg, bool computer, bool& luckySpin)
{
    luckySpin = false;
    switch (peg.mPegInfo->mPegType) {
    case PegTypePurple:
        return 500;
    case PegTypeOrange:
        return 100;
    case PegTypeBlue:
        return 10;
    case PegTypeGreen:
        break;
    default:
        return 0;
    }
    if (!computer)
        return 50;
    switch (Values().powerType) {
    case PowerGuide:
    case PowerSpookyBall:
    case PowerShotExtender:
    case PowerFireball:
    case PowerChainLightning:
        return 300;
    case PowerFlippers:
    case PowerPyramid:
        if (!Values().powerHasTurns)
            mNoBonus = true;
        return 300;
    case PowerZenBall:
        return Values().skill <= 10 ? 300 : 10;
    case PowerLuckySpin:
        luckySpin = true;
        return 5000;
    default:
        return 100;
    }
}

void AIBall::OnCollision(PhysObj* other)
{
    ScoreContact(other, false);
}

void AIBall::ScoreContact(PhysObj* other, bool simulated)
{
    if (other == nullptr || mSearch == nullptr)
        return;
    const ShotSearchRules& rules = mSearch->GetAiRules();
    const bool computer = rules.IsComputerTurn();
    const bool duel = rules.IsDuel();

    if (mContactCount < 2) {
        if (mContactCount == 0)
            mFirstContactMoving = other->mMover && other->mMoving;
        mContactTicks[static_cast<std::size_t>(mContactCount)] = Values().step;
        ++mContactCount;
    }
    if (!simulated && !other->mLogic.empty())
        other->OnCollision(this);

    if (other->mShapeKind == ShapeKindPolygon) {
        const std::string& id = other->mId;
        if (id == "freeball") {
            if (Values().skill < 10) {
                if (!mFireball)
                    mState = AiBallStopped;
                else
                    mScore += FreeBallStopBonus;
            } else if (mOrangesLeft == 1) {
                mScore -= FreeBallLastOrangePenalty;
            }
            if (mNoBonus)
                mState = AiBallStopped;
        } else if (id == "flipper") {
            mState = AiBallStopped;
        } else if (id == "freeballcover") {
            if (mCoverTouched) {
                mState = AiBallStopped;
            } else {
                mCoverTouched = true;
                if (mFireball)
                    mScore += FreeBallStopBonus;
            }
        } else if (id == "bumperhole") {
            if (Values().skill < 0)
                mState = AiBallStopped;
            else if (Values().skill > 9 && mOrangesLeft < 3 && duel && computer)
                mScore = static_cast<int>(static_cast<double>(mScore) * 0.1);
        }
    }

    if (other->mShapeKind == ShapeKindHole) {
        Hole& hole = static_cast<Hole&>(*other);
        if (hole.mLinked) {
            if (mHoleTick == -1)
                mHoleTick = Values().step;
            HoldIn(hole.mLinked.Get(), hole.mOutDelay);
        } else {
            mState = AiBallStopped;
        }
        if (hole.mId == "freeball" && Values().skill >= 10 && !duel && mScore > 0 && !mNoBonus)
            mScore += FreeBallHoleBonus;
        return;
    }

    if (!other->mPegInfo || other->mPegInfo->mHit)
        return;
    // Held: a simulated power below may take the peg's last other reference.
    const RefPtr<PhysObj> peg(other);
    const int type = other->mPegInfo->mPegType;

    if (mPegTickCount < 3) {
        mPegTicks[static_cast<std::size_t>(mPegTickCount)] = Values().step;
        ++mPegTickCount;
    }
    if (!CountPegOnce(*other))
        return;

    if (type == PegTypeOrange) {
        if (mOrangeTickCount < 2) {
            mOrangeTicks[static_cast<std::size_t>(mOrangeTickCount)] = Values().step;
            ++mOrangeTickCount;
        }
    } else if (type == PegTypeGreen && mGreenTick == -1) {
        mGreenTick = Values().step;
    }

    bool luckySpin = false;
    int v = PegValue(*other, computer, luckySpin);
    if (computer) {
        const int f = Values().skill == 10 ? 6 : Values().skill > 0 ? 5 : Values().skill < 0 ? 2 : 3;
        const int g = static_cast<int>(mHitPegs.size());
        if (f >= g) {
            const bool lastOrangeFirst = g == 1 && type == PegTypeOrange;
            if (lastOrangeFirst && mOrangesLeft == 1)
                v = static_cast<int>(static_cast<float>(v) * 1.5f);
            v *= 10;
            const float x = static_cast<float>(v) / static_cast<float>(g + 2);
            if (mOrangesLeft > 2)
                v = static_cast<int>(x);
            else
                // A partner's count drops with its children's oranges while its
                // own pegs do not grow: keep the divisor positive.
                v = static_cast<int>(static_cast<int>(x) * 10 / std::max(1, g + mOrangesLeft + 2));
            if (lastOrangeFirst && duel)
                v *= 4;
        } else {
            v = 0;
        }
    }
    if (!luckySpin)
        v *= rules.GetScoreMultiplier(mOrangesLeft);
    if (type == PegTypePurple)
        v = std::min(v, PurpleValueCap);

    if (mElectrified) {
        // Discharged first, as a real strike is: the struck pegs start no strikes of their own.
        SetSpecialState(false, 0);
        SimulateChainLightning(*other);
    }
    if (type == PegTypeGreen) {
        switch (Values().powerType) {
        case PowerMultiball:
            SpawnChild(*other);
            break;
        case PowerSpaceBlast:
            SimulateSpaceBlast(*other);
            break;
        case PowerFlowerPower:
            SimulateFlowerPower(*other);
            break;
        case PowerTimeBomb:
            mBombTick = 0;
            break;
        default:
            break;
        }
    } else if (type == PegTypePurple) {
        mPurpleValue = v;
    }

    const int g = static_cast<int>(mHitPegs.size());
    const int old = mPegPoints;
    mPegPoints = old + v;
    mScore += old + v * g;
    if (type == PegTypeOrange) {
        ++mOrangesHit;
        --mOrangesLeft;
    }
    if (mIsChild && mPartner) {
        AIBall& partner = *mPartner;
        if (type == PegTypeOrange) {
            ++partner.mOrangesHit;
            --partner.mOrangesLeft;
        }
        partner.mPegPoints += v;
        partner.mScore += old + v * g;
    }
}

RefPtr<AIBall> AIBall::SpawnChild(PhysObj& peg)
{
    RefPtr<AIBall> child(new AIBall(mSearch, GetSerials()));
    const float px = peg.GetCenterX();
    const float py = peg.GetCenterY();
    child->SetPos(px, py);
    bool left = px < GetCenterX();
    if (px == GetCenterX() && mSearch != nullptr)
        left = mSearch->GetAiStepCounter() % 2 == 0;
    child->SetVelocity(left ? -ChildSpeedX : ChildSpeedX, ChildSpeedY);
    child->CopyFrom(*this);
    // The child plays on in the same world: its oranges left are the spawner's,
    // not 0 (which would price its oranges as a cleared board's).
    child->mOrangesLeft = mOrangesLeft;
    child->mIsChild = true;
    child->mHasPartner = true;
    child->mPartner = this;
    mHasPartner = true;
    mPartner = child;
    if (mSearch != nullptr)
        mSearch->AdoptAiChild(child);
    return child;
}

void AIBall::SimulateSpaceBlast(PhysObj& peg)
{
    if (mSearch == nullptr)
        return;
    const float cx = peg.GetCenterX();
    const float cy = peg.GetCenterY();
    // A copy: the scoring of a peg may spawn and change nothing of the list,
    // but holding the pegs keeps the walk safe whatever it does.
    const PegList pegs = mSearch->GetAiPegs();
    for (const RefPtr<PhysObj>& other : pegs)
        if (IsUnhitVisiblePeg(*other) &&
            DistanceSquared(other->GetCenterX(), other->GetCenterY(), cx, cy) <= SpaceBlastRadiusSq)
            ScoreContact(other.Get(), true);
}

void AIBall::SimulateFlowerPower(PhysObj& peg)
{
    if (mSearch == nullptr)
        return;
    const ShotSearchRules& rules = mSearch->GetAiRules();
    const float cx = peg.GetCenterX();
    const float cy = peg.GetCenterY();
    struct Near {
        RefPtr<PhysObj> peg;
        float distanceSquared = 0;
    };
    std::vector<Near> oranges;
    for (const RefPtr<PhysObj>& other : mSearch->GetAiPegs())
        if (IsUnhitVisiblePeg(*other) && other->mPegInfo->mPegType == PegTypeOrange &&
            !mHitPegs.contains(other->mPegInfo.Get()))
            oranges.push_back({other, DistanceSquared(other->GetCenterX(), other->GetCenterY(), cx, cy)});
    std::stable_sort(oranges.begin(), oranges.end(),
                     [](const Near& a, const Near& b) { return a.distanceSquared < b.distanceSquared; });
    const int left = rules.GetOrangePegsLeft();
    int n = static_cast<int>(std::ceil(0.2f * static_cast<float>(left)));
    if (n < 2 && left > 1)
        n = 2;
    n = std::min(n, static_cast<int>(oranges.size()));
    for (int i = 0; i < n; ++i)
        ScoreContact(oranges[static_cast<std::size_t>(i)].peg.Get(), true);
}

void AIBall::SimulateChainLightning(PhysObj& peg)
{
    if (mSearch == nullptr)
        return;
    const ShotSearchRules& rules = mSearch->GetAiRules();
    const Vector2 tip = rules.GetLightningRodTip();
    const std::vector<PhysObj*> selected =
        SelectChainLightningPegs(mSearch->GetAiPegs(), {peg.GetCenterX(), peg.GetCenterY()}, tip, SimReach);
    std::vector<RefPtr<PhysObj>> held(selected.begin(), selected.end());
    for (const RefPtr<PhysObj>& next : held)
        ScoreContact(next.Get(), true);
}

void AIBall::CheckTimeBomb()
{
    if (mSearch == nullptr)
        return;
    const ShotSearchRules& rules = mSearch->GetAiRules();
    int s = mScore;
    int p = mPegPoints;
    int l = mOrangesLeft;
    int g = static_cast<int>(mHitPegs.size());
    bool hitOrange = mOrangesHit > 0;
    const float bx = GetCenterX();
    const float by = GetCenterY();
    for (const RefPtr<PhysObj>& other : mSearch->GetAiPegs()) {
        if (!IsUnhitVisiblePeg(*other) || mHitPegs.contains(other->mPegInfo.Get()) ||
            DistanceSquared(other->GetCenterX(), other->GetCenterY(), bx, by) > BombRadiusSq)
            continue;
        const int m = rules.GetScoreMultiplier(l);
        int v = 10;
        if (other->mPegInfo->mPegType == PegTypePurple) {
            v = 500;
        } else if (other->mPegInfo->mPegType == PegTypeOrange) {
            v = 100;
            --l;
            hitOrange = true;
        }
        const int h = m * v;
        s += p + h + h * g;
        p += h;
        ++g;
    }
    if (hitOrange && s >= mBombScore) {
        mBombScore = s;
        mBombTick = Values().step;
        mBombOrangesLeft = l;
    }
}

} // namespace Kova
