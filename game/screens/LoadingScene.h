#pragma once
// What the loading screen's night scene does from update to update, apart
// from drawing it: the state sequence of logos, live scene and composed
// images, dusk, moon and hills, the logo's timer and bump, the ball with its
// bounce, the sparks, the faeries, the progress with its ready counter and the
// start countdown. The screen drives it once per update and answers what it
// asks through LoadingSceneHost, so that it runs on a plain clock in tests.

#include "game/presentation/DrawRandom.h"
#include "game/screens/LoadingProgress.h"

#include <vector>

namespace Kova {

enum class LoadingState {
    MakerLogo = 0,
    PartnerLogo = 1,
    LiveFadeIn = 3,   // the live scene (3D), fading in from black
    Live = 4,
    DayImage = 7,     // the composed images (software), fading in from black
    DayToNight = 8,
    Night = 9,
    NightGlow = 10,
    NightStill = 11,
};

enum class LoadingSound { Moonlight, PegHitLow, LogoBuzzOn, FairyPop };

enum class BallPhase { NotStarted, Falling, Bounced, Gone };

class LoadingSceneHost {
public:
    virtual ~LoadingSceneHost() = default;

    virtual bool Is3DAccelerated() const = 0;
    // The loading time's share of the resources loaded so far.
    virtual double LoadedShare() const = 0;
    // The main loop has handled the end of loading.
    virtual bool LoadingHandled() const = 0;
    virtual bool LoadingThreadDone() const = 0;
    virtual bool MusicPreloadPending() const = 0;
    virtual bool MusicThreadRunning() const = 0;
    // Starts the music thread and returns once it has begun.
    virtual void StartMusicPreloadThread() = 0;
    virtual void PlaySound(LoadingSound sound) = 0;
    virtual void SetLoadingYield(bool on) = 0;
    virtual void ResetFrameTimer() = 0;
    virtual void ComposeSceneImages() = 0;
    // The displayed progress is full; true when the screen is left or the
    // game starts, so that the rest of the update does not run.
    virtual bool ProgressFull() = 0;
    // The start countdown has run out.
    virtual void StartCountdownEnded() = 0;
    virtual void PlayOpeningSong() = 0;
    virtual void FaerieCaught() = 0;
    virtual int MouseX() const = 0;
    virtual int MouseY() const = 0;
};

struct LoadingSpark {
    float x = 0;
    float y = 0;
    float vx = 0;
    float vy = 0;
    int life = 0;
    bool side = false;  // trail sparks: right of the ball's path
    float angle = 0;    // trail sparks: the ball's travel angle
};

struct LoadingFaerie {
    double phase = 0;
    float offsetX = 0;
    float offsetY = 0;
    float brightness = 0;
    float x = 0;  // home plus offset, after the last step
    float y = 0;
};

class LoadingScene {
public:
    static constexpr int LogoX = 116;
    static constexpr int LogoY = 106;
    static constexpr int PartnerHoldUpdates = 550;
    static constexpr int OpeningUpdate = 1500;
    static constexpr int BurstSparks = 30;
    static constexpr float CatchDistanceSquared = 600.0f;
    static constexpr int MaxFaeries = 5;

    LoadingScene(LoadingSceneHost& host, bool partnerLogo, bool loadTiming);

    // One update, the screen's update number already counted.
    void Update(int update);
    // Every faerie near the click is caught.
    void Click(int x, int y);
    // One drawn frame of the live scene: the logo bumps while the flash runs.
    void BumpLogo();
    // Set by the new-player dialog; counts down by one per update.
    void SetStartCountdown(int updates) { mStartCountdown = updates; }
    void AddSparks(float x, float y, bool burst);

    LoadingState GetState() const { return mState; }
    int GetTimeInState() const { return mTime; }
    int GetStateDuration() const { return mDuration; }
    bool HasPartnerLogo() const { return mPartnerLogo; }
    int GetUpdate() const { return mUpdate; }
    const LoadingProgress& GetProgress() const { return mProgress; }
    int GetReadyCounter() const { return mReadyCounter; }
    int GetStartCountdown() const { return mStartCountdown; }
    double GetDuskFade() const { return mDuskFade; }
    double GetMoonRise() const { return mMoonRise; }
    double GetHillRise() const { return mHillRise; }
    int GetLogoTimer() const { return mLogoTimer; }
    int GetLogoX() const { return mLogoX; }
    int GetLogoY() const { return mLogoY; }
    int GetFlashCounter() const { return mFlashCounter; }
    BallPhase GetBallPhase() const { return mBallPhase; }
    float GetBallX() const { return mBallX; }
    float GetBallY() const { return mBallY; }
    int GetBounceStamp() const { return mBounceStamp; }
    const std::vector<LoadingSpark>& GetSparks() const { return mSparks; }
    const std::vector<LoadingSpark>& GetTrailSparks() const { return mTrailSparks; }
    const std::vector<LoadingFaerie>& GetFaeries() const { return mFaeries; }
    // The live scene (3D) rather than the composed images.
    bool IsLive() const { return mState == LoadingState::LiveFadeIn || mState == LoadingState::Live; }
    // A state that shows the scene, the lights and the button.
    bool ShowsScene() const;
    // The moon's y for the current moon rise.
    int MoonY() const { return MoonYAt(mMoonRise); }
    // The moon's y for a moon rise (0 below the hills, 1 at the top of its climb).
    static int MoonYAt(double rise);

    // For tests: a faerie at a given phase, stepped once so that it has a place.
    void AddFaerieForTesting(double phase);

private:
    void StepState();
    void EnterState(LoadingState state);
    void StartBall();
    void StepBall();
    void AddTrailSparks();
    void StepSparks();
    void StepFaeries();
    void PlaceFaerie(LoadingFaerie& faerie) const;
    void StepProgress(double target);
    int RandomBelow(int limit) { return mRandom.Next() % limit; }

    LoadingSceneHost& mHost;
    const bool mPartnerLogo;
    const bool mLoadTiming;
    DrawRandom mRandom;

    LoadingState mState = LoadingState::MakerLogo;
    int mTime = 0;
    int mDuration = 0;
    int mUpdate = 0;

    LoadingProgress mProgress;
    int mReadyCounter = 0;
    int mStartCountdown = 0;

    double mDuskFade = 0;
    double mMoonRise = 0;
    double mHillRise = 0;
    int mLogoTimer = 0;
    int mLogoX = LogoX;
    int mLogoY = LogoY;
    int mFlashCounter = 0;

    BallPhase mBallPhase = BallPhase::NotStarted;
    float mBallX = 0;
    float mBallY = 0;
    float mBallVX = 0;
    float mBallVY = 0;
    int mBounceStamp = 0;

    std::vector<LoadingSpark> mSparks;       // bursts and single sparks
    std::vector<LoadingSpark> mTrailSparks;  // the ball's trail
    std::vector<LoadingFaerie> mFaeries;
};

} // namespace Kova
