#include "tools/catgen/BackgroundArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Kova::CatGen {

namespace {

constexpr double Pi = 3.14159265358979323846;

// A small deterministic hash of a name, for colours and shapes that stay the same on every run.
std::uint32_t HashOf(const std::string& text)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

struct Rgb {
    int r, g, b;
};

Rgb Mix(const Rgb& a, const Rgb& b, double t)
{
    const auto channel = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

std::uint32_t Pixel(const Rgb& c)
{
    return 0xFF000000u | static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 |
           static_cast<std::uint32_t>(c.b);
}

// A hue from 0 to 1 as a dark, muted colour of the given brightness.
Rgb Shade(double hue, double brightness)
{
    const double h = hue * 6;
    const int sector = static_cast<int>(h) % 6;
    const double f = h - std::floor(h);
    const double s = 0.45;
    const double v = brightness;
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double u = v * (1 - s * (1 - f));
    double r = v, g = u, b = p;
    switch (sector) {
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = u; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = u, g = p, b = v; break;
    case 5: r = v, g = p, b = q; break;
    default: break;
    }
    return {static_cast<int>(r * 255), static_cast<int>(g * 255), static_cast<int>(b * 255)};
}

} // namespace

Picture DrawLevelBackground(const std::string& stage, const std::string& level)
{
    Picture picture;
    picture.width = BackgroundWidth;
    picture.height = BackgroundHeight;
    picture.pixels.assign(static_cast<std::size_t>(BackgroundWidth * BackgroundHeight), 0xFF000000u);
    const std::uint32_t stageHash = HashOf(stage);
    const std::uint32_t levelHash = HashOf(level);
    const double hue = (stageHash % 360) / 360.0;
    // The sky in flat bands, deep at the top; the stage's hue, the level's own tilt of it.
    const Rgb top = Shade(hue, 0.16);
    const Rgb horizon = Shade(std::fmod(hue + 0.08 + (levelHash % 20) / 400.0, 1.0), 0.36);
    constexpr int Bands = 10;
    for (int y = 0; y < BackgroundHeight; ++y) {
        const int band = std::min(Bands - 1, y * Bands / (BackgroundHeight * 3 / 4));
        const std::uint32_t colour = Pixel(Mix(top, horizon, band / static_cast<double>(Bands - 1)));
        for (int x = 0; x < BackgroundWidth; ++x)
            picture.At(x, y) = colour;
    }
    // A low light in the sky with a ring of glow round it.
    const double lightX = 80 + static_cast<double>(levelHash % 480);
    const double lightY = 70 + static_cast<double>((levelHash >> 9) % 90);
    const Rgb light = Shade(std::fmod(hue + 0.12, 1.0), 0.62);
    for (int y = 0; y < BackgroundHeight / 2; ++y)
        for (int x = 0; x < BackgroundWidth; ++x) {
            const double d = std::hypot(x + 0.5 - lightX, y + 0.5 - lightY);
            if (d < 26)
                picture.At(x, y) = Pixel(light);
            else if (d < 40)
                picture.At(x, y) = Pixel(Mix(Mix(top, horizon, y / 400.0), light, 0.35));
        }
    // Three ridges of hills, darker towards the front, each a sum of two waves.
    for (int ridge = 0; ridge < 3; ++ridge) {
        const double base = BackgroundHeight * (0.55 + 0.13 * ridge);
        const double height = 50 - 10 * ridge;
        const double phase = ((levelHash >> (ridge * 5)) % 100) / 100.0 * 2 * Pi;
        const double waves = 1.2 + ridge * 0.7 + (stageHash >> (ridge * 3)) % 3 * 0.3;
        const Rgb colour = Shade(std::fmod(hue + 0.3 + ridge * 0.05, 1.0), 0.30 - 0.07 * ridge);
        for (int x = 0; x < BackgroundWidth; ++x) {
            const double t = x / static_cast<double>(BackgroundWidth);
            const double edge = base - height * (0.6 * std::sin(2 * Pi * waves * t + phase) +
                                                 0.4 * std::sin(2 * Pi * waves * 2.3 * t + phase * 1.7));
            for (int y = std::max(0, static_cast<int>(edge)); y < BackgroundHeight; ++y)
                picture.At(x, y) = Pixel(colour);
        }
    }
    return picture;
}

} // namespace Kova::CatGen
