// The brick's generated images: bent from the split peg cels in software, the
// glow at twice the size, the flipped texture, the colour-blind icons, when
// they are built and dropped, and how a brick draws them and its shadow on
// both display paths.

#include "game/physics/Brick.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/app/PostLoadImages.h"
#include "game/content/ResourceIds.h"
#include "game/presentation/DrawHelpers.h"
#include "game/physics/LevelFile.h"
#include "framework/swtri/TriangleFillerTable.h"
#include "game/looks/ObjLooks.h"
#include "game/looks/BrickLook.h"
#include "game/looks/EditorViewMode.h"
#include "tests/support/RecordingImage.h"
#include "tests/support/ScopedObjImages.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

namespace Kova {
namespace {

using Test::DrawCall;
using Test::RecordingImage;

constexpr int Cel = 16;
// One opaque colour per cel of the brick strip: the four kinds unlit, then lit.
constexpr std::array<std::uint32_t, 8> CelColors = {0xFF2040C0, 0xFFE07010, 0xFFA020C0, 0xFF20A040,
                                                     0xFF80A0FF, 0xFFFFC040, 0xFFFF60FF, 0xFF60FF80};
constexpr std::uint32_t GlowColor = 0xFFFFFFE0;
constexpr std::uint32_t IconUnlit = 0xFF00FFFF;
constexpr std::uint32_t IconLit = 0xFFFF0000;

std::unique_ptr<MemoryImage> Filled(int width, int height, const std::function<std::uint32_t(int, int)>& color)
{
    auto image = std::make_unique<MemoryImage>();
    image->CreateBlank(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->GetBits()[y * width + x] = color(x, y);
    return image;
}

std::uint32_t PixelAt(MemoryImage& image, int x, int y)
{
    return image.GetBits()[y * image.GetWidth() + x];
}

// The cels reach the brick through a drawn copy and a filtered strip, each of
// which may round a channel down a little.
void ExpectColorNear(std::uint32_t found, std::uint32_t want, const std::string& what)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((found >> shift) & 0xFF);
        const int b = static_cast<int>((want >> shift) & 0xFF);
        EXPECT_NEAR(a, b, 6) << what << std::hex << " found " << found << " want " << want;
    }
}

// The peg textures the bricks bend, split as the application does after
// loading; every test starts without colour-blind mode and with images on.
class BrickDrawTest : public ::testing::Test {
protected:
    Kova::Test::ScopedObjImages objImages;

    void SetUp() override
    {
        RegisterAllTriangleFillers();
        glow = Filled(Cel, Cel, [](int, int) { return GlowColor; });
        Res::IMAGE_BRICKGLOW = glow.get();
        SetStrip([](int, int y) { return CelColors[static_cast<std::size_t>(y / Cel)]; });
        icons = Filled(2 * Cel, Cel, [](int x, int) { return x < Cel ? IconUnlit : IconLit; });
        icons->celColumns = 2;
        Res::IMAGE_SCOREICON = icons.get();
        Res::IMAGE_POWERUPICON = icons.get();
        gEditorViewMode = 0;
        gGameDrawQueries.colorBlindMode = nullptr;
    }

    void TearDown() override
    {
        PostLoadImages::FreeImages();
        Res::IMAGE_BRICK = nullptr;
        Res::IMAGE_BRICKGLOW = nullptr;
        Res::IMAGE_SCOREICON = nullptr;
        Res::IMAGE_POWERUPICON = nullptr;
        gGameDrawQueries.colorBlindMode = nullptr;
        gEditorViewMode = 0;
    }

    void SetStrip(const std::function<std::uint32_t(int, int)>& color)
    {
        strip = Filled(Cel, Cel * 8, color);
        strip->celRows = 8;
        Res::IMAGE_BRICK = strip.get();
        PostLoadImages::SplitBrickImages();
    }

    static RefPtr<Brick> PegBrick(int type, bool hit)
    {
        RefPtr<Brick> brick = new Brick;
        brick->SetHasPegInfo(true);
        brick->mPegInfo->mPegType = type;
        brick->mPegInfo->mHit = hit;
        brick->BuildOutline();
        brick->SetPos(200.5f, 300.25f);
        return brick;
    }

    std::unique_ptr<MemoryImage> strip;
    std::unique_ptr<MemoryImage> glow;
    std::unique_ptr<MemoryImage> icons;
};

TEST_F(BrickDrawTest, TheDefaultBricksVariantsBuildInSoftwareFromTheirCels)
{
    for (int type = PegTypeBlue; type <= PegTypeGreen; ++type) {
        for (const bool hit : {false, true}) {
            RefPtr<Brick> brick = PegBrick(type, hit);
            const int variant = BrickVariantOf(type, hit);
            EXPECT_EQ(variant, type - 1 + (hit ? 4 : 0));
            MemoryImage* image = brick->GetVariantImage(variant);
            ASSERT_NE(image, nullptr) << "the current variant is built with the outline";
            for (int other = 0; other < Brick::VariantCount; ++other) {
                if (other != variant) {
                    EXPECT_EQ(brick->GetVariantImage(other), nullptr) << other;
                }
            }

            // The body's box plus one pixel of margin and three of room.
            float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
            for (const Vector2& p : brick->mPoints) {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
            EXPECT_EQ(image->GetWidth(), static_cast<int>(maxX - minX + 4));
            EXPECT_EQ(image->GetHeight(), static_cast<int>(maxY - minY + 4));
            EXPECT_NEAR(brick->mImageDX, (minX + maxX) / 2, 1e-3f);
            EXPECT_NEAR(brick->mImageDY, (minY + maxY) / 2, 1e-3f);

            const std::string what = "type " + std::to_string(type) + (hit ? " lit" : " unlit");
            ExpectColorNear(PixelAt(*image, image->GetWidth() / 2, image->GetHeight() / 2),
                            CelColors[static_cast<std::size_t>(variant)], what);
            EXPECT_EQ(PixelAt(*image, 0, 0) >> 24, 0u) << what << ": the corner outside the arc stays clear";
        }
    }
    EXPECT_EQ(BrickVariantOf(7, false), 0) << "an unknown kind counts as blue";
    EXPECT_EQ(BrickVariantOf(0, true), 4);
}

TEST_F(BrickDrawTest, EveryShapeTypeBendsTheTextureOverItsBody)
{
    // Chord sides have two points against the arc's four: the shorter side
    // repeats its points along the strip.
    for (int type = Brick::ArcArc; type <= Brick::Straight; ++type) {
        RefPtr<Brick> brick = new Brick;
        brick->SetHasPegInfo(true);
        brick->mBrickType = type;
        brick->mBrickRadius = 60;
        brick->BuildOutline();
        MemoryImage* image = brick->GetVariantImage(0);
        ASSERT_NE(image, nullptr) << "type " << type;
        ExpectColorNear(PixelAt(*image, image->GetWidth() / 2, image->GetHeight() / 2), CelColors[0],
                        "type " + std::to_string(type));
    }
}

TEST_F(BrickDrawTest, TheGlowVariantIsTwiceTheSizeAndKeepsTheOffsets)
{
    RefPtr<Brick> brick = PegBrick(PegTypeOrange, true);
    const float dx = brick->mImageDX;
    const float dy = brick->mImageDY;
    const int width = BrickLook::EnsureVariant(*brick, 5);
    const int glowWidth = BrickLook::EnsureVariant(*brick, Brick::GlowVariant);
    MemoryImage* image = brick->GetVariantImage(Brick::GlowVariant);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(glowWidth, image->GetWidth());
    EXPECT_NEAR(glowWidth - 3, 2 * (width - 3), 2);
    EXPECT_EQ(brick->mImageDX, dx);
    EXPECT_EQ(brick->mImageDY, dy);
    ExpectColorNear(PixelAt(*image, image->GetWidth() / 2, image->GetHeight() / 2), GlowColor, "glow texture");
}

TEST_F(BrickDrawTest, TheFlippedTextureSwapsTheInnerAndOuterEdges)
{
    // Each cel red in its top half, blue in its bottom half.
    SetStrip([](int, int y) { return (y % Cel) < Cel / 2 ? 0xFFFF0000u : 0xFF0000FFu; });
    for (const bool flip : {false, true}) {
        RefPtr<Brick> brick = new Brick;
        brick->SetHasPegInfo(true);
        brick->mTexFlip = flip;
        brick->BuildOutline();
        MemoryImage* image = brick->GetVariantImage(0);
        ASSERT_NE(image, nullptr);
        // Rotated -90 the arc hangs below its centre: the inner edge is on top.
        const int x = image->GetWidth() / 2;
        int top = 0;
        while (top < image->GetHeight() && (PixelAt(*image, x, top) >> 24) < 255)
            ++top;
        int bottom = image->GetHeight() - 1;
        while (bottom > 0 && (PixelAt(*image, x, bottom) >> 24) < 255)
            --bottom;
        ASSERT_LT(top + 2, bottom);
        ExpectColorNear(PixelAt(*image, x, top + 1), flip ? 0xFF0000FFu : 0xFFFF0000u, "inner edge");
        ExpectColorNear(PixelAt(*image, x, bottom - 1), flip ? 0xFFFF0000u : 0xFF0000FFu, "outer edge");
    }
}

TEST_F(BrickDrawTest, ColourBlindBricksCarryTheirIconTurnedWithTheBrick)
{
    const struct {
        float rotation;
        int angle;
    } angles[] = {{-90, 360}, {-360, 270}, {0, 270}, {90, 360}, {180, 270}, {270, 360}, {-450, 360}, {359.9f, 449}};
    for (const auto& c : angles)
        EXPECT_EQ(BrickIconAngle(c.rotation), c.angle) << c.rotation;

    gGameDrawQueries.colorBlindMode = [] { return true; };
    const struct {
        int type;
        bool hit;
        bool icon;
        std::uint32_t centre;
    } cases[] = {
        {PegTypePurple, true, true, IconLit},   {PegTypePurple, false, true, IconUnlit},
        {PegTypeGreen, true, true, IconLit},    {PegTypeGreen, false, true, IconUnlit},
        {PegTypeBlue, true, false, CelColors[4]}, {PegTypeOrange, false, false, CelColors[1]},
    };
    for (const auto& c : cases) {
        RefPtr<Brick> brick = PegBrick(c.type, c.hit);
        MemoryImage* image = brick->GetVariantImage(BrickVariantOf(c.type, c.hit));
        ASSERT_NE(image, nullptr);
        ExpectColorNear(PixelAt(*image, image->GetWidth() / 2, image->GetHeight() / 2), c.centre,
                        "type " + std::to_string(c.type) + " hit " + std::to_string(c.hit));
    }

    gGameDrawQueries.colorBlindMode = nullptr;
    RefPtr<Brick> plain = PegBrick(PegTypePurple, true);
    MemoryImage* image = plain->GetVariantImage(6);
    ASSERT_NE(image, nullptr);
    ExpectColorNear(PixelAt(*image, image->GetWidth() / 2, image->GetHeight() / 2), CelColors[6], "no icon");
}

TEST_F(BrickDrawTest, ImagesAreDroppedWithTheOutlineAndBuiltOnlyWhenAllowed)
{
    RefPtr<Brick> brick = PegBrick(PegTypeBlue, false);
    ASSERT_NE(brick->GetVariantImage(0), nullptr);
    BrickLook::EnsureVariant(*brick, 3);
    brick->FreeImage();
    for (int i = 0; i < Brick::VariantCount; ++i)
        EXPECT_EQ(brick->GetVariantImage(i), nullptr) << i;

    brick->BuildOutline(false);
    EXPECT_EQ(brick->GetVariantImage(0), nullptr) << "deferred while a level loads";

    brick->BuildOutline();
    MemoryImage* first = brick->GetVariantImage(0);
    ASSERT_NE(first, nullptr);
    BrickLook::EnsureVariant(*brick, 0);
    EXPECT_EQ(brick->GetVariantImage(0), first) << "an existing variant is kept";

    brick->mInnerEndIndex = static_cast<int>(brick->mPoints.size());
    brick->FreeVariants();
    EXPECT_EQ(BrickLook::EnsureVariant(*brick, 0), 0) << "corner indices outside the outline build nothing";

    RefPtr<Brick> huge = new Brick;
    huge->SetHasPegInfo(true);
    huge->mBrickRadius = 10000;
    huge->mBrickThickness = 10000;
    huge->mBrickAngle = 180;
    huge->BuildOutline();
    EXPECT_EQ(huge->GetVariantImage(0), nullptr) << "a brick far larger than any board gets no image";

    RefPtr<Brick> bare = new Brick;
    bare->BuildOutline();
    EXPECT_EQ(BrickLook::EnsureVariant(*bare, 0), 0) << "no peg, no generated image";

    PostLoadImages::FreeImages();
    RefPtr<Brick> untextured = PegBrick(PegTypeBlue, false);
    EXPECT_EQ(untextured->GetVariantImage(0), nullptr) << "nothing before the bricks were split";
}

TEST_F(BrickDrawTest, AVariantDrawsBlendedUnturnedInSoftwareElseThroughTheObjectImage)
{
    const struct {
        bool is3D;
        float rotation;
        bool subpixel;
        DrawCall::Kind kind;
        bool blended;
    } cases[] = {
        {false, 0, false, DrawCall::Kind::BlitAt, true},
        {true, 0, false, DrawCall::Kind::BlitAtF, false},
        {false, 0, true, DrawCall::Kind::BlitAtF, false},
        {false, 0.5f, false, DrawCall::Kind::BlitRotated, false},
        {true, 0.5f, false, DrawCall::Kind::BlitRotated, false},
    };
    for (const auto& c : cases) {
        ScopedDrawing3D drawing3D(c.is3D);
        RefPtr<Brick> brick = PegBrick(PegTypeOrange, false);
        brick->mRotation = c.rotation;
        brick->mDrawRotation = c.rotation;
        brick->mSubpixelDraw = c.subpixel;
        RecordingImage screen;
        Graphics g(&screen);
        BrickLook::DrawVariant(g, *brick, 1);
        MemoryImage* image = brick->GetVariantImage(1);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(screen.calls.size(), 1u);
        const DrawCall& call = screen.calls[0];
        const std::string what = "3D " + std::to_string(c.is3D) + " rotation " + std::to_string(c.rotation);
        EXPECT_EQ(call.kind, c.kind) << what;
        const float left = brick->mCenterX + brick->mImageDX;
        const float top = brick->mCenterY + brick->mImageDY;
        if (c.blended) {
            // The quarter-pixel copy at whole pixels, halves rounded toward zero.
            EXPECT_NE(call.source, image) << what;
            EXPECT_EQ(call.x, std::trunc(left - static_cast<float>(image->GetWidth() / 2))) << what;
            EXPECT_EQ(call.y, std::trunc(top - static_cast<float>(image->GetHeight() / 2))) << what;
        } else {
            EXPECT_EQ(call.source, image) << what;
            EXPECT_FLOAT_EQ(call.x, left - static_cast<float>(image->GetWidth()) / 2) << what;
            EXPECT_FLOAT_EQ(call.y, top - static_cast<float>(image->GetHeight()) / 2) << what;
        }
        if (c.kind == DrawCall::Kind::BlitRotated) {
            EXPECT_NEAR(call.angle, c.rotation, 1e-6) << what;
        }
    }
}

TEST_F(BrickDrawTest, TheShadowIsTheUnlitVariantInBlackMovedLeftAndDown)
{
    const struct {
        bool is3D;
        float rotation;
        bool shadow;
    } cases[] = {{false, 0, true}, {true, 0, true}, {true, 0.5f, true}, {false, 0.5f, false}};
    for (const auto& c : cases) {
        ScopedDrawing3D drawing3D(c.is3D);
        RefPtr<Brick> brick = PegBrick(PegTypeGreen, false);
        brick->mRotation = c.rotation;
        brick->mDrawRotation = c.rotation;
        RecordingImage plainScreen;
        Graphics plain(&plainScreen);
        BrickLook::DrawVariant(plain, *brick, 3);
        RecordingImage screen;
        Graphics g(&screen);
        DrawObjectShadow(g, *brick);
        const std::string what = "3D " + std::to_string(c.is3D) + " rotation " + std::to_string(c.rotation);
        if (!c.shadow) {
            EXPECT_TRUE(screen.calls.empty()) << what;
            continue;
        }
        ASSERT_EQ(screen.calls.size(), 1u) << what;
        const DrawCall& call = screen.calls[0];
        EXPECT_EQ(call.color.red, 0) << what;
        EXPECT_EQ(call.color.green, 0) << what;
        EXPECT_EQ(call.color.blue, 0) << what;
        EXPECT_EQ(call.Alpha(), 144) << what;
        EXPECT_FLOAT_EQ(call.x, plainScreen.calls[0].x - 3) << what;
        EXPECT_FLOAT_EQ(call.y, plainScreen.calls[0].y + 3) << what;
        EXPECT_FALSE(g.GetColorizeImages()) << "the context is restored";
    }

    RefPtr<Brick> brick = PegBrick(PegTypeGreen, false);
    RecordingImage screen;
    Graphics g(&screen);
    brick->mDrawShadow = false;
    DrawObjectShadow(g, *brick);
    brick->mDrawShadow = true;
    gEditorViewMode = 2;
    DrawObjectShadow(g, *brick);
    EXPECT_TRUE(screen.calls.empty()) << "no shadow when switched off or in the editor's outline view";
}

TEST_F(BrickDrawTest, ALitBrickThatIsNotBlueAddsItsHaloAfterTheShadow)
{
    for (const int type : {PegTypeBlue, PegTypeOrange}) {
        RefPtr<Brick> brick = PegBrick(type, true);
        RecordingImage screen;
        Graphics g(&screen);
        DrawObjectShadow(g, *brick);
        ASSERT_FALSE(screen.calls.empty());
        EXPECT_EQ(screen.calls[0].Alpha(), 144) << "the shadow comes first";
        int additive = 0;
        for (const DrawCall& call : screen.calls)
            additive += call.drawMode == DrawMode::Additive;
        if (type == PegTypeBlue) {
            EXPECT_EQ(additive, 0) << "a blue lit peg has no halo";
        } else {
            EXPECT_GT(additive, 0) << "the glow variant, additive";
        }
        EXPECT_NE(brick->GetVariantImage(BrickVariantOf(type, false)), nullptr);
    }
}

} // namespace
} // namespace Kova
