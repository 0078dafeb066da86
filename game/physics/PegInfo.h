#pragma once
// What makes a level object a peg: its colour kind, whether it is lit, its
// touches, its level flags and the short animations the rules start on it.

#include "game/physics/EditValObj.h"

#include <memory>

namespace Kova {

class Ball;
class BallSparks;
class DataSync;
class Graphics;
class PhysObj;
class Poly;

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

// What a brick offers its peg's drawing: its generated variant images, 0-3
// the unlit kinds, 4-7 the lit ones and GlowVariant the halo of a lit peg.
// A brick carries it beside its polygon base; PegInfo finds it there.
class BrickPegImages {
public:
    static constexpr int GlowVariant = 8;

    virtual ~BrickPegImages() = default;
    // Draws the variant at the brick's place, through its image offsets.
    virtual void DrawVariant(Graphics& g, int variant) = 0;
    // Builds the variant when it is missing; answers its width, 0 without one.
    virtual int EnsureVariant(int variant) = 0;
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

    // A round peg: its cel, then the aim hint or the glow as a white overlay,
    // then the sparks. `overlay` marks the overlay's own pass.
    void DrawCirclePeg(Ball& ball, Graphics& g, bool overlay);
    // A brick peg through the brick's variant images (see BrickPegImages).
    void DrawBrickPeg(Poly& brick, Graphics& g, bool overlay);
    // The coloured halo of a lit peg that is not blue.
    void DrawHitHalo(PhysObj& owner, Graphics& g);
    // The glow layer: the flower and the pulse.
    void DrawGlow(PhysObj& owner, Graphics& g);
    // One pulse cel centred on (x, y); typeIndex is the kind - 1.
    static void DrawPulse(int t, Graphics& g, int typeIndex, float x, float y, int kind);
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
