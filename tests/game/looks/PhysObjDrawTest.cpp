// Drawing an object's image: centred on a point with the image offsets,
// turned, mirrored, at whole or sub-pixel positions, and in part.

#include "game/physics/PhysObj.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/content/ResourceIds.h"
#include "game/presentation/DrawHelpers.h"
#include "game/looks/ObjLooks.h"
#include "game/looks/ObjImageDraw.h"
#include "tests/support/RecordingImage.h"
#include "tests/support/RecordingScreen.h"

#include <gtest/gtest.h>

namespace Kova {
namespace {

using Test::DrawCall;
using Test::RecordingImage;

using Screen = Test::RecordingScreen;

class PhysObjDrawTest : public ::testing::Test {
protected:
    PhysObjDrawTest()
    {
        picture.width = 40;
        picture.height = 20;
        obj->mImage = &picture;
        obj->mImageDX = 3.0f;
        obj->mImageDY = -2.0f;
    }
    ~PhysObjDrawTest() override { obj->mImage = nullptr; }

    Image picture;
    RefPtr<PhysObj> obj{new PhysObj()};
};

TEST_F(PhysObjDrawTest, ImagePlacementByMirrorSubpixelRotationAndDisplay)
{
    // Centre (100.5, 50.25): the image's corner is (100.5 + 3 - 20, 50.25 - 2 - 10).
    constexpr float px = 83.5f;
    constexpr float py = 38.25f;
    struct Case {
        bool mirrored;
        bool subpixel;
        bool in3D;
        float rotation;
        DrawCall::Kind kind;
        float x, y;
    };
    const Case cases[] = {
        {false, false, false, 0.0f, DrawCall::Kind::BlitAt, 83, 38},
        {false, false, true, 0.0f, DrawCall::Kind::BlitAt, 83, 38},
        {false, true, false, 0.0f, DrawCall::Kind::BlitAtF, px, py},
        {false, true, true, 0.0f, DrawCall::Kind::BlitAtF, px, py},
        {false, false, false, 0.5f, DrawCall::Kind::BlitRotated, px, py},
        {false, false, true, 0.5f, DrawCall::Kind::BlitRotated, px, py},
        // Mirrored images are never turned; sub-pixel mirroring needs the accelerated path.
        {true, false, false, 0.5f, DrawCall::Kind::BlitMirrored, 83, 38},
        {true, true, false, 0.0f, DrawCall::Kind::BlitMirrored, 83, 38},
        {true, false, true, 0.0f, DrawCall::Kind::BlitMirrored, 83, 38},
        // Through a flipping transform, which places on the nearest pixel.
        {true, true, true, 0.5f, DrawCall::Kind::BlitMirrored, 84, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mirrored " << c.mirrored << " subpixel " << c.subpixel << " 3D "
                                        << c.in3D << " rotation " << c.rotation);
        Screen screen(c.in3D);
        obj->mImageRot = c.rotation / 2;
        DrawObjectImage(screen.g, *obj, 100.5f, 50.25f, c.rotation / 2, c.mirrored, c.subpixel);
        ASSERT_EQ(screen.image.calls.size(), 1u);
        const DrawCall& call = screen.image.calls[0];
        EXPECT_EQ(call.kind, c.kind);
        EXPECT_EQ(call.source, &picture);
        EXPECT_FLOAT_EQ(call.x, c.x);
        EXPECT_FLOAT_EQ(call.y, c.y);
        if (c.kind == DrawCall::Kind::BlitRotated) {
            EXPECT_DOUBLE_EQ(call.angle, 0.5);
        }
    }
}

TEST_F(PhysObjDrawTest, TheLongFormDrawsTheGivenImageAndNothingWithoutOne)
{
    Image other;
    other.width = 10;
    other.height = 10;
    Screen screen(false);
    DrawObjectImage(screen.g, *obj, &other, 50, 50, 0, false, false);
    DrawObjectImage(screen.g, *obj, nullptr, 50, 50, 0, false, false);
    obj->mImage = nullptr;
    DrawObjectImage(screen.g, *obj, 50, 50, 0, false, false);
    DrawObjectImagePartial(screen.g, *obj, 50, 50, 0, false, 0.5f, PartialWhole);
    ASSERT_EQ(screen.image.calls.size(), 1u);
    EXPECT_EQ(screen.image.calls[0].source, &other);
    EXPECT_FLOAT_EQ(screen.image.calls[0].x, 48.0f);
    EXPECT_FLOAT_EQ(screen.image.calls[0].y, 43.0f);
}

TEST_F(PhysObjDrawTest, PartialModesCutAndPlaceTheImage)
{
    obj->mImageDX = 0;
    obj->mImageDY = 0;
    // A 40 by 20 image centred on (100, 50): corner (80, 40). Fraction 0.25
    // shows a quarter with the fraction bit, three quarters without it.
    struct Case {
        int mode;
        Rect source;
        float x, y;
    };
    const Case cases[] = {
        {PartialRightInPlace | PartialShowsFraction, {30, 0, 10, 20}, 110, 40},
        {PartialRightInPlace, {10, 0, 30, 20}, 90, 40},
        {PartialRightAtLeft | PartialShowsFraction, {30, 0, 10, 20}, 80, 40},
        {PartialLeftAtRight | PartialShowsFraction, {0, 0, 10, 20}, 110, 40},
        {PartialMiddle | PartialShowsFraction, {15, 0, 10, 20}, 95, 40},
        {PartialBottomInPlace | PartialShowsFraction, {0, 15, 40, 5}, 80, 55},
        {PartialTopAtBottom | PartialShowsFraction, {0, 0, 40, 5}, 80, 55},
        {PartialWhole | PartialShowsFraction, {0, 0, 40, 20}, 80, 40},
        {PartialLeftInPlace | PartialShowsFraction, {0, 0, 10, 20}, 80, 40},
        {1 | PartialShowsFraction, {0, 0, 10, 20}, 80, 40},
        {9, {0, 0, 30, 20}, 80, 40},
    };
    for (const bool subpixel : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << std::hex << c.mode << " subpixel " << subpixel);
            Screen screen(false);
            DrawObjectImagePartial(screen.g, *obj, 100, 50, 0, subpixel, 0.25f, c.mode);
            ASSERT_EQ(screen.image.calls.size(), 1u);
            const DrawCall& call = screen.image.calls[0];
            EXPECT_EQ(call.kind, subpixel ? DrawCall::Kind::BlitAtF : DrawCall::Kind::BlitAt);
            EXPECT_EQ(call.sourceRect, c.source);
            EXPECT_FLOAT_EQ(call.x, c.x);
            EXPECT_FLOAT_EQ(call.y, c.y);
        }
    }
}

TEST_F(PhysObjDrawTest, PartialFractionIsClampedAndAnEmptyPartDrawsNothing)
{
    obj->mImageDX = 0;
    obj->mImageDY = 0;
    Screen screen(false);
    DrawObjectImagePartial(screen.g, *obj, 100, 50, 0, false, 3.0f, PartialLeftInPlace | PartialShowsFraction);
    DrawObjectImagePartial(screen.g, *obj, 100, 50, 0, false, -1.0f, PartialLeftInPlace | PartialShowsFraction);
    DrawObjectImagePartial(screen.g, *obj, 100, 50, 0, false, 3.0f, PartialLeftInPlace);
    ASSERT_EQ(screen.image.calls.size(), 1u);
    EXPECT_EQ(screen.image.calls[0].sourceRect, Rect(0, 0, 40, 20));
}

TEST_F(PhysObjDrawTest, PartialTurnedImagesTurnAboutThePoint)
{
    obj->mImageRot = 0.25f;
    Screen screen(true);
    DrawObjectImagePartial(screen.g, *obj, 100, 50, 0.5f, false, 0.5f, PartialBottomInPlace | PartialShowsFraction);
    ASSERT_EQ(screen.image.calls.size(), 1u);
    const DrawCall& call = screen.image.calls[0];
    EXPECT_EQ(call.kind, DrawCall::Kind::BlitRotated);
    EXPECT_DOUBLE_EQ(call.angle, 0.75);
    EXPECT_EQ(call.sourceRect, Rect(0, 10, 40, 10));
    // The offsets (3, -2) move the corner to (83, 38), the cut part 10 further down.
    EXPECT_FLOAT_EQ(call.x, 83.0f);
    EXPECT_FLOAT_EQ(call.y, 48.0f);
}

TEST_F(PhysObjDrawTest, PegGlowDrawsThePegsPulseAndNothingWithoutAPeg)
{
    Image pulse;
    pulse.width = 40;
    pulse.height = 400;
    pulse.celRows = 10;
    Res::IMAGE_PULSE_GOAL = &pulse;
    obj->mLeft = 90;
    obj->mRight = 110;
    obj->mTop = 40;
    obj->mBottom = 60;
    Screen screen(false);
    DrawObjectPegGlow(screen.g, *obj);
    EXPECT_TRUE(screen.image.calls.empty());

    obj->SetHasPegInfo(true);
    obj->mPegInfo->mPegType = PegTypeOrange;
    obj->mPegInfo->StartHighlight(PegHighlightHit);
    DrawObjectPegGlow(screen.g, *obj);
    ASSERT_EQ(screen.image.calls.size(), 1u);
    EXPECT_EQ(screen.image.calls[0].source, &pulse);
    EXPECT_FLOAT_EQ(screen.image.calls[0].x, 80.0f);
    EXPECT_FLOAT_EQ(screen.image.calls[0].y, 30.0f);
    Res::IMAGE_PULSE_GOAL = nullptr;
}

} // namespace
} // namespace Kova
