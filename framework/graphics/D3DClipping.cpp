#include "framework/graphics/D3DClipping.h"

#include <algorithm>

namespace Kova {

void VertexList::Reserve(int n)
{
    if (n <= mCapacity)
        return;
    auto grown = std::make_unique<D3DTLVERTEX[]>(static_cast<std::size_t>(n));
    std::copy(mVertices, mVertices + mCount, grown.get());
    mOuter = std::move(grown);
    mVertices = mOuter.get();
    mCapacity = n;
}

void VertexList::Add(const D3DTLVERTEX& vertex)
{
    if (mCount == mCapacity)
        Reserve(mCapacity * 2);
    mVertices[mCount++] = vertex;
}

void VertexList::Assign(const VertexList& other)
{
    Reserve(other.mCount);
    std::copy(other.mVertices, other.mVertices + other.mCount, mVertices);
    mCount = other.mCount;
}

float GetVertexComponent(const D3DTLVERTEX& vertex, int component)
{
    switch (component) {
    case 0:
        return vertex.sx;
    case 1:
        return vertex.sy;
    case 2:
        return vertex.sz;
    case 3:
        return vertex.tu;
    case 4:
        return vertex.tv;
    default:
        return 0;
    }
}

D3DTLVERTEX InterpolateVertex(const D3DTLVERTEX& p, const D3DTLVERTEX& q, float f)
{
    D3DTLVERTEX out = p;
    out.sx = p.sx + (q.sx - p.sx) * f;
    out.sy = p.sy + (q.sy - p.sy) * f;
    out.tu = p.tu + (q.tu - p.tu) * f;
    out.tv = p.tv + (q.tv - p.tv) * f;
    if (p.color != q.color) {
        D3DCOLOR colour = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = static_cast<int>((p.color >> shift) & 0xFF);
            const int b = static_cast<int>((q.color >> shift) & 0xFF);
            // The channel's value truncated toward zero, for falling and rising channels alike.
            const int channel = static_cast<int>(static_cast<float>(a) + static_cast<float>(b - a) * f);
            colour |= static_cast<D3DCOLOR>(std::clamp(channel, 0, 255)) << shift;
        }
        out.color = colour;
    }
    return out;
}

namespace {

D3DTLVERTEX Crossing(int component, const D3DTLVERTEX& p, float c, const D3DTLVERTEX& q)
{
    const float pk = GetVertexComponent(p, component);
    const float qk = GetVertexComponent(q, component);
    return InterpolateVertex(p, q, (c - pk) / (qk - pk));
}

template <class Inside>
void ClipEdge(VertexList& output, int component, const D3DTLVERTEX& previous, float c, const D3DTLVERTEX& current,
              Inside inside)
{
    const bool previousIn = inside(GetVertexComponent(previous, component));
    const bool currentIn = inside(GetVertexComponent(current, component));
    if (!previousIn && currentIn) {
        output.Add(Crossing(component, previous, c, current));
        output.Add(current);
    } else if (previousIn && currentIn) {
        output.Add(current);
    } else if (previousIn) {
        output.Add(Crossing(component, previous, c, current));
    }
}

template <class EdgeClip>
void ClipList(const VertexList& input, int component, float c, VertexList& output, EdgeClip edge)
{
    const int n = input.Count();
    if (n < 2)
        return;
    edge(output, component, input[n - 1], c, input[0]);
    for (int i = 1; i < n; ++i)
        edge(output, component, input[i - 1], c, input[i]);
}

}  // namespace

void ClipEdgeAtLeast(VertexList& output, int component, const D3DTLVERTEX& previous, float c,
                     const D3DTLVERTEX& current)
{
    ClipEdge(output, component, previous, c, current, [c](float value) { return value >= c; });
}

void ClipEdgeAtMost(VertexList& output, int component, const D3DTLVERTEX& previous, float c, const D3DTLVERTEX& current)
{
    ClipEdge(output, component, previous, c, current, [c](float value) { return value < c; });
}

void ClipVertexListAtLeast(const VertexList& input, int component, float c, VertexList& output)
{
    ClipList(input, component, c, output, ClipEdgeAtLeast);
}

void ClipVertexListAtMost(const VertexList& input, int component, float c, VertexList& output)
{
    ClipList(input, component, c, output, ClipEdgeAtMost);
}

void ClipVertexListToRect(const VertexList& polygon, const Rect& rect, ClipForm form, VertexList& output)
{
    VertexList a(polygon);
    VertexList b;
    ClipVertexListAtLeast(a, 0, static_cast<float>(rect.x), b);
    a.Clear();
    ClipVertexListAtLeast(b, 1, static_cast<float>(rect.y), a);
    b.Clear();
    ClipVertexListAtMost(a, 0, static_cast<float>(rect.x + rect.width), b);
    a.Clear();
    ClipVertexListAtMost(b, 1, static_cast<float>(rect.y + rect.height), a);
    if (a.Count() <= 2)
        return;
    if (form == ClipForm::Fan) {
        for (int i = 0; i < a.Count(); ++i)
            output.Add(a[i]);
        return;
    }
    for (int i = 1; i + 1 < a.Count(); ++i) {
        output.Add(a[0]);
        output.Add(a[i]);
        output.Add(a[i + 1]);
    }
}

void ClipVertexListUV(VertexList& list)
{
    VertexList other;
    ClipVertexListAtLeast(list, 3, 0.0f, other);
    list.Clear();
    ClipVertexListAtLeast(other, 4, 0.0f, list);
    other.Clear();
    ClipVertexListAtMost(list, 3, 1.0f, other);
    list.Clear();
    ClipVertexListAtMost(other, 4, 1.0f, list);
}

}  // namespace Kova
