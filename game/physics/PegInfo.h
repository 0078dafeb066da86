#pragma once
// What makes a level object a peg: its colour kind, whether it is lit, its
// touches, its level flags and the short animations the rules start on it.

#include "game/physics/EditValObj.h"

#include <memory>

namespace Kova {

class BallSparks;
class DataSync;
class PhysObj;

enum PegType : int {
    PegTypeNone = 0,
    PegTypeBlue = 1,
    PegTypeOrange = 2,
    PegTypePurple = 3,
    PegTypeGreen = 4,
};

// The kinds of highlight StartHighlight takes.
enum PegHighlightKind : int {
    PegHighlightHit = 0,
    PegHighlightCleared = 1,
    PegHighlightDealt = 2,
    PegHighlightAim = 10,
};

class PegInfo : public EditValObj {
public:
    static constexpr int MaxTouches = 3;
    static constexpr int CrumbledTouches = 100;
    static constexpr int HighlightLength = 100;
    static constexpr int AimHighlightCycle = 50;
    static constexpr float GlowStep = 0.04f;
    static constexpr float SparkGlow = 2.0f;

    PegInfo();
    ~PegInfo() override;

    bool EditProperty(const std::string& name, bool setting) override;
    virtual void Sync(DataSync& sync);

    void SetHitState(bool hit);
    void StartHighlight(int kind);
    void StartAimHighlight(int n);
    // One more touch, up to three; answers the count.
    int AddTouch();
    void ResetTimers();
    // One physics step of the owner.
    void Step(PhysObj& owner);

    // The peg image's row: the kind, lit kinds four rows further down.
    int GetImageRow() const { return mPegType - 1 + (mHit ? 4 : 0); }
    bool HasDrawnKind() const { return mPegType >= PegTypeBlue && mPegType <= PegTypeGreen; }

    // 10 steps dark, 20 rising to 1, 20 falling.
    static float AimPulse(int t);

    int mPegType = PegTypeBlue;
    bool mHit = false;
    bool mVariable = true;
    bool mCrumble = false;
    bool mFlower = false;
    int mHitSteps = 0;
    int mTouches = 0;
    int mHighlightSteps = 0;
    int mHighlightKind = PegHighlightHit;
    float mGlow = 0;
    float mGlowTarget = 0;
    std::unique_ptr<BallSparks> mSparks;
};

} // namespace Kova
