#pragma once
// The target of the chain lightning: a rod below the free-ball bucket that
// rises while an electrified ball is about, takes the last bolt and sinks
// back. Owned by the rules.

#include <vector>

namespace Kova {

class LogicMgr;

class LightningRod {
public:
    static constexpr int RingLife = 90;
    static constexpr int RingInterval = 25;
    static constexpr int BobPeriod = 50;

    explicit LightningRod(LogicMgr& logic);
    LightningRod(const LightningRod&) = delete;
    LightningRod& operator=(const LightningRod&) = delete;

    // The rest values; the rings keep their entries.
    void Reset();
    // todo: the rise, hover, zap and sink states, the sparks and the rings
    void Update() {}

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

private:
    [[maybe_unused]] LogicMgr& mLogic;
};

} // namespace Kova
