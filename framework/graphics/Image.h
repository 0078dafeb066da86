#pragma once

#include "framework/core/AnimType.h"
#include "framework/core/Color.h"
#include "framework/core/Rect.h"
#include "framework/core/Vector.h"
#include "framework/graphics/DrawMode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kova {

class Matrix3;

// How the cells of an animated image follow each other in time.
class AnimInfo {
public:
    using enum AnimType;

    AnimType type = AnimNone;
    int frameDelay = 1;            // ms, for frames without a delay of their own
    int celCount = 1;              // frames in one pass
    std::vector<int> frameDelays;  // optional per-frame delays (ms)
    std::vector<int> frameMap;     // optional frame -> cell map
    int totalTime = 0;             // ms of one pass, set by Compute

    void SetPerFrameDelay(int frame, int delay);
    // Finishes the record once the loader has set type, frameDelay and the optional lists.
    void Compute(int celCount, int beginDelay, int endDelay);
    int GetPerFrameCel(int time) const;
    // The cell to show `time` ms after the animation started.
    int GetCel(int time) const;
};

// One row piece of a filled shape: y, x, width.
struct Span {
    int y = 0;
    int x = 0;
    int width = 0;
};

// The base of every picture. Drawing is a call on the destination image with
// the source as an argument; the base operations draw nothing.
class Image {
public:
    mutable bool drawn = false;  // used as a source since this flag was last cleared
    std::string filePath;   // empty for images made in memory
    int width = 0;
    int height = 0;
    int celRows = 1;
    int celColumns = 1;
    std::unique_ptr<AnimInfo> animInfo;

    Image() = default;
    // Takes size, cell grid and a deep copy of the animation; not the file path.
    Image(const Image& other);
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    int GetCelWidth() const;
    int GetCelHeight() const;
    Rect GetCelRect(int cel) const;
    Rect GetCelRectColRow(int column, int row) const;
    int GetAnimCel(int time) const;
    void CopyAttributes(const Image& from);

    virtual bool FillPolygon3D(const Point* points, int count, const Rect& clipRect, const Color& color,
                               DrawMode drawMode, int translateX, int translateY, bool convex);
    virtual void FillRect(const Rect& rect, const Color& color, DrawMode drawMode);
    virtual void DrawRect(const Rect& rect, const Color& color, DrawMode drawMode);
    virtual void ClearRect(const Rect& rect);
    virtual void DrawLine(double startX, double startY, double endX, double endY, const Color& color,
                          DrawMode drawMode);
    virtual void DrawSmoothLine(double startX, double startY, double endX, double endY, const Color& color,
                                DrawMode drawMode);
    virtual void FillSpans(const Span* spans, int count, const Color& color, DrawMode drawMode);
    virtual void FillSpansWithCoverage(const Span* spans, int count, const Color& color, DrawMode drawMode,
                                       const std::uint8_t* coverage, int coverageX, int coverageY,
                                       int coveragePitch, int coverageHeight);
    virtual void BlitAt(Image* source, int x, int y, const Rect& sourceRect, const Color& color, DrawMode drawMode);
    virtual void BlitAtF(Image* source, float x, float y, const Rect& sourceRect, const Rect& clipRect,
                         const Color& color, DrawMode drawMode);
    virtual void BlitRotated(Image* source, float x, float y, const Rect& sourceRect, const Rect& clipRect,
                             const Color& color, DrawMode drawMode, double angle, float centreX, float centreY);
    virtual void BlitStretched(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clipRect,
                               const Color& color, DrawMode drawMode, bool fastStretch);
    virtual void BlitMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clipRect,
                            const Color& color, DrawMode drawMode, const Rect& sourceRect, bool linearBlend);
    virtual void BlitTriangles(Image* source, const TriVertex (*triangles)[3], int triangleCount,
                               const Rect& clipRect, const Color& color, DrawMode drawMode, float translateX,
                               float translateY, bool linearBlend);
    virtual void BlitMirrored(Image* source, int x, int y, const Rect& sourceRect, const Color& color,
                              DrawMode drawMode);
    virtual void BlitStretchedMirrored(Image* source, const Rect& destRect, const Rect& sourceRect,
                                       const Rect& clipRect, const Color& color, DrawMode drawMode, bool fastStretch);
};

} // namespace Kova
