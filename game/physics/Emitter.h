#pragma once
// A level object that throws decorative particles from a rectangle or an
// ellipse: sprites spawned at a rate that move, turn, scale, fade and change
// colour over their life, most parameters being curves over that life. A hit
// on the peg named by the trigger starts or stops it. Particles never collide
// and never reach the game's state.

#include "game/physics/CenteredBox.h"
#include "game/content/CurveValue.h"

#include <string>
#include <vector>

namespace Kova {

class Emitter;
class Image;

// One pooled particle; positions are relative to the emitter's centre when
// the particles move with it.
struct Particle {
    float mX = 0;
    float mY = 0;
    float mAccX = 0;
    float mAccY = 0;
    Image* mImage = nullptr;
    int mAge = 0;
    int mLife = 1;
    Emitter* mEmitter = nullptr;
    float mVelX = 0;
    float mVelY = 0;
    int mFadeOutAt = -1;
    int mFadeInSteps = 0;
    float mRotation = 0;
    float mScaleOffset = 0;
    bool mOrientToVel = false;
    float mSpiralTurns = 0;
    int mSpiralRadius = 0;
    float mSpiralPhase = 0;

    // One step of life; false once the particle is dead.
    bool Step();
    // The opacity at its age: the alpha curve, faded in and out.
    float GetOpacity() const;
};

// The float math the particles move and are drawn by, in double inside.
float ParticleSin(float a);
float ParticleCos(float a);
// A curve's value at a particle's life fraction t.
float ParticleCurveAt(CurveValue& curve, float t);

class Emitter : public CenteredBox {
public:
    static constexpr int MaxPool = 10000;
    // The most spawn steps a start runs at once (100 seconds of emission).
    static constexpr int MaxFastForwardSteps = 10000;
    static constexpr int StreamFormatVersion = 2;

    explicit Emitter(SerialCounter* serials = nullptr);
    ~Emitter() override;

    bool EditProperty(const std::string& name, bool setting) override;
    void Sync(DataSync& sync) override;
    int GetType() const override;
    void SetVelocity(float vx, float vy) override;
    void Update() override;
    // Sizes are held to MinSize..MaxSize; the bounds follow the centre.
    void SetSize(int width, int height) override;

    // The pool to n records (held to 0..MaxPool), dropping particles beyond it.
    void SetMaxParticles(int n);
    // The peg named by the trigger was hit: stops an emitter that the trigger
    // puts to sleep, starts one that waits (its rate curve from the start).
    void Trigger();
    void EmitStep();
    // The next pool record made live, or null when the pool is full or the
    // sprite cannot be loaded.
    Particle* NewParticle();
    void StepParticles();
    // The rate factor of the display: hardware without an application.
    float GetRateFactor() const;
    int GetLiveCount() const { return mLastLive + 1; }

    float mVelX = 0;
    float mVelY = 0;
    float mSpawnAccumulator = 0;
    bool mCircular = false;
    int mLastLive = -1;
    int mMaxParticles = 100;
    int mPeakIndex = 0;
    std::string mTriggerName;
    std::string mParticleImageName = "images/game/feverglowstar";
    Image* mParticleImage = nullptr;
    CurveValue mRate;
    CurveValue mDistribution;
    CurveValue mAlpha;
    CurveValue mScale;
    CurveValue mScaleVel;
    CurveValue mColorR;
    CurveValue mColorG;
    CurveValue mColorB;
    CurveValue mRotation;
    CurveValue mRotationVel;
    CurveValue mVelXCurve;
    CurveValue mVelYCurve;
    CurveValue mPosXCurve;
    CurveValue mPosYCurve;
    float mRotationRand = 0;
    float mRateRand = 0;
    int mFastForward = 100;
    int mFastForwardPending = 100;
    bool mStopped = false;
    bool mTriggerSleep = true;
    bool mRateLooping = true;
    bool mMoveWithEmitter = false;
    bool mAdditive = true;
    bool mOrientToVel = false;
    bool mRandomStart = true;
    float mSpiralCount = 0;
    float mScaleRand = 0;
    float mAlphaFadeAt = 0.5f;
    float mAlphaInto = 0.1f;
    float mDuration = 0.75f;
    float mSoftwareRate = 0;
    float mHardwareRate = 1;
    float mPolarVel = 0;
    float mPolarVelRand = 0;
    float mPolarAcc = 0;
    float mVelRot = 0;
    float mVelRotRand = 0;
    float mVelXRand = 0;
    float mVelYRand = 0;
    float mAccX = 0;
    float mGravity = 0;
    int mStepCount = 0;
    std::vector<Particle> mParticles;

private:
    void PlaceParticle(Particle& particle);
    // Through the installed ObjImages; false without them.
    bool LoadParticleImage();
    bool EditCurve(CurveValue& curve, bool setting);
};

} // namespace Kova
