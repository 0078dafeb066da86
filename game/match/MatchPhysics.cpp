#include "game/match/Match.h"

#include "game/match/MatchPresentation.h"
#include "game/content/PowerType.h"
#include "game/physics/Ball.h"
#include "game/physics/PegInfo.h"
#include "game/presentation/Effect.h"
#include "game/presentation/EffectMgr.h"
#include "game/rules/BoardRules.h"

#include <algorithm>
#include <array>

namespace Kova {

namespace {

// The slow-motion look-ahead: a copy of the ball flown a few steps, down to
// just below the field, near enough to a target counts.
constexpr int LookAheadSteps = 4;
constexpr float LookAheadReach = 10;
constexpr float LookAheadDepth = Match::FieldHeight + 20;
constexpr float NearPegDistanceSquared = 100.0f * 100.0f;

} // namespace

void Match::DropHat(const Ball& ball)
{
    const Vector2 anchor = ball.HatAnchor();
    Effect* effect = effects->AddEffect(EffectType::HatFall, anchor.x, anchor.y, 2, false);
    effect->vx = ball.mVel.x;
    effect->vy = ball.mVel.y;
    effect->gravity = world.GetGravity();
    effect->param = ball.mHat ? 1 : 0;
}

void Match::RemoveObject(PhysObj* object)
{
    if (!world.Contains(object))
        return;
    const RefPtr<PhysObj> keep(object);
    if (object->mShapeKind == ShapeKindMovingBall) {
        auto* ball = static_cast<Ball*>(object);
        const bool inPlay = std::any_of(world.GetBalls().begin(), world.GetBalls().end(),
                                        [ball](const RefPtr<Ball>& held) { return held.Get() == ball; });
        if (ball->mWearsHat && inPlay)
            DropHat(*ball);
        if (ball->mHat) {
            const RefPtr<Ball> hat = std::move(ball->mHat);
            RemoveObject(hat.Get());
        }
    }
    world.RemoveObject(object);
}

void Match::StepPhysics(bool notLast)
{
    BoardRules& play = *rules;
    if (!slowMotion.mSkipPhysics) {
        // Outside ball play only the last sub-step of an update runs the
        // launcher, the collisions and the balls.
        const bool objectsOnly = notLast && play.GetFlow().mState != RulesBallInPlay;
        const World::StepResult step = world.Step({.objectsOnly = objectsOnly, .slowMotion = slowMotion.mSlowMotion});
        if (objectsOnly)
            return;

        bool armed = false;
        if (play.GetFlow().mSlowMotionAllowed) {
            const int power = play.mPlayers.mPlayerPowers[static_cast<std::size_t>(play.mPlayers.mCurPlayer & 1)];
            if (play.GetTargetPegsLeft() == 1)
                armed = true;
            else if (power == PowerFlowerPower)
                armed = play.mSetup.mClearMode ? play.GetTargetPegsLeft() <= 3 : play.GetOrangePegsLeft() <= 2;
            else if (power == PowerSpaceBlast)
                armed = play.GetTargetPegsLeft() <= 5;
        }
        // In ball order, as each ball ended the step: one that left goes, one
        // about to hit the last target (the first of a step) slows the play.
        for (const World::SteppedBall& stepped : step.balls) {
            Ball& ball = *stepped.ball;
            if (stepped.left) {
                RemoveObject(&ball);
            } else if (armed && world.GetBalls().size() <= 3 && WillBallHitTarget(ball)) {
                armed = false;
                if (slowMotion.mSlowMotion)
                    zoom.mZoomHold = std::max(zoom.mZoomHold, 20);
                else
                    play.StartSlowMotion();
            }
        }
    }
    if (slowMotion.mSlowMotion)
        world.Interpolate(static_cast<float>(slowMotion.mSlowAccumulator) / 1000.0f);
    play.HandleCollisions(world.GetCollisionMgr().mContacts);
}

bool Match::WillBallHitTarget(Ball& ball)
{
    const BoardRules& play = *rules;
    const int power = play.mPlayers.mPlayerPowers[static_cast<std::size_t>(play.mPlayers.mCurPlayer & 1)];
    PhysObj* lastTarget = play.GetTargetPegsLeft() == 1 ? play.GetLastTargetPeg() : nullptr;
    std::array<PhysObj*, 2> greens{};
    if (power == PowerSpaceBlast || power == PowerFlowerPower) {
        std::size_t found = 0;
        for (PhysObj* peg : play.GetUnhitGreenPegs()) {
            if (found == greens.size())
                break;
            const bool counts = power == PowerSpaceBlast ? AreTargetsNearPeg(*peg) : IsFlowerPowerFinish();
            if (counts)
                greens[found++] = peg;
        }
    }
    if (lastTarget == nullptr && greens[0] == nullptr)
        return false;

    RefPtr<Ball> copy(new Ball(false, &world.GetSerials()));
    copy->SetRadius(ball.mRadius);
    copy->Teleport(ball.GetCenterX(), ball.GetCenterY());
    copy->SetVelocity(ball.mVel.x, ball.mVel.y);
    copy->mCollidesWithBalls = false;
    copy->mGravity = world.GetGravity();
    bool hits = false;
    world.Probe(*copy, LookAheadSteps, ball.PassesThroughPegs(), nullptr, [&](const World::ProbeStep&) {
        if (copy->GetCenterY() > LookAheadDepth)
            return false;
        if (lastTarget != nullptr && copy->WouldHitObject(*lastTarget, 1.0f, LookAheadReach)) {
            hits = true;
            return false;
        }
        for (PhysObj* green : greens)
            if (green != nullptr && copy->WouldHitObject(*green, 1.0f, LookAheadReach))
                hits = true;
        return true;
    });
    return hits;
}

bool Match::AreTargetsNearPeg(const PhysObj& peg) const
{
    Vector2 centre;
    peg.GetCenter(centre);
    for (PhysObj* target : rules->GetOpenTargetPegs()) {
        Vector2 other;
        target->GetCenter(other);
        const float dx = other.x - centre.x;
        const float dy = other.y - centre.y;
        if (dx * dx + dy * dy > NearPegDistanceSquared)
            return false;
    }
    return true;
}

bool Match::IsFlowerPowerFinish() const
{
    const BoardRules& play = *rules;
    if (play.mSetup.mClearMode)
        return play.GetTargetPegsLeft() == play.GetOrangePegsLeft() + 1;
    return play.GetOrangePegsLeft() <= 2;
}

} // namespace Kova
