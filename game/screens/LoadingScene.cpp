#include "game/screens/LoadingScene.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace Kova {

namespace {

constexpr int MakerLogoUpdates = 200;
constexpr int MakerLogoUpdatesBeforePartner = 150;
constexpr int PartnerLogoUpdates = 200;
constexpr int FadeInUpdates = 100;
constexpr int LiveFadeInAfterPartner = 125;
constexpr int DayImageAfterPartner = 75;
constexpr int FirstLiveUpdates = 200;
constexpr int LiveUpdates = 1000;
constexpr int DayImageUpdates = 572;
constexpr int DayToNightUpdates = 400;
constexpr int NightUpdates = 200;
constexpr int Endless = -1;
// With the partner's logo the states after the fade start this far in.
constexpr int PartnerHeadStart = 100;
constexpr double PartnerDuskStart = 0.1725;

constexpr int YieldUpdate = 80;
constexpr int LiveNightUpdate = 1280;
constexpr double DuskStep = 0.00115;
constexpr double LogoDusk = 0.62;
constexpr double MoonDusk = 0.8;
constexpr double MoonStep = 0.0027;
constexpr double HillFactor = 1.45;
constexpr int FlashUpdates = 30;

constexpr float BallStartX = 205;
constexpr float BallStartY = -20;
constexpr float BallStartVX = 4.5f;
constexpr float Gravity = 0.2f;
constexpr float BounceY = 150;
constexpr float BounceDamping = -0.75f;
constexpr float BallGoneX = 860;
constexpr float TrailEndX = 840;

constexpr int SparkLife = 255;
constexpr int TrailLifeStep = 6;
constexpr float SparkFall = 0.0002f;

constexpr double FaerieSpeed = 0.00004;
constexpr float FaerieDrag = 0.99f;
constexpr float FaerieFade = 0.01f;
constexpr float FleeDistanceSquared = 10000;

} // namespace

LoadingScene::LoadingScene(LoadingSceneHost& host, bool partnerLogo, bool loadTiming)
    : mHost(host), mPartnerLogo(partnerLogo), mLoadTiming(loadTiming),
      mProgress(partnerLogo ? PartnerHoldUpdates : LoadingProgress::HoldUpdates),
      mDuskFade(partnerLogo ? PartnerDuskStart : 0.0)
{
    mDuration = partnerLogo ? MakerLogoUpdatesBeforePartner : MakerLogoUpdates;
}

bool LoadingScene::ShowsScene() const
{
    return mState == LoadingState::LiveFadeIn || mState == LoadingState::Live ||
           mState >= LoadingState::DayImage;
}

int LoadingScene::MoonYAt(double rise)
{
    const double u = 1.0 - std::pow(rise, 0.4);
    return 328 + static_cast<int>(220 * u - 314);
}

void LoadingScene::StepState()
{
    if (mDuration == Endless || mTime < mDuration) {
        ++mTime;
        return;
    }
    LoadingState next = mState;
    int duration = Endless;
    const bool live = mHost.Is3DAccelerated();
    switch (mState) {
    case LoadingState::MakerLogo:
        if (mPartnerLogo) {
            next = LoadingState::PartnerLogo;
            duration = PartnerLogoUpdates;
        } else {
            next = live ? LoadingState::LiveFadeIn : LoadingState::DayImage;
            duration = FadeInUpdates;
        }
        break;
    case LoadingState::PartnerLogo:
        next = live ? LoadingState::LiveFadeIn : LoadingState::DayImage;
        duration = live ? LiveFadeInAfterPartner : DayImageAfterPartner;
        break;
    case LoadingState::LiveFadeIn:
        next = LoadingState::Live;
        duration = FirstLiveUpdates;
        break;
    case LoadingState::Live:
        // Set again without starting over: the live scene never ends.
        duration = LiveUpdates;
        break;
    case LoadingState::DayImage:
        next = LoadingState::DayToNight;
        duration = DayImageUpdates;
        break;
    case LoadingState::DayToNight:
        next = LoadingState::Night;
        duration = DayToNightUpdates;
        break;
    case LoadingState::Night:
        next = LoadingState::NightGlow;
        duration = NightUpdates;
        break;
    case LoadingState::NightGlow:
        next = LoadingState::NightStill;
        duration = Endless;
        break;
    case LoadingState::NightStill:
        assert(false && "the last state never ends");
        break;
    }
    mDuration = duration;
    if (next == mState) {
        ++mTime;
        return;
    }
    mState = next;
    mTime = 0;
    EnterState(next);
}

void LoadingScene::EnterState(LoadingState state)
{
    if (state == LoadingState::LiveFadeIn || state == LoadingState::DayImage) {
        mDuskFade = mPartnerLogo ? PartnerDuskStart : 0.0;
        mMoonRise = 0;
    }
    if (mPartnerLogo && (state == LoadingState::Live || state == LoadingState::DayToNight))
        mTime = PartnerHeadStart;
    if (state == LoadingState::NightGlow)
        StartBall();
    // The composed images show the scene as it is now.
    if (state == LoadingState::DayImage || state == LoadingState::NightGlow || state == LoadingState::NightStill)
        mHost.ComposeSceneImages();
}

void LoadingScene::Update(int update)
{
    mUpdate = update;
    StepState();
    double target = mHost.LoadedShare();
    if (mReadyCounter > 0)
        ++mReadyCounter;

    if (update == 1 && !mLoadTiming) {
        mHost.SetLoadingYield(false);
        mHost.ResetFrameTimer();
        mHost.PlaySound(LoadingSound::Moonlight);
    } else if (update == YieldUpdate && !mHost.LoadingThreadDone() && mBallPhase == BallPhase::NotStarted) {
        mHost.SetLoadingYield(true);
    }

    // A flash the bounce starts now shows its first value in this update's frame.
    const bool flashing = mFlashCounter > 0;
    StepBall();
    StepSparks();
    if (flashing && ++mFlashCounter > FlashUpdates)
        mFlashCounter = 0;

    const int hold = mPartnerLogo ? PartnerHoldUpdates : LoadingProgress::HoldUpdates;
    if (update <= hold) {
        target = 0;
        if (update >= 2 && mHost.MusicPreloadPending())
            mHost.StartMusicPreloadThread();
    }
    StepProgress(target);
    if (mProgress.IsFull()) {
        if (mReadyCounter == 0)
            mReadyCounter = 1;
        if (mHost.ProgressFull())
            return;
    }

    mDuskFade = std::min(1.0, mDuskFade + DuskStep);
    if (mDuskFade > LogoDusk)
        ++mLogoTimer;
    if (mDuskFade > MoonDusk)
        mMoonRise = std::min(1.0, mMoonRise + MoonStep);
    if (IsLive() && update > LiveNightUpdate) {
        mDuskFade = 1;
        if (mBallPhase == BallPhase::NotStarted)
            StartBall();
    } else if (mState == LoadingState::NightStill) {
        mHost.SetLoadingYield(!mHost.LoadingThreadDone());
    }
    mHillRise = std::min(1.0, mDuskFade * HillFactor);

    StepFaeries();

    if (mStartCountdown > 0 && --mStartCountdown == 0)
        mHost.StartCountdownEnded();
    if (update == OpeningUpdate)
        mHost.PlayOpeningSong();
    // The buzz follows the bump by one update.
    if (mBounceStamp > 0 && update == mBounceStamp + 1)
        mHost.PlaySound(LoadingSound::LogoBuzzOn);
}

void LoadingScene::StepProgress(double target)
{
    // The loading screen's own rules of the target (hold, end of loading) are the progress's.
    mProgress.Update(mUpdate, target, mHost.LoadingHandled(), mHost.MusicThreadRunning());
}

void LoadingScene::StartBall()
{
    mFlashCounter = 0;
    mBallPhase = BallPhase::Falling;
    mBallX = BallStartX;
    mBallY = BallStartY;
    mBallVX = BallStartVX;
    mBallVY = 0;
    mBounceStamp = 0;
    mHost.ResetFrameTimer();
    if (!mLoadTiming)
        mHost.SetLoadingYield(false);
}

void LoadingScene::StepBall()
{
    if (mBallPhase != BallPhase::Falling && mBallPhase != BallPhase::Bounced)
        return;
    mBallVY += Gravity;
    mBallX += mBallVX;
    mBallY += mBallVY;
    if (mBallPhase == BallPhase::Falling && mBallY > BounceY) {
        if (mBounceStamp == 0)
            mBounceStamp = mUpdate;
        mBallVY *= BounceDamping;
        mFlashCounter = 1;
        mBallPhase = BallPhase::Bounced;
        mHost.PlaySound(LoadingSound::PegHitLow);
    } else if (mBallX > BallGoneX) {
        mHost.SetLoadingYield(!mHost.LoadingThreadDone());
        mBallPhase = BallPhase::Gone;
    }
    if (mBallX < TrailEndX)
        AddTrailSparks();
}

void LoadingScene::AddTrailSparks()
{
    const float a = std::atan2(mBallVY, mBallVX);
    const float b = a + std::numbers::pi_v<float> / 2;
    const float across = std::cos(b);
    const float down = std::sin(b);
    // The live scene can afford twice the sparks.
    const int step = IsLive() ? 1 : 2;
    for (int k = -7; k <= 7; k += step) {
        LoadingSpark spark;
        spark.x = mBallX + 4.3f * k * across + static_cast<float>(RandomBelow(30) - 15);
        spark.y = mBallY + 4.3f * k * down + static_cast<float>(RandomBelow(30) - 15);
        spark.life = SparkLife;
        spark.vx = -0.071f * k * across;
        spark.vy = -0.071f * k * down;
        spark.side = k > 0;
        spark.angle = a;
        mTrailSparks.push_back(spark);
    }
}

void LoadingScene::AddSparks(float x, float y, bool burst)
{
    if (!burst) {
        LoadingSpark spark;
        spark.x = x;
        spark.y = y;
        spark.life = SparkLife;
        mSparks.push_back(spark);
        return;
    }
    for (int i = 0; i < BurstSparks; ++i) {
        const double angle = 0.002 * std::numbers::pi * RandomBelow(1000);
        const double speed = 0.001 * RandomBelow(1000);
        LoadingSpark spark;
        spark.x = x;
        spark.y = y;
        spark.vx = static_cast<float>(std::cos(angle) * speed);
        spark.vy = static_cast<float>(std::sin(angle) * speed);
        spark.life = SparkLife;
        mSparks.push_back(spark);
    }
}

void LoadingScene::StepSparks()
{
    // A spent spark's place goes to the last one.
    for (std::size_t i = 0; i < mSparks.size();) {
        LoadingSpark& spark = mSparks[i];
        if (--spark.life <= 0) {
            spark = mSparks.back();
            mSparks.pop_back();
            continue;
        }
        spark.x += spark.vx;
        spark.y += spark.vy;
        spark.vy += SparkFall;
        ++i;
    }
    for (std::size_t i = 0; i < mTrailSparks.size();) {
        LoadingSpark& spark = mTrailSparks[i];
        spark.life -= TrailLifeStep;
        if (spark.life <= 0) {
            spark = mTrailSparks.back();
            mTrailSparks.pop_back();
            continue;
        }
        const float m = 3 * (0.25f - (spark.vx * spark.vx + spark.vy * spark.vy));
        spark.x += std::cos(spark.angle) * m + spark.vx;
        spark.y += std::sin(spark.angle) * m + spark.vy;
        ++i;
    }
}

void LoadingScene::PlaceFaerie(LoadingFaerie& faerie) const
{
    const double a = 2 * std::numbers::pi * faerie.phase;
    const double homeX = 400 + 280 * std::cos(4 * a) + 70 * std::cos(3 * a);
    const double homeY = 300 - 240 * std::sin(3 * a) - 53.175 * std::sin(4 * a);
    faerie.x = static_cast<float>(homeX) + faerie.offsetX;
    faerie.y = static_cast<float>(homeY) + faerie.offsetY;
}

void LoadingScene::StepFaeries()
{
    const bool flying = (IsLive() && mHillRise == 1.0) || mState == LoadingState::Night;
    if (flying && static_cast<int>(mFaeries.size()) < MaxFaeries && RandomBelow(100) == 0) {
        LoadingFaerie faerie;
        faerie.phase = 0.001 * RandomBelow(1000);
        mFaeries.push_back(faerie);
    }
    const float mouseX = static_cast<float>(mHost.MouseX());
    const float mouseY = static_cast<float>(mHost.MouseY());
    for (LoadingFaerie& faerie : mFaeries) {
        faerie.phase += FaerieSpeed;
        if (faerie.phase >= 1)
            faerie.phase -= 1;
        faerie.offsetX *= FaerieDrag;
        faerie.offsetY *= FaerieDrag;
        faerie.brightness = std::min(1.0f, faerie.brightness + FaerieFade);
        PlaceFaerie(faerie);
        // It flees the pointer.
        const float dx = faerie.x - mouseX;
        const float dy = faerie.y - mouseY;
        const float distance = dx * dx + dy * dy;
        if (distance > 1 && distance < FleeDistanceSquared) {
            faerie.offsetX += dx * 100 / distance;
            faerie.offsetY += dy * 100 / distance;
            faerie.x += dx * 100 / distance;
            faerie.y += dy * 100 / distance;
        }
        if (RandomBelow(6) == 0)
            AddSparks(std::trunc(faerie.x), std::trunc(faerie.y), false);
    }
}

void LoadingScene::Click(int x, int y)
{
    for (std::size_t i = 0; i < mFaeries.size();) {
        const float dx = mFaeries[i].x - static_cast<float>(x);
        const float dy = mFaeries[i].y - static_cast<float>(y);
        if (dx * dx + dy * dy >= CatchDistanceSquared) {
            ++i;
            continue;
        }
        mHost.PlaySound(LoadingSound::FairyPop);
        AddSparks(mFaeries[i].x, mFaeries[i].y, true);
        mFaeries[i] = mFaeries.back();
        mFaeries.pop_back();
        mHost.FaerieCaught();
    }
}

void LoadingScene::BumpLogo()
{
    if (mFlashCounter >= 1 && mFlashCounter <= 9)
        mLogoY += static_cast<int>(8 - 1.5 * mFlashCounter);
}

void LoadingScene::AddFaerieForTesting(double phase)
{
    LoadingFaerie faerie;
    faerie.phase = phase;
    PlaceFaerie(faerie);
    mFaeries.push_back(faerie);
}

} // namespace Kova
