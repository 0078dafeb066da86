// Peg hits, points, free balls, the bucket, the fever start and the
// Spooky Ball's return.

#include "game/rules/LogicMgr.h"

#include "framework/core/MersenneTwister.h"
#include "game/content/ResourceIds.h"
#include "game/content/PlayField.h"
#include "game/physics/Ball.h"
#include "game/physics/Emitter.h"
#include "game/physics/Hole.h"
#include "game/presentation/EffectMgr.h"
#include "game/presentation/FloatingTextMgr.h"
#include "game/presentation/SoundMgr.h"
#include "framework/sound/SoundInstance.h"
#include "game/physics/World.h"
#include "game/catalogue/TrophyMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace Kova {

namespace {

constexpr int FreeBallThresholds[3] = {25000, 75000, 125000};
constexpr int FreeBallSounds[3] = {SOUND_EXTRABALL, SOUND_EXTRABALL2, SOUND_EXTRABALL3};
constexpr int ScoreFontFever = 14;
constexpr int DefaultFont = 59;
constexpr float FieldWidth = static_cast<float>(PlayField::Width);
constexpr float FieldHeight = static_cast<float>(PlayField::Height);

// The distinct unhit pegs a look-ahead ball touches.
class UnhitPegRecord final : public ContactListener {
public:
    void OnContact(PhysObj& a, PhysObj& b) override
    {
        for (PhysObj* object : {&a, &b}) {
            if (!object->mPegInfo || object->mPegInfo->mHit)
                continue;
            const int type = object->GetType();
            if ((type == PhysObjTypeStaticBall || type == PhysObjTypeBrick) &&
                std::find(pegs.begin(), pegs.end(), object) == pegs.end())
                pegs.push_back(object);
        }
    }

    std::vector<PhysObj*> pegs;
};

float SquaredSpeed(const Ball& ball)
{
    return ball.mVel.x * ball.mVel.x + ball.mVel.y * ball.mVel.y;
}

int BasePoints(int pegType, int multiplier)
{
    switch (pegType) {
    case PegTypeOrange:
        return 100;
    case PegTypePurple:
        return multiplier >= 100 ? 100 : 500;
    default:
        return 10;
    }
}

} // namespace

int LogicMgr::GetScoreMultiplier(int orangesLeft) const
{
    if (orangesLeft >= 16)
        return 1;
    if (orangesLeft >= 11)
        return 2;
    if (orangesLeft >= 7)
        return 3;
    if (orangesLeft >= 4)
        return 5;
    if (orangesLeft >= 1)
        return 10;
    return mSetup.mClearMode ? 10 : 100;
}

int LogicMgr::GetSongSection(int orangesLeft)
{
    if (orangesLeft >= 21)
        return 1;
    if (orangesLeft >= 16)
        return 2;
    if (orangesLeft >= 11)
        return 3;
    if (orangesLeft >= 7)
        return 4;
    if (orangesLeft >= 4)
        return 5;
    return 6;
}

int LogicMgr::GetOrangeAttackRequirement(int n)
{
    if (n >= 31)
        return 15;
    if (n >= 21)
        return 10;
    if (n >= 16)
        return 9;
    if (n >= 11)
        return 8;
    if (n >= 7)
        return n - 2;
    if (n >= 5)
        return n - 1;
    return 0;
}

int LogicMgr::CountBallsInPlay() const
{
    return static_cast<int>(View().world.GetBalls().size());
}

FloatingText* LogicMgr::AddFloatingText(int font, const std::string& text, float x, float y)
{
    FloatingText* floating = mHost.effects.GetTexts().AddText();
    floating->fontId = font < 0 ? DefaultFont : font;
    floating->x = x;
    floating->y = y;
    floating->color = 0xFFFF00;
    floating->vy = -0.1f;
    floating->life = 100;
    floating->layer = 1;
    floating->SetText(text);
    return floating;
}

// ---- Contacts ------------------------------------------------------------------

void LogicMgr::HandleCollisions(std::vector<BallContact>& contacts)
{
    if (mFlow.mFever && View().slowMotion.mSlowMotion && View().slowMotion.mSlowTargetSpeed == 0) {
        bool settled = true;
        for (const RefPtr<Ball>& ball : View().world.GetBalls())
            if (ball->mPos.y < 400 || SquaredSpeed(*ball) > 9)
                settled = false;
        if (settled)
            mHost.match.SetSlowTarget(1000, 1);
    }

    for (const BallContact& contact : contacts) {
        const RefPtr<Ball> ballRef = contact.mBall;
        const RefPtr<PhysObj> objectRef = contact.mObject;
        if (!ballRef || !objectRef)
            continue;
        Ball& ball = *ballRef;
        PhysObj& object = *objectRef;

        if (!object.mLogic.empty())
            object.OnCollision(&ball);

        if (object.mId == "flipper") {
            ball.mTouchedFlipper = true;
            mShot.mBallInPlayTicks = std::min(mShot.mBallInPlayTicks, 500);
        } else if (object.mId == "wall") {
            if (ball.mWallFirstTick <= 0)
                ball.mWallFirstTick = mFlow.mStateSteps;
            else if (mFlow.mStateSteps - ball.mWallFirstTick >= 10)
                ++ball.mWallCount;
        } else if (object.mId == "freeballcover") {
            if (ball.mFireball) {
                ball.mBurnedCover = true;
                TrophyInfo* challenge = View().level.mTrophy.Get();
                if (challenge == nullptr || !challenge->mFreeballCovered)
                    object.SetActive(false);
                mHost.sounds.PlaySound(SOUND_FIREBALLBOUNCE, 0, 80, 0, -1);
            }
        } else if (object.mId == "lbump") {
            mHost.effects.FlashBumper(object);
        }

        const bool isHole = object.mShapeKind == ShapeKindHole;
        if (isHole) {
            BallEnteredHole(ball, static_cast<Hole&>(object));
        } else if (object.mPegInfo) {
            HitPeg(ball, object, false);
        } else if (object.mId == "bumperhole") {
            ball.mTouchedBumperHole = true;
        } else if (object.mId == "freeball") {
            if (ball.mFireball)
                mHost.sounds.PlaySound(SOUND_FIREBALLBOUNCE, 0, 80, 0, -1);
            if (ball.mPos.x > 15 && ball.mPos.x < FieldWidth - 15) {
                if (ball.mRimFirstTick <= 0)
                    ball.mRimFirstTick = mFlow.mStateSteps;
                else if (mFlow.mStateSteps - ball.mRimFirstTick >= 10)
                    ++ball.mRimCount;
            }
        }

        if (object.mSound == 4 && (ball.mStepsSinceRoll >= 5 || isHole))
            mHost.sounds.PlaySound(ball.mFireball ? SOUND_FIREBALLBOUNCE : SOUND_RICHOCHET, 0, 1, 0, -1);
        mShot.mHadContact = true;
    }
    contacts.clear();
}

// ---- Peg hits -----------------------------------------------------------------------

void LogicMgr::HitPeg(Ball& ball, PhysObj& peg, bool secondary)
{
    PegInfo& info = *peg.mPegInfo;

    if (!secondary && ball.mStepsSinceCircle == 0 && peg.mShapeKind == ShapeKindPolygon) {
        if (mFlow.mStateSteps - ball.mLastBrickHitTick < 20) {
            const float speed = std::min(std::sqrt(SquaredSpeed(ball)), 10.0f);
            ball.mSlideStrength = 7 + static_cast<int>((10.0f - speed) / 2.0f);
        }
        ball.mLastBrickHitTick = mFlow.mStateSteps;
    }

    info.AddTouch();

    if (info.mHit) {
        // Lit fewer than 20 sub-steps ago (the count is 1 on the step it was lit).
        if (info.mHitSteps <= 20)
            ball.mImpactSpeed = 0;
        return;
    }

    ball.mImpactSpeed = 0;
    if (ball.mFireball && !ball.mWearsHat && !ball.mIsHat)
        peg.SetCollidableAndVisible(false);
    ++mLevel.mPegsHitInLevel;

    if (!secondary) {
        if (ball.mBallId == 0) {
            if (!mShot.mHadContact && mShot.mHitBeyondGuide) {
                const float dx = peg.GetCenterX() - static_cast<float>(mAim.mFireMouseX - PlayField::X);
                const float dy = peg.GetCenterY() - static_cast<float>(mAim.mFireMouseY - PlayField::Y);
                if (dx * dx + dy * dy > 60.0f * 60.0f)
                    mShot.mHitFarFromAim = true;
            }
            CheckLongShot(ball, peg);
        }
        if (ball.mTouchedFlipper) {
            ball.mTouchedFlipper = false;
            if (++mShot.mFlipperHitStreak == 4)
                AwardStyleShotAtBall(ball, 1);
        }
    }

    if (ball.mSlideStrength > 0 && !secondary) {
        ++ball.mSlideHits;
        if (ball.mSlideHits == 12)
            AwardStyleShotAtBall(ball, 2);
        else if (ball.mSlideHits == 16 && mShot.mShotRandomA % 100 < 20)
            TryCheer();
        else if (ball.mSlideHits == 20)
            TryCheer();
    }

    mShot.mBallInPlayTicks = std::min(mShot.mBallInPlayTicks, 1000);
    mLevel.mMultiplier = GetScoreMultiplier(GetOrangePegsLeft());

    info.SetHitState(true);
    info.StartHighlight(PegHighlightHit);

    if (!peg.mId.empty()) {
        for (const RefPtr<PhysObj>& object : View().world.GetObjects())
            if (object->GetType() == PhysObjTypeEmitter) {
                Emitter& emitter = static_cast<Emitter&>(*object);
                if (emitter.mTriggerName == peg.mId)
                    emitter.Trigger();
            }
    }

    const RefPtr<PhysObj> pegRef(&peg);
    const bool orange = info.mPegType == PegTypeOrange;
    if (orange) {
        mShot.mOrangeHitThisShot = true;
        mLevel.mOrangePegs.erase(pegRef);
        const int left = GetOrangePegsLeft();
        const int newMultiplier = GetScoreMultiplier(left);
        if (newMultiplier != mLevel.mMultiplier && newMultiplier < 100)
            mHost.hud.FlashMultiplier();
        ++mShot.mOrangesHitThisShot;
        const int required = GetOrangeAttackRequirement(left + mShot.mOrangesHitThisShot);
        if (required > 0 && mShot.mOrangesHitThisShot == required)
            AwardStyleShotAtBall(ball, 3);
        if (left == 15 || left == 5)
            mHost.sounds.SetSongPitch(0);
        const int section = GetSongSection(left);
        const bool grew = section > mLevel.mSongSection;
        mLevel.mSongSection = section;
        if (grew)
            mHost.sounds.SetSongSection(section);
    }
    // A peg is in at most one set; erasing from both keeps that so.
    mLevel.mOtherPegs.erase(pegRef);
    if (!orange)
        mLevel.mOrangePegs.erase(pegRef);

    if (!IsTargetLeft() && !IsDuel()) {
        mLevel.mAllClear = true;
        if (!(mFlow.mFever && mShot.mShotHits.size() < 2)) {
            int value = 10;
            const bool orangeInHits = std::any_of(mShot.mShotHits.begin(), mShot.mShotHits.end(),
                                                  [](const ShotHit& hit) { return hit.kind == PegTypeOrange; });
            if (mShot.mShotHits.size() >= 2 && orangeInHits) {
                AwardStyleShotAtBall(ball, 4);
                value = 30;
            }
            if (mFlow.mFever)
                mHost.effects.ShowFeverBanner(value, true);
        }
    }

    const int points = BasePoints(info.mPegType, mLevel.mMultiplier) * mLevel.mMultiplier;
    mShot.mShotPegPoints += points;
    AddShotScore(points * mShot.mPegsHitThisShot + mShot.mShotPegPoints);

    mLevel.mHitPegs.push_back(pegRef);
    ++mShot.mPegsHitThisShot;

    if (orange) {
        const int targetsLeft = GetTargetPegsLeft();
        if (targetsLeft >= 0 && targetsLeft <= 3)
            mLevel.mLevelRecord.counters[static_cast<std::size_t>(4 + targetsLeft)] = mPlayers.mBallsLeft[0];
    }
    ShowScoreText(peg, points);

    if (info.mPegType == PegTypePurple) {
        FloatingText* boost = AddFloatingText(DefaultFont, "Point Boost!", peg.GetCenterX(), peg.GetCenterY());
        boost->vy = -0.5f;
        boost->color = 0xFF88FF;
        boost->age = -35;
        boost->fadeOut = 10;
        mHost.sounds.PlaySound(SOUND_POINTBOOST, 0, 1, 0, -1);
    }

    if (!secondary) {
        if (mShot.mShotScore >= 75000)
            mHost.sounds.PlaySound(SOUND_PEGHIT3, 0, 1, 0, -1);
        else
            mHost.sounds.PlaySound(mShot.mShotScore < 25000 ? SOUND_PEGHIT : SOUND_PEGHIT2, 0, 1,
                              static_cast<float>(mShot.mPegsHitThisShot - 12), -1);
    }

    if (IsLevelDone(true) && !mFlow.mFever) {
        const float x = peg.GetCenterX();
        const float y = peg.GetCenterY();
        mHost.effects.AddStreakBurst(x, y);
        mHost.sounds.PlaySound(SOUND_CYMBAL, 0, 1, 0, -1);
        for (int i = 0; i < 8; ++i) {
            const float angle = static_cast<float>(i) * 3.14159265f / 4.0f;
            const float dx = std::cos(angle);
            const float dy = std::sin(angle);
            Effect* spark = mHost.effects.GetEffects().AddEffect(EffectType::HomingSparkle, x + dx * 4, y + dy * 4, 2, false);
            spark->life = 1000;
            spark->vx = dx * (0.75f + static_cast<float>(RandomNumber() % 10) / 20.0f);
            spark->vy = dy * (0.75f + static_cast<float>(RandomNumber() % 10) / 20.0f);
            spark->gravity = View().world.GetGravity();
        }
        if (CountBallsInPlay() == 2)
            AwardStyleShotAtBall(ball, 5);
        else if (ball.mRimFirstTick > 0)
            AwardStyleShotAtBall(ball, 11);
        StartFever();
    }

    if (!IsTargetLeft() && !IsDuel()) {
        for (const RefPtr<PhysObj>& object : View().world.GetObjects())
            if (object->mId == "fever" && object->mShapeKind == ShapeKindHole)
                static_cast<Hole&>(*object).mScore = 100000;
    }

    if (info.mPegType == PegTypeGreen) {
        ++mShot.mGreensHitThisShot;
        mLevel.mGreenHitThisLevel = true;
        mShot.mGreenHitThisShot = true;
        ActivatePower(ball, peg, 0, false);
    }

    if (ball.mElectrified) {
        ball.SetSpecialState(false, 0);
        StrikeChainLightning(ball, peg);
    }
}

void LogicMgr::ShowScoreText(PhysObj& peg, int points)
{
    float y = peg.GetCenterY();
    if (peg.mShapeKind == ShapeKindStaticCircle)
        y += static_cast<Ball&>(peg).mRadius;
    const float x = peg.GetCenterX();
    FloatingText* text = AddFloatingText(mFlow.mFever ? ScoreFontFever : DefaultFont, std::to_string(points), x, y);
    if (mFlow.mFever) {
        text->AddScaleKey(0, 0.2f);
        text->AddScaleKey(10, 1.6f);
        text->AddScaleKey(12, 1.3f);
        mHost.effects.AddSmallStreakBurst(x, y);
    }
    text->vy = 0;
    text->life = 50;
    text->alignY = 1;
    text->fadeOut = 10;
    mPresentation.mScoreTextId = text->id;
}

// ---- Points and balls ------------------------------------------------------------------

void LogicMgr::AddShotScore(int points)
{
    const int old = mShot.mShotScore;
    mShot.mShotScore += points;
    if (IsLevelDone(false))
        return;
    TrophyInfo* challenge = View().level.mTrophy.Get();
    const bool allowed = challenge == nullptr || !challenge->mNoFreeballs;
    for (int i = 0; i < 3; ++i) {
        if (old >= FreeBallThresholds[i] || mShot.mShotScore < FreeBallThresholds[i])
            continue;
        mHost.hud.StartShotMeter(mShot.mShotScore);
        if (IsDuel())
            AwardStyleShot(100, 88, 19);
        else if (allowed)
            AddBalls(1, false);
        if (allowed) {
            mHost.sounds.PlaySound(FreeBallSounds[i], 0, 1, 0, -1);
            ++mLevel.mPlayerStats[mPlayers.mCurPlayer].mScoreFreeBalls[i];
            mShot.mScoreFreeBallThisShot = true;
        }
    }
}

void LogicMgr::AddScore(int points)
{
    int& score = mPlayers.mScores[mPlayers.mCurPlayer];
    const int old = score;
    score += points;
    if (points < 0 && score < 0)
        score = 0;
    // The game total follows what the score really moved by.
    if (mPlayers.mCurPlayer == 0)
        mHost.match.AddToGameTotal(score - old);
}

void LogicMgr::AddBalls(int n, bool instant)
{
    int& balls = mPlayers.mBallsLeft[mPlayers.mCurPlayer];
    balls += n;
    if (n > 0)
        mHost.hud.AddBallsToCounter(n, instant);
    if (balls < 0)
        balls = 0;
}

// ---- Holes and the bucket ---------------------------------------------------------------

void LogicMgr::BallEnteredHole(Ball& ball, Hole& hole)
{
    AddShotScore(hole.mScore);
    if (hole.mLinked) {
        Effect* effect = mHost.effects.GetEffects().AddEffect(EffectType::BallIntoHole, ball.mPos.x, ball.mPos.y, 1, false);
        effect->link1 = PhysObjLink(&ball);
        effect->link2 = PhysObjLink(&hole);
        effect->vx = ball.mVel.x;
        effect->vy = ball.mVel.y;
        effect->life = 10;
        ball.HoldIn(hole.mLinked.Get(), hole.mOutDelay);
        return;
    }
    if (hole.mId == "freeball") {
        CatchFreeBall(hole, ball);
        mHost.match.RemoveBall(ball);
        return;
    }
    if (hole.mId == "fever") {
        const int value = hole.mScore * (IsDuel() ? 2 : 1);
        const int tier = value <= 10000 ? 0 : value <= 50000 ? 1 : 2;
        mHost.sounds.PlaySound(tier == 2 ? SOUND_FIREWORKS2 : SOUND_FIREWORKS1, 0, 1, 0, -1);
        mHost.effects.AddFeverHoleBurst(hole.GetCenterX(), hole.GetCenterY(), tier);
        if (ball.mSpooky) {
            SpookyTeleport(ball);
            return;
        }
    }
    mHost.match.RemoveBall(ball);
}

void LogicMgr::CatchFreeBall(Hole& hole, Ball& ball)
{
    const float x = hole.GetCenterX();
    const float y = hole.GetCenterY();

    int window = ball.mRimCount > 0 ? 50 : 150;
    if (FieldHeight - static_cast<float>(ball.mRimPeakY) > 125)
        window = window * 40 / 100;

    TrophyInfo* challenge = View().level.mTrophy.Get();
    const bool noFreeballs = challenge != nullptr && challenge->mNoFreeballs;
    FloatingText* text = nullptr;
    bool attach = true;

    if (!noFreeballs && IsDuel() && mShot.mPegsHitThisShot == 0) {
        text = AddFloatingText(-1, "Total Miss\nNo Free Ball", x, y - 20);
        text->life = 200;
    } else {
        const bool glowRunning = mHost.effects.IsBucketGlowRunning();
        attach = !glowRunning;
        mHost.effects.AddBucketCatchGlow(glowRunning ? 0 : 10, ball.mTouchedBumperHole || CurrentHasPower(PowerPyramid));
        mHost.effects.GetTexts().RemoveText(mPresentation.mFreeBallTextId);

        const bool mainBall = ball.mBallId == 0;
        const bool pegsHit = mShot.mPegsHitThisShot > 0;
        bool skill = pegsHit && mShot.mPegsHitThisShot == 1 && mainBall;
        if (!skill && mainBall && mShot.mShotHits.size() == 2)
            skill = mShot.mShotHits[1].tick - mShot.mShotHits[0].tick < 20 && mFlow.mStateSteps - mShot.mShotHits[1].tick < 50;

        bool awarded = false;
        auto award = [&](int id) {
            AwardStyleShot(x, y - 60, id);
            awarded = true;
        };
        const bool counted = skill || (mainBall && pegsHit);
        bool crazy = false;
        if (counted) {
            mLevel.mBucketStreak = std::abs(mLevel.mBucketStreak) + 1;
            if (mLevel.mBucketStreak % 10 == 0) {
                award(14);
                crazy = true;
            }
        }
        if (!crazy) {
            if (ball.mWearsHat && pegsHit)
                award(6);
            else if (ball.mBurnedCover && CurrentHasPower(PowerFireball))
                award(7);
            else if (mShot.mCaughtThisShot)
                award(8);
            else if (ball.mRimFirstTick > 0 && pegsHit && mFlow.mStateSteps - ball.mRimFirstTick > window)
                award(12);
            else if (counted && mLevel.mBucketStreak == 5)
                award(13);
            else if (skill)
                award(9);
        }
        if (IsDuel())
            award(17);
        if (ball.mTouchedBumperHole)
            award(16);
        else if (CurrentHasPower(PowerPyramid) && pegsHit)
            award(20);

        if (noFreeballs)
            return;
        if (!awarded) {
            if (!skill)
                mHost.sounds.PlaySound(SOUND_FREEBALL, 0, 1, 0, -1);
            text = AddFloatingText(ScoreFontFever, "Free Ball!", x, y);
            mPresentation.mFreeBallTextId = text->id;
        }
        mShot.mCaughtThisShot = true;
        ++mLevel.mPlayerStats[mPlayers.mCurPlayer].mBucketFreeBalls;
        if (!IsDuel())
            AddBalls(1, false);
    }

    if (text != nullptr) {
        text->vy = -1.0f;
        text->layer = -1;
        text->fadeOut = 10;
        text->AddScaleKey(0, 0.2f);
        text->AddScaleKey(10, 1.0f);
        if (text->life != 200)
            text->life = 100;
        if (attach)
            text->AttachTo(&hole);
    }
    mShot.mBallX = x;
    mShot.mBallY = y - 40;
}

// ---- Fever, cheer, slow motion, sigh ------------------------------------------------------

void LogicMgr::StartFever()
{
    if (mFlow.mFever)
        return;
    StopSighSound();
    if (IsDuel() && !mSetup.mReplay)
        mHost.records.CountDuelFever(mPlayers.mCurPlayer);
    // Nothing makes these now; a loaded game may still hold some.
    mHost.effects.GetEffects().RemoveEffects(EffectType::Reserved24);
    mTally.mShownScore = mTally.mTallyPause = 0;
    mTally.mFeverStartTick = mFlow.mStateSteps;
    mHost.hud.StartFeverMeterChase();
    mFlow.mFever = true;
    mHost.effects.ShowFeverBanner(10, !IsTargetLeft());
    if (mFlow.mSlowMotionAllowed) {
        mHost.match.StartSlowMotion(100, 10000, 500, 1);
        mHost.match.RequestZoom();
    }
    mHost.sounds.GetSounds().ResetMusicDuck();
    mHost.sounds.PlaySong(0, true);

    for (const RefPtr<PhysObj>& object : View().world.GetObjects()) {
        if (object->mId == "fever") {
            object->SetCollidableAndVisible(true);
            object->StepMoverToNextStop(0.5f, false);
        } else if (object->mId == "freeball" || object->mId == "bumperhole" || object->mId == "freeballcover") {
            object->mCollidable = false;
            if (object->mMover && !object->mForeground2) {
                Mover& mover = *object->mMover;
                mover.mType = -11;
                mover.mPhase = 0;
                mover.mRadius = 100;
                mover.mPeriod = 20;
                mover.mCenterX = object->GetCenterX();
                mover.mCenterY = object->GetCenterY();
                object->mMoverTime = 1;
                object->StepMoverToNextStop(0.5f, false);
            } else {
                object->mVisible = false;
            }
        }
    }
}

void LogicMgr::TryCheer()
{
    if (mFlow.mFever || CurrentHasPower(PowerFlippers) || mLevel.mCheerDone || View().zoom.mZoom > 0)
        return;
    const std::vector<RefPtr<Ball>>& balls = View().world.GetBalls();
    if (balls.empty())
        return;
    float left = balls.front()->mPos.x;
    float right = left;
    for (const RefPtr<Ball>& ball : balls) {
        left = std::min(left, ball->mPos.x);
        right = std::max(right, ball->mPos.x);
    }
    if (left < 200 && right > 400)
        return;
    if (mHost.effects.GetEffects().FindEffect(EffectType::Cheer) != nullptr)
        return;
    mHost.effects.AddCheer(mShot.mShotRandomB, left < FieldWidth / 2);
    mLevel.mCheerDone = true;
}

void LogicMgr::StartSlowMotion()
{
    mHost.match.StartSlowMotion(100, 100, 0, 0);
    mHost.match.RequestZoom();
    mHost.sounds.GetSounds().DuckMusic(75);
    StopSighSound();
    mHost.sounds.PlaySound(SOUND_SLOWMO, 0, 30, 0, -1);
    const std::vector<RefPtr<Ball>>& balls = View().world.GetBalls();
    if (balls.size() == 1 && !mLevel.mSlowMotionDone && SquaredSpeed(*balls.front()) >= 1)
        mLevel.mSlowMotionDone = true;
}

void LogicMgr::PlaySigh()
{
    if (mPresentation.mSighSound == nullptr)
        mPresentation.mSighSound = mHost.sounds.MakeSoundInstance(SOUND_SIGH);
    if (mPresentation.mSighSound != nullptr)
        mPresentation.mSighSound->Play(false, false);
}

void LogicMgr::StopSighSound()
{
    if (mPresentation.mSighSound == nullptr)
        return;
    mHost.sounds.GetSounds().FadeOutSound(mPresentation.mSighSound);
    mPresentation.mSighSound = nullptr;
}

void LogicMgr::OnSlowMotionOff()
{
    StopSighSound();
    mLevel.mSlowMotionDone = false;
}

// ---- Spooky Ball ----------------------------------------------------------------------------

void LogicMgr::SpookyTeleport(Ball& ball)
{
    int& turns = PowerTurns(PowerSpookyBall, mPlayers.mCurPlayer);
    const int sound = ball.mSpookyReturned ? SOUND_SPOOKYBALL4 : turns == 2 ? SOUND_SPOOKYBALL3 : SOUND_SPOOKYBALL2;
    mHost.sounds.PlaySound(sound, 0, 1, 0, -1);
    ball.mSpookyReturned = true;

    if (--turns <= 0) {
        turns = 0;
        ball.mSpooky = false;
        ApplyBucketCover();
    }

    const float speedSquared = SquaredSpeed(ball);
    if (speedSquared > 9) {
        const float scale = 3.0f / std::sqrt(speedSquared);
        ball.SetVelocity(ball.mVel.x * scale, ball.mVel.y * scale);
    }
    if (World* world = mHost.match.GetWorldToChange())
        FindSpookyEntry(ball, *world);

    ball.Teleport(ball.mPos.x, 10);
    ball.mRimFirstTick = 0;
    ball.mRimCount = 0;
    ball.mRimPeakY = Ball::NoRimPeak;
    mHost.effects.AddSpookyGhost(ball.mPos.x, ball.mPos.y);
    mHost.match.ResetZoom();
}

void LogicMgr::FindSpookyEntry(Ball& ball, World& world)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        float vx = ball.mVel.x;
        if (attempt > 0)
            vx += 1.0f - static_cast<float>(RandomNumber() % 2000) / 1000.0f;
        RefPtr<Ball> test(new Ball(false, &world.GetSerials()));
        test->mSoundsOn = false;
        test->mCollidesWithBalls = false;
        test->SetRadius(ball.mRadius);
        test->Teleport(ball.mPos.x, 10);
        test->SetVelocity(vx, ball.mVel.y);
        test->mFireball = ball.PassesThroughPegs();
        test->mWearsHat = ball.mWearsHat;
        test->mGravity = View().world.GetGravity();
        UnhitPegRecord touchedPegs;
        world.Probe(*test, attempt == 0 ? 400 : 350, ball.PassesThroughPegs(), &touchedPegs,
                    [&](const World::ProbeStep&) { return test->mPos.y <= FieldHeight + 20; });
        if (!touchedPegs.pegs.empty()) {
            ball.SetVelocity(vx, ball.mVel.y);
            return;
        }
    }
}

void LogicMgr::CheckSpookyBalls()
{
    const std::vector<RefPtr<Ball>>& balls = View().world.GetBalls(); // a teleport keeps the list
    for (const RefPtr<Ball>& ball : balls)
        if (ball->mSpooky && ball->mPos.y - ball->mRadius > FieldHeight)
            SpookyTeleport(*ball);
}

} // namespace Kova
