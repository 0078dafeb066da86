#include "framework/swtri/TriangleRasterizer.h"

#include "framework/core/Conversions.h"
#include "framework/swtri/FillerRecords.h"
#include "framework/swtri/TriangleFillerTable.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace Kova {

namespace {

// Coordinates beyond this cannot be held in 16.16.
constexpr long long MaxClipLine = 32767;

float ClipLine(long long value)
{
    return static_cast<float>(std::clamp(value, -MaxClipLine, MaxClipLine));
}

// 16.16 records saturate at the 32-bit range; NaN takes the low end.
std::int32_t FloatToFixed(float value)
{
    return TruncSaturate<std::int32_t>(value, INT32_MIN, INT32_MAX, INT32_MIN);
}

std::uint32_t LerpColor(std::uint32_t a, std::uint32_t b, float t)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = static_cast<float>((a >> shift) & 0xFF);
        const float cb = static_cast<float>((b >> shift) & 0xFF);
        out |= (static_cast<std::uint32_t>(static_cast<int>(ca + t * (cb - ca))) & 0xFF) << shift;
    }
    return out;
}

float Lerp(float a, float b, float t)
{
    // In double so that far-apart coordinates cannot overflow to infinity.
    return static_cast<float>(static_cast<double>(a) + static_cast<double>(t) * (static_cast<double>(b) - a));
}

void Interpolate(const TriVertex& a, const TriVertex& b, TriVertex& out, long double t)
{
    const float tf = static_cast<float>(t);
    out.x = Lerp(a.x, b.x, tf);
    out.y = Lerp(a.y, b.y, tf);
    out.u = Lerp(a.u, b.u, tf);
    out.v = Lerp(a.v, b.v, tf);
    out.color = LerpColor(a.color, b.color, tf);
}

template <class Outside, class Cross>
int ClipPass(ClipVertexList& out, const ClipVertexList& in, ClipVertexPool& pool, Outside outside, Cross cross)
{
    int n = 0;
    while (n < static_cast<int>(in.size()) && in[n])
        ++n;
    int written = 0;
    auto emit = [&](const TriVertex* v) {
        if (written + 1 >= static_cast<int>(out.size()))
            return false;
        out[written++] = v;
        return true;
    };
    auto emitCrossing = [&](const TriVertex& from, const TriVertex& to) {
        TriVertex* v = pool.Take();
        if (!v)
            return false;
        cross(from, to, *v);
        return emit(v);
    };
    for (int i = 0; i < n; ++i) {
        const TriVertex& s = *in[i];
        const TriVertex& p = *in[(i + 1) % n];
        const bool sOut = outside(s);
        const bool pOut = outside(p);
        bool ok = true;
        if (!sOut && !pOut)
            ok = emit(&s);
        else if (sOut && !pOut)
            ok = emitCrossing(s, p);
        else if (!sOut && pOut)
            ok = emit(&s) && emitCrossing(p, s);
        if (!ok) {
            out[0] = nullptr;
            return 0;
        }
    }
    out[written] = nullptr;
    return written;
}

bool IsFinite(const TriVertex& v, bool textured)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && (!textured || (std::isfinite(v.u) && std::isfinite(v.v)));
}

} // namespace

void InterpolateAtX(const TriVertex& a, const TriVertex& b, TriVertex& out, float x)
{
    Interpolate(a, b, out, (static_cast<long double>(x) - a.x) / (static_cast<long double>(b.x) - a.x));
}

void InterpolateAtY(const TriVertex& a, const TriVertex& b, TriVertex& out, float y)
{
    Interpolate(a, b, out, (static_cast<long double>(y) - a.y) / (static_cast<long double>(b.y) - a.y));
}

int ClipLeft(ClipVertexList& out, const ClipVertexList& in, float line, ClipVertexPool& pool)
{
    return ClipPass(
        out, in, pool, [line](const TriVertex& v) { return v.x < line; },
        [line](const TriVertex& a, const TriVertex& b, TriVertex& o) { InterpolateAtX(a, b, o, line); });
}

int ClipRight(ClipVertexList& out, const ClipVertexList& in, float line, ClipVertexPool& pool)
{
    return ClipPass(
        out, in, pool, [line](const TriVertex& v) { return v.x > line; },
        [line](const TriVertex& a, const TriVertex& b, TriVertex& o) { InterpolateAtX(a, b, o, line); });
}

int ClipTop(ClipVertexList& out, const ClipVertexList& in, float line, ClipVertexPool& pool)
{
    return ClipPass(
        out, in, pool, [line](const TriVertex& v) { return v.y < line; },
        [line](const TriVertex& a, const TriVertex& b, TriVertex& o) { InterpolateAtY(a, b, o, line); });
}

int ClipBottom(ClipVertexList& out, const ClipVertexList& in, float line, ClipVertexPool& pool)
{
    return ClipPass(
        out, in, pool, [line](const TriVertex& v) { return v.y > line; },
        [line](const TriVertex& a, const TriVertex& b, TriVertex& o) { InterpolateAtY(a, b, o, line); });
}

int ClipPolygonToRect(const TriVertex* const triangle[3], ClipVertexList& out, float left, float right, float top,
                      float bottom, ClipVertexPool& pool)
{
    pool.count = 0;
    ClipVertexList input{};
    input[0] = triangle[0];
    input[1] = triangle[1];
    input[2] = triangle[2];
    input[3] = nullptr;
    ClipVertexList scratch{};
    if (ClipLeft(scratch, input, left, pool) < 3)
        return 0;
    if (ClipRight(input, scratch, right, pool) < 3)
        return 0;
    if (ClipTop(scratch, input, top, pool) < 3)
        return 0;
    return ClipBottom(out, scratch, bottom, pool);
}

void RasterizeTriangleStrip(const Rect& clip, const Color& color, const TriVertex* vertices, int count,
                            const TriangleTexture* texture, void* destPixels, int pitch, int formatCode, bool bilinear,
                            bool vertexColors)
{
    const float left = ClipLine(clip.x);
    const float right = ClipLine(static_cast<long long>(clip.x) + clip.width);
    const float top = ClipLine(clip.y);
    const float bottom = ClipLine(static_cast<long long>(clip.y) + clip.height);

    // Channels outside 0..255 would bleed into their neighbours in the fillers.
    const FillerColor fillColor{ClampToByte(color.alpha), ClampToByte(color.red), ClampToByte(color.green),
                                ClampToByte(color.blue)};
    const bool colorDiffers = color.NotEqual(Color::White);

    const bool textured = texture != nullptr;
    const bool alpha = textured && (texture->hasAlpha || bilinear);
    if (count < 3 || !vertices)
        return;

    FillerTexture fillTexture;
    float textureWidth = 0;
    float textureHeight = 0;
    if (textured) {
        const int width = texture->width;
        const int height = texture->height;
        fillTexture.bits = texture->bits;
        fillTexture.width = width;
        fillTexture.height = height;
        fillTexture.pixelCount =
            fillTexture.bits ? static_cast<std::uint32_t>(std::min<std::size_t>(texture->pixelCount, UINT32_MAX)) : 0;
        fillTexture.widthShift = width > 0 ? 17 - static_cast<int>(std::bit_width(static_cast<unsigned>(width))) : 16;
        fillTexture.maxU = static_cast<std::int32_t>(static_cast<std::uint32_t>(width - 1) << 16);
        fillTexture.maxV = static_cast<std::int32_t>(static_cast<std::uint32_t>(height - 1) << 16);
        textureWidth = static_cast<float>(width);
        textureHeight = static_cast<float>(height);
    }

    for (int t = 0; t + 2 < count; ++t) {
        const bool even = t % 2 == 0;
        const TriVertex* const triangle[3] = {&vertices[t], &vertices[even ? t + 1 : t + 2],
                                              &vertices[even ? t + 2 : t + 1]};
        if (!IsFinite(*triangle[0], textured) || !IsFinite(*triangle[1], textured) ||
            !IsFinite(*triangle[2], textured))
            continue;

        ClipVertexPool pool;
        ClipVertexList polygon{};
        const int n = ClipPolygonToRect(triangle, polygon, left, right, top, bottom, pool);
        if (n < 3)
            continue;

        std::array<FillerVertex, ClipVertexList().size()> records{};
        for (int i = 0; i < n; ++i) {
            const TriVertex& c = *polygon[i];
            FillerVertex& r = records[i];
            r.x = FloatToFixed(c.x * 65536.0f);
            r.y = FloatToFixed(c.y * 65536.0f);
            if (textured) {
                r.u = FloatToFixed(c.u * textureWidth * 65536.0f);
                r.v = FloatToFixed(c.v * textureHeight * 65536.0f);
            }
            if (vertexColors) {
                r.alpha = static_cast<std::int32_t>((c.color >> 24) << 16);
                r.red = static_cast<std::int32_t>(((c.color >> 16) & 0xFF) << 16);
                r.green = static_cast<std::int32_t>(((c.color >> 8) & 0xFF) << 16);
                r.blue = static_cast<std::int32_t>((c.color & 0xFF) << 16);
            }
        }

        // A fan from the first vertex, in polygon order.
        FillerVertex fan[3] = {records[0], records[1], records[2]};
        for (int k = 2; k < n; ++k) {
            fan[1] = records[k - 1];
            fan[2] = records[k];
            DispatchTriangleFill(textured, alpha, vertexColors, colorDiffers, fan, destPixels, pitch, &fillTexture,
                                 &fillColor, formatCode, bilinear);
        }
    }
}

} // namespace Kova
