#include "game/physics/PhysObj.h"

#include "framework/core/Conversions.h"
#include "framework/core/MathUtils.h"
#include "framework/core/Rect.h"
#include "framework/core/TextUtils.h"
#include "framework/graphics/Image.h"
#include "framework/resources/DataSync.h"
#include "framework/resources/DataSyncContainers.h"
#include "game/content/SyncCounts.h"
#include "game/physics/ObjImages.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Kova {


namespace {

// The fourth byte of flags joined the stream at this version, its shadow bit at the next.
constexpr int FourthFlagsVersion = 15;
constexpr int ShadowFlagVersion = 80;
// "physobj_align" places objects in a frame of this size.
constexpr float AlignWidth = 640;
constexpr float AlignHeight = 480;

bool IsTurningMoverType(int type)
{
    return type == 8 || type == -8 || type == 9 || type == -9 || type == 13 || type == -13;
}

} // namespace

PhysObj::PhysObj(SerialCounter* serials) : mSerials(serials)
{
    if (serials != nullptr)
        mSerial = serials->Next();
    ResetForRead();
}

PhysObj::~PhysObj()
{
    FreeImage();
}

void PhysObj::ResetForRead()
{
    mId.clear();
    mLogic.clear();
    mImageName.clear();
    mBouncy = 0;
    mRolly = 0;
    mMaxBounceVel = 0;
    mImageDX = 0;
    mImageDY = 0;
    mImageRot = 0;
    mMoverTime = 0;
    mMoverStepsLeft = 0;
    mVanishCountdown = 0;
    mSolidColor = 0;
    mSound = 0;
    mFlipperFlags = 0;
    // Older streams do not carry these two; a read must not keep old values.
    mSubId = 0;
    mLookAheadFlag = false;
    mOutlineColor = DefaultOutlineColor;
    mPegInfo = nullptr;
    mMover = nullptr;
    FreeImage();
    mOwnsImage = false;
    mForeground = false;
    mForeground2 = false;
    mDrawSort = false;
    mDrawFloat = false;
    mSubpixelDraw = false;
    mDrawShadow = true;
}

int PhysObj::GetType() const
{
    return PhysObjTypePlain;
}

std::uint32_t PhysObj::GetSelectFlags() const
{
    std::uint32_t flags = 0;
    const bool isPeg = mPegInfo && mPegInfo->mPegType != PegTypeNone;
    flags |= isPeg ? SelectPeg : SelectNotPeg;
    const bool round = mShapeKind == ShapeKindMovingBall || mShapeKind == ShapeKindStaticCircle;
    flags |= round ? SelectRound : SelectNotRound;
    flags |= GetType() == PhysObjTypeBrick ? SelectBrick : SelectNotBrick;
    flags |= !mCollidable ? SelectNotCollidable : SelectCollidable;
    flags |= mBaseObj ? SelectBaseObj : SelectNotBaseObj;
    if (!mEditFlag)
        flags |= SelectNotEditFlag;
    if (mPegInfo && !mPegInfo->mVariable)
        flags |= SelectFixedPeg;
    if (mPegInfo && mPegInfo->mCrumble)
        flags |= SelectCrumblePeg;
    if (mSound != 0)
        flags |= SelectHasSound;
    if (GetType() == PhysObjTypeEmitter)
        flags |= SelectEmitter;
    return flags;
}

bool PhysObj::HitTest(float x, float y, bool) const
{
    return mLeft <= x && x <= mRight && mTop <= y && y <= mBottom;
}

bool PhysObj::IntersectsRect(const Rect& rect) const
{
    const int left = TruncSaturate<int>(mLeft);
    const int top = TruncSaturate<int>(mTop);
    const long long width = TruncSaturate<int>(mRight - mLeft);
    const long long height = TruncSaturate<int>(mBottom - mTop);
    return left < static_cast<long long>(rect.x) + rect.width && top < static_cast<long long>(rect.y) + rect.height &&
           rect.x < left + width && rect.y < top + height;
}

void PhysObj::Translate(float dx, float dy)
{
    if (mMover)
        mMover->MoveCenterBy(dx, dy);
    OffsetBy(dx, dy);
}

void PhysObj::MoveTo(float x, float y)
{
    if (mMover) {
        const float dx = x - mMover->mCenterX;
        const float dy = y - mMover->mCenterY;
        mMover->MoveCenterBy(dx, dy);
        OffsetBy(dx, dy);
    } else {
        SetPos(x, y);
    }
}

void PhysObj::BeginHandleDrag(float, float, EditorVertexMode)
{
    mDragHandle = 0;
}

void PhysObj::DragHandle(float, float) {}

void PhysObj::EndHandleDrag() {}

void PhysObj::Mirror(float x, float y, bool horizontal, bool)
{
    if (horizontal)
        Translate(2 * (x - GetCenterX()), 0);
    else
        Translate(0, 2 * (y - GetCenterY()));
}

void PhysObj::SetPos(float, float) {}

void PhysObj::OffsetBy(float dx, float dy)
{
    mLeft += dx;
    mRight += dx;
    mTop += dy;
    mBottom += dy;
}

void PhysObj::SetVelocity(float, float) {}

void PhysObj::PegInfoChanged(bool) {}

void PhysObj::FreeImage()
{
    if (mOwnsImage)
        delete mImage;
    mImage = nullptr;
}

void PhysObj::Update()
{
    if (mVanishCountdown != 0) {
        mVanishCountdown = WrappingAdd(mVanishCountdown, -1);
        if (mVanishCountdown == 0)
            SetCollidableAndVisible(false);
    }
    if (mPegInfo)
        mPegInfo->Step(*this);
    if (mMover) {
        // Held by a reference: the peg step above may not drop it, but SetPos may.
        const RefPtr<Mover> mover = mMover;
        const float startX = mover->mPosX;
        const float startY = mover->mPosY;
        if (mMoving) {
            mMoverTime = WrappingAdd(mMoverTime, 1);
            mover->Evaluate(mMoverTime, 0);
        } else if (mover->GetParent() != nullptr) {
            mover->Evaluate(mMoverTime, 0);
        }
        SetPos(mover->mPosX, mover->mPosY);
        SetVelocity(mover->mPosX - startX, mover->mPosY - startY);
    }
    if (mMoverStepsLeft != 0) {
        mMoverStepsLeft = WrappingAdd(mMoverStepsLeft, -1);
        if (mMoverStepsLeft == 0)
            mMoving = false;
    }
}

void PhysObj::Interpolate(float fraction)
{
    if (!mMover || !mMoving)
        return;
    const RefPtr<Mover> mover = mMover;
    const float savedX = mover->mPosX;
    const float savedY = mover->mPosY;
    mover->Evaluate(WrappingAdd(mMoverTime, -1), fraction);
    SetPos(mover->mPosX, mover->mPosY);
    mover->mPosX = savedX;
    mover->mPosY = savedY;
}

void PhysObj::SavePrevPosition() {}

void PhysObj::OnCollision(PhysObj*) {}

void PhysObj::GetCenter(Vector2& center) const
{
    center.x = GetCenterX();
    center.y = GetCenterY();
}

float PhysObj::GetCenterX() const
{
    return (mLeft + mRight) * 0.5f;
}

float PhysObj::GetCenterY() const
{
    return (mTop + mBottom) * 0.5f;
}

bool PhysObj::CanCollideWith(const PhysObj& other) const
{
    return other.mCollidable;
}

void PhysObj::SetActive(bool on)
{
    SetCollidableAndVisible(on);
}

void PhysObj::SetCollidableAndVisible(bool on)
{
    mCollidable = on;
    mVisible = on;
}

void PhysObj::SetMover(Mover* mover)
{
    if (mover == mMover.Get())
        return;
    mMover = mover;
    ApplyMoverPosition();
}

void PhysObj::EnsureMover()
{
    if (mMover)
        return;
    mMover = new Mover;
    mMover->MoveCenterTo(GetCenterX(), GetCenterY());
}

void PhysObj::CopyMover(PhysObj& target, PhysObj* source)
{
    if (source == nullptr) {
        if (target.mMover && target.mMover->GetParent() != nullptr)
            target.mMover->SetParent(nullptr);
        return;
    }
    target.EnsureMover();
    source->EnsureMover();
    // A link that would make a path follow itself is not made.
    target.mMover->SetParent(source->mMover.Get());
}

float PhysObj::GetMoverCenterX() const
{
    return mMover ? mMover->mCenterX : GetCenterX();
}

float PhysObj::GetMoverCenterY() const
{
    return mMover ? mMover->mCenterY : GetCenterY();
}

float PhysObj::GetMoverXAhead(int steps) const
{
    if (!mMoving || !mMover)
        return GetCenterX();
    Mover& mover = *mMover;
    const float savedX = mover.mPosX;
    const float savedY = mover.mPosY;
    const float savedRotation = mover.mCurRotation;
    mover.Evaluate(static_cast<int>(static_cast<std::uint32_t>(mMoverTime) + static_cast<std::uint32_t>(steps)), 0);
    const float x = mover.mPosX;
    mover.mPosX = savedX;
    mover.mPosY = savedY;
    mover.mCurRotation = savedRotation;
    return x;
}

void PhysObj::ApplyMoverPosition()
{
    if (!mMover)
        return;
    const RefPtr<Mover> mover = mMover;
    mover->Evaluate(mMoverTime, 0);
    SetPos(mover->mPosX, mover->mPosY);
}

void PhysObj::SetMoverTime(int time)
{
    mMoverTime = time;
    ApplyMoverPosition();
}

void PhysObj::StepMoverToNextStop(float phase, bool now)
{
    if (!mMover)
        return;
    const bool negative = phase < 0;
    if (negative)
        phase = -phase;
    long long steps = mMover->StepsToPhase(mMoverTime, phase);
    if (steps <= 0 && negative)
        steps += mMover->GetCycleLength();
    if (steps <= 0)
        return;
    const int n = static_cast<int>(std::min<long long>(steps, INT_MAX));
    if (now) {
        SetMoverTime(static_cast<int>(static_cast<std::uint32_t>(mMoverTime) + static_cast<std::uint32_t>(n)));
    } else {
        mMoving = true;
        mMoverStepsLeft = n;
    }
}

void PhysObj::SetHasPegInfo(bool on)
{
    if (on && !mPegInfo) {
        mPegInfo = new PegInfo;
        PegInfoChanged(true);
    } else if (!on && mPegInfo) {
        mPegInfo = nullptr;
        PegInfoChanged(false);
    }
}

void PhysObj::SetPegType(int type)
{
    if (!mPegInfo)
        return;
    mPegInfo->mPegType = type;
    PegInfoChanged(true);
}

bool PhysObj::MatchesFlags(std::uint32_t mask) const
{
    return (GetSelectFlags() & mask) == mask;
}

void PhysObj::UpdateSubpixelDraw()
{
    mSubpixelDraw = mDrawFloat || (mMover && IsTurningMoverType(mMover->mType));
}

void PhysObj::Sync(DataSync& sync)
{
    const bool reading = sync.IsReading();
    if (reading)
        ResetForRead();
    const int version = sync.GetVersion();

    const bool hasRolly = SyncPresence(sync, mRolly != 0);
    const bool hasBouncy = SyncPresence(sync, mBouncy != 0);
    const bool hasPegInfo = SyncPresence(sync, mPegInfo != nullptr);
    const bool hasMover = SyncPresence(sync, mMover != nullptr);
    const bool hasMoverTime = SyncPresence(sync, mMoverTime != 0);
    sync.SyncBool(mCollidable);
    sync.SyncBool(mVisible);
    sync.SyncBool(mMoving);
    sync.ResetBitPacking();

    const bool hasSolidColor = SyncPresence(sync, mSolidColor != 0);
    const bool hasOutlineColor = SyncPresence(sync, mOutlineColor != DefaultOutlineColor);
    const bool hasImageName = SyncPresence(sync, !mImageName.empty());
    const bool hasImageDX = SyncPresence(sync, mImageDX != 0);
    const bool hasImageDY = SyncPresence(sync, mImageDY != 0);
    const bool hasImageRot = SyncPresence(sync, mImageRot != 0);
    sync.SyncBool(mBackground);
    sync.SyncBool(mBaseObj);
    sync.ResetBitPacking();

    const bool hasVanish = SyncPresence(sync, mVanishCountdown != 0);
    const bool hasId = SyncPresence(sync, !mId.empty());
    const bool hasStepsLeft = SyncPresence(sync, mMoverStepsLeft != 0);
    const bool hasSound = SyncPresence(sync, mSound != 0);
    sync.SyncBool(mBallStopReset);
    const bool hasLogic = SyncPresence(sync, !mLogic.empty());
    sync.SyncBool(mForeground);
    const bool hasMaxBounceVel = SyncPresence(sync, mMaxBounceVel != 0);
    sync.ResetBitPacking();

    bool hasSubId = false;
    bool hasFlipperFlags = false;
    if (version >= FourthFlagsVersion) {
        // Before the shadow flag its bit is written as 0 and not read.
        bool shadow = version >= ShadowFlagVersion ? mDrawShadow : false;
        bool unused = false;
        sync.SyncBool(mDrawSort);
        sync.SyncBool(mForeground2);
        hasSubId = SyncPresence(sync, mSubId != 0);
        hasFlipperFlags = SyncPresence(sync, mFlipperFlags != 0);
        sync.SyncBool(mDrawFloat);
        sync.SyncBool(mLookAheadFlag);
        sync.SyncBool(shadow);
        sync.SyncBool(unused);
        sync.ResetBitPacking();
        if (version >= ShadowFlagVersion)
            mDrawShadow = shadow;
    }

    if (hasRolly)
        sync.SyncFloat(mRolly);
    if (hasBouncy)
        sync.SyncFloat(mBouncy);
    if (hasMoverTime)
        sync.SyncInt32(mMoverTime);
    if (hasSolidColor) {
        int color = static_cast<int>(mSolidColor);
        sync.SyncInt32(color);
        mSolidColor = static_cast<std::uint32_t>(color);
    }
    if (hasOutlineColor) {
        int color = static_cast<int>(mOutlineColor);
        sync.SyncInt32(color);
        mOutlineColor = static_cast<std::uint32_t>(color);
    }
    if (hasImageName)
        sync.SyncString(mImageName);
    if (hasImageDX)
        sync.SyncFloat(mImageDX);
    if (hasImageDY)
        sync.SyncFloat(mImageDY);
    if (hasImageRot)
        sync.SyncFloat(mImageRot);
    if (hasVanish)
        sync.SyncInt32(mVanishCountdown);
    if (hasId)
        sync.SyncString(mId);
    if (hasStepsLeft)
        sync.SyncInt32(mMoverStepsLeft);
    if (hasSound)
        sync.SyncIntAsUInt8(mSound);
    if (hasLogic)
        sync.SyncString(mLogic);
    if (hasMaxBounceVel)
        sync.SyncFloat(mMaxBounceVel);
    if (hasSubId)
        sync.SyncInt32(mSubId);
    if (hasFlipperFlags)
        sync.SyncIntAsUInt8(mFlipperFlags);

    if (hasPegInfo) {
        if (reading)
            mPegInfo = new PegInfo;
        mPegInfo->Sync(sync);
    }
    if (hasMover)
        SyncMoverRef(sync, mMover);

    if (sync.GetPurpose() == SyncPurposeEditBuffer) {
        sync.SyncBool(mEditShowPath);
        const bool hasGroup = SyncPresence(sync, mEditGroup != 0);
        sync.ResetBitPacking();
        if (hasGroup)
            sync.SyncInt32(mEditGroup);
    }

    if (reading) {
        UpdateSubpixelDraw();
        if (ObjImages* images = GetObjImages(); images != nullptr && sync.GetLoadImages())
            images->LoadImageFile(*this);
    }
}

bool PhysObj::ForwardPegProperty(const std::string& name, bool setting)
{
    if (setting && !mPegInfo)
        SetHasPegInfo(true);
    const int oldType = mPegInfo ? mPegInfo->mPegType : PegTypeNone;
    // Held: a handler below may drop the object's reference.
    const RefPtr<PegInfo> pegInfo = mPegInfo;
    const bool known = ForwardProperty(this, pegInfo.Get(), name);
    if (known && setting && mPegInfo && mPegInfo->mPegType == PegTypeNone && !mTransferFlag)
        SetHasPegInfo(false);
    const int newType = mPegInfo ? mPegInfo->mPegType : PegTypeNone;
    if (newType != oldType)
        PegInfoChanged(static_cast<bool>(mPegInfo));
    return known;
}

bool PhysObj::ForwardMoverProperty(const std::string& name, bool setting)
{
    if (setting && !mMover) {
        mMover = new Mover;
        mMover->MoveCenterTo(GetCenterX(), GetCenterY());
    }
    const RefPtr<Mover> mover = mMover;
    const bool known = ForwardProperty(this, mover.Get(), name);
    if (known && setting && mMover && mMover->mType == 0 && mMover->GetParent() == nullptr && !mTransferFlag)
        mMover = nullptr;
    return known;
}

bool PhysObj::EditAlign(bool setting)
{
    float x = GetMoverCenterX();
    float y = GetMoverCenterY();
    const float horizontal[3] = {x - mLeft, AlignWidth / 2, AlignWidth - (mRight - x)};
    const float vertical[3] = {y - mTop, AlignHeight / 2, AlignHeight - (mBottom - y)};
    if (!setting) {
        int h = 0;
        int v = 0;
        for (int i = 2; i >= 0; --i) {
            if (horizontal[i] == x)
                h = i + 1;
            if (vertical[i] == y)
                v = i + 1;
        }
        SetPendingNumber(v * 16 + h);
        return true;
    }
    const int code = TruncSaturate<int>(GetPendingNumber());
    const int h = code & 3;
    const int v = (code >> 4) & 3;
    if (h != 0)
        x = horizontal[h - 1];
    if (v != 0)
        y = vertical[v - 1];
    MoveTo(x, y);
    return true;
}

bool PhysObj::EditProperty(const std::string& name, bool setting)
{
    if (name == "physobj_xpos") {
        if (setting)
            MoveTo(static_cast<float>(GetPendingNumber()), GetMoverCenterY());
        else
            SetPendingNumber(GetMoverCenterX());
        return true;
    }
    if (name == "physobj_ypos") {
        if (setting)
            MoveTo(GetMoverCenterX(), static_cast<float>(GetPendingNumber()));
        else
            SetPendingNumber(GetMoverCenterY());
        return true;
    }
    if (name == "physobj_align")
        return EditAlign(setting);
    if (name == "physobj_collidable")
        return SyncBool(mCollidable);
    if (name == "physobj_visible")
        return SyncBool(mVisible);
    if (name == "physobj_drawshadow")
        return SyncBool(mDrawShadow);
    if (name == "physobj_moving")
        return SyncBool(mMoving);
    if (name == "physobj_background")
        return SyncBool(mBackground);
    if (name == "physobj_ballstopreset")
        return SyncBool(mBallStopReset);
    if (name == "physobj_bouncy")
        return SyncFloat(mBouncy);
    if (name == "physobj_maxbouncevel")
        return SyncFloat(mMaxBounceVel);
    if (name == "physobj_rolly")
        return SyncFloat(mRolly);
    if (name == "physobj_solidcolor")
        return SyncUInt(mSolidColor);
    if (name == "physobj_outlinecolor")
        return SyncUInt(mOutlineColor);
    if (name == "physobj_id")
        return SyncString(mId);
    if (name == "physobj_logic")
        return SyncString(mLogic);
    if (name == "physobj_sound")
        return SyncInt(mSound);
    if (name == "physobj_subid")
        return SyncInt(mSubId);
    if (name == "physobj_flipperflags")
        return SyncInt(mFlipperFlags);
    if (name == "physobj_image")
        return SyncString(mImageName);
    if (name == "physobj_imagedx")
        return SyncFloat(mImageDX);
    if (name == "physobj_imagedy")
        return SyncFloat(mImageDY);
    if (name == "physobj_foreground")
        return SyncBool(mForeground);
    if (name == "physobj_foreground2")
        return SyncBool(mForeground2);
    if (name == "physobj_drawsort")
        return SyncBool(mDrawSort);
    if (name == "physobj_drawfloat")
        return SyncBool(mDrawFloat);
    if (name == "physobj_baseobj")
        return SyncBool(mBaseObj);
    if (name == "physobj_imagerot") {
        if (setting)
            mImageRot = static_cast<float>(GetPendingNumber() * Pi / 180);
        else
            SetPendingNumber(mImageRot * 180 / Pi);
        return true;
    }
    if (StartsWith(name, "peg_"))
        return ForwardPegProperty(name, setting);
    if (StartsWith(name, "mover_"))
        return ForwardMoverProperty(name, setting);
    return EditValObj::EditProperty(name, setting);
}

bool PointsEqual(const Vector2& a, const Vector2& b)
{
    return a.x == b.x && a.y == b.y;
}

Vector2 NormalizeVector(const Vector2& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length == 0)
        return v;
    return {v.x / length, v.y / length};
}

bool BoundsOverlap(const PhysObj& a, const PhysObj& b)
{
    return a.mLeft <= b.mRight && b.mLeft <= a.mRight && a.mTop <= b.mBottom && b.mTop <= a.mBottom;
}

} // namespace Kova
