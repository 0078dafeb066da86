#pragma once

#include "framework/swtri/FillerRecords.h"
#include "framework/swtri/TriangleFillerTable.h"

#include <array>
#include <cstdint>
#include <vector>

namespace SwTriTest {

using namespace Kova;

// Fills the filler table once per test program.
void RegisterFillersOnce();

// A destination of 4-byte or 2-byte pixels with a row pitch of its own.
class Canvas {
public:
    Canvas(int width, int height, int bytesPerPixel, std::uint32_t fill, int extraPitch = 0);

    void* Pixels() { return bytes.data(); }
    int Pitch() const { return pitch; }
    std::uint32_t At(int x, int y) const;
    void Set(int x, int y, std::uint32_t value);

    const int width;
    const int height;
    const int bytesPerPixel;

private:
    int pitch;
    std::vector<std::uint8_t> bytes;
};

inline int BytesPerPixel(int formatCode)
{
    return formatCode == FormatRgb565 || formatCode == FormatRgb555 ? 2 : 4;
}

// A corner at pixel position (x, y) in 16.16.
FillerVertex Corner(double x, double y);

// Dispatches one triangle with the given features (FillTextured | ...).
void Fill(Canvas& canvas, int formatCode, unsigned features, const FillerVertex* corners,
          const FillerTexture* texture, const FillerColor& color);

FillerTexture MakeTexture(const std::vector<std::uint32_t>& texels, int width);

// One pixel drawn by the filler that the features and format select: the
// triangle (1, 1), (2, 1), (1, 2) of a 3 x 3 destination covers pixel (1, 1)
// alone. u, v and the vertex colour are the same at all three corners, so the
// pixel sees them exactly.
struct OnePixel {
    int format = FormatArgb8888;
    unsigned features = 0;
    std::uint32_t dest = 0;
    std::vector<std::uint32_t> texels = {};
    int textureWidth = 1;
    std::int32_t u = 0;
    std::int32_t v = 0;
    FillerColor color{255, 255, 255, 255};
    // alpha, red, green, blue in 16.16
    std::array<std::int32_t, 4> shade{};
};

// The pixel afterwards; fails the test when a neighbour changed.
std::uint32_t DrawOnePixel(const OnePixel& c);

constexpr std::int32_t Fixed(double value)
{
    return static_cast<std::int32_t>(value * 65536.0);
}

// A whole 16.16 colour channel.
constexpr std::int32_t Channel(int value)
{
    return value << 16;
}

// Replaces every table row with a filler that records its row and the three
// records it was given; restores the table when it goes.
class SpyTable {
public:
    struct Call {
        int row;
        std::array<FillerVertex, 3> corners;
        FillerTexture texture;
        FillerColor color;
        void* dest;
        int pitch;
    };

    SpyTable();
    ~SpyTable();
    SpyTable(const SpyTable&) = delete;
    SpyTable& operator=(const SpyTable&) = delete;

    static std::vector<Call>& Calls();

private:
    std::array<TriangleFiller, 128> saved;
};

} // namespace SwTriTest
