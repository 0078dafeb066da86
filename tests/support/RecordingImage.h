#pragma once
// A destination image that draws nothing and logs every primitive asked of
// it, so that tests can check what a draw call places where.

#include "framework/app/KovaAppBase.h"
#include "framework/core/Color.h"
#include "framework/core/Rect.h"
#include "framework/graphics/DrawMode.h"
#include "framework/graphics/Image.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Kova::Test {

struct DrawCall {
    enum class Kind {
        FillPolygon,
        FillRect,
        DrawRect,
        ClearRect,
        DrawLine,
        DrawSmoothLine,
        FillSpans,
        BlitAt,
        BlitAtF,
        BlitRotated,
        BlitStretched,
        BlitMatrix,
        BlitTriangles,
        BlitMirrored,
        BlitStretchedMirrored,
    };
    Kind kind = Kind::BlitAt;
    Image* source = nullptr;
    Rect sourceRect;
    // Where it lands: the position of a blit, the start of a line, the first
    // point of a polygon; `destRect` holds rectangles and stretch targets.
    float x = 0;
    float y = 0;
    float endX = 0;
    float endY = 0;
    Rect destRect;
    Color color;
    DrawMode drawMode = DrawMode::Normal;
    double angle = 0;
    std::vector<Point> points;
    bool is3D = false;

    int Alpha() const { return color.alpha; }
    bool IsBlit() const { return kind >= Kind::BlitAt; }
};

class RecordingImage : public Image {
public:
    RecordingImage(int imageWidth = 800, int imageHeight = 600)
    {
        width = imageWidth;
        height = imageHeight;
    }

    std::vector<DrawCall> calls;
    // Asked at every call; by default whether the running application draws
    // through the accelerated path.
    std::function<bool()> is3D = [] { return AppInstance != nullptr && AppInstance->Is3DAccelerated(); };

    std::vector<DrawCall> Blits() const
    {
        std::vector<DrawCall> blits;
        for (const DrawCall& call : calls)
            if (call.IsBlit())
                blits.push_back(call);
        return blits;
    }
    std::vector<DrawCall> BlitsOf(const Image* source) const
    {
        std::vector<DrawCall> blits;
        for (const DrawCall& call : calls)
            if (call.IsBlit() && call.source == source)
                blits.push_back(call);
        return blits;
    }

    bool FillPolygon3D(const Point* points, int count, const Rect&, const Color& color, DrawMode drawMode,
                       int translateX, int translateY, bool) override
    {
        DrawCall& call = Add(DrawCall::Kind::FillPolygon, color, drawMode);
        for (int i = 0; i < count; ++i)
            call.points.push_back({points[i].x + translateX, points[i].y + translateY});
        if (count > 0) {
            call.x = static_cast<float>(call.points[0].x);
            call.y = static_cast<float>(call.points[0].y);
        }
        return true;
    }
    void FillRect(const Rect& rect, const Color& color, DrawMode drawMode) override
    {
        AddRect(DrawCall::Kind::FillRect, rect, color, drawMode);
    }
    void DrawRect(const Rect& rect, const Color& color, DrawMode drawMode) override
    {
        AddRect(DrawCall::Kind::DrawRect, rect, color, drawMode);
    }
    void ClearRect(const Rect& rect) override { AddRect(DrawCall::Kind::ClearRect, rect, {}, DrawMode::Normal); }
    void DrawLine(double startX, double startY, double endX, double endY, const Color& color,
                  DrawMode drawMode) override
    {
        AddLine(DrawCall::Kind::DrawLine, startX, startY, endX, endY, color, drawMode);
    }
    void DrawSmoothLine(double startX, double startY, double endX, double endY, const Color& color,
                        DrawMode drawMode) override
    {
        AddLine(DrawCall::Kind::DrawSmoothLine, startX, startY, endX, endY, color, drawMode);
    }
    void FillSpans(const Span*, int, const Color& color, DrawMode drawMode) override
    {
        Add(DrawCall::Kind::FillSpans, color, drawMode);
    }
    void FillSpansWithCoverage(const Span*, int, const Color& color, DrawMode drawMode, const std::uint8_t*, int,
                               int, int, int) override
    {
        Add(DrawCall::Kind::FillSpans, color, drawMode);
    }
    void BlitAt(Image* source, int x, int y, const Rect& sourceRect, const Color& color, DrawMode drawMode) override
    {
        AddBlit(DrawCall::Kind::BlitAt, source, static_cast<float>(x), static_cast<float>(y), sourceRect, color,
                drawMode);
    }
    void BlitAtF(Image* source, float x, float y, const Rect& sourceRect, const Rect&, const Color& color,
                 DrawMode drawMode) override
    {
        AddBlit(DrawCall::Kind::BlitAtF, source, x, y, sourceRect, color, drawMode);
    }
    void BlitRotated(Image* source, float x, float y, const Rect& sourceRect, const Rect&, const Color& color,
                     DrawMode drawMode, double angle, float, float) override
    {
        AddBlit(DrawCall::Kind::BlitRotated, source, x, y, sourceRect, color, drawMode).angle = angle;
    }
    void BlitStretched(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect&, const Color& color,
                       DrawMode drawMode, bool) override
    {
        AddBlit(DrawCall::Kind::BlitStretched, source, static_cast<float>(destRect.x),
                static_cast<float>(destRect.y), sourceRect, color, drawMode)
            .destRect = destRect;
    }
    void BlitMatrix(Image* source, float x, float y, const Matrix3&, const Rect&, const Color& color,
                    DrawMode drawMode, const Rect& sourceRect, bool) override
    {
        AddBlit(DrawCall::Kind::BlitMatrix, source, x, y, sourceRect, color, drawMode);
    }
    void BlitTriangles(Image* source, const TriVertex (*)[3], int, const Rect&, const Color& color,
                       DrawMode drawMode, float translateX, float translateY, bool) override
    {
        AddBlit(DrawCall::Kind::BlitTriangles, source, translateX, translateY, {}, color, drawMode);
    }
    void BlitMirrored(Image* source, int x, int y, const Rect& sourceRect, const Color& color,
                      DrawMode drawMode) override
    {
        AddBlit(DrawCall::Kind::BlitMirrored, source, static_cast<float>(x), static_cast<float>(y), sourceRect,
                color, drawMode);
    }
    void BlitStretchedMirrored(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect&,
                               const Color& color, DrawMode drawMode, bool) override
    {
        AddBlit(DrawCall::Kind::BlitStretchedMirrored, source, static_cast<float>(destRect.x),
                static_cast<float>(destRect.y), sourceRect, color, drawMode)
            .destRect = destRect;
    }

private:
    DrawCall& Add(DrawCall::Kind kind, const Color& color, DrawMode drawMode)
    {
        DrawCall call;
        call.kind = kind;
        call.color = color;
        call.drawMode = drawMode;
        call.is3D = is3D ? is3D() : false;
        calls.push_back(std::move(call));
        return calls.back();
    }
    void AddRect(DrawCall::Kind kind, const Rect& rect, const Color& color, DrawMode drawMode)
    {
        DrawCall& call = Add(kind, color, drawMode);
        call.destRect = rect;
        call.x = static_cast<float>(rect.x);
        call.y = static_cast<float>(rect.y);
    }
    void AddLine(DrawCall::Kind kind, double startX, double startY, double endX, double endY, const Color& color,
                 DrawMode drawMode)
    {
        DrawCall& call = Add(kind, color, drawMode);
        call.x = static_cast<float>(startX);
        call.y = static_cast<float>(startY);
        call.endX = static_cast<float>(endX);
        call.endY = static_cast<float>(endY);
    }
    DrawCall& AddBlit(DrawCall::Kind kind, Image* source, float x, float y, const Rect& sourceRect,
                      const Color& color, DrawMode drawMode)
    {
        DrawCall& call = Add(kind, color, drawMode);
        call.source = source;
        call.x = x;
        call.y = y;
        call.sourceRect = sourceRect;
        return call;
    }
};

} // namespace Kova::Test
