#include "tests/framework/graphics/DisplayTestSupport.h"
#include "tests/framework/graphics/GraphicsTestSupport.h"

#include "framework/core/Matrix3.h"
#include "framework/swtri/TriangleFillerTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Kova::Test {
namespace {

using enum DrawMode;

enum class Format { Rgb565, Rgb555, Xrgb8888 };

Platform::DirectDrawScreen DesktopOf(Format format)
{
    switch (format) {
    case Format::Rgb565:
        return Desktop565();
    case Format::Rgb555:
        return Desktop555();
    default:
        return Desktop8888();
    }
}

const char* NameOf(Format format)
{
    return format == Format::Rgb565 ? "5-6-5" : format == Format::Rgb555 ? "5-5-5" : "8-8-8";
}

// A windowed display of one format, and surface-backed images on it.
class SurfaceDraw {
public:
    explicit SurfaceDraw(Format format) : SurfaceDraw(DesktopOf(format)) {}
    explicit SurfaceDraw(const Platform::DirectDrawScreen& desktop) : f(desktop, Settings())
    {
        EXPECT_EQ(f.Init(), DDInterface::RESULT_OK) << f.display->lastError;
    }

    // An image whose surface holds the given raw pixels of the display's format.
    std::unique_ptr<DDImage> Surface(const std::vector<std::uint32_t>& raw, int width, int height)
    {
        auto image = FlatImage(f.display.get(), width, height, 0xFF000000);
        EXPECT_TRUE(image->EnsureKeyedSurface());
        EXPECT_TRUE(image->LockSurface());
        const bool wide = image->lockDesc.ddpfPixelFormat.dwRGBBitCount == 32;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                auto* row = static_cast<std::uint8_t*>(image->lockDesc.lpSurface) + y * image->lockDesc.lPitch;
                const std::uint32_t v = raw[static_cast<std::size_t>(y * width + x)];
                if (wide)
                    reinterpret_cast<std::uint32_t*>(row)[x] = v;
                else
                    reinterpret_cast<std::uint16_t*>(row)[x] = static_cast<std::uint16_t>(v);
            }
        image->UnlockSurface();
        image->FreeMemoryCopies();
        return image;
    }

    std::unique_ptr<DDImage> Surface(std::uint32_t raw, int width, int height)
    {
        return Surface(std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), raw), width, height);
    }

    static DisplaySettings Settings()
    {
        DisplaySettings settings;
        settings.width = 64;
        settings.height = 48;
        return settings;
    }

    DisplayFixture f;
};

std::unique_ptr<MemoryImage> Software(const std::vector<std::uint32_t>& pixels, int width, int height)
{
    auto image = std::make_unique<MemoryImage>();
    image->CopyBitsFrom(pixels.data(), width, height, true);
    return image;
}

std::uint32_t At(DDImage& image, int x, int y)
{
    return SurfacePixel(image.surface.Get(), x, y);
}

// ---- Fills --------------------------------------------------------------

TEST(DDImageBlitTest, FillsInEachFormat)
{
    struct Case {
        Format format;
        Color color;
        DrawMode mode;
        std::uint32_t before, after;
    };
    const Case cases[] = {
        // Opaque white: the 16-bit form adds one to each channel, the 32-bit form does not.
        {Format::Rgb565, Color::White, Normal, 0x0000, 0xFFFF},
        {Format::Rgb555, Color::White, Normal, 0x0000, 0x7FFF},
        {Format::Xrgb8888, Color::White, Normal, 0x000000, 0xFEFEFE},
        // Half-transparent red: the premultiplied colour plus the rest of the pixel.
        {Format::Rgb565, Color(255, 0, 0, 128), Normal, 0x0000, 0x7800},
        {Format::Rgb565, Color(255, 0, 0, 128), Normal, 0xFFFF, 0xF3EF},
        {Format::Xrgb8888, Color(255, 0, 0, 128), Normal, 0x000000, 0x7F0000},
        // Additive: (255 x 128 / 255) >> 3 = 16 added to red 16 clamps at 31.
        {Format::Rgb565, Color(255, 0, 0, 128), Additive, 0x8000, 0xF800},
        {Format::Rgb555, Color(255, 0, 0, 128), Additive, 0x4000, 0x7C00},
        {Format::Xrgb8888, Color(16, 32, 64, 255), Additive, 0x102030, 0x204070},
        {Format::Xrgb8888, Color(255, 255, 255, 255), Additive, 0x808080, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SurfaceDraw draw(c.format);
        auto image = draw.Surface(c.before, 3, 3);
        image->FillRect(Rect(1, 1, 1, 1), c.color, c.mode);
        EXPECT_EQ(At(*image, 1, 1), c.after) << NameOf(c.format) << " mode " << static_cast<int>(c.mode);
        EXPECT_EQ(At(*image, 0, 0), c.before);
    }
}

TEST(DDImageBlitTest, CoverageWeightsTheColour)
{
    SurfaceDraw draw(Format::Xrgb8888);
    auto image = draw.Surface(0x000000, 4, 1);
    const Span span{0, 0, 3};
    const std::uint8_t coverage[4] = {255, 0, 127, 0};
    image->FillSpansWithCoverage(&span, 1, Color::White, Normal, coverage, 0, 0, 4, 1);
    // Coverage 255 at alpha 255 leaves 1/256 of the destination; coverage 0 leaves it all.
    EXPECT_EQ(At(*image, 0, 0), 0xFDFDFDu);
    EXPECT_EQ(At(*image, 1, 0), 0u);
    EXPECT_EQ(At(*image, 2, 0), 0x7E7E7Eu);  // k = (128 x 255) >> 8 = 127: (254 x 127) >> 8
    EXPECT_EQ(At(*image, 3, 0), 0u);
}

// ---- Blits --------------------------------------------------------------

TEST(DDImageBlitTest, PartialAlphaRunsBlendInEachFormat)
{
    struct Case {
        Format format;
        std::uint32_t dest, expected;
    };
    // 0x80FF0000 is the display word 0x80008000 on 5-6-5: red 16 over what is left of the destination.
    const Case cases[] = {
        {Format::Rgb565, 0x001F, 0x800F},
        {Format::Rgb555, 0x001F, 0x400F},
        // On 32 bits the source word enters whole, its alpha byte included.
        {Format::Xrgb8888, 0x0000FF, 0x8080007F},
    };
    for (const Case& c : cases) {
        SurfaceDraw draw(c.format);
        auto dest = draw.Surface(c.dest, 1, 1);
        auto source = Software({0x80FF0000}, 1, 1);
        dest->BlitAt(source.get(), 0, 0, Rect(0, 0, 1, 1), Color::White, Normal);
        EXPECT_EQ(At(*dest, 0, 0), c.expected) << NameOf(c.format);
    }
}

TEST(DDImageBlitTest, GreyColoursScaleTheSourceAndTranslucentOnesBlend)
{
    SurfaceDraw draw(Format::Rgb565);
    auto source = Software({0xFFFFFFFF}, 1, 1);
    auto onBlack = draw.Surface(0x0000, 1, 1);
    auto onBlue = draw.Surface(0x001F, 1, 1);
    // (128, 128, 128, 255) is grey: k = 16, half of white.
    onBlack->BlitAt(source.get(), 0, 0, Rect(0, 0, 1, 1), Color(128, 128, 128, 255), Normal);
    onBlue->BlitAt(source.get(), 0, 0, Rect(0, 0, 1, 1), Color(128, 128, 128, 255), Normal);
    EXPECT_EQ(At(*onBlack, 0, 0), 0x7BEFu);
    EXPECT_EQ(At(*onBlue, 0, 0), 0x7BEFu);
    // With alpha below 255 an opaque pixel blends with what is under it.
    auto translucent = draw.Surface(0x001F, 1, 1);
    translucent->BlitAt(source.get(), 0, 0, Rect(0, 0, 1, 1), Color(255, 255, 255, 128), Normal);
    EXPECT_EQ(At(*translucent, 0, 0), 0x7BFFu);

    // A colour that is not grey takes the per-channel form. (A source's display form
    // follows one display format, so the other display gets its own source.)
    SurfaceDraw wide(Format::Xrgb8888);
    auto tinted = wide.Surface(0x000000, 1, 1);
    auto wideSource = Software({0xFFFFFFFF}, 1, 1);
    tinted->BlitAt(wideSource.get(), 0, 0, Rect(0, 0, 1, 1), Color(255, 0, 128, 255), Normal);
    EXPECT_EQ(At(*tinted, 0, 0), 0xFE007Fu);
}

TEST(DDImageBlitTest, TransparentSourcePixelsLeaveTheDestinationVisible)
{
    for (const Format format : {Format::Rgb565, Format::Xrgb8888}) {
        SurfaceDraw draw(format);
        auto dest = draw.Surface(0x001F, 2, 1);
        auto source = Software({0xFFFF0000, 0x00FFFFFF}, 2, 1);
        dest->BlitAt(source.get(), 0, 0, Rect(0, 0, 2, 1), Color::White, Normal);
        EXPECT_EQ(At(*dest, 0, 0), format == Format::Rgb565 ? 0xF800u : 0xFFFF0000u);
        EXPECT_EQ(At(*dest, 1, 0), 0x001Fu) << NameOf(format);
    }
}

TEST(DDImageBlitTest, ColourKeyedSurfacesAreCopiedByDirectDraw)
{
    SurfaceDraw draw(Format::Rgb565);
    auto dest = draw.Surface(0x001F, 3, 1);
    auto sprite = ImageOf(draw.f.display.get(), {0xFFFF0000, 0x00000000, 0xFF00FF00}, 3, 1);
    ASSERT_TRUE(sprite->EnsureKeyedSurface());
    draw.f.log->Clear();
    dest->BlitAt(sprite.get(), 0, 0, Rect(0, 0, 3, 1), Color::White, Normal);
    EXPECT_EQ(SurfacePixels(dest->surface.Get()), (std::vector<std::uint32_t>{0xF800, 0x001F, 0x07E0}));
    const auto blits = draw.f.Calls("Blt");
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_NE(blits[0].find("flags=0x1008000"), std::string::npos) << blits[0];
}

TEST(DDImageBlitTest, VolatileSourcesBlendStraightFromTheirPixels)
{
    SurfaceDraw draw(Format::Rgb565);
    auto dest = draw.Surface(0x0000, 2, 1);
    auto source = Software({0xFFFFFFFF, 0x00FFFFFF}, 2, 1);
    source->SetVolatile(true);
    dest->BlitAt(source.get(), 0, 0, Rect(0, 0, 2, 1), Color::White, Normal);
    // 31/32 of the way from black to white; alpha 0 leaves the destination.
    EXPECT_EQ(At(*dest, 0, 0), 0xF7BEu);
    EXPECT_EQ(At(*dest, 1, 0), 0x0000u);

    SurfaceDraw wide(Format::Xrgb8888);
    auto wideDest = wide.Surface(0x000000, 1, 1);
    auto half = Software({0x80FF8000}, 1, 1);
    half->SetVolatile(true);
    wideDest->BlitAt(half.get(), 0, 0, Rect(0, 0, 1, 1), Color::White, Normal);
    EXPECT_EQ(At(*wideDest, 0, 0), 0x7F4000u);
}

TEST(DDImageBlitTest, AdditiveBlitsSaturateAndSkipBlack)
{
    for (const Format format : {Format::Rgb565, Format::Rgb555, Format::Xrgb8888}) {
        SurfaceDraw draw(format);
        const std::uint32_t white = format == Format::Rgb565 ? 0xFFFF : format == Format::Rgb555 ? 0x7FFF : 0xFFFFFF;
        auto dest = draw.Surface(white, 3, 1);
        auto source = Software({0xFFFFFFFF, 0xFF000000, 0xFF080808}, 3, 1);
        dest->BlitAt(source.get(), 0, 0, Rect(0, 0, 3, 1), Color::White, Additive);
        EXPECT_EQ(At(*dest, 0, 0), white) << NameOf(format);
        EXPECT_EQ(At(*dest, 1, 0), white) << NameOf(format);
    }
    SurfaceDraw draw(Format::Rgb565);
    auto dest = draw.Surface(0x0841, 1, 1);
    auto source = Software({0xFF080808}, 1, 1);
    dest->BlitAt(source.get(), 0, 0, Rect(0, 0, 1, 1), Color::White, Additive);
    EXPECT_EQ(At(*dest, 0, 0), 0x1082u);
}

TEST(DDImageBlitTest, MirroredDrawsWriteRowsRightToLeft)
{
    for (const Format format : {Format::Rgb565, Format::Xrgb8888}) {
        SurfaceDraw draw(format);
        auto dest = draw.Surface(0, 16, 1);
        auto source = Software({0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, 3, 1);
        dest->BlitMirrored(source.get(), 10, 0, Rect(0, 0, 3, 1), Color::White, Normal);
        const bool wide = format == Format::Xrgb8888;
        EXPECT_EQ(At(*dest, 10, 0), wide ? 0xFF0000FFu : 0x001Fu);
        EXPECT_EQ(At(*dest, 11, 0), wide ? 0xFF00FF00u : 0x07E0u);
        EXPECT_EQ(At(*dest, 12, 0), wide ? 0xFFFF0000u : 0xF800u);
        EXPECT_EQ(At(*dest, 9, 0), 0u);
    }
}

// ---- Stretched and rotated draws -------------------------------------------

TEST(DDImageBlitTest, FastStretchesPickNearestColumns)
{
    SurfaceDraw draw(Format::Rgb565);
    auto source = Software({0xFFFF0000, 0xFF00FF00}, 2, 1);
    auto dest = draw.Surface(0, 4, 1);
    dest->BlitStretched(source.get(), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), Color::White, Normal, true);
    EXPECT_EQ(SurfacePixels(dest->surface.Get()), (std::vector<std::uint32_t>{0xF800, 0xF800, 0x07E0, 0x07E0}));

    auto same = draw.Surface(0, 2, 1);
    same->BlitStretched(source.get(), Rect(0, 0, 2, 1), Rect(0, 0, 2, 1), Rect(0, 0, 2, 1), Color::White, Normal, true);
    EXPECT_EQ(SurfacePixels(same->surface.Get()), (std::vector<std::uint32_t>{0xF800, 0x07E0}));

    auto mirrored = draw.Surface(0, 4, 1);
    mirrored->BlitStretchedMirrored(source.get(), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1),
                                    Color::White, Normal, false);
    EXPECT_EQ(SurfacePixels(mirrored->surface.Get()), (std::vector<std::uint32_t>{0x07E0, 0x07E0, 0xF800, 0xF800}));

    // Clipped to its right half, a mirrored stretch shows the source's left column.
    auto clipped = draw.Surface(0, 4, 1);
    clipped->BlitStretchedMirrored(source.get(), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(2, 0, 2, 1), Color::White,
                                   Normal, false);
    EXPECT_EQ(SurfacePixels(clipped->surface.Get()), (std::vector<std::uint32_t>{0, 0, 0xF800, 0xF800}));

    auto additive = draw.Surface(0x0841, 2, 1);
    additive->BlitStretched(source.get(), Rect(0, 0, 2, 1), Rect(0, 0, 2, 1), Rect(0, 0, 2, 1), Color::White, Additive,
                            true);
    EXPECT_EQ(SurfacePixels(additive->surface.Get()), (std::vector<std::uint32_t>{0xF841, 0x0FE1}));
}

TEST(DDImageBlitTest, StretchesOnto888SurfacesKeepTheirSums)
{
    // Each mode, mirrored or not, partly off the surface: the sums the per-channel code made.
    SurfaceDraw draw(Format::Xrgb8888);
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t i = 0; i < 8; ++i)
        pixels.push_back(i == 5 ? 0 : ((40 + 29 * i) << 24) | (i * 0x131A07u & 0xFFFFFF));
    const std::vector<std::uint32_t> under = {0x102030, 0xF0E0D0, 0x7F7F7F, 0x00FF00, 0x123456, 0xFFFFFF,
                                              0x000000, 0x808080, 0xC0FFEE, 0x0000FF, 0xFF0000, 0x404040};
    struct Case {
        Color color;
        DrawMode mode;
        bool mirrored;
        Rect dest;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        {Color::White, Normal, false, Rect(-2, 0, 9, 2),
         {0x280D1B28, 0x45B4AA98, 0x4561635D, 0x620EB105, 0x6219343A, 0x7F9CA78A,
          0x9C2E3F11, 0x00808080, 0x00C0FFEE, 0xD65F834C, 0xD6888323, 0xF381B031}},
        {Color(200, 90, 255, 160), Normal, true, Rect(1, -1, 9, 4),
         {0x00102030, 0x00B3A396, 0x0065605E, 0x0006C603, 0x00142B44, 0x00D6D5D4,
          0x00000000, 0x00715950, 0x008B8D7D, 0x002E1C8F, 0x00A71C15, 0x00404040}},
        {Color::White, Additive, true, Rect(-3, 0, 9, 2),
         {0x001E3435, 0x00F5E7D1, 0x00848680, 0x0000FF00, 0x00123456, 0x00FFFFFF,
          0x005F8323, 0x00808080, 0x00C0FFEE, 0x002E3FFF, 0x00FF3F11, 0x006E7F51}},
        {Color(255, 255, 255, 120), Additive, false, Rect(2, 0, 5, 2),
         {0x00102030, 0x00F0E0D0, 0x007F7F7F, 0x0000FF00, 0x00143756, 0x00FFFFFF,
          0x00000000, 0x00808080, 0x00D5FFF5, 0x00151DFF, 0x00FF0000, 0x006C7D50}},
    };
    for (const Case& c : cases) {
        auto source = Software(pixels, 4, 2);
        auto dest = draw.Surface(under, 6, 2);
        const Rect clip(0, 0, 6, 2);
        if (c.mirrored)
            dest->BlitStretchedMirrored(source.get(), c.dest, Rect(0, 0, 4, 2), clip, c.color, c.mode, true);
        else
            dest->BlitStretched(source.get(), c.dest, Rect(0, 0, 4, 2), clip, c.color, c.mode, true);
        const std::vector<std::uint32_t> got = SurfacePixels(dest->surface.Get());
        EXPECT_EQ(got, c.expected) << static_cast<int>(c.mode) << c.mirrored;
    }
}

TEST(DDImageBlitTest, PalettizedSourcesCopyLikeTheirPixels)
{
    SurfaceDraw draw(Format::Xrgb8888);
    const std::vector<std::uint32_t> pixels = {0xFFFF0000, 0x00000000, 0xFF00FF00, 0xFF0000FF,
                                               0xFF0000FF, 0xFF123456, 0x00000000, 0xFFFF0000};
    for (const bool keyed : {false, true}) {
        std::vector<std::uint32_t> shown = pixels;
        if (!keyed)
            for (std::uint32_t& p : shown)
                p |= 0xFF000000;
        auto plain = Software(shown, 4, 2);
        auto palettized = Software(shown, 4, 2);
        ASSERT_TRUE(palettized->Palletize());
        ASSERT_TRUE(palettized->palette);
        auto onPlain = draw.Surface(0x445566, 6, 2);
        auto onPalettized = draw.Surface(0x445566, 6, 2);
        onPlain->BlitAt(plain.get(), 3, 0, Rect(0, 0, 4, 2), Color::White, Normal);
        onPalettized->BlitAt(palettized.get(), 3, 0, Rect(0, 0, 4, 2), Color::White, Normal);
        const std::vector<std::uint32_t> result = SurfacePixels(onPalettized->surface.Get());
        EXPECT_EQ(result, SurfacePixels(onPlain->surface.Get())) << keyed;
        EXPECT_EQ(result[3] & 0xFFFFFF, 0xFF0000u) << keyed;
        EXPECT_EQ(result[4] & 0xFFFFFF, keyed ? 0x445566u : 0u) << keyed;
        EXPECT_EQ(result[2] & 0xFFFFFF, 0x445566u) << keyed;
    }
}

TEST(DDImageBlitTest, SurfaceSourcesStretchThroughDirectDraw)
{
    SurfaceDraw draw(Format::Rgb565);
    auto source = draw.Surface(std::vector<std::uint32_t>{0xF800, 0x07E0}, 2, 1);
    auto dest = draw.Surface(0, 4, 2);
    draw.f.log->Clear();
    dest->BlitStretched(source.get(), Rect(0, 0, 4, 2), Rect(0, 0, 2, 1), Rect(0, 0, 4, 2), Color::White, Normal, true);
    ASSERT_EQ(draw.f.Calls("Blt").size(), 1u);
    EXPECT_NE(draw.f.Calls("Blt")[0].find("(0,0,4,2) <- "), std::string::npos);
    EXPECT_EQ(SurfacePixels(dest->surface.Get()),
              (std::vector<std::uint32_t>{0xF800, 0xF800, 0x07E0, 0x07E0, 0xF800, 0xF800, 0x07E0, 0x07E0}));
}

TEST(DDImageBlitTest, RotatedDrawsSampleInsideTheSource)
{
    struct Case {
        Format format;
        std::uint32_t drawn;
    };
    // A zero fraction gives weights 65534, 0, 0, 0: 254 of 256 parts of the texel.
    const Case cases[] = {{Format::Xrgb8888, 0xFDFDFD}, {Format::Rgb565, 0xFFFF}, {Format::Rgb555, 0x7FFF}};
    for (const Case& c : cases) {
        SurfaceDraw draw(c.format);
        auto dest = draw.Surface(0, 6, 4);
        auto source = Software(std::vector<std::uint32_t>(12, 0xFFFFFFFF), 4, 3);
        dest->BlitAtF(source.get(), 0, 0, Rect(0, 0, 4, 3), Rect(0, 0, 6, 4), Color::White, Normal);
        // First and last columns and the last row stay outside the sampling limits.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool inside = x >= 1 && x <= 2 && y <= 1;
                EXPECT_EQ(At(*dest, x, y), inside ? c.drawn : 0u) << NameOf(c.format) << " " << x << "," << y;
            }
    }

    // A fully transparent source leaves the destination alone.
    SurfaceDraw draw(Format::Rgb565);
    auto dest = draw.Surface(0x1234, 4, 4);
    auto clear = Software(std::vector<std::uint32_t>(16, 0x00FFFFFF), 4, 4);
    dest->BlitRotated(clear.get(), 0, 0, Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), Color::White, Normal, 0.3, 2, 2);
    EXPECT_EQ(SurfacePixels(dest->surface.Get()), std::vector<std::uint32_t>(16, 0x1234));

    // A quarter turn steps down the source: du = 0, dv = 65536.
    auto turned = draw.Surface(0, 8, 8);
    auto column = Software(std::vector<std::uint32_t>(16, 0xFFFFFFFF), 4, 4);
    turned->BlitRotated(column.get(), 2, 2, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), Color::White, Normal,
                        std::acos(-1.0) / 2, 2, 2);
    int drawn = 0;
    for (const std::uint32_t p : SurfacePixels(turned->surface.Get()))
        drawn += p != 0;
    EXPECT_GT(drawn, 0);
}

TEST(DDImageBlitTest, AdditiveRotationAddsTheSamples)
{
    SurfaceDraw draw(Format::Xrgb8888);
    auto dest = draw.Surface(0x101010, 3, 2);
    auto source = Software(std::vector<std::uint32_t>(6, 0xFF808080), 3, 2);
    dest->BlitAtF(source.get(), 0, 0, Rect(0, 0, 3, 2), Rect(0, 0, 3, 2), Color::White, Additive);
    // The sample 128 x 254 >> 8 = 127, weighted by 255 >> 8 to 126, on top of 16; unsampled pixels keep their value.
    EXPECT_EQ(At(*dest, 1, 0), 0x8E8E8Eu);
    EXPECT_EQ(At(*dest, 0, 0), 0x101010u);
}

// ---- Matrix and triangle draws ---------------------------------------------

TEST(DDImageBlitTest, MatrixDrawsUseTheSurfacesOwnFormat)
{
    RegisterAllTriangleFillers();
    struct Case {
        Format format;
        std::uint32_t red;
    };
    const Case cases[] = {{Format::Rgb565, 0xF800}, {Format::Rgb555, 0x7C00}, {Format::Xrgb8888, 0xFF0000}};
    for (const Case& c : cases)
        for (const DrawMode mode : {Normal, Additive}) {
            SurfaceDraw draw(c.format);
            auto dest = draw.Surface(0, 8, 8);
            auto source = Software(std::vector<std::uint32_t>(16, 0xFFFF0000), 4, 4);
            dest->BlitMatrix(source.get(), 4, 4, Matrix3(), Rect(0, 0, 8, 8), Color::White, mode, Rect(0, 0, 4, 4),
                             false);
            // In either mode the quad blends normally.
            EXPECT_EQ(At(*dest, 4, 4) & 0xFFFFFF, c.red) << NameOf(c.format) << " mode " << static_cast<int>(mode);
            EXPECT_EQ(At(*dest, 0, 0), 0u);
        }
}

TEST(DDImageBlitTest, TrianglesAreTranslatedOntoTheSurface)
{
    RegisterAllTriangleFillers();
    SurfaceDraw draw(Format::Rgb565);
    auto dest = draw.Surface(0, 8, 8);
    auto source = Software(std::vector<std::uint32_t>(16, 0xFF00FF00), 4, 4);
    const TriVertex triangles[1][3] = {{{0, 0, 0, 0, 0}, {6, 0, 1, 0, 0}, {0, 6, 0, 1, 0}}};
    dest->BlitTriangles(source.get(), triangles, 1, Rect(0, 0, 8, 8), Color::White, Normal, 1, 1, false);
    EXPECT_EQ(At(*dest, 2, 2), 0x07E0u);
    EXPECT_EQ(At(*dest, 0, 0), 0u);
    EXPECT_EQ(At(*dest, 7, 7), 0u);
}

// ---- Lines ------------------------------------------------------------------

TEST(DDImageBlitTest, PlainLinesStepAlongTheMajorAxis)
{
    SurfaceDraw draw(Format::Xrgb8888);
    auto image = draw.Surface(0, 5, 5);
    image->DrawLine(0, 0, 3, 3, Color::White, Normal);
    const auto pixels = SurfacePixels(image->surface.Get());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(pixels[static_cast<std::size_t>(y * 5 + x)], x == y && x <= 3 ? 0xFEFEFEu : 0u) << x << "," << y;

    // A shallow line keeps to its box: one pixel per column from 0 to 4.
    auto shallow = draw.Surface(0, 5, 3);
    shallow->DrawLine(0, 0, 4, 2, Color(255, 0, 0), Normal);
    int count = 0;
    for (const std::uint32_t p : SurfacePixels(shallow->surface.Get()))
        count += p == 0xFE0000;
    EXPECT_EQ(count, 5);
}

TEST(DDImageBlitTest, LineColoursAndModes)
{
    struct Case {
        Format format;
        Color color;
        DrawMode mode;
        std::uint32_t before, after;
    };
    const Case cases[] = {
        {Format::Rgb565, Color::White, Normal, 0x0000, 0xF7DE},  // 255 rounds to 30 of 31 and 62 of 63
        {Format::Rgb565, Color(255, 255, 255, 128), Normal, 0x0000, 0x7BEF},
        {Format::Xrgb8888, Color(255, 255, 255, 128), Normal, 0x000000, 0x7F7F7F},
        // Additive lines never lower a channel and stop at its maximum.
        {Format::Xrgb8888, Color::White, Additive, 0x808080, 0xFFFFFF},
        {Format::Xrgb8888, Color(10, 20, 30, 255), Additive, 0x808080, 0x8A949E},
        {Format::Rgb565, Color(255, 0, 0, 255), Additive, 0x8000, 0xF800},
    };
    for (const Case& c : cases) {
        SurfaceDraw draw(c.format);
        auto image = draw.Surface(c.before, 4, 4);
        image->DrawLine(0, 0, 3, 3, c.color, c.mode);
        EXPECT_EQ(At(*image, 1, 1), c.after) << NameOf(c.format) << " mode " << static_cast<int>(c.mode);
        EXPECT_EQ(At(*image, 1, 0), c.before);
    }
}

TEST(DDImageBlitTest, SmoothLinesCoverTheirIntegerEndsFully)
{
    for (const Format format : {Format::Rgb565, Format::Rgb555, Format::Xrgb8888}) {
        SurfaceDraw draw(format);
        auto image = draw.Surface(0, 5, 11);
        image->DrawSmoothLine(0, 0, 4, 10, Color::White, Normal);
        // Coverage 255 of white packed without rounding (254, or 30 and 62 of 31 and 63).
        const std::uint32_t full = format == Format::Xrgb8888 ? 0xFDFDFD : format == Format::Rgb565 ? 0xEF9D : 0x77BD;
        EXPECT_EQ(At(*image, 0, 0), full) << NameOf(format);
        // The walk between them splits coverage over neighbouring pixels.
        int touched = 0;
        for (const std::uint32_t p : SurfacePixels(image->surface.Get()))
            touched += p != 0;
        EXPECT_GE(touched, 11);
    }
}

} // namespace
} // namespace Kova::Test
