#include "SwTriTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <utility>

namespace SwTriTest {

void RegisterFillersOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { RegisterAllTriangleFillers(); });
}

Canvas::Canvas(int width_, int height_, int bytesPerPixel_, std::uint32_t fill, int extraPitch)
    : width(width_), height(height_), bytesPerPixel(bytesPerPixel_), pitch(width_ * bytesPerPixel_ + extraPitch),
      bytes(static_cast<std::size_t>(pitch) * height_)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            Set(x, y, fill);
}

std::uint32_t Canvas::At(int x, int y) const
{
    const std::uint8_t* p = bytes.data() + static_cast<std::size_t>(y) * pitch + x * bytesPerPixel;
    if (bytesPerPixel == 2) {
        std::uint16_t value;
        std::memcpy(&value, p, 2);
        return value;
    }
    std::uint32_t value;
    std::memcpy(&value, p, 4);
    return value;
}

void Canvas::Set(int x, int y, std::uint32_t value)
{
    std::uint8_t* p = bytes.data() + static_cast<std::size_t>(y) * pitch + x * bytesPerPixel;
    if (bytesPerPixel == 2) {
        const std::uint16_t half = static_cast<std::uint16_t>(value);
        std::memcpy(p, &half, 2);
    } else {
        std::memcpy(p, &value, 4);
    }
}

FillerVertex Corner(double x, double y)
{
    FillerVertex v;
    v.x = Fixed(x);
    v.y = Fixed(y);
    return v;
}

void Fill(Canvas& canvas, int formatCode, unsigned features, const FillerVertex* corners,
          const FillerTexture* texture, const FillerColor& color)
{
    RegisterFillersOnce();
    DispatchTriangleFill((features & FillTextured) != 0, (features & FillAlpha) != 0,
                         (features & FillVertexColor) != 0, (features & FillConstantColor) != 0, corners,
                         canvas.Pixels(), canvas.Pitch(), texture, &color, formatCode, (features & FillBilinear) != 0);
}

FillerTexture MakeTexture(const std::vector<std::uint32_t>& texels, int width)
{
    FillerTexture t;
    t.bits = texels.data();
    t.width = width;
    t.pixelCount = static_cast<std::uint32_t>(texels.size());
    t.height = width > 0 ? static_cast<int>(texels.size()) / width : 0;
    return t;
}

std::uint32_t DrawOnePixel(const OnePixel& c)
{
    Canvas canvas(3, 3, BytesPerPixel(c.format), c.dest);
    FillerVertex corners[3] = {Corner(1, 1), Corner(2, 1), Corner(1, 2)};
    for (FillerVertex& v : corners) {
        v.u = c.u;
        v.v = c.v;
        v.alpha = c.shade[0];
        v.red = c.shade[1];
        v.green = c.shade[2];
        v.blue = c.shade[3];
    }
    const FillerTexture texture = MakeTexture(c.texels, c.textureWidth);
    Fill(canvas, c.format, c.features, corners, &texture, c.color);
    const std::uint32_t mask = canvas.bytesPerPixel == 2 ? 0xFFFFu : 0xFFFFFFFFu;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            if ((x != 1 || y != 1) && canvas.At(x, y) != (c.dest & mask))
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") outside the triangle changed";
    return canvas.At(1, 1);
}

namespace {

template <int Row>
void Spy(const FillerVertex* vertices, void* dest, int pitch, const FillerTexture* texture, const FillerColor* color)
{
    SpyTable::Calls().push_back({Row, {vertices[0], vertices[1], vertices[2]}, *texture, *color, dest, pitch});
}

template <std::size_t... Rows>
std::array<TriangleFiller, 128> MakeSpies(std::index_sequence<Rows...>)
{
    return {&Spy<static_cast<int>(Rows)>...};
}

} // namespace

SpyTable::SpyTable() : saved(TriangleFillerTable)
{
    TriangleFillerTable = MakeSpies(std::make_index_sequence<128>());
    Calls().clear();
}

SpyTable::~SpyTable()
{
    TriangleFillerTable = saved;
}

std::vector<SpyTable::Call>& SpyTable::Calls()
{
    static std::vector<Call> calls;
    return calls;
}

} // namespace SwTriTest
