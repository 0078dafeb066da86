#pragma once
// The launcher at the top of the board: a small triangle (the barrel) turned
// about its pivot by the aim angle, that balls bounce off like any polygon.
// It holds the ball to be fired at the barrel's mouth, turns smoothly toward
// the angle it is asked for, remembers a steady aim so that a twitch on the
// click does not spoil a shot, fires with the shot speed and simulates a test
// ball through the collision manager's look-ahead for the aim guide.

#include "framework/core/RefCount.h"
#include "framework/core/Vector.h"
#include "game/physics/Ball.h"
#include "game/physics/Poly.h"

#include <deque>
#include <vector>

namespace Kova {

class CollisionMgr;
class LauncherHost;

// The turn from one angle to another, at most half a turn forward.
float AngleDelta(float from, float to);
// 1, -1 or 0.
int SignOf(float x);

class Gun : public Poly {
public:
    static constexpr float DefaultShotSpeed = 4;
    static constexpr float TurnStep = 0.2f;
    // Checks an unchanged aim needs to count as steady, and how many steps
    // after it moved a shot still leaves at the steady angle.
    static constexpr int SteadyChecks = 30;
    static constexpr int SteadyGraceSteps = 9;
    // Aim changes older than this many ticks leave the turn-rate estimate.
    static constexpr int AimRateWindow = 20;
    static constexpr int GuideSteps = 200;
    static constexpr int ZenGuideSteps = 300;
    // Steps the long guide follows the test ball after its first contact,
    // and the cut after a first contact with a moving object.
    static constexpr int SuperGuideExtraSteps = 140;
    static constexpr int MovingHitExtraSteps = 5;
    static constexpr int GuideLength = 40;
    static constexpr int SuperGuideLength = 80;
    static constexpr int UnlitPegSearchSteps = 120;
    // The guide's test ball stops this far below the field's top edge.
    static constexpr float GuideDepthLimit = 560 + 20;
    static constexpr float NoBounceMeasure = 1000;
    static constexpr int AfterShotGuideSteps = 150;
    // Reveal counts 1 to this one show no guide yet.
    static constexpr int GuideRevealHidden = 10;

    explicit Gun(SerialCounter* serials = nullptr);
    ~Gun() override;

    void Sync(DataSync& sync) override;
    int GetType() const override;
    void Update() override;
    void Interpolate(float fraction) override;

    // Board reset and game load: no ball, no guide, default speed and modes.
    void Reset();
    // Rebuilds the barrel triangle and the hold point (and puts a loaded ball there).
    void UpdateShape();
    // Turns toward the angle (at once with `now`); false when the barrel is
    // already there.
    bool SetAimAngle(float angle, bool now);
    void LoadBall(Ball* ball);
    // Electrifies the loaded ball, its lightning sound starting 40 steps later.
    void ChargeLoadedBall();
    void MakeLoadedFireball();
    bool HasLoadedBall() const { return mLoadedBall.Get() != nullptr; }
    // Takes the loaded ball out with the launch velocity (none without one);
    // the caller puts it on the board.
    RefPtr<Ball> FireBall();
    void SetSuperGuide(bool on);
    int GetGuideLength() const;
    bool FirstHitBeyondGuide() const;
    // Simulates a test ball from the hold point until its first contact (the
    // long guide further) and records its path in mGuidePoints.
    void ComputeAimGuide();
    // The first visible, unhit peg a test ball would touch within 120 steps.
    PhysObj* FindFirstUnlitPeg();

    // The view's zoom (0 none, 1 full); 0 without a host.
    float GetBoardZoom() const;
    // The gravity of the launcher's world (the default outside one).
    float GetGravity() const;
    // The loaded ball or a ball in play is electrified.
    bool IsElectrifiedShot() const;

    // The recent turn per tick.
    float AverageAimRate();
    void TrackSteadiness();

    struct AimDelta {
        float delta = 0;
        int tick = 0;
    };

    // The game the launcher stands in, whose shot phase starts and ends the
    // guides; null for a launcher of its own. Its world sets it.
    LauncherHost* mHost = nullptr;
    int mTick = 0;
    float mBarrelAngle = 0;
    float mTargetAngle = 0;
    float mHoldX = 0;
    float mHoldY = 0;
    float mShotSpeed = DefaultShotSpeed;
    float mMuzzleLength = 30;
    float mBarrelHalfWidth = 10;
    float mBarrelOffset = 60;
    float mBallGap = 26;
    float mBounceDirX = 0;
    float mBounceDirY = 0;
    float mBounceChange = NoBounceMeasure;
    bool mMeasureBounce = true;
    float mPrevAim = 0;
    float mSteadyAim = 0;
    int mSteadyTick = 0;
    int mSteadyCount = 0;
    bool mSuperGuide = false;
    bool mGuideUncaptured = false;
    int mFirstHitStep = -1;
    int mCaptureStep = -1;
    bool mFirstHitMoving = false;
    bool mFireballLoaded = false;
    bool mZenGuide = false;
    float mFirstHitX = 0;
    float mFirstHitY = 0;
    float mFirstHitAngle = 0;
    float mLastShotAngle = 0;
    float mLastShotX = 0;
    float mLastShotY = 0;
    float mLastShotSpeed = 0;
    RefPtr<Ball> mLoadedBall;
    std::vector<Vector2> mGuidePoints;
    std::deque<AimDelta> mAimDeltas;

private:
    // A moving ball of the loaded ball's radius at the hold point with the launch velocity.
    RefPtr<Ball> MakeTestBall() const;
    // Lets the loaded ball go, its loop sounds fading out through the world's queue.
    void DropLoadedBall();
};

} // namespace Kova
