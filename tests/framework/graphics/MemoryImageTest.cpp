#include "framework/graphics/MemoryImage.h"

#include "tests/framework/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Kova;
using namespace Kova::Test;

namespace {

using Pixels32 = std::vector<std::uint32_t>;

std::vector<int> RunBytes(const std::uint8_t* runs, std::size_t count)
{
    return std::vector<int>(runs, runs + count);
}

// The 3D renderer's record is opaque to images; any non-null pointer marks "has a texture".
TextureData* FakeTexture()
{
    static int marker;
    return reinterpret_cast<TextureData*>(&marker);
}

} // namespace

TEST(MemoryImage, NewImageHoldsNothing)
{
    MemoryImage image(nullptr);
    EXPECT_FALSE(image.bits);
    EXPECT_FALSE(image.palette);
    EXPECT_FALSE(image.colorIndices);
    EXPECT_FALSE(image.nativeAlpha);
    EXPECT_FALSE(image.rlAlpha);
    EXPECT_FALSE(image.rlAdditive);
    EXPECT_EQ(image.bitsChangedCount, 0);
    EXPECT_EQ(image.textureFlags, 0u);
    EXPECT_FALSE(image.hasTrans || image.hasAlpha || image.forcedTransFlags || image.bitsChanged);

    // A 0 by 0 picture is just the guard word.
    const std::uint32_t* bits = image.GetBits();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[0], MemoryImage::GuardWord);
}

TEST(MemoryImage, RegistersWithItsHost)
{
    FakeImageHost host;
    {
        ScopedImageHost global(&host);
        MemoryImage image;
        EXPECT_EQ(image.app, &host);
        EXPECT_TRUE(host.images.count(&image));
        {
            MemoryImage copy(image);
            EXPECT_EQ(copy.app, &host);
            EXPECT_TRUE(host.images.count(&copy));
        }
        EXPECT_EQ(host.images.size(), 1u);
    }
    EXPECT_TRUE(host.images.empty());

    FakeImageHost other;
    MemoryImage image(&other);
    EXPECT_TRUE(other.images.count(&image));
    image.FreeTexture();
    EXPECT_EQ(other.texturesRemoved, std::vector<MemoryImage*>{&image});
}

TEST(MemoryImage, CreateBlankIsTransparentBlack)
{
    MemoryImage image(nullptr);
    image.CreateBlank(4, 4);
    EXPECT_TRUE(image.hasTrans);
    EXPECT_TRUE(image.hasAlpha);
    EXPECT_FALSE(image.bits);
    EXPECT_EQ(image.bitsChangedCount, 1);
    const std::uint32_t* bits = image.GetBits();
    EXPECT_EQ(Pixels(image), Pixels32(16, 0));
    EXPECT_EQ(bits[16], MemoryImage::GuardWord);
    EXPECT_TRUE(image.hasTrans);
    EXPECT_TRUE(image.hasAlpha);
}

TEST(MemoryImage, TransFlags)
{
    struct Case {
        Pixels32 pixels;
        bool trans, alpha;
    } cases[] = {
        {{0xFF000000, 0x00123456}, true, false},
        {{0xFF000000, 0x80123456}, false, true},
        {{0xFF000000}, false, false},
        {{0x01000000, 0xFE000000, 0x00000000}, true, true},
    };
    for (const Case& c : cases) {
        MemoryImage image(nullptr);
        SetPixels(image, c.pixels, static_cast<int>(c.pixels.size()), 1);
        EXPECT_EQ(image.hasTrans, c.trans);
        EXPECT_EQ(image.hasAlpha, c.alpha);
        EXPECT_FALSE(image.bitsChanged);
    }
}

// Opaque pictures of every length around the scan's steps, each with one
// pixel of another alpha at its start, middle or end, or with two of them.
TEST(MemoryImage, TransFlagsAtEveryPlace)
{
    const std::uint32_t odd[] = {0x00000000, 0x01FFFFFF, 0x80123456, 0xFE000000};
    for (const int count : {1, 3, 4, 5, 15, 16, 17, 31, 33, 64, 67}) {
        for (const std::uint32_t pixel : odd) {
            for (const int at : {0, count / 2, count - 1}) {
                Pixels32 pixels(static_cast<std::size_t>(count), 0xFF203040);
                pixels[static_cast<std::size_t>(at)] = pixel;
                MemoryImage image(nullptr);
                SetPixels(image, pixels, count, 1);
                EXPECT_EQ(image.hasTrans, pixel >> 24 == 0) << count << " " << at;
                EXPECT_EQ(image.hasAlpha, pixel >> 24 != 0) << count << " " << at;
                if (count > 1) {
                    pixels[static_cast<std::size_t>(at == 0 ? count - 1 : 0)] = pixel >> 24 == 0 ? 0x80000000 : 0;
                    SetPixels(image, pixels, count, 1);
                    EXPECT_TRUE(image.hasTrans && image.hasAlpha) << count << " " << at;
                }
            }
        }
        MemoryImage opaque(nullptr);
        SetPixels(opaque, Pixels32(static_cast<std::size_t>(count), 0xFF000000), count, 1);
        EXPECT_FALSE(opaque.hasTrans || opaque.hasAlpha) << count;
    }
}

TEST(MemoryImage, AdoptBitsTakesTheArray)
{
    MemoryImage image(nullptr);
    auto pixels = std::make_unique<std::uint32_t[]>(7);
    for (int i = 0; i < 6; ++i)
        pixels[static_cast<std::size_t>(i)] = 0xFF000000u | static_cast<std::uint32_t>(i);
    pixels[2] = 0x40000002;
    const std::uint32_t* array = pixels.get();
    image.AdoptBits(std::move(pixels), 3, 2, true);
    EXPECT_EQ(image.bits.get(), array);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.bits[6], MemoryImage::GuardWord);
    EXPECT_EQ(image.bitsChangedCount, 1);
    EXPECT_FALSE(image.hasTrans);
    EXPECT_TRUE(image.hasAlpha);
}

TEST(MemoryImage, ForcedTransFlagsAreKept)
{
    MemoryImage image(nullptr);
    image.ForceTransAlpha(false, false);
    SetPixels(image, {0x00000000, 0x80FFFFFF}, 2, 1);
    image.UpdateTransFlags();
    EXPECT_FALSE(image.hasTrans);
    EXPECT_FALSE(image.hasAlpha);
    EXPECT_TRUE(image.forcedTransFlags);
}

TEST(MemoryImage, CopyBitsFrom)
{
    MemoryImage image(nullptr);
    const Pixels32 first = {1, 2, 3, 4, 5, 6};
    image.CopyBitsFrom(first.data(), 3, 2, false);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(Pixels(image), first);
    EXPECT_EQ(image.bits[6], MemoryImage::GuardWord);
    EXPECT_EQ(image.bitsChangedCount, 1);
    EXPECT_TRUE(image.bitsChanged);

    // The same size reuses the array; its own bits change nothing.
    const std::uint32_t* array = image.bits.get();
    const Pixels32 second = {7, 8, 9, 10, 11, 12};
    image.CopyBitsFrom(second.data(), 3, 2, true);
    EXPECT_EQ(image.bits.get(), array);
    EXPECT_FALSE(image.bitsChanged);
    image.CopyBitsFrom(image.bits.get(), 3, 2, true);
    EXPECT_EQ(image.bitsChangedCount, 2);

    image.CopyBitsFrom(first.data(), 2, 3, false);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 3);
    EXPECT_EQ(Pixels(image), first);
    EXPECT_EQ(image.bits[6], MemoryImage::GuardWord);

    image.ClearBits();
    EXPECT_EQ(Pixels(image), Pixels32(6, 0));
    EXPECT_EQ(image.bitsChangedCount, 4);
}

TEST(MemoryImage, RecordBitsChangeDropsCaches)
{
    MemoryImage image(nullptr);
    SetPixels(image, {0xFF000000, 0x80000000}, 2, 1);
    const NativeDisplay display = Display8888();
    image.GetNativeAlpha(display);
    image.GetRLAlpha();
    image.GetRLAdditive(display);
    const int count = image.bitsChangedCount;
    image.RecordBitsChange();
    EXPECT_EQ(image.bitsChangedCount, count + 1);
    EXPECT_TRUE(image.bitsChanged);
    EXPECT_FALSE(image.nativeAlpha);
    EXPECT_FALSE(image.rlAlpha);
    EXPECT_FALSE(image.rlAdditive);
    EXPECT_TRUE(image.bits);
}

TEST(MemoryImage, RLAlpha)
{
    struct Case {
        const char* name;
        Pixels32 pixels;
        int width, height;
        std::vector<int> runs;
    } cases[] = {
        {"classes", {0x00000000, 0x00FFFFFF, 0xFF000000, 0xFF102030, 0xFFFFFFFF, 0x80000000}, 6, 1, {2, 1, 3, 2, 1, 1}},
        {"translucent alphas share a class", {0x01000000, 0x80000000, 0xFE000000, 0xFF000000}, 4, 1, {3, 2, 1, 1}},
        {"runs end at the row", Pixels32(6, 0xFF000000), 3, 2, {3, 2, 1, 3, 2, 1}},
        {"one pixel wide", {0, 0, 0xFF000000}, 1, 3, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryImage image(nullptr);
        SetPixels(image, c.pixels, c.width, c.height);
        EXPECT_EQ(RunBytes(image.GetRLAlpha(), c.pixels.size()), c.runs);
    }

    // A run of 300 is capped at 255 for its first 46 pixels, then counts down.
    MemoryImage wide(nullptr);
    SetPixels(wide, Pixels32(300, 0xFF000000), 300, 1);
    const std::vector<int> runs = RunBytes(wide.GetRLAlpha(), 300);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(runs[static_cast<std::size_t>(i)], i < 46 ? 255 : 300 - i) << i;
}

TEST(MemoryImage, NativeAlpha)
{
    struct Case {
        const char* name;
        NativeDisplay display;
        std::uint32_t pixel, native, back;
    } cases[] = {
        {"8888 translucent", Display8888(), 0x80FF0000, 0x80800000, 0x80FE0000},
        {"8888 opaque", Display8888(), 0xFF123456, 0xFF123456, 0xFF123456},
        {"8888 transparent", Display8888(), 0x00FFFFFF, 0x00000000, 0x00000000},
        {"8888 quarter", Display8888(), 0x40204080, 0x40081020, 0x401F3F7E},
        {"565 white", Display565(), 0xFFFFFFFF, 0xFF00FFFF, 0xFFF8FCF8},
        {"565 grey", Display565(), 0xFF808080, 0xFF008410, 0xFF808080},
        {"565 translucent", Display565(), 0x80FF0000, 0x80008000, 0x80F80000},
        {"565 opaque", Display565(), 0xFF123456, 0xFF0011AA, 0xFF103450},
        {"555 white", Display555(), 0xFFFFFFFF, 0xFF007FFF, 0xFFF8F8F8},
        {"555 translucent", Display555(), 0x80FF0000, 0x80004000, 0x80F80000},
        {"555 quarter", Display555(), 0x40204080, 0x40000444, 0x40183878},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeImageHost host;
        host.display = &c.display;
        ScopedImageHost global(&host);

        MemoryImage image;
        SetPixels(image, {c.pixel}, 1, 1);
        EXPECT_EQ(image.GetNativeAlpha(c.display)[0], c.native);

        // Discarding keeps only this form; the pixels come back from it.
        image.DiscardBits();
        EXPECT_TRUE(image.wantDiscardBits);
        EXPECT_FALSE(image.bits);
        ASSERT_TRUE(image.nativeAlpha);
        EXPECT_EQ(image.GetBits()[0], c.back);
        EXPECT_TRUE(image.nativeAlpha);
        EXPECT_EQ(image.bits[1], MemoryImage::GuardWord);
    }
}

TEST(MemoryImage, RLAdditiveFollowsTheDisplayForm)
{
    const Pixels32 pixels = {0xFF000000, 0x00FFFFFF, 0xFFFFFFFF, 0x80FF0000, 0x01FFFFFF, 0x01FFFFFF};
    struct Case {
        const char* name;
        NativeDisplay display;
        std::vector<int> runs;
    } cases[] = {
        // Alpha 1 keeps a trace of colour in 8 bits, none in 5.
        {"8888", Display8888(), {2, 1, 4, 3, 2, 1}},
        {"565", Display565(), {2, 1, 2, 1, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryImage image(nullptr);
        SetPixels(image, pixels, 6, 1);
        EXPECT_EQ(RunBytes(image.GetRLAdditive(c.display), pixels.size()), c.runs);
        EXPECT_TRUE(image.nativeAlpha);
    }
}

TEST(MemoryImage, PalettizeAndBack)
{
    MemoryImage image(nullptr);
    const Pixels32 pixels = {0xFF00FF00, 0xFF0000FF, 0xFF00FF00, 0x80FFFFFF, 0xFF0000FF, 0x00000000};
    SetPixels(image, pixels, 3, 2);
    const int count = image.bitsChangedCount;
    image.GetRLAlpha();

    ASSERT_TRUE(image.Palletize());
    EXPECT_TRUE(image.wantPalettize);
    EXPECT_FALSE(image.bits);
    EXPECT_FALSE(image.nativeAlpha);
    EXPECT_TRUE(image.rlAlpha);
    EXPECT_EQ(image.bitsChangedCount, count);
    // Entries in order of first appearance; entry 0 is the top left pixel.
    EXPECT_EQ(image.palette[0], 0xFF00FF00u);
    EXPECT_EQ(image.palette[1], 0xFF0000FFu);
    EXPECT_EQ(image.palette[2], 0x80FFFFFFu);
    EXPECT_EQ(image.palette[3], 0x00000000u);
    EXPECT_EQ(RunBytes(image.colorIndices.get(), 6), (std::vector<int>{0, 1, 0, 2, 1, 3}));
    EXPECT_TRUE(image.Palletize());

    // A palettized image's forms read through the palette.
    EXPECT_EQ(RunBytes(image.GetRLAlpha(), 6), (std::vector<int>{3, 2, 1, 1, 1, 1}));
    const NativeDisplay display = Display8888();
    EXPECT_EQ(image.GetNativeAlpha(display)[2], 0x80808080u);
    EXPECT_EQ(RunBytes(image.GetRLAdditive(display), 6), (std::vector<int>{3, 2, 1, 2, 1, 1}));

    EXPECT_EQ(Pixels(image), pixels);
    EXPECT_FALSE(image.palette);
    EXPECT_FALSE(image.colorIndices);
    EXPECT_FALSE(image.nativeAlpha);
    EXPECT_TRUE(image.wantPalettize);

    image.ReapplyStorageOptions();
    EXPECT_TRUE(image.palette);
    EXPECT_FALSE(image.bits);
}

TEST(MemoryImage, AdoptedPaletteIsWhatPalettizingThePixelsGives)
{
    // A file's palette: entries unused, repeated, out of order, transparent.
    std::uint32_t colours[256];
    for (std::uint32_t i = 0; i < 256; ++i)
        colours[i] = (i * 0x9E3779B9u) | 0xFF000000u;
    colours[3] = colours[7];
    colours[9] = 0x00000000;
    colours[10] = 0x40112233;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> indices;
        int width;
    };
    // Long stretches of entries already used, then a new one in order, a
    // new one out of order, or one whose colour an earlier entry has.
    const auto stretches = [](std::vector<std::uint8_t> tail) {
        std::vector<std::uint8_t> indices;
        for (int i = 0; i < 300; ++i)
            indices.push_back(static_cast<std::uint8_t>(i % 5 == 4 ? i / 60 : i % 3));
        indices.insert(indices.end(), tail.begin(), tail.end());
        return indices;
    };
    const Case cases[] = {
        {"in order", {0, 1, 2, 0, 1, 2}, 3},
        {"in order over long stretches", stretches({5, 6, 2, 1}), 76},
        {"a late entry out of order", stretches({8, 5, 6, 7}), 76},
        {"a late entry repeating a colour", stretches({5, 6, 7, 3}), 76},
        {"out of order with gaps", {200, 5, 200, 9, 255, 5}, 3},
        {"equal colours under two indices", {7, 3, 3, 7, 1}, 5},
        {"alpha and transparency", {10, 9, 10, 4}, 2},
        {"one colour", {42, 42, 42, 42}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int height = static_cast<int>(c.indices.size()) / c.width;
        Pixels32 pixels;
        for (const std::uint8_t index : c.indices)
            pixels.push_back(colours[index]);
        MemoryImage palettized(nullptr);
        SetPixels(palettized, pixels, c.width, height);
        ASSERT_TRUE(palettized.Palletize());

        MemoryImage adopted(nullptr);
        auto indices = std::make_unique<std::uint8_t[]>(c.indices.size());
        std::copy(c.indices.begin(), c.indices.end(), indices.get());
        adopted.AdoptPalette(std::move(indices), colours, c.width, height, true);
        EXPECT_FALSE(adopted.bits);
        EXPECT_TRUE(adopted.wantPalettize);
        EXPECT_EQ(RunBytes(adopted.colorIndices.get(), c.indices.size()),
                  RunBytes(palettized.colorIndices.get(), c.indices.size()));
        EXPECT_EQ(Pixels32(adopted.palette.get(), adopted.palette.get() + 256),
                  Pixels32(palettized.palette.get(), palettized.palette.get() + 256));
        EXPECT_EQ(adopted.hasTrans, palettized.hasTrans);
        EXPECT_EQ(adopted.hasAlpha, palettized.hasAlpha);
        EXPECT_EQ(Pixels(adopted), pixels);
    }
}

TEST(MemoryImage, PaletteHoldsAtMost256Colours)
{
    Pixels32 pixels(256);
    for (std::uint32_t i = 0; i < 256; ++i)
        pixels[i] = 0xFF000000 | (i * 0x010203);
    MemoryImage image(nullptr);
    SetPixels(image, pixels, 16, 16);
    EXPECT_TRUE(image.Palletize());
    EXPECT_EQ(Pixels(image), pixels);

    pixels.push_back(0xFF123457);
    SetPixels(image, pixels, 257, 1);
    image.wantPalettize = true;
    EXPECT_FALSE(image.Palletize());
    EXPECT_FALSE(image.wantPalettize);
    EXPECT_FALSE(image.palette);
    EXPECT_FALSE(image.colorIndices);
    EXPECT_TRUE(image.bits);
    EXPECT_EQ(Pixels(image), pixels);
}

TEST(MemoryImage, BuildPaletteFromBits)
{
    // Colours are numbered in the order they first appear, whatever their values.
    const Pixels32 pixels = {50, 10, 30, 10, 20, 50, 40, 30};
    std::uint8_t indices[8];
    std::uint32_t palette[256];
    ASSERT_TRUE(MemoryImage::BuildPaletteFromBits(pixels.data(), indices, 4, 2, palette));
    EXPECT_EQ((Pixels32{palette, palette + 5}), (Pixels32{50, 10, 30, 20, 40}));
    EXPECT_EQ(RunBytes(indices, 8), (std::vector<int>{0, 1, 2, 1, 3, 0, 4, 2}));
    EXPECT_TRUE(MemoryImage::BuildPaletteFromBits(nullptr, nullptr, 0, 0, palette));
}

TEST(MemoryImage, PaletteNumbersColoursOfAnyValuesInTheOrderTheyAppear)
{
    // 256 colours of each kind (close values, alpha alone, far apart, high
    // bits alone), shuffled over 2048 pixels, against a plain numbering; one
    // more colour of the kind is one too many.
    const std::uint32_t steps[] = {1, 0x01000000, 0x9E3779B9, 0x00400000};
    for (const std::uint32_t step : steps) {
        SCOPED_TRACE(step);
        Pixels32 pixels;
        for (std::uint32_t i = 0; i < 2048; ++i)
            pixels.push_back(((i * 97 + i / 256) % 256) * step);
        Pixels32 expectedPalette;
        std::vector<int> expectedIndices;
        for (const std::uint32_t colour : pixels) {
            const auto at = std::find(expectedPalette.begin(), expectedPalette.end(), colour);
            expectedIndices.push_back(static_cast<int>(at - expectedPalette.begin()));
            if (at == expectedPalette.end())
                expectedPalette.push_back(colour);
        }
        ASSERT_EQ(expectedPalette.size(), 256u);
        std::vector<std::uint8_t> indices(pixels.size());
        std::uint32_t palette[256];
        ASSERT_TRUE(MemoryImage::BuildPaletteFromBits(pixels.data(), indices.data(), 64, 32, palette));
        EXPECT_EQ(Pixels32(palette, palette + 256), expectedPalette);
        EXPECT_EQ(RunBytes(indices.data(), indices.size()), expectedIndices);

        pixels.back() = 256 * step == 0 ? 0x12345678 : 256 * step;
        EXPECT_FALSE(MemoryImage::BuildPaletteFromBits(pixels.data(), indices.data(), 64, 32, palette));
    }
}

TEST(MemoryImage, UnusedPaletteEntriesAreInitialised)
{
    // An opaque two-colour picture stays opaque when only its palette is left to scan.
    MemoryImage image(nullptr);
    SetPixels(image, {0xFF102030, 0xFF405060}, 2, 1);
    ASSERT_TRUE(image.Palletize());
    for (int i = 2; i < 256; ++i)
        ASSERT_EQ(image.palette[static_cast<std::size_t>(i)], 0xFF102030u) << i;
    image.bitsChanged = true;
    image.UpdateTransFlags();
    EXPECT_FALSE(image.hasTrans);
    EXPECT_FALSE(image.hasAlpha);
}

TEST(MemoryImage, EmptyImagePalettizes)
{
    MemoryImage image(nullptr);
    image.CreateBlank(0, 0);
    EXPECT_TRUE(image.Palletize());
    EXPECT_EQ(image.GetBits()[0], MemoryImage::GuardWord);
}

TEST(MemoryImage, DiscardBits)
{
    const NativeDisplay display = Display8888();
    const Pixels32 pixels = {0xFF112233, 0x80FF0000};

    {
        SCOPED_TRACE("2D display keeps the display form");
        FakeImageHost host;
        host.display = &display;
        ScopedImageHost global(&host);
        MemoryImage image;
        SetPixels(image, pixels, 2, 1);
        image.DiscardBits();
        EXPECT_FALSE(image.bits);
        EXPECT_TRUE(image.nativeAlpha);
        // Freeing the caches rebuilds the pixels first, so nothing is lost.
        image.FreeAlphaCaches();
        EXPECT_FALSE(image.nativeAlpha);
        EXPECT_EQ(Pixels(image), (Pixels32{0xFF112233, 0x80FE0000}));
        image.ReapplyStorageOptions();
        EXPECT_FALSE(image.bits);
        image.FreeNativeAlpha();
        EXPECT_TRUE(image.bits);
    }
    {
        SCOPED_TRACE("a palettized image keeps its palette");
        FakeImageHost host;
        host.display = &display;
        ScopedImageHost global(&host);
        MemoryImage image;
        SetPixels(image, pixels, 2, 1);
        image.wantPalettize = true;
        image.ReapplyStorageOptions();
        image.DiscardBits();
        EXPECT_TRUE(image.palette);
        EXPECT_TRUE(image.nativeAlpha);
        EXPECT_EQ(Pixels(image), pixels);
    }
    {
        SCOPED_TRACE("without a display the pixels stay");
        FakeImageHost host;
        ScopedImageHost global(&host);
        MemoryImage image;
        SetPixels(image, pixels, 2, 1);
        image.DiscardBits();
        EXPECT_TRUE(image.wantDiscardBits);
        EXPECT_TRUE(image.bits);
        EXPECT_EQ(Pixels(image), pixels);
    }
    {
        SCOPED_TRACE("3D without a texture changes nothing");
        FakeImageHost host;
        host.is3D = true;
        host.display = &display;
        MemoryImage image(&host);
        SetPixels(image, pixels, 2, 1);
        image.DiscardBits();
        EXPECT_TRUE(image.bits);
        EXPECT_FALSE(image.nativeAlpha);
    }
    {
        SCOPED_TRACE("3D with a texture lets the texture hold the picture");
        FakeImageHost host;
        host.is3D = true;
        host.recoverTexture = [&](MemoryImage& image) { std::copy(pixels.begin(), pixels.end(), image.bits.get()); };
        MemoryImage image(&host);
        SetPixels(image, pixels, 2, 1);
        image.Palletize();
        image.textureData = FakeTexture();
        image.DiscardBits();
        EXPECT_FALSE(image.bits);
        EXPECT_FALSE(image.palette);
        EXPECT_FALSE(image.colorIndices);
        EXPECT_EQ(Pixels(image), pixels);

        image.bits.reset();
        host.recoverTexture = nullptr;
        EXPECT_EQ(Pixels(image), Pixels32(2, 0));
    }
}

TEST(MemoryImage, CopyConstructor)
{
    const NativeDisplay display = Display8888();
    const Pixels32 pixels = {0xFF112233, 0x80FF0000, 0x00000000, 0xFF112233};

    MemoryImage plain(nullptr);
    SetPixels(plain, pixels, 2, 2);
    plain.textureFlags = 8;
    plain.isVolatile = true;
    plain.GetRLAlpha();
    plain.GetRLAdditive(display);
    MemoryImage copy(plain);
    EXPECT_NE(copy.bits.get(), plain.bits.get());
    EXPECT_EQ(Pixels(copy), pixels);
    EXPECT_EQ(copy.bits[4], MemoryImage::GuardWord);
    EXPECT_EQ(copy.bitsChangedCount, plain.bitsChangedCount);
    EXPECT_EQ(copy.textureFlags, 8u);
    EXPECT_TRUE(copy.isVolatile);
    EXPECT_TRUE(copy.hasTrans);
    EXPECT_TRUE(copy.hasAlpha);
    EXPECT_EQ(copy.textureData, nullptr);
    EXPECT_EQ(RunBytes(copy.rlAlpha.get(), 4), RunBytes(plain.rlAlpha.get(), 4));
    EXPECT_EQ(RunBytes(copy.rlAdditive.get(), 4), RunBytes(plain.rlAdditive.get(), 4));
    EXPECT_EQ(copy.nativeAlpha[1], plain.nativeAlpha[1]);

    MemoryImage palettized(nullptr);
    SetPixels(palettized, pixels, 2, 2);
    palettized.Palletize();
    palettized.GetNativeAlpha(display);
    MemoryImage paletteCopy(palettized);
    EXPECT_FALSE(paletteCopy.bits);
    EXPECT_TRUE(paletteCopy.wantPalettize);
    EXPECT_EQ(paletteCopy.nativeAlpha[1], palettized.nativeAlpha[1]);
    EXPECT_EQ(Pixels(paletteCopy), pixels);

    // A discarded source lends its rebuilt pixels and is left discarded.
    FakeImageHost host;
    host.display = &display;
    ScopedImageHost global(&host);
    MemoryImage discarded;
    SetPixels(discarded, pixels, 2, 2);
    discarded.DiscardBits();
    MemoryImage discardedCopy(discarded);
    EXPECT_FALSE(discarded.bits);
    EXPECT_TRUE(discardedCopy.bits);
    EXPECT_TRUE(discardedCopy.wantDiscardBits);
    EXPECT_EQ(Pixels(discardedCopy), (Pixels32{0xFF112233, 0x80FE0000, 0x00000000, 0xFF112233}));
    EXPECT_TRUE(host.images.count(&discardedCopy));
}
