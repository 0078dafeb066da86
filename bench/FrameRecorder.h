#pragma once
// A destination that keeps every primitive asked of it, with all its
// arguments, to draw them again on a software image: the reference of the
// drawing benchmarks, the same pixels with none of the drawing code's work.

#include "framework/core/Matrix3.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kova::Bench {

// It answers as a software image does: polygons are not drawn in 3D, so they
// arrive as spans.
class FrameRecorder : public Image {
public:
    using Primitive = std::function<void(MemoryImage&)>;
    std::vector<Primitive> primitives;

    FrameRecorder()
    {
        width = 800;
        height = 600;
    }

    void Replay(MemoryImage& dest) const
    {
        for (const Primitive& primitive : primitives)
            primitive(dest);
    }

    bool FillPolygon3D(const Point*, int, const Rect&, const Color&, DrawMode, int, int, bool) override { return false; }
    void FillRect(const Rect& rect, const Color& color, DrawMode mode) override
    {
        primitives.push_back([=](MemoryImage& d) { d.FillRect(rect, color, mode); });
    }
    void DrawRect(const Rect& rect, const Color& color, DrawMode mode) override
    {
        primitives.push_back([=](MemoryImage& d) { d.DrawRect(rect, color, mode); });
    }
    void ClearRect(const Rect& rect) override
    {
        primitives.push_back([=](MemoryImage& d) { d.ClearRect(rect); });
    }
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, DrawMode mode) override
    {
        primitives.push_back([=](MemoryImage& d) { d.DrawLine(x1, y1, x2, y2, color, mode); });
    }
    void DrawSmoothLine(double x1, double y1, double x2, double y2, const Color& color, DrawMode mode) override
    {
        primitives.push_back([=](MemoryImage& d) { d.DrawSmoothLine(x1, y1, x2, y2, color, mode); });
    }
    void FillSpans(const Span* spans, int count, const Color& color, DrawMode mode) override
    {
        std::vector<Span> kept(spans, spans + count);
        primitives.push_back([=](MemoryImage& d) { d.FillSpans(kept.data(), count, color, mode); });
    }
    void FillSpansWithCoverage(const Span* spans, int count, const Color& color, DrawMode mode,
                               const std::uint8_t* coverage, int coverageX, int coverageY, int pitch,
                               int coverageHeight) override
    {
        std::vector<Span> kept(spans, spans + count);
        std::vector<std::uint8_t> cover(coverage, coverage + static_cast<std::size_t>(pitch) * coverageHeight);
        primitives.push_back([=](MemoryImage& d) {
            d.FillSpansWithCoverage(kept.data(), count, color, mode, cover.data(), coverageX, coverageY, pitch,
                                    coverageHeight);
        });
    }
    void BlitAt(Image* source, int x, int y, const Rect& sourceRect, const Color& color, DrawMode mode) override
    {
        primitives.push_back([=](MemoryImage& d) { d.BlitAt(source, x, y, sourceRect, color, mode); });
    }
    void BlitAtF(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip, const Color& color,
                 DrawMode mode) override
    {
        primitives.push_back([=](MemoryImage& d) { d.BlitAtF(source, x, y, sourceRect, clip, color, mode); });
    }
    void BlitRotated(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip, const Color& color,
                     DrawMode mode, double angle, float centreX, float centreY) override
    {
        primitives.push_back([=](MemoryImage& d) {
            d.BlitRotated(source, x, y, sourceRect, clip, color, mode, angle, centreX, centreY);
        });
    }
    void BlitStretched(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                       const Color& color, DrawMode mode, bool fast) override
    {
        primitives.push_back([=](MemoryImage& d) { d.BlitStretched(source, destRect, sourceRect, clip, color, mode, fast); });
    }
    void BlitMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                    DrawMode mode, const Rect& sourceRect, bool linear) override
    {
        primitives.push_back([=](MemoryImage& d) { d.BlitMatrix(source, x, y, matrix, clip, color, mode, sourceRect, linear); });
    }
    void BlitTriangles(Image* source, const TriVertex (*triangles)[3], int count, const Rect& clip, const Color& color,
                       DrawMode mode, float translateX, float translateY, bool linear) override
    {
        std::vector<std::array<TriVertex, 3>> kept;
        for (int i = 0; i < count; ++i)
            kept.push_back({triangles[i][0], triangles[i][1], triangles[i][2]});
        primitives.push_back([=](MemoryImage& d) {
            d.BlitTriangles(source, reinterpret_cast<const TriVertex(*)[3]>(kept.data()), count, clip, color, mode,
                            translateX, translateY, linear);
        });
    }
    void BlitMirrored(Image* source, int x, int y, const Rect& sourceRect, const Color& color, DrawMode mode) override
    {
        primitives.push_back([=](MemoryImage& d) { d.BlitMirrored(source, x, y, sourceRect, color, mode); });
    }
    void BlitStretchedMirrored(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                               const Color& color, DrawMode mode, bool fast) override
    {
        primitives.push_back(
            [=](MemoryImage& d) { d.BlitStretchedMirrored(source, destRect, sourceRect, clip, color, mode, fast); });
    }
};

// Empty when `ours` is the recorder's frame replayed to the pixel, else what differs.
inline std::string CompareWithReplay(MemoryImage& ours, const FrameRecorder& recorder)
{
    if (recorder.primitives.empty())
        return "the frame drew nothing";
    MemoryImage reference;
    reference.CreateBlank(ours.GetWidth(), ours.GetHeight());
    recorder.Replay(reference);
    const int width = ours.GetWidth();
    for (int i = 0; i < width * ours.GetHeight(); ++i)
        if (ours.GetBits()[i] != reference.GetBits()[i])
            return "pixel " + std::to_string(i % width) + "," + std::to_string(i / width) + " differs";
    return {};
}

} // namespace Kova::Bench
