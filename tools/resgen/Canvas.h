#pragma once
// The generator's drawing: pictures of 0xAARRGGBB pixels and the shapes,
// gradients and words the content is drawn from. Everything is plain
// arithmetic, so the same pixels come out on every run.

#include "tools/resgen/FontRaster.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace Kova::ResGen {

// An image's pixels, 0xAARRGGBB, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Picture() = default;
    Picture(int w, int h, std::uint32_t fill = 0)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill)
    {
    }
    std::uint32_t& At(int x, int y)
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    std::uint32_t At(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// --- colours ---
std::uint32_t Argb(int a, int r, int g, int b);
// The colour's red, green and blue scaled by num / den (toward black).
std::uint32_t Darker(std::uint32_t color, int num, int den);
// Halfway toward white.
std::uint32_t Lighter(std::uint32_t color);
std::uint32_t WithAlpha(std::uint32_t color, int alpha);
// From a to b by t (0..1), every channel.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, double t);
// A pleasant colour of its own for a text (the same text, the same colour).
std::uint32_t ColorOf(const std::string& text);

// --- pixels and shapes ---
void Put(Picture& p, int x, int y, std::uint32_t color);
// Source over: the colour's alpha, times coverage 0..255, over what is there.
void Blend(Picture& p, int x, int y, std::uint32_t color, int coverage = 255);
void FillRect(Picture& p, int x, int y, int w, int h, std::uint32_t color);
void BlendRect(Picture& p, int x, int y, int w, int h, std::uint32_t color);
void FillDisc(Picture& p, double cx, double cy, double r, std::uint32_t color);
// An anti-aliased disc blended over the picture.
void BlendDisc(Picture& p, double cx, double cy, double r, std::uint32_t color);
void BlendRing(Picture& p, double cx, double cy, double r, double thickness, std::uint32_t color);
// A line of the thickness with round ends, anti-aliased.
void BlendLine(Picture& p, double x0, double y0, double x1, double y1, double thickness, std::uint32_t color);
// A filled polygon (even-odd), 4 by 4 samples a pixel.
void BlendPolygon(Picture& p, const std::vector<double>& xy, std::uint32_t color);
// A star of `points` points.
void BlendStar(Picture& p, double cx, double cy, double outer, double inner, int points, double turn,
               std::uint32_t color);
void BlendRoundRect(Picture& p, double x, double y, double w, double h, double r, std::uint32_t color);
// Top colour to bottom colour in `steps` bands (fewer colours pack smaller).
void VerticalGradient(Picture& p, int x, int y, int w, int h, std::uint32_t top, std::uint32_t bottom,
                      int steps = 32);
// A soft spot: the colour's alpha at the centre falling to 0 at the radii,
// as (1 - d) ^ power, blended over the picture.
void BlendGlow(Picture& p, double cx, double cy, double rx, double ry, std::uint32_t color, double power = 1.5);
// Every pixel of the box whose centre is at normalised distance d (1 on the
// ellipse of radii rx, ry around (cx, cy)) gets shade(d) when that is not 0.
template <typename Shade>
void ShadeEllipse(Picture& p, int boxX, int boxY, int boxW, int boxH, double cx, double cy, double rx, double ry,
                  Shade shade);
// A raised panel: dark rim, body gradient, light top edge.
void DrawPanel(Picture& p, int x, int y, int w, int h, std::uint32_t body, int radius = 6);
// The picture drawn into another at (x, y), blended.
void BlendPicture(Picture& into, const Picture& from, int x, int y);
// The picture scaled to w by h (box filter), for thumbnails.
Picture Scaled(const Picture& from, int w, int h);

// A small generator of numbers for scattered stars and noise.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : mState(seed * 2654435761u + 12345u) {}
    std::uint32_t Next();
    // 0 <= value < 1.
    double Unit() { return static_cast<double>(Next() >> 8) / 16777216.0; }
    int Below(int count) { return static_cast<int>(Next() % static_cast<std::uint32_t>(count)); }

private:
    std::uint32_t mState;
};

// --- words ---
struct TextStyle {
    int size = 16; // pixels
    Face face = Face::SansBold;
    std::uint32_t color = 0xFFFFFFFF;
    int outline = 0; // pixels of outline around the glyphs
    std::uint32_t outlineColor = 0xFF000000;
    bool shadow = false;
};

int TextWidth(const std::string& text, const TextStyle& style);
// The text with its baseline at y.
void DrawText(Picture& p, int x, int baseline, const std::string& text, const TextStyle& style);
// The text centred in the box, its size lowered until it fits.
void DrawTextInBox(Picture& p, int x, int y, int w, int h, const std::string& text, TextStyle style);
// An id's words: "MM_TROPHY_ZEN" -> "Trophy Zen" (the group's prefix dropped).
std::string Words(const std::string& name);

template <typename Shade>
void ShadeEllipse(Picture& p, int boxX, int boxY, int boxW, int boxH, double cx, double cy, double rx, double ry,
                  Shade shade)
{
    for (int y = boxY; y < boxY + boxH; ++y)
        for (int x = boxX; x < boxX + boxW; ++x) {
            const double dx = (x + 0.5 - cx) / rx;
            const double dy = (y + 0.5 - cy) / ry;
            const std::uint32_t color = shade(std::sqrt(dx * dx + dy * dy));
            if (color != 0)
                Put(p, x, y, color);
        }
}

} // namespace Kova::ResGen
