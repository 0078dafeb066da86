// The plain and antialiased lines of DDImage on its locked surface.

#include "framework/graphics/DDImage.h"

#include "framework/graphics/DDImageDetail.h"
#include "framework/graphics/LineStepping.h"

#include <algorithm>

namespace Kova {

using namespace DDImageDetail;

bool DDImage::DrawPlainLine(double startX, double startY, double endX, double endY, const Color& color,
                            bool additive)
{
    if (!GetSurface() || noLock || !LockSurface())
        return false;
    const LockedView v = ViewOf(lockDesc);
    if (!v.Supported()) {
        UnlockSurface();
        return true;
    }
    const ColorChannels c = ChannelsOf(color);
    const int majorLimit = std::max(v.width, v.height) + 1;
    const auto plotAt = [&v](auto op) {
        return [&v, op](int x, int y) {
            if (v.Inside(x, y))
                v.Set(x, y, op(v.Get(x, y)));
        };
    };

    if (additive) {
        std::uint32_t amount[3];
        for (int i = 0; i < 3; ++i)
            amount[i] = v.channels[i].From8((c.c[i] * c.alpha) / 255);
        LineStepping::WalkPlainLine(startX, startY, endX, endY, v.bpp == 32, majorLimit, plotAt([&](std::uint32_t d) {
                          std::uint32_t out = 0;
                          for (int i = 0; i < 3; ++i) {
                              const Channel& ch = v.channels[i];
                              out |= ch.Clamp(ch.Field(d) + amount[i]) << ch.shift;
                          }
                          return out;
                      }));
    } else if (c.alpha == 255) {
        const std::uint32_t packed = RoundedColor(v, c.c);
        LineStepping::WalkPlainLine(startX, startY, endX, endY, false, majorLimit, plotAt([packed](std::uint32_t) { return packed; }));
    } else {
        const std::uint32_t premultiplied[3] = {(c.c[0] * c.alpha + 128) >> 8, (c.c[1] * c.alpha + 128) >> 8,
                                                (c.c[2] * c.alpha + 128) >> 8};
        const std::uint32_t packed = RoundedColor(v, premultiplied);
        const std::uint32_t keep = 256 - c.alpha;
        LineStepping::WalkPlainLine(startX, startY, endX, endY, false, majorLimit, plotAt([&](std::uint32_t d) {
                          std::uint32_t out = 0;
                          for (const Channel& ch : v.channels) {
                              const std::uint64_t m = ch.mask;
                              out |= static_cast<std::uint32_t>((((d & m) * keep + m / 2) >> 8) & m);
                          }
                          return out + packed;
                      }));
    }
    UnlockSurface();
    return true;
}

bool DDImage::DrawLineNormal(double startX, double startY, double endX, double endY, const Color& color)
{
    return DrawPlainLine(startX, startY, endX, endY, color, false);
}

bool DDImage::DrawLineAdditive(double startX, double startY, double endX, double endY, const Color& color)
{
    return DrawPlainLine(startX, startY, endX, endY, color, true);
}

bool DDImage::DrawSmoothLineAdditive(double, double, double, double, const Color&)
{
    return false;
}

bool DDImage::DrawSmoothLineNormal(double startX, double startY, double endX, double endY, const Color& color)
{
    if (!GetSurface() || noLock || !LockSurface())
        return false;
    const LockedView v = ViewOf(lockDesc);
    const std::uint32_t green = v.GreenMask();
    // Other 16-bit layouts have no blend here: they get nothing rather than wrong colours.
    if (!v.Supported() || (v.bpp == 16 && green != 0x7E0 && green != 0x3E0)) {
        UnlockSurface();
        return true;
    }
    const ColorChannels c = ChannelsOf(color);
    const std::uint32_t q = ScaledColor(v, c);
    const std::uint32_t spreadMask = green == 0x7E0 ? Spread565Mask : Spread555Mask;
    const auto plot = [&](int x, int y, std::uint32_t coverage) {
        if (!v.Inside(x, y))
            return;
        std::uint32_t k = coverage;
        if (c.alpha < 255)
            k = ((c.alpha + 1) * k) >> 8;
        const std::uint32_t d = v.Get(x, y);
        if (v.bpp == 32) {
            const std::uint32_t weights[3] = {k, k, k};
            v.Set(x, y, BlendChannels(v, d, 256 - k, q, weights));
        } else {
            const std::uint32_t colorPart = Fold((((k >> 3) * Spread(q, spreadMask)) >> 5) & spreadMask);
            const std::uint32_t pixelPart = Fold(((Spread(d, spreadMask) * ((256 - k) >> 3)) >> 5) & spreadMask);
            v.Set(x, y, (colorPart + pixelPart) & 0xFFFF);
        }
    };

    // Steps past the destination cannot draw anything.
    LineStepping::StepSmoothLine(startX, startY, endX, endY, static_cast<long long>(std::max(v.width, v.height)) + 1,
                                 plot);
    UnlockSurface();
    return true;
}

} // namespace Kova
