#include "game/physics/Emitter.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/Conversions.h"
#include "framework/core/MathUtils.h"
#include "framework/core/PathUtils.h"
#include "framework/resources/DataSync.h"
#include "game/content/ResourceIds.h"
#include "game/physics/ObjImages.h"
#include "game/physics/Poly.h"
#include "game/content/SyncCounts.h"
#include "platform/CRandom.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace Kova {

namespace {

// A circular area spawns this much more than a rectangle at the same rate.
constexpr float CircularRateScale = 1.33f;
constexpr float StepsPerSecond = 100.0f;


// A fresh value of the 15-bit generator as a fraction 0..1.
float RandomFraction()
{
    return static_cast<float>(CRand()) / static_cast<float>(CRAND_MAX);
}

// Seconds to steps; stream values may be anything.
int SecondsToSteps(float seconds)
{
    return TruncSaturate<int>(static_cast<double>(seconds * StepsPerSecond));
}

bool IsConstantAt(const CurveValue& curve, double value)
{
    return IsCurveConstant(curve) && curve.startValue == value;
}

// A constant as its value, any other curve as its curve string.
void SyncCurve(DataSync& sync, CurveValue& curve)
{
    bool constant = IsCurveConstant(curve);
    sync.SyncBoolByte(constant);
    if (constant) {
        float value = static_cast<float>(curve.startValue);
        sync.SyncFloat(value);
        if (sync.IsReading())
            SetCurveConstant(curve, value);
    } else {
        std::string text = curve.text;
        sync.SyncString(text);
        if (sync.IsReading())
            SetCurveFromString(curve, text);
    }
}

std::string FormatFixed5(double value)
{
    char buffer[512];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 5);
    return std::string(buffer, result.ec == std::errc() ? result.ptr : buffer);
}

// The curves' names and places, in the order their names are tested.
struct CurveField {
    const char* name;
    CurveValue Emitter::*curve;
};
struct FloatField {
    const char* name;
    float Emitter::*value;
};
struct BoolField {
    const char* name;
    bool Emitter::*value;
};

constexpr CurveField CurveFields[] = {
    {"emitter_rate", &Emitter::mRate},         {"emitter_distrib", &Emitter::mDistribution},
    {"emitter_scale", &Emitter::mScale},       {"emitter_scalevel", &Emitter::mScaleVel},
    {"emitter_alpha", &Emitter::mAlpha},       {"emitter_colorr", &Emitter::mColorR},
    {"emitter_colorg", &Emitter::mColorG},     {"emitter_colorb", &Emitter::mColorB},
    {"emitter_rotation", &Emitter::mRotation}, {"emitter_rotationvel", &Emitter::mRotationVel},
    {"emitter_posx", &Emitter::mPosXCurve},    {"emitter_posy", &Emitter::mPosYCurve},
    {"emitter_velx", &Emitter::mVelXCurve},    {"emitter_vely", &Emitter::mVelYCurve},
};

constexpr FloatField FloatFields[] = {
    {"emitter_randrate", &Emitter::mRateRand},         {"emitter_scalerand", &Emitter::mScaleRand},
    {"emitter_alphafadeat", &Emitter::mAlphaFadeAt},   {"emitter_alphainto", &Emitter::mAlphaInto},
    {"emitter_duration", &Emitter::mDuration},         {"emitter_gravity", &Emitter::mGravity},
    {"emitter_rotationrand", &Emitter::mRotationRand}, {"emitter_polarvel", &Emitter::mPolarVel},
    {"emitter_polarvelrand", &Emitter::mPolarVelRand}, {"emitter_polaracc", &Emitter::mPolarAcc},
    {"emitter_velrot", &Emitter::mVelRot},             {"emitter_velrotrand", &Emitter::mVelRotRand},
    {"emitter_velxrand", &Emitter::mVelXRand},         {"emitter_velyrand", &Emitter::mVelYRand},
    {"emitter_accx", &Emitter::mAccX},                 {"emitter_spiralcount", &Emitter::mSpiralCount},
    {"emitter_softwarerate", &Emitter::mSoftwareRate}, {"emitter_hardwarerate", &Emitter::mHardwareRate},
};

constexpr BoolField BoolFields[] = {
    {"emitter_circular", &Emitter::mCircular},
    {"emitter_randomstart", &Emitter::mRandomStart},
    {"emitter_attached", &Emitter::mMoveWithEmitter},
    {"emitter_additive", &Emitter::mAdditive},
    {"emitter_orientrottovel", &Emitter::mOrientToVel},
};

} // namespace

float ParticleSin(float a)
{
    return static_cast<float>(std::sin(static_cast<double>(a)));
}

float ParticleCos(float a)
{
    return static_cast<float>(std::cos(static_cast<double>(a)));
}

float ParticleCurveAt(CurveValue& curve, float t)
{
    return static_cast<float>(EvaluateCurve(curve, t));
}

bool Particle::Step()
{
    Emitter& emitter = *mEmitter;
    ++mAge;
    const float t = static_cast<float>(mAge) / static_cast<float>(mLife);
    mRotation += ParticleCurveAt(emitter.mRotationVel, t) * Pi / 180.0f;
    mX += ParticleCurveAt(emitter.mVelXCurve, t) + mVelX;
    mY += ParticleCurveAt(emitter.mVelYCurve, t) + mVelY;
    mVelX += mAccX;
    mVelY += mAccY;
    const float scaleVel = ParticleCurveAt(emitter.mScaleVel, t);
    if (scaleVel != 0) {
        mScaleOffset += scaleVel;
        if (mScaleOffset <= 0) {
            mAge = mLife;
            return false;
        }
    }
    return mAge < mLife;
}

float Particle::GetOpacity() const
{
    const float t = static_cast<float>(mAge) / static_cast<float>(mLife);
    const float alpha = ParticleCurveAt(mEmitter->mAlpha, t);
    if (mFadeInSteps > 0 && mAge < mFadeInSteps)
        return static_cast<float>(mAge) / static_cast<float>(mFadeInSteps) * alpha;
    if (mFadeOutAt >= 0 && mAge >= mFadeOutAt)
        return (1.0f - static_cast<float>(mAge - mFadeOutAt) / static_cast<float>(mLife - mFadeOutAt)) * alpha;
    return alpha;
}

Emitter::Emitter(SerialCounter* serials) : CenteredBox(serials)
{
    mShapeKind = ShapeKindEmitter;
    for (const CurveField& field : CurveFields)
        (this->*field.curve).keepText = true;
    SetCurveConstant(mRate, 0.1);
    SetCurveMode(mRate, CurveLoop);
    SetCurveConstant(mDistribution, 1);
    SetCurveConstant(mAlpha, 1);
    SetCurveConstant(mScale, 1);
    SetCurveConstant(mScaleVel, 0);
    SetCurveConstant(mColorR, 1);
    SetCurveConstant(mColorG, 1);
    SetCurveConstant(mColorB, 1);
    SetCurveConstant(mRotation, 0);
    SetCurveConstant(mRotationVel, 0);
    SetCurveConstant(mVelXCurve, 0);
    SetCurveConstant(mVelYCurve, 0);
    SetCurveConstant(mPosXCurve, 0);
    SetCurveConstant(mPosYCurve, 0);
    mParticles.resize(static_cast<std::size_t>(mMaxParticles));
    mCenterX = 300;
    mCenterY = 200;
    SetSize(150, 150);
    SetPos(300, 200);
}

Emitter::~Emitter() = default;

int Emitter::GetType() const
{
    return PhysObjTypeEmitter;
}

void Emitter::SetVelocity(float vx, float vy)
{
    mVelX = vx;
    mVelY = vy;
}

void Emitter::SetSize(int width, int height)
{
    CenteredBox::SetSize(std::clamp(width, MinSize, MaxSize), std::clamp(height, MinSize, MaxSize));
}

void Emitter::SetMaxParticles(int n)
{
    n = std::clamp(n, 0, MaxPool);
    mParticles.resize(static_cast<std::size_t>(n));
    mMaxParticles = n;
    mLastLive = std::min(mLastLive, n - 1);
}

void Emitter::Trigger()
{
    mStopped = mTriggerSleep;
    if (!mStopped)
        SetCurveTime(mRate, 0);
}

float Emitter::GetRateFactor() const
{
    const bool drawsIn3D = AppInstance == nullptr || AppInstance->Is3DAccelerated();
    return drawsIn3D ? mHardwareRate : mSoftwareRate;
}

void Emitter::Update()
{
    PhysObj::Update();
    if (!mStopped && mFastForwardPending > 0) {
        // Both numbers come from the level: the catch-up is held to a length
        // that fills any pool instead of freezing the game at the start.
        const int steps = TruncSaturate<int>(
            static_cast<double>(GetRateFactor() * static_cast<float>(mFastForwardPending)), 0, MaxFastForwardSteps);
        for (int i = 0; i < steps; ++i)
            EmitStep();
        mFastForwardPending = 0;
    }
    EmitStep();
}

void Emitter::EmitStep()
{
    if (mStopped) {
        StepParticles();
        return;
    }
    const int old = TruncSaturate<int>(mSpawnAccumulator);
    const float scale = mCircular ? CircularRateScale : 1.0f;
    const float rate = static_cast<float>(GetCurveValue(mRate));
    const float r = RandomFraction();
    AdvanceCurve(mRate);
    mSpawnAccumulator += GetRateFactor() * (r * mRateRand + rate) * scale;
    const int total = TruncSaturate<int>(mSpawnAccumulator);
    for (int i = old; i < total; ++i) {
        Particle* particle = NewParticle();
        if (particle == nullptr)
            break;
        PlaceParticle(*particle);
    }
    // Only the fraction is carried on: a growing total would lose the rate's
    // low bits and the spawns would drift over a long level.
    if (std::isfinite(mSpawnAccumulator))
        mSpawnAccumulator -= std::trunc(mSpawnAccumulator);
    else
        mSpawnAccumulator = 0;
    StepParticles();
    mStepCount = static_cast<int>(static_cast<std::uint32_t>(mStepCount) + 1u);
}

bool Emitter::LoadParticleImage()
{
    ObjImages* images = GetObjImages();
    return images != nullptr && images->LoadParticleImage(*this);
}

Particle* Emitter::NewParticle()
{
    if (mLastLive + 1 >= static_cast<int>(mParticles.size()))
        return nullptr;
    if (mParticleImage == nullptr && !LoadParticleImage())
        return nullptr;
    ++mLastLive;
    mPeakIndex = std::max(mPeakIndex, mLastLive);
    Particle& particle = mParticles[static_cast<std::size_t>(mLastLive)];
    particle = Particle();
    particle.mEmitter = this;
    particle.mAge = 0;
    // A life of no steps would divide by zero in every curve lookup.
    particle.mLife = std::max(1, SecondsToSteps(mDuration));
    particle.mFadeOutAt = SecondsToSteps(mAlphaFadeAt);
    particle.mFadeInSteps = SecondsToSteps(mAlphaInto);
    particle.mOrientToVel = mOrientToVel;
    particle.mScaleOffset = RandomFraction() * mScaleRand;
    particle.mRotation = RandomFraction() * mRotationRand * Pi / 180.0f;
    particle.mSpiralTurns = mSpiralCount;
    if (mSpiralCount != 0) {
        particle.mSpiralRadius = (mHeight + mWidth) / 4;
        particle.mSpiralPhase = RandomFraction();
    }
    particle.mVelX = RandomFraction() * mVelXRand;
    particle.mVelY = RandomFraction() * mVelYRand;
    particle.mAccX = mAccX;
    particle.mAccY = mGravity;
    if (mPolarVel != 0 || mPolarVelRand != 0 || mPolarAcc != 0) {
        const float speed = RandomFraction() * mPolarVelRand + mPolarVel;
        const float angle = (RandomFraction() * mVelRotRand + mVelRot) * Pi / 180.0f;
        particle.mVelX += ParticleSin(angle) * speed;
        particle.mVelY += ParticleCos(angle) * speed;
        particle.mAccX += ParticleSin(angle) * mPolarAcc;
        particle.mAccY += ParticleCos(angle) * mPolarAcc;
    }
    particle.mImage = mParticleImage;
    return &particle;
}

void Emitter::PlaceParticle(Particle& particle)
{
    if (!mRandomStart) {
        particle.mX = mMoveWithEmitter ? 0.0f : mCenterX;
        particle.mY = mMoveWithEmitter ? 0.0f : mCenterY;
        return;
    }
    const bool evenSpread = IsConstantAt(mDistribution, 1);
    const float width = static_cast<float>(mWidth);
    const float height = static_cast<float>(mHeight);
    float x = 0;
    float y = 0;
    if (mCircular) {
        float u = 0;
        if (evenSpread) {
            u = RandomFraction();
        } else {
            const float d = ParticleCurveAt(mDistribution, RandomFraction());
            const float s0 = static_cast<float>(mDistribution.startValue);
            const float s1 = static_cast<float>(mDistribution.endValue);
            u = s0 + d * (s1 - s0);
        }
        const float radius = u * width - width * 0.5f;
        const float theta = RandomFraction() * TwoPi;
        x = ParticleSin(theta) * radius * width / height;
        y = ParticleCos(theta) * radius * height / width;
        if (!mMoveWithEmitter) {
            x += mCenterX;
            y += mCenterY;
        }
    } else {
        const float f = evenSpread ? 1.0f : ParticleCurveAt(mDistribution, RandomFraction());
        const int halfWidth = mWidth / 2;
        const int halfHeight = mHeight / 2;
        x = static_cast<float>(CRand() % mWidth - halfWidth) * f + static_cast<float>(halfWidth);
        y = static_cast<float>(CRand() % mHeight - halfHeight) * f + static_cast<float>(halfHeight);
        if (mMoveWithEmitter) {
            x -= static_cast<float>(halfWidth);
            y -= static_cast<float>(halfHeight);
        } else {
            x += mCenterX - static_cast<float>(halfWidth);
            y += mCenterY - static_cast<float>(halfHeight);
        }
    }
    particle.mX = x;
    particle.mY = y;
}

void Emitter::StepParticles()
{
    int i = 0;
    while (i <= mLastLive) {
        if (mParticles[static_cast<std::size_t>(i)].Step()) {
            ++i;
        } else {
            // The last live record takes the dead one's place and steps next.
            std::swap(mParticles[static_cast<std::size_t>(i)], mParticles[static_cast<std::size_t>(mLastLive)]);
            --mLastLive;
        }
    }
}

bool Emitter::EditCurve(CurveValue& curve, bool setting)
{
    if (mPendingValue == nullptr)
        return true;
    if (!setting) {
        *mPendingValue = EditValue::FromText(IsCurveConstant(curve) ? FormatFixed5(curve.startValue) : curve.text);
        return true;
    }
    if (mPendingValue->mTextValid && mPendingValue->mText.find(',') != std::string::npos) {
        SetCurveFromString(curve, mPendingValue->mText);
        return true;
    }
    double number = 0;
    if (!mPendingValue->ReadsAsNumber(number))
        return false;
    SetCurveConstant(curve, number);
    return true;
}

bool Emitter::EditProperty(const std::string& name, bool setting)
{
    if (CenteredBox::EditProperty(name, setting))
        return true;
    if (name == "emitter_image")
        return SyncString(mParticleImageName);
    if (name == "emitter_triggerobj")
        return SyncString(mTriggerName);
    for (const BoolField& field : BoolFields)
        if (name == field.name)
            return SyncBool(this->*field.value);
    for (const CurveField& field : CurveFields)
        if (name == field.name)
            return EditCurve(this->*field.curve, setting);
    for (const FloatField& field : FloatFields)
        if (name == field.name)
            return SyncFloat(this->*field.value);
    if (name == "emitter_rateislooping") {
        SyncBool(mRateLooping);
        if (setting)
            SetCurveMode(mRate, mRateLooping ? CurveLoop : CurveClamp);
        return true;
    }
    if (name == "emitter_triggersleep") {
        SyncBool(mTriggerSleep);
        if (setting)
            mStopped = !mTriggerSleep;
        return true;
    }
    if (name == "emitter_max") {
        int count = mMaxParticles;
        SyncInt(count);
        if (setting)
            SetMaxParticles(count);
        return true;
    }
    if (name == "emitter_fastforward")
        return SyncInt(mFastForward);
    return false;
}

void Emitter::Sync(DataSync& sync)
{
    PhysObj::Sync(sync);
    const bool reading = sync.IsReading();
    if (reading) {
        mParticleImage = nullptr;
        mLastLive = -1;
        mPeakIndex = 0;
        mSpawnAccumulator = 0;
        mStepCount = 0;
    }

    int version = StreamFormatVersion;
    sync.SyncInt32(version);
    if (version > StreamFormatVersion)
        throw DataReaderException();

    bool noMover = mMover == nullptr;
    bool scaleGroup = !IsConstantAt(mScale, 1) || !IsConstantAt(mScaleVel, 0) || mScaleRand != 0;
    bool colorGroup = !IsConstantAt(mColorR, 1) || !IsConstantAt(mColorG, 1) || !IsConstantAt(mColorB, 1);
    bool alphaGroup = !IsConstantAt(mAlpha, 1);
    bool velocityGroup = !IsConstantAt(mVelXCurve, 0) || !IsConstantAt(mVelYCurve, 0) || mVelXRand != 0 ||
                         mVelYRand != 0 || mAccX != 0 || mGravity != 0;
    bool polarGroup = mPolarVel != 0 || mPolarVelRand != 0 || mPolarAcc != 0 || mVelRot != 0 || mVelRotRand != 0;
    bool rotationGroup = !IsConstantAt(mRotation, 0) || !IsConstantAt(mRotationVel, 0) || mRotationRand != 0;
    bool positionGroup = !IsConstantAt(mPosXCurve, 0) || !IsConstantAt(mPosYCurve, 0);
    sync.SyncBool(mCircular);
    sync.SyncBool(mMoveWithEmitter);
    sync.SyncBool(mAdditive);
    sync.SyncBool(mOrientToVel);
    sync.SyncBool(mRandomStart);
    sync.SyncBool(noMover);
    const bool hasVelocity = SyncPresence(sync, mVelX != 0 || mVelY != 0);
    sync.SyncBool(scaleGroup);
    sync.SyncBool(colorGroup);
    sync.SyncBool(alphaGroup);
    sync.SyncBool(velocityGroup);
    sync.SyncBool(polarGroup);
    sync.SyncBool(rotationGroup);
    sync.SyncBool(positionGroup);
    sync.SyncBool(mTriggerSleep);
    sync.ResetBitPacking();

    sync.SyncString(mParticleImageName);
    sync.SyncInt32(mWidth);
    sync.SyncInt32(mHeight);

    if (version >= 2) {
        sync.SyncInt32(mFastForward);
        sync.SyncFloat(mHardwareRate);
        sync.SyncString(mTriggerName);
        sync.SyncBoolByte(mRateLooping);
    } else if (reading) {
        mFastForward = 100;
        mHardwareRate = 1;
        mTriggerName.clear();
        mRateLooping = true;
    }
    if (version >= 2 && positionGroup) {
        SyncCurve(sync, mPosXCurve);
        SyncCurve(sync, mPosYCurve);
    } else if (reading) {
        SetCurveConstant(mPosXCurve, 0);
        SetCurveConstant(mPosYCurve, 0);
    }

    if (noMover) {
        sync.SyncFloat(mCenterX);
        sync.SyncFloat(mCenterY);
    } else if (reading && mMover) {
        mCenterX = mMover->mPosX;
        mCenterY = mMover->mPosY;
    }

    // The stream holds the sprite's name twice.
    sync.SyncString(mParticleImageName);
    sync.SyncFloat(mRateRand);
    sync.SyncFloat(mSoftwareRate);
    sync.SyncFloat(mSpiralCount);
    int maxParticles = mMaxParticles;
    sync.SyncInt32(maxParticles);
    if (reading)
        SetMaxParticles(maxParticles);
    sync.SyncFloat(mAlphaFadeAt);
    sync.SyncFloat(mAlphaInto);
    sync.SyncFloat(mDuration);

    SyncCurve(sync, mRate);
    SyncCurve(sync, mDistribution);

    if (rotationGroup) {
        SyncCurve(sync, mRotation);
        SyncCurve(sync, mRotationVel);
        sync.SyncFloat(mRotationRand);
    } else if (reading) {
        SetCurveConstant(mRotation, 0);
        SetCurveConstant(mRotationVel, 0);
        mRotationRand = 0;
    }
    if (scaleGroup) {
        SyncCurve(sync, mScale);
        SyncCurve(sync, mScaleVel);
        sync.SyncFloat(mScaleRand);
    } else if (reading) {
        SetCurveConstant(mScale, 1);
        SetCurveConstant(mScaleVel, 0);
        mScaleRand = 0;
    }
    if (colorGroup) {
        SyncCurve(sync, mColorR);
        SyncCurve(sync, mColorG);
        SyncCurve(sync, mColorB);
    } else if (reading) {
        SetCurveConstant(mColorR, 1);
        SetCurveConstant(mColorG, 1);
        SetCurveConstant(mColorB, 1);
    }
    if (alphaGroup)
        SyncCurve(sync, mAlpha);
    else if (reading)
        SetCurveConstant(mAlpha, 1);
    if (velocityGroup) {
        SyncCurve(sync, mVelXCurve);
        SyncCurve(sync, mVelYCurve);
        sync.SyncFloat(mVelXRand);
        sync.SyncFloat(mVelYRand);
        sync.SyncFloat(mAccX);
        sync.SyncFloat(mGravity);
    } else if (reading) {
        SetCurveConstant(mVelXCurve, 0);
        SetCurveConstant(mVelYCurve, 0);
        mVelXRand = mVelYRand = mAccX = mGravity = 0;
    }
    if (polarGroup) {
        sync.SyncFloat(mPolarVel);
        sync.SyncFloat(mPolarVelRand);
        sync.SyncFloat(mPolarAcc);
        sync.SyncFloat(mVelRot);
        sync.SyncFloat(mVelRotRand);
    } else if (reading) {
        mPolarVel = mPolarVelRand = mPolarAcc = mVelRot = mVelRotRand = 0;
    }
    if (hasVelocity) {
        sync.SyncFloat(mVelX);
        sync.SyncFloat(mVelY);
    } else if (reading) {
        mVelX = mVelY = 0;
    }

    // Sizes from a stream are held to the editor's range.
    SetSize(mWidth, mHeight);

    if (reading) {
        if (version < 2)
            mTriggerSleep = true;
        mFastForwardPending = mFastForward;
        mStopped = !mTriggerSleep;
        SetCurveMode(mRate, mRateLooping ? CurveLoop : CurveClamp);
    }
}

} // namespace Kova
