// The object base: its common stream form by version and purpose, the
// "physobj_" settings with their peg and mover forwarding, one physics step,
// the motion stops, image loading through the cache and the editor's flags.

#include "game/physics/PhysObj.h"

#include "framework/graphics/DDImage.h"
#include "framework/resources/DataSync.h"
#include "framework/resources/ImageLib.h"
#include "game/content/Edition.h"
#include "game/physics/Line.h"
#include "game/physics/Poly.h"
#include "game/presentation/ImageMgr.h"
#include "game/looks/LevelObjImages.h"
#include "tests/game/presentation/PresentationTestSupport.h"
#include "tests/support/ScopedObjImages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kova {
namespace {

// A 20 by 10 box placed by its centre, noting what the base tells it.
class Box : public PhysObj {
public:
    int type = PhysObjTypePlain;
    std::vector<bool> pegChanges;
    Vector2 velocity;

    explicit Box(SerialCounter* serials = nullptr) : PhysObj(serials) { SetPos(0, 0); }
    int GetType() const override { return type; }
    void SetPos(float x, float y) override
    {
        mLeft = x - 10;
        mRight = x + 10;
        mTop = y - 5;
        mBottom = y + 5;
    }
    void SetVelocity(float vx, float vy) override { velocity = {vx, vy}; }
    void PegInfoChanged(bool has) override { pegChanges.push_back(has); }
};

std::vector<std::uint8_t> Write(const std::vector<PhysObj*>& objects, int version = StreamVersion,
                                int purpose = SyncPurposeState)
{
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(64);
    sync.SetVersion(version);
    sync.SetPurpose(purpose);
    for (PhysObj* object : objects)
        object->Sync(sync);
    return std::vector<std::uint8_t>(writer.GetData(), writer.GetData() + writer.GetDataLength());
}

std::vector<std::uint8_t> Write(PhysObj& object, int version = StreamVersion, int purpose = SyncPurposeState)
{
    return Write(std::vector<PhysObj*>{&object}, version, purpose);
}

// `images` off: a throwaway copy's reading, which loads no pictures.
void Read(const std::vector<std::uint8_t>& bytes, const std::vector<PhysObj*>& objects, int version = StreamVersion,
          int purpose = SyncPurposeState, bool images = true)
{
    DataSync sync;
    DataReader& reader = sync.OpenReadMemory(bytes.data(), bytes.size(), false);
    sync.SetVersion(version);
    sync.SetPurpose(purpose);
    sync.SetLoadImages(images);
    for (PhysObj* object : objects)
        object->Sync(sync);
    EXPECT_FALSE(reader.HasBytesLeft(1)) << "every byte read";
}

void Read(const std::vector<std::uint8_t>& bytes, PhysObj& object, int version = StreamVersion,
          int purpose = SyncPurposeState, bool images = true)
{
    Read(bytes, std::vector<PhysObj*>{&object}, version, purpose, images);
}

class PhysObjTest : public ::testing::Test {};

TEST_F(PhysObjTest, ADefaultObjectWritesFourFlagBytes)
{
    RefPtr<PhysObj> object(new PhysObj);
    EXPECT_EQ(Write(*object), (std::vector<std::uint8_t>{0xE0, 0x00, 0x00, 0x40}));
    EXPECT_EQ(object->GetType(), PhysObjTypePlain);
    EXPECT_EQ(object->mOutlineColor, 0xFFFFFFu);
    // An outline of 0xFFFFFF is the default and is not written; reading restores it.
    object->mOutlineColor = 0;
    RefPtr<PhysObj> back(new PhysObj);
    Read(Write(*object), *back);
    EXPECT_EQ(back->mOutlineColor, 0u);
    Read({0xE0, 0x00, 0x00, 0x40}, *back);
    EXPECT_EQ(back->mOutlineColor, 0xFFFFFFu);
}

TEST_F(PhysObjTest, EveryPresentValueRoundTrips)
{
    const struct {
        const char* what;
        int byte;
        std::uint8_t bit;
        std::function<void(PhysObj&)> set;
        std::function<bool(const PhysObj&)> check;
    } cases[] = {
        {"rolly", 0, 0x01, [](PhysObj& o) { o.mRolly = 1.5f; }, [](const PhysObj& o) { return o.mRolly == 1.5f; }},
        {"bouncy", 0, 0x02, [](PhysObj& o) { o.mBouncy = 0.5f; }, [](const PhysObj& o) { return o.mBouncy == 0.5f; }},
        {"mover time", 0, 0x10, [](PhysObj& o) { o.mMoverTime = -9; },
         [](const PhysObj& o) { return o.mMoverTime == -9; }},
        {"solid colour", 1, 0x01, [](PhysObj& o) { o.mSolidColor = 0xFF8800; },
         [](const PhysObj& o) { return o.mSolidColor == 0xFF8800; }},
        {"outline colour", 1, 0x02, [](PhysObj& o) { o.mOutlineColor = 0xFFFFFFFF; },
         [](const PhysObj& o) { return o.mOutlineColor == 0xFFFFFFFF; }},
        {"image", 1, 0x04, [](PhysObj& o) { o.mImageName = "peg.png"; },
         [](const PhysObj& o) { return o.mImageName == "peg.png"; }},
        {"image dx", 1, 0x08, [](PhysObj& o) { o.mImageDX = -3; }, [](const PhysObj& o) { return o.mImageDX == -3; }},
        {"image dy", 1, 0x10, [](PhysObj& o) { o.mImageDY = 4; }, [](const PhysObj& o) { return o.mImageDY == 4; }},
        {"image rot", 1, 0x20, [](PhysObj& o) { o.mImageRot = 1; }, [](const PhysObj& o) { return o.mImageRot == 1; }},
        {"vanish", 2, 0x01, [](PhysObj& o) { o.mVanishCountdown = 4; },
         [](const PhysObj& o) { return o.mVanishCountdown == 4; }},
        {"id", 2, 0x02, [](PhysObj& o) { o.mId = "freeball"; }, [](const PhysObj& o) { return o.mId == "freeball"; }},
        {"steps left", 2, 0x04, [](PhysObj& o) { o.mMoverStepsLeft = 12; },
         [](const PhysObj& o) { return o.mMoverStepsLeft == 12; }},
        {"sound", 2, 0x08, [](PhysObj& o) { o.mSound = 255; }, [](const PhysObj& o) { return o.mSound == 255; }},
        {"logic", 2, 0x20, [](PhysObj& o) { o.mLogic = "movetoggle"; },
         [](const PhysObj& o) { return o.mLogic == "movetoggle"; }},
        {"max bounce", 2, 0x80, [](PhysObj& o) { o.mMaxBounceVel = 6; },
         [](const PhysObj& o) { return o.mMaxBounceVel == 6; }},
        {"sub id", 3, 0x04, [](PhysObj& o) { o.mSubId = -2; }, [](const PhysObj& o) { return o.mSubId == -2; }},
        {"flipper flags", 3, 0x08, [](PhysObj& o) { o.mFlipperFlags = 3; },
         [](const PhysObj& o) { return o.mFlipperFlags == 3; }},
        {"background", 1, 0x40, [](PhysObj& o) { o.mBackground = true; },
         [](const PhysObj& o) { return o.mBackground; }},
        {"base object", 1, 0x80, [](PhysObj& o) { o.mBaseObj = true; }, [](const PhysObj& o) { return o.mBaseObj; }},
        {"ball stop reset", 2, 0x10, [](PhysObj& o) { o.mBallStopReset = true; },
         [](const PhysObj& o) { return o.mBallStopReset; }},
        {"foreground", 2, 0x40, [](PhysObj& o) { o.mForeground = true; },
         [](const PhysObj& o) { return o.mForeground; }},
        {"draw sort", 3, 0x01, [](PhysObj& o) { o.mDrawSort = true; }, [](const PhysObj& o) { return o.mDrawSort; }},
        {"foreground 2", 3, 0x02, [](PhysObj& o) { o.mForeground2 = true; },
         [](const PhysObj& o) { return o.mForeground2; }},
        {"draw float", 3, 0x10, [](PhysObj& o) { o.mDrawFloat = true; },
         [](const PhysObj& o) { return o.mDrawFloat && o.mSubpixelDraw; }},
        {"look-ahead", 3, 0x20, [](PhysObj& o) { o.mLookAheadFlag = true; },
         [](const PhysObj& o) { return o.mLookAheadFlag; }},
        {"no shadow", 3, 0x00, [](PhysObj& o) { o.mDrawShadow = false; },
         [](const PhysObj& o) { return !o.mDrawShadow; }},
        {"peg", 0, 0x04, [](PhysObj& o) { o.SetHasPegInfo(true); },
         [](const PhysObj& o) { return o.mPegInfo && o.mPegInfo->mPegType == PegTypeBlue; }},
        {"mover", 0, 0x08, [](PhysObj& o) { o.EnsureMover(); }, [](const PhysObj& o) { return o.mMover != nullptr; }},
    };
    const std::uint8_t defaults[4] = {0xE0, 0x00, 0x00, 0x40};
    for (const auto& c : cases) {
        RefPtr<PhysObj> object(new PhysObj);
        c.set(*object);
        const std::vector<std::uint8_t> bytes = Write(*object);
        ASSERT_GE(bytes.size(), 4u);
        const std::uint8_t expected = c.bit == 0 ? 0x00 : static_cast<std::uint8_t>(defaults[c.byte] | c.bit);
        EXPECT_EQ(bytes[c.byte], expected) << c.what;
        RefPtr<PhysObj> back(new PhysObj);
        Read(bytes, *back);
        EXPECT_TRUE(c.check(*back)) << c.what;
        EXPECT_EQ(Write(*back), bytes) << c.what;
    }
}

TEST_F(PhysObjTest, ASharedMoverIsWrittenOnceAndReadBackShared)
{
    RefPtr<PhysObj> first(new PhysObj);
    RefPtr<PhysObj> second(new PhysObj);
    first->EnsureMover();
    first->mMover->mType = 3;
    second->SetMover(first->mMover.Get());
    const std::vector<std::uint8_t> bytes = Write({first.Get(), second.Get()});
    // 4 flag bytes, the reference 1 and a 13-byte Mover; then 4 flag bytes and a back reference.
    ASSERT_EQ(bytes.size(), 4u + 4 + 13 + 4 + 4);
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[25], 3) << "the first object of the pass";

    RefPtr<PhysObj> a(new PhysObj);
    RefPtr<PhysObj> b(new PhysObj);
    Read(bytes, {a.Get(), b.Get()});
    ASSERT_NE(a->mMover, nullptr);
    EXPECT_EQ(a->mMover, b->mMover);
    EXPECT_EQ(a->mMover->mType, 3);
    EXPECT_EQ(a->mMover->GetRefCount(), 2);
}

TEST_F(PhysObjTest, OlderVersionsCarryFewerFlags)
{
    RefPtr<PhysObj> object(new PhysObj);
    object->mSubId = 5;
    object->mFlipperFlags = 2;
    object->mDrawShadow = false;
    object->mDrawSort = true;
    EXPECT_EQ(Write(*object, 14), (std::vector<std::uint8_t>{0xE0, 0x00, 0x00}));
    EXPECT_EQ(Write(*object, 79), (std::vector<std::uint8_t>{0xE0, 0x00, 0x00, 0x0D, 5, 0, 0, 0, 2}));

    // A version-14 stream: three flag bytes; the rest keeps its reset values.
    RefPtr<PhysObj> back(new PhysObj);
    back->mSubId = 9;
    back->mDrawShadow = false;
    back->mDrawFloat = true;
    Read({0xE0, 0x00, 0x00}, *back, 14);
    EXPECT_EQ(back->mSubId, 0);
    EXPECT_EQ(back->mFlipperFlags, 0);
    EXPECT_TRUE(back->mDrawShadow);
    EXPECT_FALSE(back->mDrawFloat);
    // Version 79 reads the fourth byte but not its shadow bit.
    back->mDrawShadow = false;
    Read({0xE0, 0x00, 0x00, 0x01}, *back, 79);
    EXPECT_TRUE(back->mDrawShadow);
    EXPECT_TRUE(back->mDrawSort);
    Read({0xE0, 0x00, 0x00, 0x00}, *back, 80);
    EXPECT_FALSE(back->mDrawShadow);
}

TEST_F(PhysObjTest, EditorBuffersKeepTheEditorFields)
{
    RefPtr<PhysObj> object(new PhysObj);
    object->mEditShowPath = true;
    object->mEditGroup = 7;
    EXPECT_EQ(Write(*object).size(), 4u) << "other purposes leave them out";
    const std::vector<std::uint8_t> bytes = Write(*object, StreamVersion, SyncPurposeEditBuffer);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xE0, 0x00, 0x00, 0x40, 0x03, 7, 0, 0, 0}));
    RefPtr<PhysObj> back(new PhysObj);
    Read(bytes, *back, StreamVersion, SyncPurposeEditBuffer);
    EXPECT_TRUE(back->mEditShowPath);
    EXPECT_EQ(back->mEditGroup, 7);
}

TEST_F(PhysObjTest, ReadingResetsEverythingTheStreamLeavesOut)
{
    RefPtr<PhysObj> object(new PhysObj);
    object->mId = "old";
    object->mRolly = 3;
    object->mSound = 4;
    object->SetHasPegInfo(true);
    object->EnsureMover();
    object->mMover->mType = -9;
    Read({0xE0, 0x00, 0x00, 0x40}, *object);
    EXPECT_TRUE(object->mId.empty());
    EXPECT_EQ(object->mRolly, 0);
    EXPECT_EQ(object->mSound, 0);
    EXPECT_EQ(object->mPegInfo, nullptr);
    EXPECT_EQ(object->mMover, nullptr);
    EXPECT_FALSE(object->mSubpixelDraw);

    // A turning Mover makes the object draw at sub-pixel positions.
    RefPtr<PhysObj> turning(new PhysObj);
    turning->EnsureMover();
    turning->mMover->mType = -9;
    Read(Write(*turning), *object);
    EXPECT_TRUE(object->mSubpixelDraw);

    const std::vector<std::uint8_t> truncated = {0xE1, 0x00, 0x00, 0x40, 0x00};
    EXPECT_THROW(Read(truncated, *object), DataReaderException);
}

TEST_F(PhysObjTest, SerialsCountConstructions)
{
    RefPtr<SerialCounter> serials(new SerialCounter);
    RefPtr<PhysObj> first(new PhysObj(serials.Get()));
    RefPtr<PhysObj> second(new Box(serials.Get()));
    EXPECT_EQ(first->mSerial, 1);
    EXPECT_EQ(second->mSerial, 2);
    Read(Write(*first), *second);
    EXPECT_EQ(second->mSerial, 2) << "serials are not streamed";
    EXPECT_EQ(RefPtr<PhysObj>(new PhysObj)->mSerial, 0) << "an object made for no one takes none";

    // The parts an object makes later take their serials from its count.
    RefPtr<Poly> poly = Poly::PolyFromRect(0, 0, 10, 10, serials.Get());
    EXPECT_EQ(poly->mSerial, 3);
    ASSERT_FALSE(poly->mEdges.empty());
    EXPECT_EQ(poly->mEdges.back()->mSerial, 3 + static_cast<int>(poly->mEdges.size()));
    serials->Restart();
    EXPECT_EQ(RefPtr<PhysObj>(new PhysObj(serials.Get()))->mSerial, 1);
}

TEST_F(PhysObjTest, AlignPlacesAgainstTheFrame)
{
    RefPtr<Box> box(new Box);
    box->MoveTo(100, 100);
    EXPECT_TRUE(EditValObj::SetProperty(box.Get(), "physobj_align", EditValue::FromNumber(0x31)));
    EXPECT_EQ(box->mLeft, 0);
    EXPECT_EQ(box->mBottom, 480);
    EditValue value;
    EditValObj::GetProperty(box.Get(), "physobj_align", value);
    EXPECT_EQ(value.GetNumber(), 0x31);

    EditValObj::SetProperty(box.Get(), "physobj_align", EditValue::FromNumber(0x22));
    EXPECT_EQ(box->GetCenterX(), 320);
    EXPECT_EQ(box->GetCenterY(), 240);
    EditValObj::GetProperty(box.Get(), "physobj_align", value);
    EXPECT_EQ(value.GetNumber(), 0x22);

    box->MoveTo(101, 99);
    EditValObj::GetProperty(box.Get(), "physobj_align", value);
    EXPECT_EQ(value.GetNumber(), 0);
    // A Mover's centre is what moves.
    box->EnsureMover();
    EditValObj::SetProperty(box.Get(), "physobj_align", EditValue::FromNumber(0x03));
    EXPECT_EQ(box->mRight, 640);
    EXPECT_EQ(box->mMover->mCenterX, 630);
}

TEST_F(PhysObjTest, PositionAndAngleSettings)
{
    RefPtr<Box> box(new Box);
    EditValObj::SetProperty(box.Get(), "physobj_xpos", EditValue::FromText("40"));
    EditValObj::SetProperty(box.Get(), "physobj_ypos", EditValue::FromNumber(-8));
    EXPECT_EQ(box->GetCenterX(), 40);
    EXPECT_EQ(box->GetCenterY(), -8);
    EditValObj::SetProperty(box.Get(), "physobj_imagerot", EditValue::FromNumber(180));
    EXPECT_FLOAT_EQ(box->mImageRot, 3.1415927f);
    EditValue value;
    EditValObj::GetProperty(box.Get(), "physobj_imagerot", value);
    EXPECT_EQ(value.GetText(), "180");
    EditValObj::SetProperty(box.Get(), "physobj_outlinecolor", EditValue::FromNumber(-1));
    EXPECT_EQ(box->mOutlineColor, 0xFFFFFFFFu);
    EXPECT_TRUE(EditValObj::SetProperty(box.Get(), "physobj_drawshadow", EditValue::FromNumber(0)));
    EXPECT_FALSE(box->mDrawShadow);
    EXPECT_FALSE(EditValObj::SetProperty(box.Get(), "physobj_unknown", EditValue::FromNumber(0)));
}

TEST_F(PhysObjTest, PegSettingsMakeAndRemoveThePegState)
{
    RefPtr<Box> box(new Box);
    EditValue value;
    EXPECT_FALSE(EditValObj::GetProperty(box.Get(), "peg_type", value)) << "no peg state to read";
    EXPECT_EQ(box->mPegInfo, nullptr);

    EXPECT_TRUE(EditValObj::SetProperty(box.Get(), "peg_type", EditValue::FromNumber(2)));
    ASSERT_NE(box->mPegInfo, nullptr);
    EXPECT_EQ(box->mPegInfo->mPegType, PegTypeOrange);
    EXPECT_EQ(box->pegChanges, (std::vector<bool>{true, true})) << "made, then its type changed";

    box->pegChanges.clear();
    EXPECT_TRUE(EditValObj::SetProperty(box.Get(), "peg_type", EditValue::FromNumber(0), true));
    EXPECT_NE(box->mPegInfo, nullptr) << "the keep flag keeps it";
    EXPECT_TRUE(EditValObj::SetProperty(box.Get(), "peg_type", EditValue::FromNumber(2)));
    box->pegChanges.clear();
    EXPECT_TRUE(EditValObj::SetProperty(box.Get(), "peg_type", EditValue::FromNumber(0)));
    EXPECT_EQ(box->mPegInfo, nullptr);
    EXPECT_EQ(box->pegChanges, (std::vector<bool>{false, false}));
}

TEST_F(PhysObjTest, MoverSettingsMakeAndReleaseThePath)
{
    RefPtr<Box> box(new Box);
    box->MoveTo(50, 60);
    EditValue value;
    EXPECT_FALSE(EditValObj::GetProperty(box.Get(), "mover_type", value));
    EXPECT_TRUE(EditValObj::SetProperty(box.Get(), "mover_radius", EditValue::FromNumber(30)));
    EXPECT_EQ(box->mMover, nullptr) << "a Mover of type 0 without a parent goes again";
    EXPECT_TRUE(EditValObj::SetProperty(box.Get(), "mover_type", EditValue::FromNumber(3)));
    ASSERT_NE(box->mMover, nullptr);
    EXPECT_EQ(box->mMover->mCenterX, 50);
    EXPECT_EQ(box->mMover->mCenterY, 60);
    EXPECT_TRUE(EditValObj::SetProperty(box.Get(), "mover_type", EditValue::FromNumber(0), true));
    EXPECT_NE(box->mMover, nullptr) << "kept by the flag";
    RefPtr<Box> leader(new Box);
    PhysObj::CopyMover(*box, leader.Get());
    EXPECT_TRUE(EditValObj::SetProperty(box.Get(), "mover_type", EditValue::FromNumber(0)));
    EXPECT_NE(box->mMover, nullptr) << "kept: it follows a parent";
    PhysObj::CopyMover(*box, nullptr);
    EXPECT_EQ(box->mMover->GetParent(), nullptr);
    EXPECT_TRUE(EditValObj::SetProperty(box.Get(), "mover_type", EditValue::FromNumber(0)));
    EXPECT_EQ(box->mMover, nullptr);
}

TEST_F(PhysObjTest, AnUpdateStepsTimersPegAndMover)
{
    RefPtr<Box> box(new Box);
    box->mVanishCountdown = 1;
    box->Update();
    EXPECT_FALSE(box->mCollidable);
    EXPECT_FALSE(box->mVisible);
    EXPECT_EQ(box->mVanishCountdown, 0);

    RefPtr<Box> moving(new Box);
    moving->SetHasPegInfo(true);
    moving->mPegInfo->SetHitState(true);
    moving->MoveTo(100, 100);
    EditValObj::SetProperty(moving.Get(), "mover_type", EditValue::FromNumber(2));
    EditValObj::SetProperty(moving.Get(), "mover_radius", EditValue::FromNumber(50));
    moving->SetMoverTime(0);
    EXPECT_EQ(moving->GetCenterX(), 150);
    moving->mMoverStepsLeft = 2;
    moving->Update();
    EXPECT_EQ(moving->mMoverTime, 1);
    EXPECT_EQ(moving->mPegInfo->mHitSteps, 2);
    EXPECT_FLOAT_EQ(moving->velocity.x, moving->GetCenterX() - 150);
    EXPECT_TRUE(moving->mMoving);
    moving->Update();
    EXPECT_FALSE(moving->mMoving) << "the scheduled stop";
    const float x = moving->GetCenterX();
    moving->Update();
    EXPECT_EQ(moving->mMoverTime, 2);
    EXPECT_EQ(moving->GetCenterX(), x);
    EXPECT_EQ(moving->velocity.x, 0);

    // Slow motion places the object between steps and leaves the Mover alone.
    moving->mMoving = true;
    const float moverX = moving->mMover->mPosX;
    moving->Interpolate(0.5f);
    EXPECT_EQ(moving->mMover->mPosX, moverX);
    EXPECT_GT(moving->GetCenterX(), moverX);
    EXPECT_NEAR(moving->GetMoverXAhead(0), moverX, 1e-4);
    EXPECT_EQ(moving->mMover->mPosX, moverX);
}

TEST_F(PhysObjTest, StepsToTheNextStop)
{
    const struct {
        int time;      // the object's mover time
        float phase;
        bool now;
        int expectTime;
        int expectSteps; // mMoverStepsLeft afterwards when not now
    } cases[] = {
        {50, 0.25f, true, 50, 0},      // already there: nothing
        {50, -0.25f, true, 250, 0},    // a negative phase travels a whole cycle
        {250, 0.25f, true, 450, 0},    // 50 - 250 is a negative whole cycle: either sign travels one
        {250, -0.25f, true, 450, 0},
        {20, 0.25f, true, 50, 0},
        {20, 0.25f, false, 20, 30},
    };
    for (const auto& c : cases) {
        RefPtr<Box> box(new Box);
        box->EnsureMover();
        box->mMover->mType = 2;
        box->mMover->mPeriod = 200;
        box->mMoverTime = c.time;
        box->mMoving = false;
        box->StepMoverToNextStop(c.phase, c.now);
        EXPECT_EQ(box->mMoverTime, c.expectTime) << c.time << " " << c.phase;
        EXPECT_EQ(box->mMoverStepsLeft, c.expectSteps) << c.time << " " << c.phase;
        EXPECT_EQ(box->mMoving, c.expectSteps != 0);
    }
    RefPtr<Box> still(new Box);
    still->StepMoverToNextStop(0.5f, true);
    EXPECT_EQ(still->mMoverTime, 0);
}

TEST_F(PhysObjTest, SelectFlags)
{
    RefPtr<Box> box(new Box);
    EXPECT_EQ(box->GetSelectFlags(), 0x1000u | 0x2000 | 0x4000 | 0x8000 | 0x10000 | 0x20000);
    box->SetHasPegInfo(true);
    box->mPegInfo->mVariable = false;
    box->mPegInfo->mCrumble = true;
    box->mShapeKind = ShapeKindStaticCircle;
    box->type = PhysObjTypeBrick;
    box->mCollidable = false;
    box->mBaseObj = true;
    box->mEditFlag = true;
    box->mSound = 2;
    EXPECT_EQ(box->GetSelectFlags(), 0x1u | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80);
    EXPECT_TRUE(box->MatchesFlags(0x1 | 0x80));
    EXPECT_FALSE(box->MatchesFlags(0x1 | 0x20000));
    box->type = PhysObjTypeEmitter;
    box->mPegInfo->mPegType = PegTypeNone;
    EXPECT_EQ(box->GetSelectFlags() & (0x40000 | 0x1 | 0x1000 | 0x4 | 0x4000), 0x40000u | 0x1000 | 0x4000);
}

// Serves an image for every path and notes the fill colour of alpha-only files at the time.
class ImageApp : public Kova::Test::PresentationApp {
public:
    std::vector<std::string> paths;
    std::vector<std::uint32_t> fills;

    std::unique_ptr<DDImage> GetImage(const std::string& path, bool) override
    {
        paths.push_back(path);
        fills.push_back(ImageLib::gAlphaColor);
        return std::make_unique<DDImage>();
    }
};

TEST_F(PhysObjTest, ImagesLoadThroughTheCache)
{
    Kova::Test::PresentationEnvironment environment;
    ImageApp app;
    ImageMgr cache;
    struct UseCache {
        explicit UseCache(ImageMgr* cache) { SetImageMgr(cache); }
        ~UseCache() { SetImageMgr(nullptr); }
        Kova::Test::ScopedObjImages images;
    } useCache(&cache);
    const std::uint32_t fill = ImageLib::gAlphaColor;

    const struct {
        const char* name;
        const char* path;   // null: refused
        std::uint32_t fill;
    } cases[] = {
        {"PegShadow.png", "images/levels/PegShadow.png", 0},
        {"SHADOWY", "images/levels/SHADOWY", 0},
        {"peg.png", "images/levels/peg.png", fill},
        {"images/other/peg.png", "images/other/peg.png", fill},
        {"images\\shadow\\b.png", "images\\shadow\\b.png", 0},
        {"/etc/passwd", nullptr, 0},
        {"\\abs.png", nullptr, 0},
        {"C:\\x.png", nullptr, 0},
        {"images/../../secret.png", nullptr, 0},
        {"..\\up.png", nullptr, 0},
    };
    for (const auto& c : cases) {
        app.paths.clear();
        app.fills.clear();
        RefPtr<PhysObj> object(new PhysObj);
        object->mImageName = c.name;
        EXPECT_EQ(LevelObjImages().LoadImageFile(*object), c.path != nullptr) << c.name;
        if (c.path == nullptr) {
            EXPECT_TRUE(app.paths.empty()) << c.name;
            EXPECT_EQ(object->mImage, nullptr);
            continue;
        }
        ASSERT_EQ(app.paths.size(), 1u) << c.name;
        EXPECT_EQ(app.paths[0], c.path);
        EXPECT_EQ(app.fills[0], c.fill) << c.name;
        EXPECT_EQ(ImageLib::gAlphaColor, fill) << "restored";
        EXPECT_FALSE(object->mImageWasCached);
        EXPECT_FALSE(object->mOwnsImage);
    }
    // Reading an object loads its image, from the cache the second time.
    RefPtr<PhysObj> named(new PhysObj);
    named->mImageName = "peg.png";
    RefPtr<PhysObj> back(new PhysObj);
    Read(Write(*named), *back);
    EXPECT_NE(back->mImage, nullptr);
    EXPECT_TRUE(back->mImageWasCached);
    // Not while the computer player copies the board.
    RefPtr<PhysObj> copy(new PhysObj);
    Read(Write(*named), *copy, StreamVersion, SyncPurposeLookAhead, false);
    EXPECT_EQ(copy->mImage, nullptr);

    RefPtr<PhysObj> nameless(new PhysObj);
    EXPECT_FALSE(LevelObjImages().LoadImageFile(*nameless));
}

TEST_F(PhysObjTest, WithoutAnImageCacheNothingLoads)
{
    RefPtr<PhysObj> named(new PhysObj);
    named->mImageName = "peg.png";
    EXPECT_FALSE(LevelObjImages().LoadImageFile(*named));
    EXPECT_EQ(named->mImage, nullptr);
}

TEST(PhysObjGeometry, Helpers)
{
    EXPECT_TRUE(PointsEqual({1, 2}, {1, 2}));
    EXPECT_FALSE(PointsEqual({1, 2}, {2, 1}));
    const Vector2 unit = NormalizeVector({3, 4});
    EXPECT_FLOAT_EQ(unit.x, 0.6f);
    EXPECT_FLOAT_EQ(unit.y, 0.8f);
    EXPECT_EQ(NormalizeVector({0, 0}), (Vector2{0, 0}));
    RefPtr<Box> a(new Box);
    RefPtr<Box> b(new Box);
    b->MoveTo(20, 10); // touching at the corner
    EXPECT_TRUE(BoundsOverlap(*a, *b));
    b->MoveTo(20.5f, 0);
    EXPECT_FALSE(BoundsOverlap(*a, *b));
    EXPECT_TRUE(a->HitTest(10, 5, false));
    EXPECT_FALSE(a->HitTest(10.5f, 0, true));
    EXPECT_TRUE(a->IntersectsRect(Rect(9, 4, 5, 5)));
    EXPECT_FALSE(a->IntersectsRect(Rect(10, 0, 5, 5))) << "touching rectangles do not intersect";
    a->Mirror(100, 0, true, false);
    EXPECT_EQ(a->GetCenterX(), 200);
}

} // namespace
} // namespace Kova
