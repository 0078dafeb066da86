#pragma once

#include "framework/core/Color.h"
#include "framework/core/Rect.h"
#include "framework/core/Vector.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Kova {

// What the fillers read of a texture: 32-bit ARGB pixels, row after row.
// `hasAlpha` is true when any pixel is not fully opaque.
struct TriangleTexture {
    const std::uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;
    std::size_t pixelCount = 0;
    bool hasAlpha = false;
};

// The vertices that clipping one triangle creates. Each drawing call keeps its
// own on the stack, so threads may draw at the same time.
struct ClipVertexPool {
    // Two new vertices per clip line at most.
    static constexpr int Capacity = 8;

    std::array<TriVertex, Capacity> slots{};
    int count = 0;

    // Null when the pool is used up.
    TriVertex* Take() { return count < Capacity ? &slots[count++] : nullptr; }
};

// Vertex references of a clipped polygon, ended by a null entry.
using ClipVertexList = std::array<const TriVertex*, 16>;

// Clips each triangle of the strip to `clip`, converts it to 16.16 and draws it
// as a fan with the filler that the features and the format code select.
// Triangles t = 0 .. count - 3 are (v[t], v[t+1], v[t+2]) for even t and
// (v[t], v[t+2], v[t+1]) for odd t. Triangles with a coordinate that is not a
// finite number are dropped. A null texture draws untextured.
void RasterizeTriangleStrip(const Rect& clip, const Color& color, const TriVertex* vertices, int count,
                            const TriangleTexture* texture, void* destPixels, int pitch, int formatCode, bool bilinear,
                            bool vertexColors);

// Sutherland-Hodgman against the four lines in turn; the vertex count of the
// result, 0 when nothing is left. A vertex on a line is inside.
int ClipPolygonToRect(const TriVertex* const triangle[3], ClipVertexList& out, float left, float right, float top,
                      float bottom, ClipVertexPool& pool);

// One pass each: the number of vertices written to `out`, which is then ended by
// a null entry; 0 also when the pool or the list would overflow.
int ClipLeft(ClipVertexList& out, const ClipVertexList& in, float line, ClipVertexPool& pool);
int ClipRight(ClipVertexList& out, const ClipVertexList& in, float line, ClipVertexPool& pool);
int ClipTop(ClipVertexList& out, const ClipVertexList& in, float line, ClipVertexPool& pool);
int ClipBottom(ClipVertexList& out, const ClipVertexList& in, float line, ClipVertexPool& pool);

// Where the edge from the outside vertex a to the inside vertex b crosses the
// line; always computed in that direction so that shared edges meet exactly.
void InterpolateAtX(const TriVertex& a, const TriVertex& b, TriVertex& out, float x);
void InterpolateAtY(const TriVertex& a, const TriVertex& b, TriVertex& out, float y);

} // namespace Kova
