// Aiming, input and firing: the mouse aims at the point under it, the wheel
// and keys turn the launcher in fine steps, a click cocks the cannon and the
// ball leaves eight sub-steps later; during a shot clicks work the flippers
// and are recorded for replays. The computer's flippers live here too.

#include "game/rules/LogicMgr.h"

#include "framework/core/MathUtils.h"
#include "framework/core/MersenneTwister.h"
#include "game/content/ResourceIds.h"
#include "game/content/PlayField.h"
#include "game/players/GameMode.h"
#include "game/physics/Ball.h"
#include "game/physics/Gun.h"
#include "game/physics/Mover.h"
#include "game/physics/PegInfo.h"
#include "game/presentation/EffectMgr.h"
#include "game/presentation/FloatingTextMgr.h"
#include "game/rules/MatchInput.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace Kova {

namespace {


constexpr float Radians(float degrees)
{
    return degrees * Pi / 180.0f;
}

constexpr float MinForbiddenAim = Radians(7.0f);
constexpr float MaxForbiddenAim = Radians(173.0f);
constexpr float MiddleAim = Radians(90.0f);
constexpr float DefaultAimStep = 0.1f; // degrees
constexpr float FineAimStepMin = 0.01f;
constexpr float FineAimStepMax = 0.1f;
constexpr int AimLockTicks = 30;
constexpr int CockTicks = 8;
constexpr float MouseAimGravity = 1.3e-6f;
constexpr float TrialAngleStep = 0.01f;
constexpr int KeyLeft = 37;
constexpr int KeyRight = 39;
// How far one sub-step with an arrow key held turns the launcher.
constexpr int HeldKeyTurn = 5;
constexpr int TextFont = 14;
constexpr int LoadDelayDone = 30;
constexpr int ZenMessageTick = 130;
constexpr int ZenFireTick = 180;
// The shot search: its modes, the computer's budget, and the assist's and the zen ball's.
constexpr int SearchModeComputer = 0;
constexpr int SearchModeZen = 1;
constexpr int SearchModeAssist = 2;
constexpr int ComputerSearchFrom = 100;
constexpr int ComputerSearchFromSnapshots = 150;
constexpr int ComputerSearchStepsPerTick = 10;
constexpr int ComputerSearchFireLead = 100;
constexpr int SearchSkillAssist = 10;
constexpr int AssistSearchBudget = 600;
constexpr int ZenSearchBudget = 10000;

} // namespace

// ---- Input -------------------------------------------------------------------------------

void LogicMgr::ReadInput(const MatchInput& input)
{
    using Kind = MatchInput::Action::Kind;
    // By index and by value: what the board does for an action can add the next one.
    for (std::size_t i = 0; i < input.actions.size(); ++i) {
        const MatchInput::Action action = input.actions[i];
        switch (action.kind) {
        case Kind::Press:
            MouseDown(action.x, action.y, action.value, false, false);
            break;
        case Kind::Release:
            MouseUp(action.value, false);
            break;
        case Kind::Move:
            // The pointer leaves the aim alone while the search turns the launcher.
            if (!mHost.search.IsShotSearchRunning())
                MouseMove();
            break;
        case Kind::Drag:
            MouseDrag(action.x, action.y);
            break;
        case Kind::Turn:
            RotateAim(action.value);
            break;
        }
    }
}

void LogicMgr::AimWithHeldKeys(const MatchInput& input)
{
    if (input.IsKeyDown(KeyLeft))
        RotateAim(-HeldKeyTurn);
    if (input.IsKeyDown(KeyRight))
        RotateAim(HeldKeyTurn);
}

// ---- Aim -------------------------------------------------------------------------------

void LogicMgr::MouseMove()
{
    if (mAim.mAimLockTicks > 0 || IsComputerTurn())
        return;
    mAim.mKeyAimStep = DefaultAimStep;
    if (Gun* gun = mHost.match.GetGun())
        gun->mBounceChange = Gun::NoBounceMeasure;
    mAim.mAimFromMouse = true;
}

void LogicMgr::MouseDrag(int x, int y)
{
    if (x != mAim.mLastMouseX || y != mAim.mLastMouseY) {
        MouseMove();
        mAim.mLastMouseX = mAim.mLastMouseY = -10000;
    }
}

void LogicMgr::AimAtMouse(bool turnNow)
{
    if (mFlow.mState == RulesZenSearch || mAim.mFireCocked)
        return;
    mAim.mAimFromMouse = false;
    Gun* gun = mHost.match.GetGun();
    if (gun == nullptr) {
        mAim.mAimAngle = 0;
        return;
    }
    // The mouse is in window coordinates, the aim in the board's.
    const MatchInput& input = View().input;
    ClampAimAngle(ComputeAimAngle(static_cast<float>(input.mouseX - PlayField::X),
                                  static_cast<float>(input.mouseY - PlayField::Y)));
    if (turnNow)
        gun->SetAimAngle(mAim.mAimAngle, true);
}

float LogicMgr::ComputeAimAngle(float targetX, float targetY) const
{
    const Gun* gun = mHost.match.GetGun();
    if (gun == nullptr)
        return 0;
    const float gx = gun->mCenterX;
    const float gy = gun->mCenterY;
    const float dx = targetX - gx;
    const float dy = targetY - gy;
    // The straight line, bent up by a rough allowance for the fall.
    float angle = std::atan2(gy - targetY, dx);
    float bend = std::min(std::fabs(std::atan2(dx, dy)) * (dx * dx + dy * dy) * MouseAimGravity, 1.0f);
    if (targetX < gx)
        bend = -bend;
    angle += bend;

    const float speed = gun->mShotSpeed;
    const float length = gun->mMuzzleLength + gun->mBarrelOffset;
    const float tipX = gx + length + 6;
    const float tipY = gy + 1;
    // Close to the barrel, or a launcher that cannot shoot: the estimate is as good as any.
    if (Distance(tipX, tipY, targetX, targetY) <= length + 16 || !(speed > 0))
        return angle;

    const float gravity = View().world.GetGravity();
    float best = angle;
    float bestError = 0;
    for (int k = -10; k <= 9; ++k) {
        const float trial = angle + static_cast<float>(k) * TrialAngleStep;
        float x = tipX;
        float y = tipY;
        RotatePoint(x, y, gx, gy, trial);
        const float ex = targetX - x;
        const float ey = targetY - y;
        const float c = std::cos(trial);
        const float s = std::sin(trial);
        float time = 0;
        if (std::fabs(c) < 0.001f)
            time = ex == 0 ? 0.0f : 1e-6f;
        else
            time = ex / (c * speed);
        const float error = time < 0 ? 1000000.0f : std::fabs(time * time * gravity / 2 - s * time * speed - ey);
        if (k == -10 || error < bestError) {
            best = trial;
            bestError = error;
        }
    }
    return best;
}

void LogicMgr::ClampAimAngle(float angle)
{
    angle = WrapRadians(angle);
    if (angle > MinForbiddenAim && angle < MaxForbiddenAim)
        angle = angle <= MiddleAim ? MinForbiddenAim : MaxForbiddenAim;
    mAim.mAimAngle = angle;
}

void LogicMgr::RotateAim(int steps)
{
    if (IsComputerTurn() || mFlow.mState != RulesAiming)
        return;
    Gun* gun = mHost.match.GetGun();
    float step = DefaultAimStep;
    if (gun != nullptr && gun->mSuperGuide && gun->mBounceChange <= 1 && steps >= -1 && steps <= 1) {
        // A sharp bounce wants finer steps; a change of 0 or less counts as the sharpest.
        step = gun->mBounceChange > 0 ? 0.02f / gun->mBounceChange * mAim.mKeyAimStep : FineAimStepMax;
        step = std::clamp(step, FineAimStepMin, FineAimStepMax);
    }
    mAim.mKeyAimStep = step;
    ClampAimAngle(mAim.mAimAngle + Radians(step) * static_cast<float>(steps));
    mAim.mAimLockTicks = AimLockTicks;
    if (gun != nullptr)
        gun->mMeasureBounce = true;
}

// ---- Buttons ----------------------------------------------------------------------------

void LogicMgr::MouseDown(int x, int y, int clickCount, bool fromReplay, bool forced)
{
    mAim.mLastMouseX = x;
    mAim.mLastMouseY = y;
    const bool right = clickCount < 0;
    if (right && mFlow.mState != RulesLevelIntro) {
        RefreshStatusText();
        return;
    }
    if (mSetup.mReplay) {
        if (!fromReplay)
            return;
        forced = true;
    }
    if (mFlow.mState == RulesLevelOver && mPresentation.mResultShown && mFlow.mStateSteps < 100) {
        SkipResultDisplay();
        return;
    }
    bool recorded = false;
    if (!mSetup.mReplay && mFlow.mState == RulesBallInPlay) {
        mShot.mInputEvents.push_back({forced ? mFlow.mStateSteps - 1 : mFlow.mStateSteps, false, right});
        recorded = true;
    }
    auto takeBack = [&] {
        if (recorded)
            mShot.mInputEvents.pop_back();
    };

    if (!right) {
        if (mFlow.mState == RulesAiming && !IsComputerTurn()) {
            if (mAim.mLoadDelay == 0)
                mAim.mFireRequested = true;
            return;
        }
        if (mFlow.mState == RulesBallInPlay && mAim.mFlipperPressed) {
            mShot.mBallStuck = true;
            mAim.mFlipperPressed = mShot.mBallInPlayTicks > 1500;
            return;
        }
        if (mFlow.mState != RulesBallInPlay) {
            takeBack();
            SkipIntro();
            return;
        }
        if (View().slowMotion.mSlowMotion && !mSetup.mReplay) {
            mFlow.mSlowMotionAllowed = false;
            mHost.match.CutSlowMotionDelay();
        }
        if (IsComputerTurn() && !forced) {
            takeBack();
            return;
        }
        if (mPresentation.mFlipperHint) {
            mPresentation.mFlipperHint = false;
            if (!mSetup.mReplay)
                mHost.records.CountFlipperHint();
        }
        mAim.mButtonHeld = true;
    }

    Gun* gun = mHost.match.GetGun();
    if (CurrentHasPower(PowerFlippers) && mFlow.mState != RulesLevelIntro && (gun == nullptr || !gun->HasLoadedBall())) {
        SwingFlippers(true);
        return;
    }
    if (mFlow.mState != RulesBallInPlay)
        return;
    if (CurrentHasPower(PowerTimeBomb)) {
        DetonateTimeBomb();
        return;
    }
    if (mHost.records.GetMaxAdventureLevelIndex() == 0 && !right && !mFlow.mFever && !View().slowMotion.mSlowMotion) {
        if (mPresentation.mBannerTextId == 0 || mHost.effects.GetTexts().FindText(mPresentation.mBannerTextId) == nullptr) {
            const float x = gun != nullptr ? gun->mCenterX : TurnCentreX;
            const float y = (gun != nullptr ? gun->mCenterY : 0.0f) + 110;
            FloatingText* text = AddFloatingText(TextFont, "You can only fire ^00FF00^one ball^oldclr^ at a time!^oldclr^", x, y);
            text->vy = 0;
            text->color = 0xFFFFFF;
            text->life = 200;
            text->fadeIn = 10;
            text->fadeOut = 30;
            mPresentation.mBannerTextId = text->id;
        }
        mHost.sounds.PlaySound(SOUND_COINSPIN_NO, 0, 5, 0, 1);
    }
}

void LogicMgr::MouseUp(int clickCount, bool forced)
{
    if (mSetup.mReplay)
        forced = true;
    const bool right = clickCount < 0;
    bool recorded = false;
    if (!mSetup.mReplay && mFlow.mState == RulesBallInPlay) {
        mShot.mInputEvents.push_back({mFlow.mStateSteps, true, right});
        recorded = true;
    }
    const bool held = mAim.mButtonHeld;
    if (!right)
        mAim.mButtonHeld = false;
    if (IsComputerTurn() && !forced) {
        if (recorded)
            mShot.mInputEvents.pop_back();
        return;
    }
    if (CurrentHasPower(PowerFlippers) && !right && held)
        SwingFlippers(false);
    RefreshStatusText();
}

void LogicMgr::SwingFlippers(bool up)
{
    bool moved = false;
    for (const RefPtr<PhysObj>& object : View().world.GetObjects()) {
        if (object->mId != "flipper" || !object->mMover || object->mMover->mPeriod <= 0)
            continue;
        const int period = object->mMover->mPeriod;
        const int r = ((object->mMoverTime % period) + period) % period;
        if (up) {
            if (r > period / 2)
                object->SetMoverTime(object->mMoverTime + period - r);
            object->StepMoverToNextStop(0.5f, false);
            moved = true;
        } else if (r > 0) {
            object->StepMoverToNextStop(1.0f, false);
            moved = true;
        }
    }
    if (moved)
        mHost.sounds.PlaySound(up ? SOUND_FLIPPERUP : SOUND_FLIPPERDOWN, 0, 1, 0, 1);
}

// ---- The launcher -------------------------------------------------------------------------

void LogicMgr::UpdateGun()
{
    Gun* gun = mHost.match.GetGun();
    if (gun == nullptr)
        return;
    if (mAim.mAimFromMouse && !mSetup.mReplay) {
        mAim.mAimFromMouse = false;
        if (!View().dialogs.boardDialogUp && !View().dialogs.IsResultUp())
            AimAtMouse(false);
    }
    const float turn = std::abs(AngleDelta(gun->mBarrelAngle, mAim.mAimAngle));
    if (gun->SetAimAngle(mAim.mAimAngle, false) && gun->HasLoadedBall() && CurrentHasPower(PowerFireball) &&
        mFlow.mState == RulesAiming) {
        // A turning fireball sheds embers, faster on a quick turn.
        const int every = turn > 0.0523599f ? 5 : 10;
        if (mFlow.mStateSteps % every == 0) {
            const Ball& loaded = *gun->mLoadedBall;
            Effect* ember =
                mHost.effects.GetEffects().AddEffect(EffectType::FireEmber, loaded.mPos.x, loaded.mPos.y, 0, false);
            ember->life = 100;
            ember->gravity = View().world.GetGravity() / 2;
        }
    }

    if (gun->mLoadedBall && gun->mLoadedBall->mElectrified)
        mLevel.mChainTarget = gun->FindFirstUnlitPeg();
    else
        mLevel.mChainTarget = nullptr;

    if (mAim.mCockTicks > 0) {
        --mAim.mCockTicks;
        mAim.mFireRequested = false;
    } else if (mAim.mFireRequested) {
        mAim.mFireRequested = false;
        mAim.mFireCocked = true;
        mAim.mFireMouseX = View().input.mouseX;
        mAim.mFireMouseY = View().input.mouseY;
        mHost.sounds.PlaySound(SOUND_CANNONCOCK, 0, 1, 0, 1);
        if (!CurrentHasPower(PowerZenBall)) {
            mAim.mCockTicks = CockTicks;
            mAim.mAssistFired = NeedsAimAssist();
        }
        return;
    }

    if (mAim.mCockTicks != 0 || !mAim.mFireCocked || !gun->HasLoadedBall() || View().slowMotion.mSkipPhysics ||
        mFlow.mState == RulesZenSearch)
        return;
    mShot.mHitBeyondGuide = gun->FirstHitBeyondGuide();
    if (CurrentHasPower(PowerZenBall)) {
        SetState(RulesZenSearch);
        gun->SetSuperGuide(true);
        // The zen search shows the whole guide at once, not grown in.
        mAim.mLoadDelay = 0;
        gun->SetAimAngle(mAim.mAimAngle, true);
        gun->ComputeAimGuide();
        return;
    }
    mAim.mFireCocked = mAim.mFireRequested = false;
    mAim.mCockTicks = 0;
    RefPtr<Ball> ball = gun->FireBall();
    if (!ball)
        return;
    mHost.match.AddFiredBall(*ball);
    BeginShot();
    mAim.mHeldStep = HeldStep::AfterGunShot;
    mAim.mHeldShotBall = ball;
}

void LogicMgr::FinishGunShot(const Ball& ball)
{
    if (mAim.mAssistFired)
        if (Gun* gun = mHost.match.GetGun())
            gun->SetAimAngle(mAim.mAimAngle, true);
    mAim.mAssistAngle = 0;
    const bool hot = ball.mFireball || ball.mElectrified;
    mHost.sounds.PlaySound(hot ? SOUND_FIREBALLSHOT : SOUND_CANNONSHOT, 0, 1, 0, 1);
    mHost.effects.GetEffects().AddCannonBlast(ball.mPos.x, ball.mPos.y, mAim.mAimAngle);
    mAim.mFireSoundPending = false;
}

void LogicMgr::BeginShot()
{
    mShot.mHadContact = mShot.mHitFarFromAim = mLevel.mCheerDone = mShot.mBallStuck = false;
    mLevel.mLastStyleTick = NoStyleTick;
    SetState(RulesBallInPlay);
    mShot.mShotHits.clear();
    ++mLevel.mPlayerStats[mPlayers.mCurPlayer == 1 ? 1 : 0].mShots;
    for (const RefPtr<PhysObj>& peg : mLevel.mOrangePegs) {
        if (peg->mPegInfo && peg->mPegInfo->mHighlightKind == PegHighlightAim) {
            peg->mPegInfo->mHighlightSteps = 0;
            peg->mPegInfo->mHighlightKind = PegHighlightHit;
        }
    }
    mHost.effects.GetTexts().RemoveText(mPresentation.mBannerTextId);
    mPresentation.mBannerTextId = 0;
    AddBalls(-1, true);
    mAim.mAiLastFlipTick = -1000;
    mAim.mAiNextFlipTick = -1;
    mShot.mSpinPrize = {-1, -1};
    mShot.mShotRandomA = RandomNumber();
    mShot.mShotRandomB = RandomNumber();
    mShot.mInputEvents.clear();
    mShot.mBallTrack.clear();
    // Once, so that recording never allocates during a shot.
    if (mShot.mBallTrack.capacity() < BallTrackCapacity)
        mShot.mBallTrack.reserve(BallTrackCapacity);
    // The step stops here (see IsStepHeldAtShotStart): the shot's snapshot is of this moment.
    mAim.mHeldStep = HeldStep::AtEnd;
    mHost.widget.OnShotStarted();
}

// ---- State handlers ------------------------------------------------------------------------

void LogicMgr::UpdateAiming()
{
    const bool firstShot = mLevel.mPlayerStats[0].mShots == 0;
    if (mFlow.mStateSteps == (firstShot ? 50 : 140)) {
        int kind = PegTypeOrange;
        int value = 2;
        const int furthest = mHost.records.GetMaxAdventureLevelIndex();
        const bool early = mHost.records.IsPlayingFurthestLevel() && firstShot;
        if (early) {
            if (furthest <= 1) {
                value = 5;
            } else if (furthest == 2 || (furthest % 5 == 0 && furthest >= 5 && furthest <= 25)) {
                kind = PegTypeGreen;
                value = 5;
            } else if (furthest == 3) {
                kind = PegTypePurple;
                value = 5;
            }
        } else if (furthest <= 1) {
            value = 5;
        }
        const bool show = kind != PegTypeOrange || GetOrangePegsLeft() <= 10 || (early && furthest <= 1);
        if (show) {
            for (const RefPtr<PhysObj>& peg : mLevel.mLevelPegs)
                if (peg->mVisible && peg->mPegInfo && peg->mPegInfo->mPegType == kind)
                    peg->mPegInfo->StartAimHighlight(value);
        }
    }
    if (mFlow.mStateSteps == 75 && GetOrangePegsLeft() <= 6) {
        for (const RefPtr<PhysObj>& peg : mLevel.mOrangePegs)
            if (peg->mPegInfo && !peg->mPegInfo->mHit)
                peg->mPegInfo->StartAimHighlight(1);
    }

    // The interface's ball reached the launcher: a short settle, then it may fire.
    if (mAim.mLoadDelay == 1 && !mHost.hud.IsBallDropping())
        mAim.mLoadDelay = 2;
    if (mAim.mLoadDelay > 1 && ++mAim.mLoadDelay >= LoadDelayDone)
        mAim.mLoadDelay = 0;

    // The computer's turn: its search aims, turns the gun and cocks the cannon by itself (no
    // fire request, no cocking sound). Later once the board keeps replay snapshots.
    const int searchFrom = mHost.match.GetNewestReplaySnapshot() != nullptr ? ComputerSearchFromSnapshots
                                                                         : ComputerSearchFrom;
    if (IsComputerTurn() && !mAim.mFireCocked && mFlow.mStateSteps >= searchFrom && !mHost.search.IsShotSearchRunning())
        mHost.search.StartShotSearch(*this, 0, SearchModeComputer, -1, mPlayers.mSkill[static_cast<std::size_t>(mPlayers.mCurPlayer)],
                                ComputerSearchStepsPerTick, ComputerSearchFireLead);
}

std::string LogicMgr::ZenMessage(const ZenResult* aimed, const ZenResult* best, bool clearMode)
{
    if (aimed == nullptr)
        return "Zen Achieved!";
    if (best == nullptr || aimed->orangesLeft == 0)
        return "No Improvement!";
    if (best->shotScore > aimed->shotScore || (best->orangesLeft == 0 && !clearMode)) {
        if (best->pegPoints > aimed->pegPoints && aimed->pegPoints != 0) {
            int q = static_cast<int>(static_cast<long long>(best->pegPoints) * 100 / aimed->pegPoints) - 100;
            q = (q + 9) / 10 * 10;
            if (q >= 500)
                return "MAXIMUM ZEN ACHIEVED!!";
            return std::to_string(q) + "% More Zen!";
        }
        return "Zen Achieved!";
    }
    return "No Improvement!";
}

void LogicMgr::UpdateZenSearch()
{
    Gun* gun = mHost.match.GetGun();
    const float x = gun != nullptr ? gun->mCenterX : TurnCentreX;
    const float y = (gun != nullptr ? gun->mCenterY : 0.0f) + 110;
    auto say = [&](const std::string& message, int life) {
        FloatingText* text = AddFloatingText(TextFont, message, x, y);
        text->fadeIn = text->fadeOut = 10;
        text->layer = 3;
        if (life > 0)
            text->life = life;
    };
    if (mFlow.mStateSteps == 1) {
        mHost.sounds.PlaySound(SOUND_GONG, 0, 5, 5, 1);
        say("Divining Best Shot...", 120);
    } else if (mFlow.mStateSteps == ZenMessageTick) {
        std::string message = "Zen Achieved!";
        if (!mSetup.mReplay) {
            RunAimAssist(false);
            mAim.mAimAngle = mHost.search.GetSearchAngle();
            ZenResult aimed;
            ZenResult best;
            const bool hasAimed = mHost.search.GetSearchResult(false, aimed.orangesLeft, aimed.shotScore, aimed.pegPoints);
            const bool hasBest = mHost.search.GetSearchResult(true, best.orangesLeft, best.shotScore, best.pegPoints);
            message = ZenMessage(hasAimed ? &aimed : nullptr, hasBest ? &best : nullptr, mSetup.mClearMode);
        }
        say(message, 0);
        mHost.sounds.PlaySound(SOUND_GONG, 0, 1, 0, 1);
        if (gun != nullptr) {
            gun->SetAimAngle(mAim.mAimAngle, true);
            gun->ComputeAimGuide();
            if (gun->mLoadedBall) {
                // 24 units ahead of the ball along the aim.
                const float along = mAim.mAimAngle + Pi / 2.0f;
                mHost.effects.GetEffects().AddZenSparkles(gun->mLoadedBall->mPos.x + 24.0f * std::sin(along),
                                                    gun->mLoadedBall->mPos.y + 24.0f * std::cos(along));
            }
        }
    } else if (mFlow.mStateSteps == ZenFireTick) {
        mHost.hud.SetZenGlow(false);
        RefPtr<Ball> ball = gun != nullptr ? gun->FireBall() : RefPtr<Ball>();
        mHost.sounds.PlaySound(SOUND_CANNONSHOT, 0, 1, 0, 1);
        if (ball) {
            mHost.effects.GetEffects().AddCannonBlast(ball->mPos.x, ball->mPos.y, gun->mBarrelAngle);
            mHost.match.AddFiredBall(*ball);
        }
        mAim.mFireCocked = mAim.mFireRequested = false;
        BeginShot();
    }
}

// ---- The computer's flippers and the aim assist ---------------------------------------------

void LogicMgr::AiFlipperControl()
{
    if (mAim.mAiNextFlipTick >= 0) {
        if (mFlow.mStateSteps >= mAim.mAiNextFlipTick) {
            MouseUp(1, true);
            mAim.mAiNextFlipTick = -1;
            mAim.mAiLastFlipTick = mFlow.mStateSteps;
        }
        return;
    }
    if (mFlow.mStateSteps - mAim.mAiLastFlipTick < 50)
        return;
    const bool firstFlip = mAim.mAiLastFlipTick < 0;
    const Ball* chosen = nullptr;
    // The flipper zones are watched in window coordinates.
    constexpr float OriginX = static_cast<float>(PlayField::X);
    constexpr float OriginY = static_cast<float>(PlayField::Y);
    for (const RefPtr<Ball>& ball : View().world.GetBalls()) {
        const float bx = ball->mPos.x + OriginX;
        const float by = ball->mPos.y + OriginY;
        if (!(by > 400 && by < 550) || !(bx > 640 || bx < 170))
            continue;
        const int s = static_cast<int>(ball->mVel.x * ball->mVel.x + ball->mVel.y * ball->mVel.y);
        int chance = 0;
        if (s < 6)
            chance = firstFlip ? 10 : 2;
        else if (s <= 10)
            chance = firstFlip ? 20 : 5;
        else
            chance = firstFlip ? 40 : 10;
        if (chance >= RandomNumber() % 100) {
            chosen = ball.Get();
            break;
        }
    }
    if (chosen == nullptr)
        return;
    bool holdLonger = false;
    const float chosenX = chosen->mPos.x + OriginX;
    if (chosenX >= 170)
        holdLonger = chosenX > 680 || chosen->mVel.x >= -0.2f;
    else
        holdLonger = chosenX < 130 || chosen->mVel.x <= 0.2f;
    mAim.mAiLastFlipTick = mFlow.mStateSteps;
    MouseDown(mAim.mLastMouseX, mAim.mLastMouseY, 1, false, true);
    mAim.mAiNextFlipTick = mFlow.mStateSteps + 5;
    if (holdLonger) {
        const int r = RandomNumber() % 100;
        if (r < 10)
            mAim.mAiNextFlipTick += 100;
        else if (r < 40)
            mAim.mAiNextFlipTick += 50;
    }
}

bool LogicMgr::NeedsAimAssist()
{
    if (mPowers.mSuperShot || mPowers.mUltraShot)
        return RunAimAssist(true);
    if (View().level.mGameMode != GameModeAdventure || !mHost.records.HasProfile() || mHost.records.IsAdventureFinished())
        return false;
    const int stage = mLevel.mProgress / 5;
    const int retries = stage == 0 ? mLevel.mLevelRetries : mLevel.mLevelRetries - 1;
    int balls = mLevel.mProgress == 0 ? 6 : 0;
    if (retries >= 4 && balls < 3)
        balls = 3;
    else if (retries >= 3 && balls < 2)
        balls = 2;
    else if (retries >= 2 && balls < 1)
        balls = 1;
    if (mPlayers.mBallsLeft[mPlayers.mCurPlayer == 1 ? 1 : 0] <= balls)
        return RunAimAssist(true);
    return false;
}

void LogicMgr::ApplyShotSearch(const ShotSearchChoice& choice)
{
    if (!choice.turns.empty()) {
        if (Gun* gun = mHost.match.GetGun())
            for (const float angle : choice.turns)
                gun->SetAimAngle(angle, true);
        mAim.mAimAngle = choice.turns.back();
    }
    if (choice.done && mFlow.mState != RulesZenSearch)
        mAim.mFireCocked = true;
    if (choice.flipAt >= 0)
        mAim.mAiFlipAt = choice.flipAt;
}

bool LogicMgr::RunAimAssist(bool assist)
{
    Gun* gun = mHost.match.GetGun();
    if (assist && gun != nullptr && gun->mSuperGuide)
        return false;
    mAim.mAssistAngle = mAim.mAimAngle;
    if (assist) {
        // Finishes within the cannon's cocking sub-steps.
        const int ticks = std::max(mAim.mCockTicks, 1);
        mHost.search.StartShotSearch(*this, mAim.mAimAngle, SearchModeAssist, mAim.mCockTicks, SearchSkillAssist,
                                AssistSearchBudget / ticks, 0);
    } else {
        mHost.search.StartShotSearch(*this, mAim.mAimAngle, SearchModeZen, -1, SearchSkillAssist, ZenSearchBudget, 0);
        ApplyShotSearch(mHost.search.UpdateShotSearch());
    }
    // A long search must not make the main loop catch up.
    mHost.widget.ResetFrameTimer();
    std::swap(mAim.mAimAngle, mAim.mAssistAngle);
    return true;
}

} // namespace Kova
