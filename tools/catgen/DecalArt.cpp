#include "tools/catgen/DecalArt.h"

#include "tools/catgen/LaterStages.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Kova::CatGen {

namespace {

Picture DecalCanvas(int width, int height)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<std::size_t>(width * height), 0u);
    return picture;
}

bool InDecalOval(int x, int y, int cx, int cy, int rx, int ry)
{
    const long dx = x - cx;
    const long dy = y - cy;
    return dx * dx * ry * ry + dy * dy * rx * rx <= static_cast<long>(rx) * rx * ry * ry;
}

// A shade of the colour that darkens towards the bottom right, so the shapes read as round.
std::uint32_t DecalShade(std::uint32_t rgb, int x, int y, int size)
{
    const int darken = 40 * (x + y) / (2 * size);
    const auto channel = [&](int shift) {
        const int value = static_cast<int>((rgb >> shift) & 0xFF) - darken;
        return static_cast<std::uint32_t>(value < 0 ? 0 : value) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

Picture DrawTree()
{
    Picture picture = DecalCanvas(70, 110);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (x >= 30 && x < 40 && y >= 55)
                picture.At(x, y) = DecalShade(0x7A4A22, x, y, 110);
            if (InDecalOval(x, y, 35, 35, 33, 33))
                picture.At(x, y) = DecalShade(0x3E9A3A, x, y, 70);
        }
    }
    // Apples on the crown.
    const int apples[][2] = {{20, 25}, {45, 18}, {50, 45}, {28, 48}, {38, 32}};
    for (const auto& apple : apples)
        for (int y = apple[1] - 3; y <= apple[1] + 3; ++y)
            for (int x = apple[0] - 3; x <= apple[0] + 3; ++x)
                if (InDecalOval(x, y, apple[0], apple[1], 3, 3))
                    picture.At(x, y) = DecalShade(0xD8261E, x - apple[0] + 3, y - apple[1] + 3, 7);
    return picture;
}

Picture DrawBasket()
{
    Picture picture = DecalCanvas(50, 40);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const bool apple = InDecalOval(x, y, 15, 14, 8, 8) || InDecalOval(x, y, 32, 13, 8, 8) || InDecalOval(x, y, 24, 9, 7, 7);
            if (apple)
                picture.At(x, y) = DecalShade(0xC82A20, x, y, 50);
            if (y >= 16 && x >= 3 + (y - 16) / 4 && x < 47 - (y - 16) / 4) {
                // Woven bands.
                const bool band = ((y - 16) / 4 + x / 6) % 2 == 0;
                picture.At(x, y) = DecalShade(band ? 0xB5843F : 0x94662C, x, y, 50);
            }
        }
    }
    return picture;
}

Picture DrawGull()
{
    Picture picture = DecalCanvas(40, 40);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const bool body = InDecalOval(x, y, 20, 24, 11, 6);
            const bool head = InDecalOval(x, y, 30, 18, 5, 5);
            const bool wing = y >= 8 && y <= 22 && x >= 8 && x <= 24 && (x - 8) >= (22 - y);
            if (body || head || wing)
                picture.At(x, y) = DecalShade(wing && !body ? 0xB8C0C8 : 0xF4F4F4, x, y, 40);
            if (x >= 35 && x <= 38 && y >= 18 && y <= 19)
                picture.At(x, y) = 0xFFF0B020u; // the beak
            if (x == 31 && y == 17)
                picture.At(x, y) = 0xFF101010u; // the eye
        }
    }
    return picture;
}


// Whether (x, y) of a 40 by 40 emblem is inside its shape; `light` marks the
// shape's lit inner part (a centre, a cap, a hub).
bool InEmblem(EmblemShape shape, int x, int y, bool& light)
{
    const double dx = x - 19.5;
    const double dy = y - 19.5;
    const double r = std::sqrt(dx * dx + dy * dy);
    const double a = std::atan2(dy, dx);
    light = false;
    switch (shape) {
    case EmblemShape::Glow:
        light = r < 7;
        return r < 15;
    case EmblemShape::Pair:
        light = InDecalOval(x, y, 11, 17, 3, 3) || InDecalOval(x, y, 27, 23, 3, 3);
        return InDecalOval(x, y, 13, 19, 10, 10) || InDecalOval(x, y, 27, 23, 10, 10);
    case EmblemShape::Pyramid:
    case EmblemShape::Peak: {
        const int half = (y - 4) * 18 / 32;
        const bool inside = y >= 4 && y < 36 && std::abs(x - 20) <= half;
        // Snow on the peak, steps on the pyramid.
        light = shape == EmblemShape::Peak ? y < 14 : (y - 4) % 8 == 0;
        return inside;
    }
    case EmblemShape::Star: {
        const double edge = 7 + 11 * std::pow(std::abs(std::cos(2.5 * (a + 1.5707963))), 3);
        light = r < 6;
        return r < edge;
    }
    case EmblemShape::Crescent:
        return r < 16 && !InDecalOval(x, y, 27, 14, 12, 12);
    case EmblemShape::Gear: {
        const bool tooth = std::cos(8 * a) > 0.3;
        light = r < 5;
        return (r < 13 || (tooth && r < 17)) && r >= 4;
    }
    case EmblemShape::Flower: {
        const double edge = 9 + 8 * std::abs(std::cos(2.5 * a));
        light = r < 6;
        return r < edge;
    }
    case EmblemShape::Flame: {
        // A drop standing on its round end.
        const bool base = InDecalOval(x, y, 20, 27, 11, 11);
        const int half = (y - 3) * 11 / 24;
        light = InDecalOval(x, y, 20, 29, 5, 6);
        return base || (y >= 3 && y < 27 && std::abs(x - 20) <= half);
    }
    case EmblemShape::Wheel: {
        const bool spoke = std::abs(std::sin(4 * a)) < 0.15 && r < 16;
        light = r < 4;
        return (r >= 13 && r < 17) || spoke || light;
    }
    }
    return false;
}

Picture DrawEmblem(const StageEmblem& emblem)
{
    Picture picture = DecalCanvas(40, 40);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            bool light = false;
            if (InEmblem(emblem.shape, x, y, light))
                picture.At(x, y) = light ? 0xFFFFFFF0u : DecalShade(emblem.colour, x, y, 40);
        }
    }
    return picture;
}

} // namespace

std::vector<std::pair<std::string, Picture>> DecalPictures()
{
    std::vector<std::pair<std::string, Picture>> pictures;
    pictures.emplace_back("levels/decals/orchard_tree.png", DrawTree());
    pictures.emplace_back("levels/decals/orchard_basket.png", DrawBasket());
    pictures.emplace_back("levels/decals/harbor_gull.png", DrawGull());
    for (const StageEmblem& emblem : LaterStageEmblems())
        pictures.emplace_back("levels/decals/" + emblem.name + ".png", DrawEmblem(emblem));
    return pictures;
}

} // namespace Kova::CatGen
