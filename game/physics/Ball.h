#pragma once
// The circle of the board: the moving ball (launched, extra, hat and
// look-ahead balls) and the static circle (round pegs and plain round
// obstacles). Holds the narrow phase that acts on a moving ball: the sweep of
// one step against a candidate list, the circle sweep, the ball-ball test and
// the responses against circles and surfaces.

#include "framework/core/RefCount.h"
#include "framework/core/Vector.h"
#include "game/content/PlayField.h"
#include "game/physics/ContactListener.h"
#include "game/physics/PhysObj.h"

#include <array>
#include <memory>
#include <vector>

namespace Kova {

class BallSparks;
class SoundInstance;
class WorldSounds;

inline constexpr float StandardBallRadius = 6.0f;

// Whether following balls' holders and hats and holes' links from `from`
// comes to `target`; a stream that would close such a loop is refused.
bool LinksReach(const PhysObj* from, const PhysObj* target);

enum BounceMode : int {
    BounceModeNormal = 0,
    BounceModeSuper = 1,
    BounceModeUltra = 2,
};

class Ball : public PhysObj {
public:
    // Steps counters start at when nothing happened yet.
    static constexpr int NeverSteps = 1000000;
    static constexpr int NoBrickHitTick = -1000;
    static constexpr int NoRimPeak = 10000;
    // The rules treat a moving ball as stuck at this count.
    static constexpr int StuckLimit = 50;
    static constexpr float FireballRadius = 11.0f;
    static constexpr float HatBallRadius = 20.0f;
    // A hat ball collides only after this many of its own steps.
    static constexpr int HatWaitSteps = 10;
    static constexpr float MaxSpeed = 15.0f;

    explicit Ball(bool isStatic = false, SerialCounter* serials = nullptr);
    ~Ball() override;

    bool EditProperty(const std::string& name, bool setting) override;
    void Sync(DataSync& sync) override;
    int GetType() const override;
    void SetPos(float x, float y) override;
    void OffsetBy(float dx, float dy) override;
    void SetVelocity(float vx, float vy) override;
    void Update() override;
    void Interpolate(float fraction) override;
    void SavePrevPosition() override;
    void GetCenter(Vector2& center) const override;
    float GetCenterX() const override;
    float GetCenterY() const override;
    bool CanCollideWith(const PhysObj& other) const override;

    bool IsStatic() const { return mStatic; }
    // A fireball and a hat ball pass through pegs; look-ahead copies leave pegs out for it.
    bool PassesThroughPegs() const { return mFireball; }

    // Puts the ball there and forgets where it came from (previous, drawn and hat positions).
    void Teleport(float x, float y);
    // Hides the ball for `steps` steps, then it reappears at the holder's
    // centre; with 0 steps or fewer it goes there at once.
    void HoldIn(PhysObj* holder, int steps);
    void SetRadius(float radius);
    // Bounds := position +- radius.
    void UpdateBounds();
    void MakeFireball();
    // Electrified on or off; on starts the lightning loop after `delay` steps.
    void SetSpecialState(bool on, int delay);
    // Wears a hat; with `create` also a hat ball that collects the pegs above
    // the ball's path, answered for the caller to put on the ball's board
    // (null when none was made).
    Ball* AttachHelperBall(bool create);
    // Where the worn hat is drawn from: the eased target, carried along with
    // the ball's drawn (interpolated) position.
    Vector2 HatAnchor() const { return mDrawPos + (mHatTarget - mPos); }
    void SetBounceMode(int mode);
    void MoveByVelocity();
    // Whether this ball, its radius grown by `extraRadius`, would touch the
    // polygon or circle within `timeLimit` of a step; other kinds answer false.
    bool WouldHitObject(PhysObj& object, float timeLimit, float extraRadius);

    void StartFireballLoop();
    void StopFireballLoop();
    void StartLightningLoop();
    void StopLightningLoop();
    // Both loops stop, fading out through the queue when there is one.
    void StopLoops(WorldSounds* fades);

    // One step of a moving ball against the candidates (circles, lines and
    // polygons near its path, in the collision manager's order): moves the
    // ball, answers whether it touched anything. A fireball drops the pegs it
    // passes from the list. `firstContact`, when given, receives the contact
    // centre of the first pass. Each contact goes to the listener, if any.
    static bool SweepBall(Ball& ball, std::vector<PhysObj*>& candidates, Vector2* firstContact = nullptr,
                          ContactListener* listener = nullptr);
    // Overlap test and response of two balls; true when they were resolved.
    static bool CollideBalls(Ball& a, Ball& b, ContactListener* listener = nullptr);
    // Ball of radius r at p moving by v against the circle (c, rc): true and
    // the contact centre when they touch before `time`, which is lowered.
    static bool SweepCircle(const Vector2& p, const Vector2& v, float r, const Vector2& c, float rc, float& time,
                            Vector2& contact);
    // This moving ball against a static circle it touches (placed already).
    void CircleResponse(Ball& circle, ContactListener* listener = nullptr);
    // This moving ball against a line or polygon edge: contact centre, unit
    // normal towards the ball, the surface's velocity and a polygon's extra push.
    void SurfaceResponse(PhysObj& object, const Vector2& contact, const Vector2& normal, const Vector2& surfaceVel,
                         const Vector2& extraVel, ContactListener* listener = nullptr);

    int mStuckCounter = 0;
    int mBallId = 0;
    Vector2 mPos;
    Vector2 mPrevPos;
    Vector2 mVel;
    Vector2 mHatTarget;
    std::array<Vector2, 5> mStuckSamples{};
    Vector2 mDrawPos;
    float mRadius = StandardBallRadius;
    // Added to the downward speed every step: the gravity of the world the
    // ball moves in (it sets it), or the default.
    float mGravity = DefaultBallGravity;
    bool mStatic = false;
    bool mAdvanced = false;
    bool mHitThisStep = false;
    bool mTrackRestored = false;
    bool mTouchedFlipper = false;
    bool mBurnedCover = false;
    bool mSpookyReturned = false;
    int mStepsSinceCircle = NeverSteps;
    int mStepsSinceRoll = NeverSteps;
    int mHoldSteps = 0;
    // Held by the developers' ball drag, which moves it: no gravity and no motion of its own meanwhile.
    bool mDragHeld = false;
    int mSlideStrength = 0;
    int mSlideHits = 0;
    int mLastBrickHitTick = NoBrickHitTick;
    RefPtr<PhysObj> mHolder;
    bool mSpooky = false;
    bool mFireball = false;
    bool mElectrified = false;
    std::unique_ptr<BallSparks> mSparks;
    bool mTouchedBumperHole = false;
    bool mSoundsOn = true;
    bool mStuckNudged = false;
    bool mHasHit = false;
    Vector2 mContactNormal;
    float mImpactSpeed = 0;
    float mTrailDistance = 0;
    int mRimFirstTick = 0;
    int mRimCount = 0;
    int mWallFirstTick = 0;
    int mWallCount = 0;
    int mRimPeakY = NoRimPeak;
    SoundInstance* mFireballLoop = nullptr;
    SoundInstance* mLightningLoop = nullptr;
    RefPtr<Ball> mHat;
    bool mIsHat = false;
    bool mWearsHat = false;
    int mBounceMode = BounceModeNormal;
    int mLightningDelay = 0;
    // Two moving balls pair in the broad phase only when both have it; look-ahead copies clear it.
    bool mCollidesWithBalls = true;

    // The lightning delay and the sparks of an electrified ball: all of the
    // update a ball held in the launcher gets.
    void StepSparks();

private:
    void ResetForRead();
    void StuckTest();
};

} // namespace Kova
