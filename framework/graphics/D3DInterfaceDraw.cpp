// What the Direct3D renderer draws: images placed, mirrored, clipped,
// stretched, rotated or through a matrix, lines, rectangles, polygons and
// textured triangles, and the transform stack around them.

#include "framework/graphics/D3DClipping.h"
#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/D3DTextureData.h"
#include "framework/graphics/MemoryImage.h"

#include <algorithm>
#include <cmath>

namespace Kova {

namespace {

constexpr int TriangleBatch = 100;

D3DTLVERTEX Vertex(float x, float y, std::uint32_t colour, float u = 0, float v = 0)
{
    D3DTLVERTEX vertex;
    vertex.sx = x;
    vertex.sy = y;
    vertex.sz = 0;
    vertex.rhw = 1;
    vertex.color = colour;
    vertex.specular = 0;
    vertex.tu = u;
    vertex.tv = v;
    return vertex;
}

// The top of the stack applied to a point, when there is one.
Vector2 Placed(const std::list<Matrix3>& stack, float x, float y)
{
    if (stack.empty())
        return Vector2{x, y};
    return stack.front().TransformPoint(Vector2{x, y});
}

bool OutsideClip(const Rect& clip, float x, float y)
{
    return x < static_cast<float>(clip.x) || x >= static_cast<float>(clip.x + clip.width) ||
           y < static_cast<float>(clip.y) || y >= static_cast<float>(clip.y + clip.height);
}

// One part of a source rectangle that lies in one texture piece.
struct PiecePart {
    TexturePiece* piece;
    int w, h;                // texels drawn
    float offsetX, offsetY;  // from the source rectangle's corner
    float uLeft, vTop, uRight, vBottom;
};

// Walks the source rectangle row by row, left to right, piece by piece.
template <class Visit>
void ForEachPiecePart(TextureData& data, const Rect& sourceRect, Visit visit)
{
    const int right = sourceRect.x + sourceRect.width, bottom = sourceRect.y + sourceRect.height;
    for (int sy = sourceRect.y; sy < bottom;) {
        int rowHeight = 0;
        for (int sx = sourceRect.x; sx < right;) {
            const int column = sx / data.pieceWidth, row = sy / data.pieceHeight;
            if (sx < 0 || sy < 0 || column >= data.columns || row >= data.rows)
                return;  // outside the image: nothing there to draw
            TexturePiece& piece = data.GetPiece(sx, sy);
            const int lx = sx % data.pieceWidth, ly = sy % data.pieceHeight;
            // A piece never holds more of the image than an ordinary piece's span.
            const int spanW = std::min(piece.width, data.pieceWidth), spanH = std::min(piece.height, data.pieceHeight);
            const int w = std::min(lx + (right - sx), spanW) - lx;
            const int h = std::min(ly + (bottom - sy), spanH) - ly;
            if (w <= 0 || h <= 0)
                return;
            const float tw = static_cast<float>(piece.width), th = static_cast<float>(piece.height);
            visit(PiecePart{&piece, w, h, static_cast<float>(sx - sourceRect.x), static_cast<float>(sy - sourceRect.y),
                            static_cast<float>(lx) / tw, static_cast<float>(ly) / th, static_cast<float>(lx + w) / tw,
                            static_cast<float>(ly + h) / th});
            if (rowHeight == 0)
                rowHeight = h;
            sx += w;
        }
        if (rowHeight == 0)
            return;
        sy += rowHeight;
    }
}

}  // namespace

// ---- Transform stack ---------------------------------------------------------

void D3DInterface::PushTransform(const Matrix3& matrix)
{
    if (transformStack.empty()) {
        transformStack.push_front(matrix);
        return;
    }
    Matrix3 composed;
    Matrix3::Multiply(composed, matrix, transformStack.front());
    transformStack.push_front(composed);
}

void D3DInterface::PopTransform()
{
    if (!transformStack.empty())
        transformStack.pop_front();
}

// ---- Images ----------------------------------------------------------------------

bool D3DInterface::BeginImageDraw(MemoryImage* image)
{
    return image && BeginDrawing() && PrepareImageTexture(image);
}

void D3DInterface::DrawImage(MemoryImage* image, float x, float y, const Rect& sourceRect, const Color& color,
                             DrawMode drawMode, bool linearFilter)
{
    if (!transformStack.empty()) {
        DrawImageClipped(image, x, y, sourceRect, nullptr, color, drawMode);
        return;
    }
    if (!BeginImageDraw(image))
        return;
    SetBlendMode(drawMode);
    SetLinearFilter(linearFilter);
    image->textureData->DrawPieces(*this, sourceRect, color.ToInt(), x, y);
}

void D3DInterface::DrawImageMirrored(MemoryImage* image, float x, float y, const Rect& sourceRect, const Color& color,
                                     DrawMode drawMode)
{
    Matrix3 matrix;
    matrix.Translate(static_cast<float>(-sourceRect.width), 0);
    matrix.Scale(-1, 1);
    matrix.Translate(x, y);
    DrawImageMatrix(image, matrix, sourceRect, nullptr, color, drawMode, false, 0, 0, false);
}

void D3DInterface::DrawImageClipped(MemoryImage* image, float x, float y, const Rect& sourceRect, const Rect* clipRect,
                                    const Color& color, DrawMode drawMode)
{
    Matrix3 matrix;
    matrix.Translate(x, y);
    DrawImageMatrix(image, matrix, sourceRect, clipRect, color, drawMode, true, 0, 0, false);
}

void D3DInterface::DrawImageStretched(MemoryImage* image, const Rect& destRect, const Rect& sourceRect,
                                      const Rect& clipRect, const Color& color, DrawMode drawMode, bool fastStretch,
                                      bool mirror)
{
    if (sourceRect.width <= 0 || sourceRect.height <= 0)
        return;
    const float sx = static_cast<float>(destRect.width) / static_cast<float>(sourceRect.width);
    const float sy = static_cast<float>(destRect.height) / static_cast<float>(sourceRect.height);
    Matrix3 matrix;
    if (mirror) {
        matrix.Translate(static_cast<float>(-sourceRect.width), 0);
        matrix.Scale(-sx, sy);
    } else {
        matrix.Scale(sx, sy);
    }
    matrix.Translate(static_cast<float>(destRect.x), static_cast<float>(destRect.y));
    DrawImageMatrix(image, matrix, sourceRect, &clipRect, color, drawMode, !fastStretch, 0, 0, false);
}

void D3DInterface::DrawImageRotated(MemoryImage* image, float x, float y, const Rect& sourceRect, const Rect& clipRect,
                                    const Color& color, DrawMode drawMode, float centreX, float centreY, double angle)
{
    Matrix3 matrix;
    matrix.Translate(-centreX, -centreY);
    matrix.Rotate(static_cast<float>(angle));
    matrix.Translate(centreX + x, centreY + y);
    DrawImageMatrix(image, matrix, sourceRect, &clipRect, color, drawMode, true, 0, 0, false);
}

void D3DInterface::DrawImageMatrix(MemoryImage* image, const Matrix3& matrix, const Rect& sourceRect,
                                   const Rect* clipRect, const Color& color, DrawMode drawMode, bool linearFilter,
                                   float x, float y, bool centred)
{
    if (!BeginImageDraw(image))
        return;
    SetBlendMode(drawMode);
    TextureData& data = *image->textureData;
    if (transformStack.empty()) {
        SetLinearFilter(linearFilter);
        data.DrawTransformed(*this, matrix, sourceRect, clipRect, color.ToInt(), x, y, centred);
        return;
    }
    SetLinearFilter(true);
    Matrix3 final;
    if (x != 0 || y != 0) {
        Matrix3 centring;
        if (centred)
            centring.Translate(-static_cast<float>(sourceRect.width) / 2, -static_cast<float>(sourceRect.height) / 2);
        Matrix3 placed;
        Matrix3::Multiply(placed, matrix, centring);
        placed.Translate(x, y);
        Matrix3::Multiply(final, transformStack.front(), placed);
        centred = false;
    } else {
        Matrix3::Multiply(final, transformStack.front(), matrix);
    }
    data.DrawTransformed(*this, final, sourceRect, clipRect, color.ToInt(), 0, 0, centred);
}

void TextureData::DrawPieces(D3DInterface& renderer, const Rect& sourceRect, std::uint32_t colour, float x, float y)
{
    IDirect3DDevice7* device = renderer.device.Get();
    ForEachPiecePart(*this, sourceRect, [&](const PiecePart& part) {
        const float left = x + part.offsetX - 0.5f, top = y + part.offsetY - 0.5f;
        const float w = static_cast<float>(part.w), h = static_cast<float>(part.h);
        const D3DTLVERTEX quad[4] = {Vertex(left, top, colour, part.uLeft, part.vTop),
                                     Vertex(left, top + h, colour, part.uLeft, part.vBottom),
                                     Vertex(left + w, top, colour, part.uRight, part.vTop),
                                     Vertex(left + w, top + h, colour, part.uRight, part.vBottom)};
        renderer.CheckDXError("SetTexture gTexture", device->SetTexture(0, part.piece->texture.Get()));
        renderer.CheckDXError("DrawPrimitive (Tri) 1",
                              device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, quad, 4, 0));
    });
}

void TextureData::DrawTransformed(D3DInterface& renderer, const Matrix3& matrix, const Rect& sourceRect,
                                  const Rect* clipRect, std::uint32_t colour, float x, float y, bool centred)
{
    IDirect3DDevice7* device = renderer.device.Get();
    float startX = 0, startY = 0, half = 0.5f;
    if (centred) {
        startX = -static_cast<float>(sourceRect.width) / 2;
        startY = -static_cast<float>(sourceRect.height) / 2;
        half = 0;
    }
    ForEachPiecePart(*this, sourceRect, [&](const PiecePart& part) {
        const float lx = startX + part.offsetX, ly = startY + part.offsetY;
        const float w = static_cast<float>(part.w), h = static_cast<float>(part.h);
        const auto corner = [&](float cx, float cy, float u, float v) {
            const Vector2 p = matrix.TransformPoint(Vector2{cx, cy});
            return Vertex(p.x + x - half, p.y + y - half, colour, u, v);
        };
        const D3DTLVERTEX quad[4] = {
            corner(lx, ly, part.uLeft, part.vTop), corner(lx, ly + h, part.uLeft, part.vBottom),
            corner(lx + w, ly, part.uRight, part.vTop), corner(lx + w, ly + h, part.uRight, part.vBottom)};
        renderer.CheckDXError("SetTexture gTexture", device->SetTexture(0, part.piece->texture.Get()));
        const bool cut = clipRect && std::any_of(std::begin(quad), std::end(quad), [&](const D3DTLVERTEX& v) {
                             return OutsideClip(*clipRect, v.sx, v.sy);
                         });
        if (cut) {
            VertexList polygon;
            for (const int i : {0, 1, 3, 2})
                polygon.Add(quad[i]);
            renderer.DrawClippedPolygon(*clipRect, polygon);
        } else {
            renderer.CheckDXError("DrawPrimitive (Tri) 3",
                                  device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, quad, 4, 0));
        }
    });
}

void D3DInterface::DrawClippedPolygon(const Rect& clipRect, const VertexList& polygon)
{
    VertexList clipped;
    ClipVertexListToRect(polygon, clipRect, ClipForm::Fan, clipped);
    if (clipped.Count() > 2)
        CheckDXError("DrawPrimitive (Tri) 2", device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, clipped.Data(),
                                                                    static_cast<DWORD>(clipped.Count()), 0));
}

// ---- Untextured ----------------------------------------------------------------

void D3DInterface::DrawLine(double x1, double y1, double x2, double y2, const Color& color, DrawMode drawMode)
{
    if (!BeginDrawing())
        return;
    SetBlendMode(drawMode);
    const std::uint32_t colour = color.ToInt();
    const Vector2 a = Placed(transformStack, static_cast<float>(x1), static_cast<float>(y1));
    const Vector2 b = Placed(transformStack, static_cast<float>(x2), static_cast<float>(y2));
    // The third point lights the last pixel, which a line leaves out.
    const D3DTLVERTEX line[3] = {Vertex(a.x, a.y, colour), Vertex(b.x, b.y, colour),
                                 Vertex(b.x + 0.5f, b.y + 0.5f, colour)};
    CheckDXError("SetTexture NULL", device->SetTexture(0, nullptr));
    CheckDXError("DrawPrimitive (Line)", device->DrawPrimitive(D3DPT_LINESTRIP, D3DFVF_TLVERTEX, line, 3, 0));
}

void D3DInterface::FillRect(const Rect& rect, const Color& color, DrawMode drawMode)
{
    if (!BeginDrawing())
        return;
    SetBlendMode(drawMode);
    const std::uint32_t colour = color.ToInt();
    const float x = static_cast<float>(rect.x), y = static_cast<float>(rect.y);
    const float w = static_cast<float>(rect.width), h = static_cast<float>(rect.height);
    D3DTLVERTEX quad[4];
    const Vector2 corners[4] = {Placed(transformStack, x, y), Placed(transformStack, x, y + h),
                                Placed(transformStack, x + w, y), Placed(transformStack, x + w, y + h)};
    for (int i = 0; i < 4; ++i)
        quad[i] = Vertex(corners[i].x - 0.5f, corners[i].y - 0.5f, colour);
    CheckDXError("SetTexture NULL", device->SetTexture(0, nullptr));
    CheckDXError("DrawPrimitive (Rect)", device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, quad, 4, 0));
}

void D3DInterface::FillPolygon(const Point* points, int count, const Rect* clipRect, const Color& color,
                               DrawMode drawMode, int offsetX, int offsetY)
{
    if (!points || count < 3 || !BeginDrawing())
        return;
    SetBlendMode(drawMode);
    const std::uint32_t colour = color.ToInt();
    VertexList polygon;
    polygon.Reserve(count);
    for (int i = 0; i < count; ++i) {
        const Vector2 p = Placed(transformStack, static_cast<float>(points[i].x + offsetX),
                                 static_cast<float>(points[i].y + offsetY));
        polygon.Add(Vertex(p.x, p.y, colour));
    }
    CheckDXError("SetTexture NULL", device->SetTexture(0, nullptr));
    if (clipRect)
        DrawClippedPolygon(*clipRect, polygon);
    else
        CheckDXError("DrawPrimitive (FillPoly)", device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX,
                                                                       polygon.Data(), static_cast<DWORD>(count), 0));
}

// ---- Triangles ---------------------------------------------------------------------

void D3DInterface::DrawTriangles(MemoryImage* image, const TriVertex (*triangles)[3], int count, const Color& color,
                                 DrawMode drawMode, float offsetX, float offsetY, bool linearFilter,
                                 const Rect* clipRect)
{
    if (!triangles || count <= 0 || !BeginImageDraw(image))
        return;
    SetBlendMode(drawMode);
    SetLinearFilter(linearFilter);
    image->textureData->DrawTriangles(*this, triangles, count, color.ToInt(), offsetX, offsetY, clipRect);
}

void TextureData::DrawTriangles(D3DInterface& renderer, const TriVertex (*triangles)[3], int count,
                                std::uint32_t colour, float offsetX, float offsetY, const Rect* clipRect)
{
    IDirect3DDevice7* device = renderer.device.Get();
    const auto toVertex = [&](const TriVertex& t) {
        return Vertex(t.x + offsetX, t.y + offsetY, t.color != 0 ? t.color : colour, t.u * maxU, t.v * maxV);
    };

    if (maxU <= 1 && maxV <= 1) {
        renderer.CheckDXError("SetTexture gTexture", device->SetTexture(0, pieces[0].texture.Get()));
        VertexList batch;
        const auto flush = [&](const char* callName) {
            if (batch.Count() > 0)
                renderer.CheckDXError(callName, device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, batch.Data(),
                                                                      static_cast<DWORD>(batch.Count()), 0));
            batch.Clear();
        };
        VertexList triangle, clipped;
        for (int i = 0; i < count; ++i) {
            triangle.Clear();
            for (int k = 0; k < 3; ++k)
                triangle.Add(toVertex(triangles[i][k]));
            if (clipRect) {
                clipped.Clear();
                ClipVertexListToRect(triangle, *clipRect, ClipForm::List, clipped);
                for (int v = 0; v + 2 < clipped.Count(); v += 3) {
                    if (batch.Count() == 3 * TriangleBatch)
                        flush("DrawPrimitive (TriList clipped)");
                    for (int k = 0; k < 3; ++k)
                        batch.Add(clipped[v + k]);
                }
            } else {
                for (int k = 0; k < 3; ++k)
                    batch.Add(triangle[k]);
            }
            if (batch.Count() >= 3 * TriangleBatch || i == count - 1)
                flush("DrawPrimitive (TriList)");
        }
        return;
    }

    VertexList part;
    for (int i = 0; i < count; ++i) {
        D3DTLVERTEX corners[3];
        float minU = maxU, minV = maxV, highU = 0, highV = 0;
        for (int k = 0; k < 3; ++k) {
            corners[k] = toVertex(triangles[i][k]);
            minU = std::min(minU, corners[k].tu);
            minV = std::min(minV, corners[k].tv);
            highU = std::max(highU, corners[k].tu);
            highV = std::max(highV, corners[k].tv);
        }
        const int firstColumn = std::max(0, static_cast<int>(std::floor(minU)));
        const int lastColumn = std::min(columns - 1, static_cast<int>(std::ceil(highU)) - 1);
        const int firstRow = std::max(0, static_cast<int>(std::floor(minV)));
        const int lastRow = std::min(rows - 1, static_cast<int>(std::ceil(highV)) - 1);
        for (int row = firstRow; row <= lastRow; ++row)
            for (int column = firstColumn; column <= lastColumn; ++column) {
                TexturePiece& piece = pieces[static_cast<std::size_t>(row * columns + column)];
                part.Clear();
                for (D3DTLVERTEX corner : corners) {
                    corner.tu -= static_cast<float>(column);
                    corner.tv -= static_cast<float>(row);
                    // The last column's and row's pieces are sized for the remainder.
                    if (column == columns - 1)
                        corner.tu *= static_cast<float>(pieceWidth) / static_cast<float>(piece.width);
                    if (row == rows - 1)
                        corner.tv *= static_cast<float>(pieceHeight) / static_cast<float>(piece.height);
                    part.Add(corner);
                }
                ClipVertexListUV(part);
                if (part.Count() < 3)
                    continue;
                renderer.CheckDXError("SetTexture gTexture", device->SetTexture(0, piece.texture.Get()));
                renderer.CheckDXError("DrawPrimitive (Tri) 4",
                                      device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, part.Data(),
                                                            static_cast<DWORD>(part.Count()), 0));
            }
    }
}

}  // namespace Kova
