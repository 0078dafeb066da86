#include "game/physics/Emitter.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/Color.h"
#include "framework/core/Conversions.h"
#include "framework/core/MathUtils.h"
#include "framework/core/Matrix3.h"
#include "framework/core/PathUtils.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/resources/DataSync.h"
#include "game/content/ResourceIds.h"
#include "game/presentation/DrawHelpers.h"
#include "game/physics/Poly.h"
#include "game/presentation/ImageMgr.h"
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

// Drawing.
constexpr float SpiralAgeLead = 0.8f;
// A particle without a sprite is a small square.
constexpr int BareParticleSize = 3;
constexpr int OutlineMargin = 3;
// The editor frame of a rectangle: nested outlines, then the counts beside it.
constexpr int FrameLines = 3;
constexpr int CountsGap = 15;
constexpr int CountsLineStep = 15;

float Sin(float a)
{
    return static_cast<float>(std::sin(static_cast<double>(a)));
}

float Cos(float a)
{
    return static_cast<float>(std::cos(static_cast<double>(a)));
}

float Atan(float a)
{
    return static_cast<float>(std::atan(static_cast<double>(a)));
}

// A curve's 0..1 as a colour channel; curves may overshoot, a channel may not.
int ColorChannel(float fraction)
{
    return TruncSaturate<int>(static_cast<double>(fraction * 255.0f), 0, 255);
}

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

float CurveAt(CurveValue& curve, float t)
{
    return static_cast<float>(EvaluateCurve(curve, t));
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

bool Particle::Step()
{
    Emitter& emitter = *mEmitter;
    ++mAge;
    const float t = static_cast<float>(mAge) / static_cast<float>(mLife);
    mRotation += CurveAt(emitter.mRotationVel, t) * Pi / 180.0f;
    mX += CurveAt(emitter.mVelXCurve, t) + mVelX;
    mY += CurveAt(emitter.mVelYCurve, t) + mVelY;
    mVelX += mAccX;
    mVelY += mAccY;
    const float scaleVel = CurveAt(emitter.mScaleVel, t);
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
    const float alpha = CurveAt(mEmitter->mAlpha, t);
    if (mFadeInSteps > 0 && mAge < mFadeInSteps)
        return static_cast<float>(mAge) / static_cast<float>(mFadeInSteps) * alpha;
    if (mFadeOutAt >= 0 && mAge >= mFadeOutAt)
        return (1.0f - static_cast<float>(mAge - mFadeOutAt) / static_cast<float>(mLife - mFadeOutAt)) * alpha;
    return alpha;
}

void Particle::Draw(Graphics& g, int offsetX, int offsetY)
{
    Emitter& emitter = *mEmitter;
    const float t = static_cast<float>(mAge) / static_cast<float>(mLife);
    const float opacity = GetOpacity();
    const int red = ColorChannel(CurveAt(emitter.mColorR, t));
    const int green = ColorChannel(CurveAt(emitter.mColorG, t));
    const int blue = ColorChannel(CurveAt(emitter.mColorB, t));
    const bool tinted = opacity != 1 || red != 255 || green != 255 || blue != 255;
    if (tinted) {
        g.SetColorizeImages(true);
        g.SetColor(Color(red, green, blue, ColorChannel(std::clamp(opacity, 0.0f, 1.0f))));
    }

    float x = CurveAt(emitter.mPosXCurve, t) + static_cast<float>(offsetX) + mX;
    float y = CurveAt(emitter.mPosYCurve, t) + static_cast<float>(offsetY) + mY;
    float spiralX = 0;
    float spiralY = 0;
    if (mSpiralTurns != 0) {
        // The spiral closes in on the particle's own path over its life.
        const float c = static_cast<float>(mAge) + SpiralAgeLead;
        const float life = static_cast<float>(mLife);
        const float cycles = static_cast<float>(TruncSaturate<int>(c) / mLife);
        const float p = c - life * cycles;
        const float angle = (p / life * mSpiralTurns + mSpiralPhase) * TwoPi;
        const float radius = (life - p) / life * static_cast<float>(mSpiralRadius);
        spiralX = Sin(angle) * radius;
        spiralY = Cos(angle) * radius;
        x += spiralX;
        y += spiralY;
    }
    float rotation = CurveAt(emitter.mRotation, t) * Pi / 180.0f + mRotation;

    if (mImage != nullptr) {
        const float scale = CurveAt(emitter.mScale, t) + mScaleOffset;
        const float width = static_cast<float>(mImage->GetWidth());
        const float height = static_cast<float>(mImage->GetHeight());
        if (rotation == 0 && !mOrientToVel) {
            const int drawWidth = TruncSaturate<int>(static_cast<double>(width * scale));
            const int drawHeight = TruncSaturate<int>(static_cast<double>(height * scale));
            g.DrawImageStretched(mImage, TruncSaturate<int>(x - static_cast<float>(drawWidth / 2)),
                                 TruncSaturate<int>(y - static_cast<float>(drawHeight / 2)), drawWidth, drawHeight);
        } else {
            if (mOrientToVel) {
                const float vx = CurveAt(emitter.mVelXCurve, t) + mVelX + spiralX;
                const float vy = CurveAt(emitter.mVelYCurve, t) + mVelY + spiralY;
                if (vx != 0)
                    rotation += Atan(vx / vy) + (vy < 0 ? Pi : 0.0f);
            }
            Matrix3 matrix;
            matrix.Scale(scale, scale);
            matrix.Rotate(rotation);
            g.DrawImageMatrix(mImage, matrix, x - width * 0.5f, y - height * 0.5f);
        }
    } else {
        g.FillRect(TruncSaturate<int>(x), TruncSaturate<int>(y), BareParticleSize, BareParticleSize);
    }

    if (tinted) {
        g.SetColorizeImages(false);
        g.SetColor(Color::White);
    }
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

void Emitter::DrawOutline(Graphics& g)
{
    g.DrawRect(TruncSaturate<int>(mLeft) - OutlineMargin, TruncSaturate<int>(mTop) - OutlineMargin,
               TruncSaturate<int>(mRight - mLeft) + 2 * OutlineMargin,
               TruncSaturate<int>(mBottom - mTop) + 2 * OutlineMargin);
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
    const std::string& name = mParticleImageName;
    const bool hasFolder = name.find_first_of("/\\") != std::string::npos;
    // The name comes from level data: a folder part must stay inside the data.
    if (hasFolder && !IsContainedRelativePath(name))
        return false;
    ImageMgr* imageMgr = GetImageMgr();
    if (imageMgr == nullptr)
        return false;
    const std::string path = hasFolder ? name : "images/levels/" + name;
    bool wasCached = false;
    mParticleImage = imageMgr->GetImage(path, &wasCached, true);
    mImageWasCached = wasCached;
    return mParticleImage != nullptr;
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
        particle.mVelX += Sin(angle) * speed;
        particle.mVelY += Cos(angle) * speed;
        particle.mAccX += Sin(angle) * mPolarAcc;
        particle.mAccY += Cos(angle) * mPolarAcc;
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
            const float d = CurveAt(mDistribution, RandomFraction());
            const float s0 = static_cast<float>(mDistribution.startValue);
            const float s1 = static_cast<float>(mDistribution.endValue);
            u = s0 + d * (s1 - s0);
        }
        const float radius = u * width - width * 0.5f;
        const float theta = RandomFraction() * TwoPi;
        x = Sin(theta) * radius * width / height;
        y = Cos(theta) * radius * height / width;
        if (!mMoveWithEmitter) {
            x += mCenterX;
            y += mCenterY;
        }
    } else {
        const float f = evenSpread ? 1.0f : CurveAt(mDistribution, RandomFraction());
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

void Emitter::Draw(Graphics& g)
{
    const int cx = TruncSaturate<int>(mCenterX);
    const int cy = TruncSaturate<int>(mCenterY);
    if (gEditorViewMode == ViewModeImagesAndOutlines) {
        g.SetColor(Color::White);
        DrawTargetRings(g, cx, cy);
    }
    // Software drawing runs emitters only when the level asks for it.
    if (!IsDrawing3D() && mSoftwareRate == 0)
        return;
    DrawEditorFrame(g, mOutlineColor);
    if (mAdditive)
        g.SetDrawMode(DrawMode::Additive);
    DrawParticles(g);
    g.SetColorizeImages(false);
    g.SetColor(Color::White);
    g.SetDrawMode(DrawMode::Normal);
}

void Emitter::DrawParticles(Graphics& g)
{
    const int offsetX = mMoveWithEmitter ? TruncSaturate<int>(mCenterX) : 0;
    const int offsetY = mMoveWithEmitter ? TruncSaturate<int>(mCenterY) : 0;
    for (int i = 0; i <= mLastLive; ++i)
        mParticles[static_cast<std::size_t>(i)].Draw(g, offsetX, offsetY);
}

void Emitter::DrawEditorFrame(Graphics& g, std::uint32_t color)
{
    if (color == 0)
        return;
    const int cx = TruncSaturate<int>(mCenterX);
    const int cy = TruncSaturate<int>(mCenterY);
    const int halfWidth = mWidth / 2;
    const int halfHeight = mHeight / 2;
    g.SetColor(Color::FromArgb(color));
    if (mCircular) {
        DrawEllipseRings(g, cx, cy, static_cast<float>(mWidth) * 0.5f, static_cast<float>(mHeight) * 0.5f);
    } else {
        for (int i = 0; i < FrameLines; ++i)
            g.DrawRect(cx - halfWidth + i, cy - halfHeight + i, mWidth - 2 * i, mHeight - 2 * i);
        g.SetColor(Color::Black);
        g.DrawRect(cx - halfWidth - 1, cy - halfHeight - 1, mWidth + 2, mHeight + 2);
    }
    g.SetColor(Color::White);
    g.SetFont(Res::FONT_PLAIN);
    const int textX = cx + halfWidth + CountsGap;
    g.DrawString(std::to_string(GetLiveCount()) + " particles", textX, cy);
    g.DrawString("(" + std::to_string(mPeakIndex) + " peak)", textX, cy + CountsLineStep);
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
