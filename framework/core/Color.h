#pragma once

#include <cstdint>

namespace Kova {

// The form in which widget colour tables keep their defaults.
struct ColorTriple {
    int red = 0;
    int green = 0;
    int blue = 0;
};

// Four integer channels; nothing clamps them. Opaque white is the "no tint" marker.
class Color {
public:
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 255;

    static const Color Black;
    static const Color White;

    constexpr Color() = default;
    constexpr Color(int r, int g, int b) : red(r), green(g), blue(b), alpha(255) {}
    constexpr Color(int r, int g, int b, int a) : red(r), green(g), blue(b), alpha(a) {}

    // 0xAARRGGBB; a zero alpha byte means opaque, so 0xRRGGBB values are opaque.
    static constexpr Color FromArgb(std::uint32_t packed)
    {
        const int a = static_cast<int>((packed >> 24) & 0xFF);
        return Color(static_cast<int>((packed >> 16) & 0xFF), static_cast<int>((packed >> 8) & 0xFF),
                     static_cast<int>(packed & 0xFF), a == 0 ? 255 : a);
    }
    static constexpr Color FromRgbAlpha(std::uint32_t packed, int alpha)
    {
        return Color(static_cast<int>((packed >> 16) & 0xFF), static_cast<int>((packed >> 8) & 0xFF),
                     static_cast<int>(packed & 0xFF), alpha);
    }
    static constexpr Color FromRgb(int r, int g, int b) { return Color(r, g, b, 255); }
    static constexpr Color FromRgbTriple(const ColorTriple& t) { return Color(t.red, t.green, t.blue, 255); }

    // Packed 0xAARRGGBB without masking: out-of-range channels spill into their neighbours.
    constexpr std::uint32_t ToInt() const
    {
        return (static_cast<std::uint32_t>(alpha) << 24) | (static_cast<std::uint32_t>(red) << 16) |
               (static_cast<std::uint32_t>(green) << 8) | static_cast<std::uint32_t>(blue);
    }

    constexpr int GetRed() const { return red; }
    constexpr int GetGreen() const { return green; }
    constexpr int GetBlue() const { return blue; }
    constexpr int GetAlpha() const { return alpha; }

    constexpr bool IsWhite() const { return red == 255 && green == 255 && blue == 255 && alpha == 255; }
    constexpr bool NotEqual(const Color& o) const
    {
        return red != o.red || green != o.green || blue != o.blue || alpha != o.alpha;
    }
    constexpr bool operator==(const Color& o) const { return !NotEqual(o); }
};

inline constexpr Color Color::Black{0, 0, 0, 255};
inline constexpr Color Color::White{255, 255, 255, 255};

} // namespace Kova
