#pragma once
// The common base of every level object: bounds, behaviour flags, collision
// tunings, the names the rules react to, an optional image, an optional peg
// state and an optional motion path. It defines the interface through which
// the board, the collision manager, the rules and the editor treat every
// object alike, the objects' common stream form and their "physobj_" settings.

#include "framework/core/RefCount.h"
#include "framework/core/SerialCounter.h"
#include "framework/core/Vector.h"
#include "game/physics/EditValObj.h"
#include "game/physics/Mover.h"
#include "game/physics/PegInfo.h"

#include <cstdint>
#include <string>

namespace Kova {

class DataSync;
class Image;
class World;
struct Rect;

// Why a stream pass runs: the purpose its DataSync carries.
enum SyncPurpose : int {
    SyncPurposeState = 0,      // saved game or replay snapshot, or a level file not from the editor
    SyncPurposeLevelFile = 1,  // level file written by the level editor
    SyncPurposeEditBuffer = 2, // the editor's undo and clipboard copies
    SyncPurposeLookAhead = 3,  // the computer player's copy of the board
};

// The collision manager dispatches on it.
enum ShapeKind : int {
    ShapeKindPlain = 0,
    ShapeKindHole = 1,
    ShapeKindMovingBall = 2,
    ShapeKindStaticCircle = 3,
    ShapeKindLine = 4,
    ShapeKindPolygon = 5,
    ShapeKindEmitter = 6,
};

enum PhysObjType : int {
    PhysObjTypePlain = 1,
    PhysObjTypeLine = 2,
    PhysObjTypePoly = 3,
    PhysObjTypeMovingBall = 4,
    PhysObjTypeStaticBall = 5,
    PhysObjTypeBrick = 6,
    PhysObjTypeGun = 7,
    PhysObjTypeHole = 8,
    PhysObjTypeEmitter = 9,
};

// The level editor's filter bits (GetSelectFlags).
enum SelectFlag : std::uint32_t {
    SelectPeg = 0x1,
    SelectRound = 0x2,
    SelectBrick = 0x4,
    SelectNotCollidable = 0x8,
    SelectBaseObj = 0x10,
    SelectFixedPeg = 0x20,
    SelectCrumblePeg = 0x40,
    SelectHasSound = 0x80,
    SelectNotPeg = 0x1000,
    SelectNotRound = 0x2000,
    SelectNotBrick = 0x4000,
    SelectCollidable = 0x8000,
    SelectNotBaseObj = 0x10000,
    SelectNotEditFlag = 0x20000,
    SelectEmitter = 0x40000,
};

// The modifier an editor handle drag begins with, which a polygon reads as
// what a click on one of its points does: Shift inserts a point after it,
// Ctrl deletes it.
enum EditorVertexMode : int { VertexModeNone = 0, VertexModeInsert = 1, VertexModeDelete = 2 };

// How a part of the image is drawn (mGrowType's reveal; DrawObjectImagePartial cuts it): the low byte picks the part and
// where it lands; without PartialShowsFraction the part is 1 - fraction.
enum PartialImageMode : int {
    PartialLeftInPlace = 0,     // any value not listed below
    PartialRightInPlace = 2,
    PartialRightAtLeft = 3,
    PartialLeftAtRight = 4,
    PartialMiddle = 5,
    PartialBottomInPlace = 6,
    PartialTopAtBottom = 7,
    PartialWhole = 8,
    PartialShowsFraction = 0x100,
};

class PhysObj : public EditValObj {
public:
    static constexpr std::uint32_t DefaultOutlineColor = 0xFFFFFF;

    // Takes the next creation serial of `serials` (the collision pairs are
    // ordered by it); the parts the object makes later (edges, a hat, a test
    // ball) take theirs from the same counter. Without one the serial is 0.
    explicit PhysObj(SerialCounter* serials = nullptr);
    ~PhysObj() override;
    SerialCounter* GetSerials() const { return mSerials.Get(); }

    bool EditProperty(const std::string& name, bool setting) override;
    virtual void Sync(DataSync& sync);
    virtual int GetType() const;
    virtual std::uint32_t GetSelectFlags() const;
    virtual bool HitTest(float x, float y, bool loose) const;
    virtual bool IntersectsRect(const Rect& rect) const;
    virtual void Translate(float dx, float dy);
    virtual void MoveTo(float x, float y);
    virtual void BeginHandleDrag(float x, float y, EditorVertexMode vertexMode);
    virtual void DragHandle(float x, float y);
    virtual void EndHandleDrag();
    virtual void Mirror(float x, float y, bool horizontal, bool reshape);
    virtual void SetPos(float x, float y);
    virtual void OffsetBy(float dx, float dy);
    virtual void SetVelocity(float vx, float vy);
    virtual void PegInfoChanged(bool hasPegInfo);
    virtual void FreeImage();
    virtual void Update();
    virtual void Interpolate(float fraction);
    virtual void SavePrevPosition();
    virtual void OnCollision(PhysObj* other);
    virtual void GetCenter(Vector2& center) const;
    virtual float GetCenterX() const;
    virtual float GetCenterY() const;
    virtual bool CanCollideWith(const PhysObj& other) const;
    virtual void SetActive(bool on);

    void SetCollidableAndVisible(bool on);
    void SetMover(Mover* mover);
    void EnsureMover();
    static void CopyMover(PhysObj& target, PhysObj* source);
    float GetMoverCenterX() const;
    float GetMoverCenterY() const;
    float GetMoverXAhead(int steps) const;
    void ApplyMoverPosition();
    void SetMoverTime(int time);
    // Travels to the phase of the motion cycle: at once, or over the steps
    // it takes and then stops. A negative phase never stays where it is.
    void StepMoverToNextStop(float phase, bool now);
    void SetHasPegInfo(bool on);
    void SetPegType(int type);
    bool MatchesFlags(std::uint32_t mask) const;

    int mShapeKind = ShapeKindPlain;
    float mLeft = 0;
    float mTop = 0;
    float mRight = 0;
    float mBottom = 0;
    bool mCollidable = true;
    bool mVisible = true;
    bool mMoving = true;
    bool mBackground = false;
    bool mForeground = false;
    bool mForeground2 = false;
    bool mBaseObj = false;
    bool mBallStopReset = false;
    bool mDrawSort = false;
    bool mDrawFloat = false;
    bool mSubpixelDraw = false;
    bool mImageWasCached = false;
    bool mLookAheadFlag = false;
    bool mDrawShadow = true;
    float mBouncy = 0;
    float mRolly = 0;
    float mMaxBounceVel = 0;
    std::uint32_t mSolidColor = 0;
    std::uint32_t mOutlineColor = DefaultOutlineColor;
    RefPtr<Mover> mMover;
    int mMoverTime = 0;
    int mMoverStepsLeft = 0;
    int mSound = 0;
    int mSerial = 0;
    RefPtr<SerialCounter> mSerials;
    std::string mId;
    std::string mLogic;
    std::string mImageName;
    int mSubId = 0;
    Image* mImage = nullptr;
    float mImageDX = 0;
    float mImageDY = 0;
    float mImageRot = 0;
    bool mOwnsImage = false;
    int mVanishCountdown = 0;
    int mFlipperFlags = 0;
    RefPtr<PegInfo> mPegInfo;
    int mEditSelected = 0;
    int mDragHandle = 0;
    int mEditGroup = 0;
    bool mEditShowPath = false;
    bool mEditFlag = false;
    // The world the object is in (its sounds, effects and launcher host);
    // null outside one. Set and cleared by the world.
    World* mWorld = nullptr;

private:
    void ResetForRead();
    void UpdateSubpixelDraw();
    bool ForwardPegProperty(const std::string& name, bool setting);
    bool ForwardMoverProperty(const std::string& name, bool setting);
    bool EditAlign(bool setting);
};

bool PointsEqual(const Vector2& a, const Vector2& b);
// The vector scaled to length 1; a zero vector is returned unchanged.
Vector2 NormalizeVector(const Vector2& v);
// Whether the objects' boxes overlap, touching edges included.
bool BoundsOverlap(const PhysObj& a, const PhysObj& b);

} // namespace Kova
