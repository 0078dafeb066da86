// What the rules ask of the match: its state and the changes they make to
// it, its shot search, and the profile's records through the application.

#include "game/match/Match.h"

#include "game/match/BoardHost.h"
#include "game/physics/Ball.h"
#include "game/physics/Gun.h"
#include "game/rules/AIBall.h"
#include "game/rules/AIMgr.h"

namespace Kova {

MatchView Match::GetMatch() const
{
    return {world, level, slowMotion, zoom, dialogs, input};
}

Gun* Match::GetGun()
{
    return world.GetGun().Get();
}

void Match::SetGravity(float gravity)
{
    world.SetGravity(gravity);
}

void Match::PutFlippersLast()
{
    world.PutObjectsLast([](const PhysObj& object) { return object.mId == "flipper"; });
}

void Match::LoadBallIntoGun(bool withHat)
{
    RefPtr<Ball> ball(new Ball(false, &world.GetSerials()));
    if (withHat)
        if (Ball* hat = ball->AttachHelperBall(true))
            AddHat(*hat);
    world.GetGun()->LoadBall(ball.Get());
}

void Match::RemoveBallsInPlay()
{
    const std::vector<RefPtr<Ball>> balls = world.GetBalls();
    for (const RefPtr<Ball>& ball : balls)
        if (ball.Get() != world.GetGun()->mLoadedBall.Get())
            RemoveObject(ball.Get());
}

void Match::SetSlowTarget(int speed, int step)
{
    slowMotion.mSlowTargetSpeed = speed;
    slowMotion.mSlowSpeedStep = step;
}

void Match::StartSlowMotion(int speed, int rampDelay, int targetSpeed, int step)
{
    SetSlowMotion(true, speed);
    slowMotion.mSlowRampDelay = rampDelay;
    if (targetSpeed != 0)
        SetSlowTarget(targetSpeed, step);
}

void Match::CutSlowMotionDelay()
{
    if (slowMotion.mSlowRampDelay > 0)
        slowMotion.mSlowRampDelay = 1;
}

DataWriter* Match::GetNewestReplaySnapshot()
{
    return replay.snapshots.empty() ? nullptr : replay.snapshots.back().get();
}

// ---- The shot search

void Match::ResetSearch()
{
    search->Reset();
}

// The search takes the skill from the rules it is given.
void Match::StartShotSearch(const ShotSearchRules& rules, float angle, int mode, int leadOverride, int /*skill*/,
                            int stepsPerTick, int fireLead)
{
    search->mStepsPerTick = stepsPerTick;
    search->mFireLead = fireLead;
    search->StartShotSearch(rules, angle, mode, leadOverride);
}

bool Match::IsShotSearchRunning() const
{
    return search->IsSearchRunning();
}

ShotSearchChoice Match::UpdateShotSearch()
{
    search->Update();
    return search->TakeChoice();
}

float Match::GetSearchAngle() const
{
    return search->mChosenAngle;
}

bool Match::GetSearchResult(bool best, int& orangesLeft, int& shotScore, int& pegPoints) const
{
    const AIBall* ball = best ? search->mBest.Get() : search->mCentreBall.Get();
    if (ball == nullptr)
        return false;
    orangesLeft = ball->mOrangesLeft;
    shotScore = ball->mScore;
    pegPoints = ball->mPegPoints;
    return true;
}

// ---- The profile's records

bool Match::HasProfile() const
{
    return host.profile.HasProfile();
}

int Match::GetProfileProgress() const
{
    return host.profile.GetAdventureProgress();
}

int Match::GetProfileRetries() const
{
    return host.records.GetLevelRetries();
}

int Match::GetMaxAdventureLevelIndex() const
{
    return host.profile.GetMaxAdventureLevelIndex();
}

bool Match::IsPlayingFurthestLevel() const
{
    return host.profile.IsPlayingFurthestLevel();
}

bool Match::AreTipsOn() const
{
    return host.profile.AreTipsOn();
}

bool Match::IsAdventureFinished() const
{
    return host.records.IsAdventureFinished();
}

void Match::CountDuelFever(int player)
{
    host.scores.CountDuelFever(player);
}

void Match::CountFlipperHint()
{
    host.profile.CountFlipperHint();
}

bool Match::WantsFlipperHint() const
{
    return host.profile.HasProfile() && host.profile.GetFlipperHintCount() < 2;
}

bool Match::IsFirstCoinFlip() const
{
    return host.profile.IsFirstCoinFlip();
}

bool Match::MarkTipShown(int tip)
{
    return host.profile.MarkTipShown(tip);
}

PlayerStats* Match::GetStatsStore(bool developer)
{
    return developer ? host.scores.GetDeveloperStats() : host.scores.GetPlayerStats();
}

int Match::GetProfileFurthestStage() const
{
    return host.profile.HasProfile() ? host.profile.GetAdventureStage() : 0;
}

int Match::GetProfileCounterIndex() const
{
    return host.profile.GetProfileCharacter(0);
}

int Match::GetReferenceScore() const
{
    const std::string& name = setup.level.name;
    if (name.empty())
        return -1;
    const int reference = host.levels.FindLevelReferenceScore(name);
    return reference < 0 ? 999999 : reference;
}

bool Match::LevelHasStageDialog() const
{
    return host.levels.LevelHasStageDialog();
}

} // namespace Kova
