#include "game/physics/Mover.h"
#include "game/content/SyncCounts.h"

#include "framework/core/Conversions.h"
#include "framework/core/MathUtils.h"
#include "framework/resources/DataSync.h"
#include "framework/resources/DataSyncContainers.h"

#include <cassert>
#include <cmath>
#include <cstdint>

namespace Kova {

namespace {

constexpr float HalfPi = 1.5707964f;

// Angles are floats; the functions run in double and round back.
float Sin(float a)
{
    return static_cast<float>(std::sin(static_cast<double>(a)));
}

float Cos(float a)
{
    return static_cast<float>(std::cos(static_cast<double>(a)));
}

// 32-bit arithmetic that wraps instead of overflowing (step counts and
// offsets come from streams).
int WrapInt(long long value)
{
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<unsigned long long>(value)));
}

} // namespace

void SyncMoverRef(DataSync& sync, RefPtr<Mover>& mover)
{
    SyncClassRef<Mover>(
        mover, sync, [] { return new Mover; }, [](Mover& m, DataSync& s) { m.Sync(s); });
}

int PositiveModuloInt(int a, int b)
{
    assert(b > 0);
    if (a >= 0)
        return a % b;
    return b - static_cast<int>((-static_cast<long long>(a)) % b);
}

Mover::Mover()
{
    Reset();
}

Mover::~Mover() = default;

void Mover::Reset()
{
    mType = 0;
    mOffset = 0;
    mRadius = 0;
    mPeriod = 200;
    mPhase = 0;
    mMoveRotation = 0;
    mRadius2 = 0;
    mPause1 = 0;
    mPhase1 = 0;
    mPause2 = 0;
    mPhase2 = 0;
    mMaxAngle = 0;
    mPostDelayPhase = 0;
    mBaseRotation = 0;
    mParent = nullptr;
    mPosX = 0;
    mPosY = 0;
    mCenterX = 0;
    mCenterY = 0;
    mCurRotation = 0;
}

int Mover::GetCycleLength() const
{
    if (mPause1 <= 0)
        return mPeriod;
    return WrapInt(static_cast<long long>(mPeriod) + mPause2 + mPause1);
}

float Mover::CyclePhase(int steps) const
{
    const int period = mPeriod;
    if (period <= 0)
        return 0;
    int d = 0;
    if (mPause1 <= 0) {
        d = WrapInt(static_cast<long long>(steps) + mOffset);
    } else {
        const int cycle = GetCycleLength();
        const int s = WrapInt(static_cast<long long>(steps) + mOffset);
        if (cycle <= 0) {
            d = s;
        } else {
            const int g1 = WrapInt(static_cast<long long>(period) * mPhase1 / 100);
            const int g2 = WrapInt(mPause1 + static_cast<long long>(g1) +
                                   (static_cast<long long>(mPhase2) - mPhase1) * period / 100);
            const int shift = TruncSaturate<int>(mPostDelayPhase * static_cast<float>(cycle));
            const int r = WrapInt(static_cast<long long>(shift) + s) % cycle;
            if (r <= g1)
                d = r;
            else if (r <= static_cast<long long>(g1) + mPause1)
                d = g1;
            else if (r <= g2)
                d = r - mPause1;
            else if (r <= static_cast<long long>(g2) + mPause2)
                d = WrapInt(static_cast<long long>(g2) - mPause1);
            else
                d = WrapInt(static_cast<long long>(r) - mPause2 - mPause1);
        }
    }
    const int k = TruncSaturate<int>(mPhase * static_cast<float>(period) + static_cast<float>(d));
    return static_cast<float>(k % period) / static_cast<float>(period);
}

void Mover::TurnAlongPath(float angle, float u, float w)
{
    if (mRadius2 != 0 && mRadius != 0) {
        const float c = angle + HalfPi;
        const float y1 = mCenterY - w * Sin(c);
        const float x1 = mCenterX + u * Cos(c);
        const float dy = mCenterY - y1;
        const float dx = x1 - mCenterX;
        mCurRotation = mBaseRotation + static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
    } else {
        mCurRotation = mBaseRotation + angle;
    }
}

void Mover::Evaluate(int steps, float fraction)
{
    if (mParent) {
        MoveCenterBy(mParent->mPosX - mParentLastX, mParent->mPosY - mParentLastY);
        mParentLastX = mParent->mPosX;
        mParentLastY = mParent->mPosY;
    }
    const float cx = mCenterX;
    const float cy = mCenterY;
    const float rot = mBaseRotation;
    if (mType == 0 || mPeriod <= 0) {
        mPosX = cx;
        mPosY = cy;
        mCurRotation = rot;
        return;
    }
    const float d = CyclePhase(steps) + fraction / static_cast<float>(mPeriod);
    const float h = mType < 0 ? -1.0f : 1.0f;
    const float u = static_cast<float>(mRadius);
    const float w = mRadius2 != 0 ? static_cast<float>(mRadius2) : u;
    const float m = d * TwoPi * h;
    const float a = mMaxAngle != 0 ? mMaxAngle : Pi;
    const float fracD = d - std::trunc(d);
    const long long magnitude = mType < 0 ? -static_cast<long long>(mType) : mType;
    const int kind = magnitude > 15 ? 0 : static_cast<int>(magnitude);

    switch (kind) {
    case 1:
        mPosX = cx;
        mPosY = cy - w * Sin(m);
        mCurRotation = rot;
        break;
    case 2:
        mPosX = cx + u * Cos(m);
        mPosY = cy;
        mCurRotation = rot;
        break;
    case 3:
        mPosX = cx + u * Cos(m);
        mPosY = cy - w * Sin(m);
        mCurRotation = rot;
        break;
    case 4:
        mPosX = cx + u * Cos(m);
        mPosY = cy - 0.5f * w * Sin(2 * m);
        mCurRotation = rot;
        break;
    case 5:
        mPosX = cx + u * Sin(2 * m);
        mPosY = cy - w * Sin(m);
        mCurRotation = rot;
        break;
    case 6:
    case 7: {
        const float s = (Sin(TwoPi * d - HalfPi) + 1) * a * 0.5f;
        if (kind == 6) {
            mPosX = cx + u * Cos(s);
            mPosY = cy - w * Sin(s);
        } else {
            mPosX = cx + u * Sin(s);
            mPosY = cy - w * Cos(s);
        }
        mCurRotation = rot;
        break;
    }
    case 8:
        mPosX = cx;
        mPosY = cy;
        mCurRotation = mMaxAngle == 0 ? rot + TwoPi * d * h : rot + h * mMaxAngle;
        break;
    case 9:
        mPosX = cx;
        mPosY = cy;
        mCurRotation = rot + h * (mMoveRotation + a * Sin(TwoPi * d));
        break;
    case 11:
        mPosX = cx;
        mPosY = cy - h * w * fracD;
        mCurRotation = rot;
        break;
    case 12:
        mPosX = cx + h * u * fracD;
        mPosY = cy;
        mCurRotation = rot;
        break;
    case 13:
        mPosX = cx + u * Cos(m);
        mPosY = cy - w * Sin(m);
        TurnAlongPath(m, u, w);
        break;
    case 14: {
        const float f = CyclePhase(steps);
        const float turned = h * TwoPi * mPhase + h * (mMoveRotation + a * Sin(TwoPi * (f - mPhase)));
        mPosX = cx + u * Cos(turned);
        mPosY = cy - w * Sin(turned);
        TurnAlongPath(turned, u, w);
        break;
    }
    case 15: {
        const float m4 = 4 * m;
        const float m3 = 3 * m;
        mPosX = cx + 0.8f * u * Cos(m4) + 0.2f * u * Cos(m3);
        mPosY = cy - 0.8f * w * Sin(m3) - 0.17725f * w * Sin(m4);
        break;
    }
    default: // 10 and unknown types stay where they are
        break;
    }

    if (mMoveRotation != 0)
        RotatePoint(mPosX, mPosY, cx, cy, mMoveRotation);
}

int Mover::StepsToPhase(int steps, float phase) const
{
    if (mPeriod <= 0)
        return 0;
    const int motion = TruncSaturate<int>(static_cast<float>(mPeriod) * phase);
    if (mPause1 <= 0)
        return PositiveModuloInt(WrapInt(static_cast<long long>(motion) - mOffset - steps), mPeriod);
    const int cycle = GetCycleLength();
    if (cycle <= 0)
        return 0;
    // The pauses begin at mPhase1 and mPhase2 percent of the period.
    long long target = motion;
    if (phase * 100 > static_cast<float>(mPhase1))
        target += mPause1;
    if (phase * 100 > static_cast<float>(mPhase2))
        target += mPause2;
    return PositiveModuloInt(WrapInt(target - mOffset - steps), cycle);
}

void Mover::MoveCenterBy(float dx, float dy)
{
    mCenterX += dx;
    mCenterY += dy;
    mPosX += dx;
    mPosY += dy;
}

void Mover::MoveCenterTo(float x, float y)
{
    MoveCenterBy(x - mCenterX, y - mCenterY);
}

bool Mover::SetParent(Mover* parent)
{
    for (const Mover* ancestor = parent; ancestor != nullptr; ancestor = ancestor->mParent.Get()) {
        if (ancestor == this)
            return false;
    }
    mParent = parent;
    if (parent != nullptr) {
        mParentLastX = parent->mPosX;
        mParentLastY = parent->mPosY;
    }
    return true;
}

std::vector<Vector2> Mover::SamplePath()
{
    std::vector<Vector2> points;
    if (mType <= 0 || mPeriod <= 0)
        return points;
    const float savedX = mPosX;
    const float savedY = mPosY;
    const float savedRotation = mCurRotation;
    const int savedPause1 = mPause1;
    mPause1 = 0;
    points.reserve(PathSamples);
    for (int i = 0; i < PathSamples; ++i) {
        Evaluate(static_cast<int>(static_cast<long long>(mPeriod) * i / PathSamples), 0);
        points.push_back({std::trunc(mPosX), std::trunc(mPosY)});
    }
    mPause1 = savedPause1;
    mPosX = savedX;
    mPosY = savedY;
    mCurRotation = savedRotation;
    return points;
}

bool Mover::EditProperty(const std::string& name, bool setting)
{
    if (name == "mover_type")
        return SyncInt(mType);
    if (name == "mover_radius")
        return SyncInt(mRadius);
    if (name == "mover_time")
        return SyncIntRange(mPeriod, 20, 65000);
    if (name == "mover_radius2")
        return SyncInt(mRadius2);
    if (name == "mover_offset")
        return SyncInt(mOffset);
    if (name == "mover_pause1")
        return SyncInt(mPause1);
    if (name == "mover_phase1")
        return SyncInt(mPhase1);
    if (name == "mover_pause2")
        return SyncInt(mPause2);
    if (name == "mover_phase2")
        return SyncInt(mPhase2);
    if (name == "mover_phase") {
        if (setting)
            mPhase = PositiveModulo(static_cast<float>(GetPendingNumber()), 100.0f) / 100.0f;
        else
            SetPendingNumber(mPhase * 100.0f);
        return true;
    }
    if (name == "mover_postdelayphase") {
        if (setting) {
            const float value = static_cast<float>(GetPendingNumber()) / 100.0f;
            mPostDelayPhase = value < -1.0f ? -1.0f : (value > 1.0f ? 1.0f : value);
        } else {
            SetPendingNumber(mPostDelayPhase * 100.0f);
        }
        return true;
    }
    float* degrees = nullptr;
    if (name == "mover_moverotation")
        degrees = &mMoveRotation;
    else if (name == "mover_maxangle")
        degrees = &mMaxAngle;
    else if (name == "mover_rotation")
        degrees = &mBaseRotation;
    if (degrees == nullptr)
        return false;
    if (setting)
        *degrees = static_cast<float>(GetPendingNumber() * Pi / 180);
    else
        SetPendingNumber(*degrees * 180 / Pi);
    return true;
}

void Mover::Sync(DataSync& sync)
{
    const bool reading = sync.IsReading();
    if (reading)
        Reset();
    sync.SyncIntAsInt8(mType);
    sync.SyncFloat(mCenterX);
    sync.SyncFloat(mCenterY);
    sync.SyncIntAsUInt16(mPeriod);

    const bool hasOffset = SyncPresence(sync, mOffset != 0);
    const bool hasRadius = SyncPresence(sync, mRadius != 0);
    const bool hasPhase = SyncPresence(sync, mPhase != 0);
    const bool hasMoveRotation = SyncPresence(sync, mMoveRotation != 0);
    const bool hasRadius2 = SyncPresence(sync, mRadius2 != 0);
    const bool hasPause1 = SyncPresence(sync, mPause1 != 0);
    const bool hasPause2 = SyncPresence(sync, mPause2 != 0);
    const bool hasPhase1 = SyncPresence(sync, mPhase1 != 0);
    sync.ResetBitPacking();

    bool unused = false;
    const bool hasPhase2 = SyncPresence(sync, mPhase2 != 0);
    const bool hasPostDelay = SyncPresence(sync, mPostDelayPhase != 0);
    const bool hasMaxAngle = SyncPresence(sync, mMaxAngle != 0);
    const bool hasCurRotation = SyncPresence(sync, mCurRotation != 0);
    const bool hasParent = SyncPresence(sync, mParent != nullptr);
    const bool hasPosition = SyncPresence(sync, mPosX != mCenterX || mPosY != mCenterY);
    const bool hasBaseRotation = SyncPresence(sync, mBaseRotation != 0);
    sync.SyncBool(unused);
    sync.ResetBitPacking();

    if (hasOffset)
        sync.SyncIntAsInt16(mOffset);
    if (hasRadius)
        sync.SyncIntAsInt16(mRadius);
    if (hasPhase)
        sync.SyncFloat(mPhase);
    if (hasMoveRotation)
        sync.SyncFloat(mMoveRotation);
    if (hasRadius2)
        sync.SyncIntAsInt16(mRadius2);
    if (hasPause1)
        sync.SyncIntAsUInt16(mPause1);
    if (hasPause2)
        sync.SyncIntAsUInt16(mPause2);
    if (hasPhase1)
        sync.SyncIntAsInt8(mPhase1);
    if (hasPhase2)
        sync.SyncIntAsInt8(mPhase2);
    if (hasPostDelay)
        sync.SyncFloat(mPostDelayPhase);
    if (hasMaxAngle)
        sync.SyncFloat(mMaxAngle);
    if (hasCurRotation)
        sync.SyncFloat(mCurRotation);
    if (hasBaseRotation)
        sync.SyncFloat(mBaseRotation);
    if (hasParent) {
        sync.SyncFloat(mParentLastX);
        sync.SyncFloat(mParentLastY);
        RefPtr<Mover> parent = mParent;
        SyncMoverRef(sync, parent);
        if (reading) {
            // A stream may name this Mover or one that follows it as its
            // parent; following in a circle is refused.
            const float lastX = mParentLastX;
            const float lastY = mParentLastY;
            if (!SetParent(parent.Get()))
                throw DataReaderException();
            mParentLastX = lastX;
            mParentLastY = lastY;
        }
    }
    if (hasPosition) {
        sync.SyncFloat(mPosX);
        sync.SyncFloat(mPosY);
    } else if (reading) {
        mPosX = mCenterX;
        mPosY = mCenterY;
    }
}

} // namespace Kova
