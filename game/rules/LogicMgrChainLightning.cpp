// The chain lightning: the bolt from a struck peg toward the lightning rod,
// the pegs it takes in rounds of a widening band, and the preview of them
// while a charged ball waits in the gun.

#include "game/rules/LogicMgr.h"

#include "game/content/ResourceIds.h"
#include "game/physics/Ball.h"
#include "game/rules/ChainLightning.h"

#include <algorithm>
#include <vector>

namespace Kova {

namespace {

constexpr float PreviewReach = 15.0f;
// How far from a bolt line a candidate may lie, and how wide the band grows.
constexpr float StrikeReach = 50.0f;
constexpr int ChainShake = 40;
constexpr int BoltSpan = 30;
constexpr int ShockItToMe = 23;
constexpr int ShockItToMeCount = 12;

} // namespace

int LogicMgr::ChainLightningCap(float band)
{
    return Kova::ChainLightningCap(band, StrikeReach);
}

void LogicMgr::PreviewChainLightning(PhysObj& target, std::vector<PhysObj*>& pegsOut,
                                     std::vector<float>& weightsOut)
{
    if (LightningRod::FindFreeBallBucket(mHost.match) == nullptr)
        return;
    const LightningRod& rod = *mLightningRod;
    const BoltGeometry bolt({target.GetCenterX(), target.GetCenterY()}, {static_cast<float>(rod.mX), rod.mY});
    if (!bolt.HasLines())
        return;
    for (const RefPtr<PhysObj>& peg : mLevel.mLevelPegs) {
        if (!IsChainable(*peg) || !PassesBand(bolt, *peg))
            continue;
        const float reach = CatchRadius(*peg) + PreviewReach;
        float side1 = 0;
        float side2 = 0;
        float dist1 = 0;
        float dist2 = 0;
        bolt.Side(bolt.a, bolt.lengthA, peg->GetCenterX(), peg->GetCenterY(), side1, dist1);
        bolt.Side(bolt.b, bolt.lengthB, peg->GetCenterX(), peg->GetCenterY(), side2, dist2);
        const float nearest = std::min(dist1, dist2);
        if (nearest <= reach) {
            pegsOut.push_back(peg.Get());
            weightsOut.push_back(1.0f - nearest / reach);
        }
    }
}

Vector2 LogicMgr::GetLightningRodTip() const
{
    LightningRod& rod = *mLightningRod;
    return {rod.GetBucketX(nullptr), rod.GetBucketTopY(nullptr)};
}

void LogicMgr::StrikeChainLightning(Ball& ball, PhysObj& peg)
{
    mHost.sounds.PlaySound(SOUND_POWERUP_LIGHTNING_HIT, 0, 0, 0, -1);
    LightningRod& rod = *mLightningRod;
    const Vector2 origin{peg.GetCenterX(), peg.GetCenterY()};
    const Vector2 tip{static_cast<float>(rod.mX), rod.mY};
    const std::vector<PhysObj*> selected = SelectChainLightningPegs(mLevel.mLevelPegs, origin, tip, StrikeReach);

    mHost.widget.ShakeAtLeast(ChainShake);
    if (selected.empty())
        return;

    const int n = static_cast<int>(selected.size());
    // The pegs may be taken off the board by their hits; hold them to the end.
    const std::vector<RefPtr<PhysObj>> held(selected.begin(), selected.end());
    PhysObj* from = &peg;
    for (int i = 0; i < n; ++i) {
        PhysObj& next = *held[static_cast<std::size_t>(i)];
        const int delay = BoltSpan * i / n;
        mHost.sounds.PlaySound(SOUND_PEGSPARK, delay, 1, static_cast<float>(mShot.mPegsHitThisShot - 12), -1);
        HitPeg(ball, next, true);
        mHost.effects.AddLightningBolt(*from, &next, delay, ball.mFireball);
        from = &next;
    }
    mHost.effects.AddLightningBolt(*from, nullptr, BoltSpan, false);
    if (n >= ShockItToMeCount)
        AwardStyleShotAtBall(ball, ShockItToMe);

    if (PhysObj* bucket = LightningRod::FindFreeBallBucket(mHost.match)) {
        rod.mX = static_cast<int>(bucket->GetCenterX());
        rod.mStateTicks = 0;
        rod.mState = LightningRod::Zap;
    }
}

} // namespace Kova
