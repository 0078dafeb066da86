#pragma once

#include "framework/graphics/ImageHost.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/NativeDisplay.h"
#include "framework/core/Color.h"

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace Kova::Test {

// An application stand-in that records what images ask of it.
class FakeImageHost : public ImageHost {
public:
    std::set<MemoryImage*> images;
    std::vector<MemoryImage*> texturesRemoved;
    int sharedImagesDirtyCalls = 0;
    bool is3D = false;
    const NativeDisplay* display = nullptr;
    // Fills the bits of an image whose picture only its texture holds; empty: recovery fails.
    std::function<void(MemoryImage&)> recoverTexture;

    void AddMemoryImage(MemoryImage* image) override { images.insert(image); }
    void RemoveMemoryImage(MemoryImage* image) override { images.erase(image); }
    void RemoveImageFromDisplay(MemoryImage* image) override { texturesRemoved.push_back(image); }
    bool RecoverBitsFromTexture(MemoryImage* image) override;
    bool Is3DAccelerated() const override { return is3D; }
    const NativeDisplay* GetNativeDisplay() const override { return display; }
    void SetSharedImagesDirty() override { ++sharedImagesDirtyCalls; }
};

// Installs a host as the process-wide one for the scope.
class ScopedImageHost {
public:
    explicit ScopedImageHost(ImageHost* host) : mPrevious(GetImageHost()) { SetImageHost(host); }
    ~ScopedImageHost() { SetImageHost(mPrevious); }
    ScopedImageHost(const ScopedImageHost&) = delete;
    ScopedImageHost& operator=(const ScopedImageHost&) = delete;

private:
    ImageHost* mPrevious;
};

// A display format described by its channel masks, with widths and shifts as the display derives them.
NativeDisplay MakeDisplay(int bitsPerPixel, std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask);
inline NativeDisplay Display8888() { return MakeDisplay(32, 0xFF0000, 0xFF00, 0xFF); }
inline NativeDisplay Display565() { return MakeDisplay(16, 0xF800, 0x7E0, 0x1F); }
inline NativeDisplay Display555() { return MakeDisplay(16, 0x7C00, 0x3E0, 0x1F); }

// An image of the given pixels, flags computed.
void SetPixels(MemoryImage& image, const std::vector<std::uint32_t>& pixels, int width, int height);
std::vector<std::uint32_t> Pixels(MemoryImage& image);

// The blend rules written out channel by channel with plain divisions, to
// check the blitters' packed and vector arithmetic against.
namespace Ref {

inline std::uint32_t A(std::uint32_t p) { return p >> 24; }
inline std::uint32_t R(std::uint32_t p) { return (p >> 16) & 0xFF; }
inline std::uint32_t G(std::uint32_t p) { return (p >> 8) & 0xFF; }
inline std::uint32_t B(std::uint32_t p) { return p & 0xFF; }
inline std::uint32_t Pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return a << 24 | r << 16 | g << 8 | b;
}

struct Over {
    std::uint32_t newA, w;
};
inline Over Weight(std::uint32_t a, std::uint32_t da)
{
    const std::uint32_t newA = da + ((255 - da) * a) / 255;
    return {newA, (a * 255) / newA};
}

inline std::uint32_t Fill(std::uint32_t d, std::uint32_t c, std::uint32_t a)
{
    const Over o = Weight(a, A(d));
    const std::uint32_t w = o.w;
    return Pack(o.newA, (R(d) * (256 - w) + R(c) * w) >> 8, (G(d) * (256 - w) + G(c) * w) >> 8,
                (B(d) * (256 - w) + B(c) * w) >> 8);
}

inline std::uint32_t OpaqueDest(std::uint32_t d, std::uint32_t s)
{
    const std::uint32_t a = A(s);
    if (a == 255)
        return s;
    if (a == 0)
        return d;
    return Pack(255, (R(d) * (256 - a) + R(s) * a) >> 8, (G(d) * (256 - a) + G(s) * a) >> 8,
                ((B(d) * (256 - a)) >> 8) + ((B(s) * a) >> 8));
}

inline std::uint32_t White(std::uint32_t d, std::uint32_t s)
{
    if (A(s) == 0)
        return d;
    const Over o = Weight(A(s), A(d));
    const std::uint32_t w = o.w;
    return Pack(o.newA, (R(d) * (256 - w) + R(s) * w) >> 8, (G(d) * (256 - w) + G(s) * w) >> 8,
                ((B(d) * (256 - w)) >> 8) + ((B(s) * w) >> 8));
}

inline std::uint32_t Tinted(std::uint32_t d, std::uint32_t s, const Color& c)
{
    const std::uint32_t a = (A(s) * static_cast<std::uint32_t>(c.alpha)) / 255;
    if (a == 0)
        return d;
    const Over o = Weight(a, A(d));
    const std::uint32_t w = o.w, iw = 256 - w;
    const std::uint32_t kr = static_cast<std::uint32_t>(c.red), kg = static_cast<std::uint32_t>(c.green),
                        kb = static_cast<std::uint32_t>(c.blue);
    if (kr == kg && kg == kb) {
        const std::uint32_t k = kr;
        return Pack(o.newA, ((((R(s) * k) >> 8) * w) + R(d) * iw) >> 8, (((G(s) * w * k) >> 8) + G(d) * iw) >> 8,
                    ((((B(s) * k) >> 8) * w) >> 8) + ((B(d) * iw) >> 8));
    }
    return Pack(o.newA, (R(s) * w * kr + R(d) * iw * 256) >> 16, (((G(s) * w * kg) >> 8) + G(d) * iw) >> 8,
                ((B(s) * w * kb) >> 16) + ((B(d) * iw) >> 8));
}

inline std::uint32_t Saturate(std::uint32_t v) { return v > 255 ? 255 : v; }

inline std::uint32_t Additive(std::uint32_t d, std::uint32_t s, const Color& c, bool hasAlpha)
{
    std::uint32_t r, g, b;
    const std::uint32_t sa = A(s);
    if (c == Color::White) {
        r = hasAlpha ? (R(s) * sa) >> 8 : R(s);
        g = hasAlpha ? (G(s) * sa) >> 8 : G(s);
        b = hasAlpha ? (B(s) * sa) >> 8 : B(s);
    } else {
        const std::uint32_t ca = static_cast<std::uint32_t>(c.alpha);
        const std::uint32_t kr = static_cast<std::uint32_t>(c.red) * ca / 255,
                            kg = static_cast<std::uint32_t>(c.green) * ca / 255,
                            kb = static_cast<std::uint32_t>(c.blue) * ca / 255;
        r = hasAlpha ? (R(s) * kr * sa) >> 16 : (R(s) * kr) >> 8;
        g = hasAlpha ? (G(s) * kg * sa) >> 16 : (G(s) * kg) >> 8;
        b = hasAlpha ? (((B(s) * kb) >> 8) * sa) >> 8 : (B(s) * kb) >> 8;
    }
    return Pack(A(d), Saturate(R(d) + r), Saturate(G(d) + g), Saturate(B(d) + b));
}

} // namespace Ref

} // namespace Kova::Test
