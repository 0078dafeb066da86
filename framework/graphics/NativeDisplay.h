#pragma once

#include <cstdint>

namespace Kova {

// The pixel layout of the display's primary surface: three channel masks with
// their widths and shifts. All zero until the display interface fills them.
class NativeDisplay {
public:
    virtual ~NativeDisplay() = default;

    int bitsPerPixel = 0;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    int redBits = 0;
    int greenBits = 0;
    int blueBits = 0;
    int redShift = 0;
    int greenShift = 0;
    int blueShift = 0;
};

} // namespace Kova
