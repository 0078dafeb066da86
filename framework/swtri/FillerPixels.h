#pragma once

#include <array>
#include <cstdint>

// The pixel formats the triangle fillers write: how a source colour is stored
// opaque and how it is blended over what the destination holds. Source colours
// arrive packed as 0x..RRGGBB (the top byte is ignored), coverage as 0..255.

namespace Kova {

// 32-bit ARGB whose own alpha is composited: the result alpha is about
// sa + da (1 - sa), the colour the premultiplied sum divided by it.
struct ArgbPixels {
    using Pixel = std::uint32_t;

    // Textured members with vertex colours and a drawing colour multiply the two
    // per pixel instead of folding the colour into the corners.
    static constexpr bool kModulatesColorPerPixel = true;

    static void Store(Pixel* p, std::uint32_t rgb) { *p = 0xFF000000u | (rgb & 0x00FFFFFFu); }

    static void BlendStraight(Pixel* p, std::uint32_t rgb, std::uint32_t sa)
    {
        Composite(p, ((rgb >> 16) & 0xFF) * sa >> 8, ((rgb >> 8) & 0xFF) * sa >> 8, (rgb & 0xFF) * sa >> 8, sa);
    }

    static void BlendPremultiplied(Pixel* p, std::uint32_t rgb, std::uint32_t sa)
    {
        Composite(p, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, sa);
    }

    // Untextured pixels premultiply from the 16.16 channels (0..0xFFFFFF) and a
    // 16.16 alpha between 8.0 and 240.0.
    static void BlendVertexColor(Pixel* p, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
    {
        const std::uint32_t sa = a >> 16;
        Composite(p, (r * sa) >> 24, ((g >> 8) * sa) >> 16, ((b >> 16) * sa) >> 8, sa);
    }

    // Exact n / L for n < 2^17 and 1 <= L <= 256 as (n * kReciprocal[L]) >> 32,
    // so the compositing needs no division.
    static constexpr std::array<std::uint64_t, 257> kReciprocal = [] {
        std::array<std::uint64_t, 257> table{};
        for (std::uint64_t l = 1; l <= 256; ++l)
            table[l] = (std::uint64_t(1) << 32) / l + 1;
        return table;
    }();

    static void Composite(Pixel* p, std::uint32_t sr, std::uint32_t sg, std::uint32_t sb, std::uint32_t sa)
    {
        const std::uint32_t d = *p;
        const std::uint32_t da = d >> 24;
        if (da == 255 && sa != 0) {
            // Over an opaque pixel L is 256 and the division a shift. Red and blue
            // share a product; the byte gaps between them swallow any carry.
            const std::uint32_t keep = 256 - sa;
            const std::uint32_t drb = (((((d & 0x00FF00FFu) * 255) >> 8) & 0x00FF00FFu) * keep >> 8) & 0x00FF00FFu;
            const std::uint32_t dg = (((((d & 0x0000FF00u) * 255) >> 8) & 0x0000FF00u) * keep >> 8) & 0x0000FF00u;
            *p = 0xFF000000u | (((sr << 16 | sb) + drb) & 0x00FF00FFu) | (((sg << 8) + dg) & 0x0000FF00u);
            return;
        }
        const std::uint32_t l = 256 - (((256 - da) * (256 - sa)) >> 8);
        // Nothing over nothing: the pixel stays as it is rather than dividing by 0.
        if (l == 0)
            return;
        const std::uint32_t keep = 256 - sa;
        const std::uint64_t reciprocal = kReciprocal[l];
        const std::uint32_t nr = sr * 256 + (((d >> 16) & 0xFF) * da >> 8) * keep;
        const std::uint32_t ng = sg * 256 + (((d >> 8) & 0xFF) * da >> 8) * keep;
        const std::uint32_t nb = sb * 256 + ((d & 0xFF) * da >> 8) * keep;
        const std::uint32_t outR = static_cast<std::uint32_t>((nr * reciprocal) >> 32) & 0xFF;
        const std::uint32_t outG = static_cast<std::uint32_t>((ng * reciprocal) >> 32) & 0xFF;
        const std::uint32_t outB = static_cast<std::uint32_t>((nb * reciprocal) >> 32) & 0xFF;
        *p = ((l - 1) << 24) | (outR << 16) | (outG << 8) | outB;
    }
};

// 32-bit without alpha: the top byte is written 0xFF and never read.
struct XrgbPixels {
    using Pixel = std::uint32_t;
    static constexpr bool kModulatesColorPerPixel = false;

    static void Store(Pixel* p, std::uint32_t rgb) { *p = 0xFF000000u | (rgb & 0x00FFFFFFu); }

    // Red and blue share one multiplication: no channel product reaches 65536.
    static std::uint32_t Scale(std::uint32_t rgb, std::uint32_t k)
    {
        return ((((rgb & 0x00FF00FFu) * k) >> 8) & 0x00FF00FFu) | ((((rgb & 0x0000FF00u) * k) >> 8) & 0x0000FF00u);
    }

    static void BlendStraight(Pixel* p, std::uint32_t rgb, std::uint32_t a)
    {
        *p = 0xFF000000u | (Scale(rgb, a) + Scale(*p, 255 - a));
    }

    static void BlendPremultiplied(Pixel* p, std::uint32_t rgb, std::uint32_t a)
    {
        *p = 0xFF000000u | ((rgb & 0x00FFFFFFu) + Scale(*p, 255 - a));
    }

    static void BlendVertexColor(Pixel* p, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
    {
        BlendStraight(p, (r & 0xFF0000u) | ((g >> 8) & 0xFF00u) | (b >> 16), a >> 16);
    }
};

// 16-bit red 5, green 6, blue 5. Low bits are dropped, never rounded; the
// destination is weighted by the 5-bit factor (255 - a) >> 3.
struct Rgb565Pixels {
    using Pixel = std::uint16_t;
    static constexpr bool kModulatesColorPerPixel = false;

    static std::uint32_t Pack(std::uint32_t s) { return ((s >> 8) & 0xF800u) | ((s >> 5) & 0x07E0u) | ((s >> 3) & 0x001Fu); }

    static std::uint32_t ScaleDest(std::uint32_t d, std::uint32_t a)
    {
        const std::uint32_t w = (255 - a) >> 3;
        return ((((d & 0xF81Fu) * w) >> 5) & 0xF81Fu) | ((((d & 0x07E0u) * w) >> 5) & 0x07E0u);
    }

    static void Store(Pixel* p, std::uint32_t rgb) { *p = static_cast<Pixel>(Pack(rgb)); }

    static void BlendStraight(Pixel* p, std::uint32_t rgb, std::uint32_t a)
    {
        const std::uint32_t rb = (((rgb & 0x00FF00FFu) * a) >> 8) & 0x00FF00FFu;
        const std::uint32_t s = ((rb >> 8) & 0xF800u) | ((rb >> 3) & 0x001Fu) | ((((rgb & 0xFF00u) * a) >> 13) & 0x07E0u);
        *p = static_cast<Pixel>(s + ScaleDest(*p, a));
    }

    static void BlendPremultiplied(Pixel* p, std::uint32_t rgb, std::uint32_t a)
    {
        *p = static_cast<Pixel>(Pack(rgb) + ScaleDest(*p, a));
    }

    static void BlendVertexColor(Pixel* p, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
    {
        BlendStraight(p, (r & 0xFF0000u) | ((g >> 8) & 0xFF00u) | (b >> 16), a >> 16);
    }
};

// 16-bit with 5 bits per channel; bit 15 is never read and always written 0.
struct Rgb555Pixels {
    using Pixel = std::uint16_t;
    static constexpr bool kModulatesColorPerPixel = false;

    static std::uint32_t Pack(std::uint32_t s) { return ((s >> 9) & 0x7C00u) | ((s >> 6) & 0x03E0u) | ((s >> 3) & 0x001Fu); }

    static std::uint32_t ScaleDest(std::uint32_t d, std::uint32_t a)
    {
        const std::uint32_t w = (255 - a) >> 3;
        return ((((d & 0x7C1Fu) * w) >> 5) & 0x7C1Fu) | ((((d & 0x03E0u) * w) >> 5) & 0x03E0u);
    }

    static void Store(Pixel* p, std::uint32_t rgb) { *p = static_cast<Pixel>(Pack(rgb)); }

    static void BlendStraight(Pixel* p, std::uint32_t rgb, std::uint32_t a)
    {
        const std::uint32_t rb = (((rgb & 0x00FF00FFu) * a) >> 8) & 0x00FF00FFu;
        const std::uint32_t s = ((rb >> 9) & 0x7C00u) | ((rb >> 3) & 0x001Fu) | ((((rgb & 0xFF00u) * a) >> 14) & 0x03E0u);
        *p = static_cast<Pixel>(s + ScaleDest(*p, a));
    }

    static void BlendPremultiplied(Pixel* p, std::uint32_t rgb, std::uint32_t a)
    {
        *p = static_cast<Pixel>(Pack(rgb) + ScaleDest(*p, a));
    }

    static void BlendVertexColor(Pixel* p, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
    {
        BlendStraight(p, (r & 0xFF0000u) | ((g >> 8) & 0xFF00u) | (b >> 16), a >> 16);
    }
};

} // namespace Kova
