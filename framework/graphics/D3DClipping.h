#pragma once
// Vertex lists of the Direct3D renderer and their clipping (one plane at a
// time) against a rectangle of the screen and against the unit texture square.

#include "framework/core/Rect.h"
#include "platform/Direct3D.h"

#include <array>
#include <cstddef>
#include <memory>

namespace Kova {

// Keeps 100 vertices in the object and grows by doubling past that, so that
// clipping a quad or a triangle allocates nothing.
class VertexList {
public:
    static constexpr int InnerCapacity = 100;

    VertexList() = default;
    VertexList(const VertexList& other) { Assign(other); }
    VertexList& operator=(const VertexList& other)
    {
        if (this != &other)
            Assign(other);
        return *this;
    }

    void Reserve(int n);
    void Add(const D3DTLVERTEX& vertex);
    void Assign(const VertexList& other);
    void Clear() { mCount = 0; }

    int Count() const { return mCount; }
    int Capacity() const { return mCapacity; }
    D3DTLVERTEX* Data() { return mVertices; }
    const D3DTLVERTEX* Data() const { return mVertices; }
    D3DTLVERTEX& operator[](int i) { return mVertices[i]; }
    const D3DTLVERTEX& operator[](int i) const { return mVertices[i]; }

private:
    std::array<D3DTLVERTEX, InnerCapacity> mInner;
    std::unique_ptr<D3DTLVERTEX[]> mOuter;
    D3DTLVERTEX* mVertices = mInner.data();
    int mCount = 0;
    int mCapacity = InnerCapacity;
};

// Components by index: 0 screen x, 1 screen y, 2 z, 3 u, 4 v; others read 0.
float GetVertexComponent(const D3DTLVERTEX& vertex, int component);

// P + (Q - P) * f in position and texture; colours are blended per channel
// (truncated toward zero) only when they differ.
D3DTLVERTEX InterpolateVertex(const D3DTLVERTEX& p, const D3DTLVERTEX& q, float f);

// One edge of Sutherland-Hodgman: inside is component >= c (AtLeast) or < c (AtMost).
void ClipEdgeAtLeast(VertexList& output, int component, const D3DTLVERTEX& previous, float c,
                     const D3DTLVERTEX& current);
void ClipEdgeAtMost(VertexList& output, int component, const D3DTLVERTEX& previous, float c,
                    const D3DTLVERTEX& current);
// The closed polygon against one plane, appended to the output.
void ClipVertexListAtLeast(const VertexList& input, int component, float c, VertexList& output);
void ClipVertexListAtMost(const VertexList& input, int component, float c, VertexList& output);

enum class ClipForm {
    Fan,   // the clipped polygon's vertices
    List,  // its triangles (p0, p1, p2), (p0, p2, p3), ... appended
};
void ClipVertexListToRect(const VertexList& polygon, const Rect& rect, ClipForm form, VertexList& output);
// In place, to 0 <= u < 1 and 0 <= v < 1.
void ClipVertexListUV(VertexList& list);

}  // namespace Kova
