#pragma once
// The target of the chain lightning: a rod below the free-ball bucket that
// rises while an electrified ball is about, takes the last bolt and sinks
// back. Owned by the rules.

#include "game/physics/BallSparks.h"

#include <vector>

namespace Kova {

class Graphics;
class Image;
class RulesMatch;
class LogicMgr;
class PhysObj;

class LightningRod {
public:
    static constexpr int RingLife = 90;
    static constexpr int RingInterval = 25;
    static constexpr int BobPeriod = 50;
    static constexpr float SparkScale = 0.8f;

    enum State : int {
        Idle = 0,
        Rising = 1,
        Hovering = 2,
        Zap = 4,
        AfterZap = 5,
        Falling = 6,
        ChargeLost = 7,
        Sinking = 8,
        FadingOut = 9,
    };

    explicit LightningRod(LogicMgr& logic);
    LightningRod(const LightningRod&) = delete;
    LightningRod& operator=(const LightningRod&) = delete;

    // The rest values; the rings keep their entries.
    void Reset();
    // One physics sub-step: rings, sparks and the state step.
    void Update();
    // In board coordinates.
    void Draw(Graphics& g);

    // Where the tip belongs for the bucket (the board's free-ball bucket when
    // null): it swings 32 units to either side with the bucket's motion.
    float GetBucketX(PhysObj* bucket);
    float GetBucketTopY(PhysObj* bucket);
    void FollowBucket();

    // The first base-level hole named "freeball"; null when there is none.
    static PhysObj* FindFreeBallBucket(RulesMatch& match);
    // The loaded ball or a ball in play carries the electric charge.
    static bool AnyBallCharged(RulesMatch& match);
    // 0 to 1 over n sub-steps and back.
    static float Triangle(int t, int n);

    // In the order of the rules' state stream.
    int mState = 0;
    int mZapX = 0;
    float mBaseY = 0;
    int mX = 0;
    float mY = 586;
    float mVelY = 0;
    float mTopY = 512;
    float mRestY = 586;
    int mStateTicks = 0;
    int mBobTicks = 0;
    int mRingTicks = 0;
    std::vector<int> mRings;

    BallSparks mSparks;

private:
    void AddZapSparks();
    void DrawRings(Graphics& g, Image* image);

    LogicMgr& mLogic;
};

} // namespace Kova
