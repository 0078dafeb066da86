#include "tests/framework/graphics/GraphicsTestSupport.h"

#include <bit>

namespace Kova::Test {

bool FakeImageHost::RecoverBitsFromTexture(MemoryImage* image)
{
    if (!recoverTexture)
        return false;
    recoverTexture(*image);
    return true;
}

namespace {
void Channel(std::uint32_t mask, int& bits, int& shift)
{
    shift = mask ? std::countr_zero(mask) : 0;
    bits = mask ? 32 - std::countl_zero(mask) - shift : 0;
}
} // namespace

NativeDisplay MakeDisplay(int bitsPerPixel, std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask)
{
    NativeDisplay d;
    d.bitsPerPixel = bitsPerPixel;
    d.redMask = redMask;
    d.greenMask = greenMask;
    d.blueMask = blueMask;
    Channel(redMask, d.redBits, d.redShift);
    Channel(greenMask, d.greenBits, d.greenShift);
    Channel(blueMask, d.blueBits, d.blueShift);
    return d;
}

void SetPixels(MemoryImage& image, const std::vector<std::uint32_t>& pixels, int width, int height)
{
    image.CopyBitsFrom(pixels.data(), width, height, true);
}

std::vector<std::uint32_t> Pixels(MemoryImage& image)
{
    const std::uint32_t* bits = image.GetBits();
    return std::vector<std::uint32_t>(bits, bits + image.GetPixelCount());
}

} // namespace Kova::Test
