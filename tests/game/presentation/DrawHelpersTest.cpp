// Drawing shortcuts: rings, an image fitted into a circle, the stock circle
// image and the screen frame.

#include "game/presentation/DrawHelpers.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/content/ResourceIds.h"
#include "tests/support/RecordingImage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Kova {
namespace {

using Test::DrawCall;
using Test::RecordingImage;

Image MakeImage(int width, int height)
{
    Image image;
    image.width = width;
    image.height = height;
    return image;
}

// A recording screen whose 3D flag follows the forced one.
struct Screen {
    explicit Screen(bool in3D) : forced(in3D) { image.is3D = [in3D] { return in3D; }; }
    ScopedDrawing3D forced;
    RecordingImage image;
    Graphics g{&image};
};

TEST(DrawHelpersTest, ImageInCircleIsStretchedUnlessExactlyTwiceTheRadius)
{
    struct Case {
        int size;
        bool in3D;
        DrawCall::Kind kind;
        float x, y;
        Rect dest;
    };
    // Centre (50.5, 30.75), radius 10.
    const Case cases[] = {
        {20, false, DrawCall::Kind::BlitAt, 40, 20, {}},
        {20, true, DrawCall::Kind::BlitAtF, 40.5f, 20.75f, {}},
        {21, false, DrawCall::Kind::BlitStretched, 40, 20, {40, 20, 20, 20}},
        {21, true, DrawCall::Kind::BlitStretched, 40, 20, {40, 20, 20, 20}},
        {19, false, DrawCall::Kind::BlitStretched, 40, 20, {40, 20, 20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " 3D " << c.in3D);
        Image image = MakeImage(c.size, c.size);
        Screen screen(c.in3D);
        DrawImageInCircle(screen.g, &image, 50.5f, 30.75f, 10.0f);
        ASSERT_EQ(screen.image.calls.size(), 1u);
        const DrawCall& call = screen.image.calls[0];
        EXPECT_EQ(call.kind, c.kind);
        EXPECT_EQ(call.source, &image);
        EXPECT_FLOAT_EQ(call.x, c.x);
        EXPECT_FLOAT_EQ(call.y, c.y);
        if (c.kind == DrawCall::Kind::BlitStretched) {
            EXPECT_EQ(call.destRect, c.dest);
        }
        EXPECT_EQ(call.is3D, c.in3D);
    }
}

TEST(DrawHelpersTest, TargetRingsAreFiveRingsOfThirtyTwoSegmentsFromTheBottomPoint)
{
    Screen screen(false);
    DrawTargetRings(screen.g, 100, 50);
    const auto& calls = screen.image.calls;
    ASSERT_EQ(calls.size(), 5u * 32u);
    const auto touches = [](const DrawCall& call, float x, float y) {
        return (call.x == x && call.y == y) || (call.endX == x && call.endY == y);
    };
    for (int ring = 0; ring < 5; ++ring) {
        const int radius = 8 + ring;
        const float bottom = 50.0f + static_cast<float>(radius);
        // The first and the last segment meet at the bottom point.
        EXPECT_TRUE(touches(calls[static_cast<std::size_t>(ring * 32)], 100.0f, bottom)) << radius;
        EXPECT_TRUE(touches(calls[static_cast<std::size_t>(ring * 32 + 31)], 100.0f, bottom)) << radius;
        // Segment 8 ends at the right-hand point, segment 24 at the left-hand one.
        EXPECT_TRUE(touches(calls[static_cast<std::size_t>(ring * 32 + 7)], 100.0f + static_cast<float>(radius), 50.0f))
            << radius;
        EXPECT_TRUE(touches(calls[static_cast<std::size_t>(ring * 32 + 23)], 100.0f - static_cast<float>(radius), 50.0f))
            << radius;
        for (int k = 0; k < 32; ++k) {
            const DrawCall& call = calls[static_cast<std::size_t>(ring * 32 + k)];
            ASSERT_EQ(call.kind, DrawCall::Kind::DrawLine);
            EXPECT_LE(std::hypot(call.x - 100.0f, call.y - 50.0f), static_cast<float>(radius));
            EXPECT_LE(std::hypot(call.endX - 100.0f, call.endY - 50.0f), static_cast<float>(radius));
        }
    }
}

TEST(DrawHelpersTest, EllipseRingsStepBothRadiiTogether)
{
    Screen screen(false);
    DrawEllipseRings(screen.g, 200, 100, 30.0f, 10.0f);
    const auto& calls = screen.image.calls;
    ASSERT_EQ(calls.size(), 5u * 32u);
    const auto touches = [](const DrawCall& call, float x, float y) {
        return (call.x == x && call.y == y) || (call.endX == x && call.endY == y);
    };
    for (int ring = 0; ring < 5; ++ring) {
        const float rx = 28.0f + static_cast<float>(ring);
        const float ry = 8.0f + static_cast<float>(ring);
        EXPECT_TRUE(touches(calls[static_cast<std::size_t>(ring * 32)], 200.0f, 100.0f + ry)) << ring;
        EXPECT_TRUE(touches(calls[static_cast<std::size_t>(ring * 32 + 7)], 200.0f + rx, 100.0f)) << ring;
    }
}

TEST(DrawHelpersTest, CircleImageIsTintedStretchedAndLeavesColourisingAsItWas)
{
    Image circle = MakeImage(160, 160);
    Res::IMAGE_CIRCLE = &circle;
    for (const bool wasColorizing : {false, true}) {
        Screen screen(false);
        screen.g.SetColorizeImages(wasColorizing);
        screen.g.SetColor(Color(10, 20, 30, 40));
        DrawCircleImage(screen.g, 50.5f, 40.25f, 10.5f, 5.5f);
        ASSERT_EQ(screen.image.calls.size(), 1u);
        const DrawCall& call = screen.image.calls[0];
        EXPECT_EQ(call.kind, DrawCall::Kind::BlitStretched);
        EXPECT_EQ(call.destRect, Rect(40, 34, 21, 11));
        EXPECT_EQ(call.color, Color(10, 20, 30, 40));
        EXPECT_EQ(screen.g.GetColorizeImages(), wasColorizing);
        EXPECT_TRUE(screen.g.fastStretch);
    }
    Res::IMAGE_CIRCLE = nullptr;
}

TEST(DrawHelpersTest, ScreenFrameSitsAroundTheImagesOwnSizes)
{
    Image left = MakeImage(12, 600);
    Image top = MakeImage(776, 14);
    Image bottom = MakeImage(776, 16);
    Image right = MakeImage(12, 600);
    Res::IMAGE_SCREENFRAMELEFT = &left;
    Res::IMAGE_SCREENFRAMETOP = &top;
    Res::IMAGE_SCREENFRAMEBOTTOM = &bottom;
    Res::IMAGE_SCREENFRAMERIGHT = &right;
    Screen screen(false);
    DrawScreenFrame(screen.g);
    const auto blits = screen.image.Blits();
    ASSERT_EQ(blits.size(), 4u);
    const struct {
        Image* image;
        float x, y;
    } expected[] = {{&left, 0, 0}, {&top, 12, 0}, {&bottom, 12, 584}, {&right, 788, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(blits[i].source, expected[i].image) << i;
        EXPECT_FLOAT_EQ(blits[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(blits[i].y, expected[i].y) << i;
    }
    Res::IMAGE_SCREENFRAMELEFT = Res::IMAGE_SCREENFRAMETOP = Res::IMAGE_SCREENFRAMEBOTTOM =
        Res::IMAGE_SCREENFRAMERIGHT = nullptr;
}

TEST(DrawHelpersTest, TheForcedThreeDAnswerIsScopedAndTheQueriesDefaultOff)
{
    EXPECT_FALSE(IsDrawing3D());
    {
        const ScopedDrawing3D on(true);
        EXPECT_TRUE(IsDrawing3D());
        {
            const ScopedDrawing3D off(false);
            EXPECT_FALSE(IsDrawing3D());
        }
        EXPECT_TRUE(IsDrawing3D());
    }
    EXPECT_FALSE(IsDrawing3D());
    // Without a forced answer a context on the accelerated path says so itself.
    RecordingImage image;
    Graphics g(&image);
    EXPECT_FALSE(IsDrawing3D(g));
    g.is3D = true;
    EXPECT_TRUE(IsDrawing3D(g));
    {
        const ScopedDrawing3D off(false);
        EXPECT_FALSE(IsDrawing3D(g));
    }
    EXPECT_FALSE(IsColorBlindMode());
    EXPECT_EQ(GetBoardTick(), 0);
}

} // namespace
} // namespace Kova
