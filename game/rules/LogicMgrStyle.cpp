// Style-shot awards and the long-shot tests.

#include "game/rules/LogicMgr.h"

#include "game/content/ResourceIds.h"
#include "game/physics/Ball.h"
#include "game/presentation/FloatingTextMgr.h"
#include "game/content/StyleShots.h"

#include <cmath>
#include <string>

namespace Kova {

namespace {

// Where the last award's text went and how many stacked on it since, shared by every board.
float gLastStyleX = 0;
float gLastStyleY = 0;
int gStyleStack = 0;

constexpr int StackTicks = 20;
constexpr float StackReach = 20;
constexpr float StackStep = 50;
constexpr float RightSideX = 325;
constexpr int BucketBonusId = 17;
constexpr int BucketBonusStepId = 18;
constexpr int PowerFeatId = 10;
constexpr float LongShotSquared = 40000;      // 200 units
constexpr float SuperLongShotSquared = 202500; // 450 units

float SquaredDistance(const ShotHit& a, const ShotHit& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

bool IsBlue(const ShotHit& hit)
{
    return hit.kind == PegTypeBlue;
}

bool ShouldCheer(int id, int random)
{
    const int roll = random % 100;
    switch (id) {
    case 2:
    case 3:
    case 8:
    case 13:
    case 14:
    case 15:
    case 21:
        return roll <= 19;
    case PowerFeatId:
        return roll < 10;
    default:
        return false;
    }
}

} // namespace

void LogicMgr::ResetStylePlacement()
{
    gLastStyleX = gLastStyleY = 0;
    gStyleStack = 0;
}

void LogicMgr::AwardStyleShotAtBall(Ball& ball, int id)
{
    AwardStyleShot(ball.mPos.x, ball.mPos.y - 10, id);
}

void LogicMgr::AwardStyleShot(float x, float y, int id)
{
    const bool known = id >= 0 && id < StyleShotCount;
    if (known) {
        int& left = mSetup.mStyleShotsLeft[static_cast<std::size_t>(id)];
        --left;
        // A Super or Double Long Shot also pays for a required Long Shot.
        if (left < 0 && (id == 15 || id == 21) && mSetup.mStyleShotsLeft[0] > 0) {
            ++left;
            --mSetup.mStyleShotsLeft[0];
        }
        ++mLevel.mStyleShotCounts[static_cast<std::size_t>(id)];
    }

    if (mFlow.mStateSteps - mLevel.mLastStyleTick < StackTicks && std::abs(x - gLastStyleX) <= StackReach &&
        std::abs(y - gLastStyleY) <= StackReach) {
        const float offset = StackStep * static_cast<float>(gStyleStack + 1);
        ++gStyleStack;
        y -= offset;
        x += gLastStyleX > RightSideX ? -offset : offset;
    } else {
        gLastStyleX = x;
        gLastStyleY = y;
        gStyleStack = 0;
    }
    mLevel.mLastStyleTick = mFlow.mStateSteps;

    int points = GetStyleShotPoints(id, IsDuel());
    ScoreStats& stats = mLevel.mPlayerStats[mPlayers.mCurPlayer];
    if (IsDuel() && id == BucketBonusId) {
        const int earlier = mLevel.mBucketBonusCount;
        stats.mStyleCounts[BucketBonusStepId] += earlier;
        ++mLevel.mBucketBonusCount;
        points += earlier * GetStyleShotPoints(BucketBonusStepId, true);
    }
    if (!known || id == BucketBonusStepId)
        return;

    const std::string text = GetStyleShotText(id, mPlayers.mPlayerPowers[mPlayers.mCurPlayer]);
    if (ShouldCheer(id, mShot.mShotRandomA))
        TryCheer();

    std::string pointsLine;
    if (points > 0) {
        pointsLine = FormatStylePoints(points);
        mHost.hud.HoldScoreRollup(0);
        mShot.mShotStylePoints += points;
    }
    ++stats.mStyleCounts[id];

    const bool big = IsStyleShotBig(id);
    bool first = true;
    for (const std::string& line : {text, pointsLine}) {
        if (line.empty()) {
            first = false;
            continue;
        }
        FloatingText* floating = AddFloatingText(first ? 14 : 59, line, x, y);
        floating->vy = 0;
        floating->layer = 2;
        floating->life = big ? 250 : 200;
        floating->age = first ? 0 : -15;
        floating->fadeOut = 150;
        floating->color = 0x80FF80;
        if (big) {
            // A big award spins its text for its first ten ticks and ends upright.
            floating->spinSpeed = 0.3f;
            floating->spinUntil = 10;
            if (first)
                mHost.effects.AddStyleShotRing(x, y);
        }
        if (!big || mHost.widget.HasAcceleration()) {
            floating->AddScaleKey(0, 0.5f);
            floating->AddScaleKey(10, 2.0f);
            floating->AddScaleKey(30, 1.0f);
        }
        mHost.sounds.PlaySound(SOUND_SKILLSHOT, 0, 1, 0, -1);
        y += static_cast<float>(floating->height) / 2 + 5;
        first = false;
    }
}

void LogicMgr::CheckLongShot(Ball& ball, PhysObj& peg)
{
    const int kind = peg.mPegInfo ? peg.mPegInfo->mPegType : PegTypeNone;
    mShot.mShotHits.push_back({mFlow.mStateSteps, kind, ball.mPos.x, ball.mPos.y});
    mShot.mLongShotArmed = false;

    if (mFlow.mFever && kind == PegTypeGreen && mPlayers.mPlayerPowers[mPlayers.mCurPlayer] == PowerMultiball)
        return;

    // The two-hit distances between hits a and b.
    auto testPair = [&](const ShotHit& a, const ShotHit& b) {
        mShot.mLongShotArmed = true;
        const float d = SquaredDistance(a, b);
        if (d > SuperLongShotSquared)
            AwardStyleShotAtBall(ball, 15);
        else if (d > LongShotSquared)
            AwardStyleShotAtBall(ball, 0);
        else
            mShot.mLongShotArmed = false;
    };

    const std::vector<ShotHit>& hits = mShot.mShotHits;
    switch (hits.size()) {
    case 1:
        if (!IsBlue(hits[0]) && ball.mWallFirstTick >= 1 && mFlow.mStateSteps - ball.mWallFirstTick > 40)
            AwardStyleShotAtBall(ball, 22);
        break;
    case 2:
        if (!IsBlue(hits[0]) && !IsBlue(hits[1]))
            testPair(hits[0], hits[1]);
        break;
    case 3:
        if (IsBlue(hits[0]))
            break;
        if (IsBlue(hits[1]) && !IsBlue(hits[2])) {
            // A blue graze on the way still counts the distance to it.
            if (hits[2].tick - hits[1].tick < 10)
                testPair(hits[0], hits[1]);
        } else if (!IsBlue(hits[1]) && !IsBlue(hits[2]) && SquaredDistance(hits[0], hits[1]) > LongShotSquared &&
                   SquaredDistance(hits[2], hits[1]) > LongShotSquared) {
            AwardStyleShotAtBall(ball, 21);
            mShot.mLongShotArmed = true;
        }
        break;
    default:
        break;
    }
}

} // namespace Kova
