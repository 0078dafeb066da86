// Pixel operations: the translucent band finder, the mask merge, the masked
// cut and the partial desaturation, on small hand-made images.

#include "game/presentation/ImageOps.h"

#include "framework/graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace Kova {
namespace {

std::unique_ptr<MemoryImage> Filled(int w, int h, std::uint32_t pixel)
{
    auto image = std::make_unique<MemoryImage>(nullptr);
    image->CreateBlank(w, h);
    std::uint32_t* bits = image->GetBits();
    for (int i = 0; i < w * h; ++i)
        bits[i] = pixel;
    return image;
}

void Set(MemoryImage& image, int x, int y, std::uint32_t pixel)
{
    image.GetBits()[y * image.GetWidth() + x] = pixel;
}

std::uint32_t Get(MemoryImage& image, int x, int y)
{
    return image.GetBits()[y * image.GetWidth() + x];
}

TEST(ImageOps, TheFirstTranslucentBandOnly)
{
    auto image = Filled(10, 10, 0xFF000000);
    Set(*image, 3, 2, 0x80000000);
    Set(*image, 6, 3, 0x00000000);
    Set(*image, 1, 7, 0x10000000); // a second band below an opaque row
    EXPECT_EQ(FindTranslucentBounds(image.get(), Rect(0, 0, 10, 10)), Rect(3, 2, 4, 2));
    // Inside a region, in image coordinates.
    EXPECT_EQ(FindTranslucentBounds(image.get(), Rect(0, 5, 10, 5)), Rect(1, 7, 1, 1));
    // Nothing translucent: no positive size.
    const Rect none = FindTranslucentBounds(image.get(), Rect(7, 0, 3, 10));
    EXPECT_LE(none.width, 0);
    EXPECT_LE(none.height, 0);
    // A region reaching past the image reads only the image.
    EXPECT_EQ(FindTranslucentBounds(image.get(), Rect(-5, 5, 40, 40)), Rect(1, 7, 1, 1));
}

TEST(ImageOps, TheMaskMergesTheSourceAlpha)
{
    auto source = Filled(4, 1, 0xFF112233);
    Set(*source, 1, 0, 0x80445566);
    Set(*source, 2, 0, 0x00778899);
    auto mask = Filled(4, 1, 0xFF000000);
    Set(*mask, 0, 0, 0x40000000);
    Set(*mask, 3, 0, 0x00FFFFFF);
    auto destination = Filled(4, 2, 0x12345678);
    ApplyMaskImage(destination.get(), Rect(0, 0, 4, 1), mask.get(), source.get(), 0, 0, 1);
    EXPECT_EQ(Get(*destination, 0, 1), 0x40112233u) << "opaque source: the mask's alpha";
    EXPECT_EQ(Get(*destination, 1, 1), 0x7F445566u) << "128 under 255 gives 127";
    EXPECT_EQ(Get(*destination, 2, 1), 0x12345678u) << "transparent source: unchanged";
    EXPECT_EQ(Get(*destination, 3, 1), 0x12345678u) << "mask alpha 0: unchanged";
    EXPECT_EQ(Get(*destination, 0, 0), 0x12345678u) << "row 0 untouched";
    // Regions past any of the images are cut, not read or written outside.
    const std::vector<std::uint32_t> before(destination->GetBits(), destination->GetBits() + 8);
    ApplyMaskImage(destination.get(), Rect(2, -1, 10, 5), mask.get(), source.get(), 1, 0, 1);
    EXPECT_EQ(std::vector<std::uint32_t>(destination->GetBits(), destination->GetBits() + 8), before);
    ApplyMaskImage(destination.get(), Rect(2, 0, 10, 5), mask.get(), source.get(), 1, 0, 0);
    EXPECT_EQ(Get(*destination, 0, 0), 0x12345678u) << "source (2, 0) is transparent";
    EXPECT_EQ(Get(*destination, 1, 0), 0xFF112233u) << "source (3, 0) under mask (2, 0)";
    EXPECT_EQ(Get(*destination, 2, 0), 0x12345678u) << "past the source";
}

TEST(ImageOps, ExtractingRecreatesADestinationThatDoesNotFit)
{
    auto source = Filled(6, 4, 0xFFABCDEF);
    auto mask = Filled(3, 3, 0xFF000000);
    auto destination = Filled(1, 1, 0);
    ExtractMaskedRegion(4, 2, source.get(), mask.get(), destination.get());
    EXPECT_EQ(destination->GetWidth(), 3);
    EXPECT_EQ(destination->GetHeight(), 3);
    EXPECT_EQ(Get(*destination, 1, 1), 0xFFABCDEFu);
    EXPECT_EQ(Get(*destination, 2, 0), 0u) << "past the source's right edge";
    EXPECT_EQ(Get(*destination, 0, 2), 0u) << "past the source's bottom edge";

    // A destination that fits is merged into as it is.
    auto fitting = Filled(3, 5, 0x01020304);
    ExtractMaskedRegion(0, 0, source.get(), mask.get(), fitting.get());
    EXPECT_EQ(fitting->GetHeight(), 5);
    EXPECT_EQ(Get(*fitting, 2, 2), 0xFFABCDEFu);
    EXPECT_EQ(Get(*fitting, 0, 4), 0x01020304u);
}

TEST(ImageOps, DesaturateMovesTowardGrey)
{
    auto image = Filled(3, 1, 0);
    Set(*image, 0, 0, 0x80FF0000);
    Set(*image, 1, 0, 0xFF808080);
    Set(*image, 2, 0, 0xFFFFFFFF);
    const int changes = image->bitsChangedCount;
    DesaturateImage(image.get());
    // Red: grey 76, red (25500 + 11780) / 255 = 146, others 11780 / 255 = 46.
    EXPECT_EQ(Get(*image, 0, 0), 0x80922E2Eu);
    // A grey stays nearly itself: grey 127 from 128.
    EXPECT_EQ(Get(*image, 1, 0), 0xFF7F7F7Fu);
    EXPECT_EQ(Get(*image, 2, 0), 0xFFFFFFFFu) << "the grey weights sum to 255";
    EXPECT_GT(image->bitsChangedCount, changes);
}

} // namespace
} // namespace Kova
