#pragma once

#include "framework/graphics/MemoryImage.h"
#include "platform/DirectDraw.h"

#include <memory>
#include <string>

namespace Kova {

class D3DInterface;
class DDInterface;

// A software image that can also keep its picture in a DirectDraw surface of
// the display's format. Each draw into it takes one of three paths: Direct3D
// on the 3D screen; the locked surface when the image is flat (no
// transparency, no partial alpha) on a 2D display, after which the surface
// alone holds the picture; or the MemoryImage operation on the pixels, after
// which the surface is dropped.
class DDImage : public MemoryImage {
public:
    DDInterface* ddInterface = nullptr;
    Platform::DDRef<IDirectDrawSurface> surface;
    // Adopted through SetSurface: kept until the image goes.
    bool outsideSurface = false;
    // Never locked: drawers that would lock return at once and GetBits gives null.
    bool noLock = false;
    bool videoMemory = false;
    // A surface was built once; storage passes build it again.
    bool surfaceWanted = false;
    int lockCount = 0;
    DDSURFACEDESC lockDesc;

    // On the display of the process-wide application.
    DDImage();
    // On the given display (DDImageForDisplay).
    explicit DDImage(DDInterface* display);
    DDImage(const DDImage&) = delete;
    DDImage& operator=(const DDImage&) = delete;
    ~DDImage() override;

    bool FillPolygon3D(const Point* points, int count, const Rect& clipRect, const Color& color, DrawMode drawMode,
                       int translateX, int translateY, bool convex) override;
    void FillRect(const Rect& rect, const Color& color, DrawMode drawMode) override;
    void DrawLine(double startX, double startY, double endX, double endY, const Color& color,
                  DrawMode drawMode) override;
    void DrawSmoothLine(double startX, double startY, double endX, double endY, const Color& color,
                        DrawMode drawMode) override;
    void FillSpansWithCoverage(const Span* spans, int count, const Color& color, DrawMode drawMode,
                               const std::uint8_t* coverage, int coverageX, int coverageY, int coveragePitch,
                               int coverageHeight) override;
    void BlitAt(Image* source, int x, int y, const Rect& sourceRect, const Color& color, DrawMode drawMode) override;
    void BlitAtF(Image* source, float x, float y, const Rect& sourceRect, const Rect& clipRect,
                 const Color& color, DrawMode drawMode) override;
    void BlitRotated(Image* source, float x, float y, const Rect& sourceRect, const Rect& clipRect,
                     const Color& color, DrawMode drawMode, double angle, float centreX, float centreY) override;
    void BlitStretched(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clipRect,
                       const Color& color, DrawMode drawMode, bool fastStretch) override;
    void BlitMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clipRect,
                    const Color& color, DrawMode drawMode, const Rect& sourceRect, bool linearBlend) override;
    void BlitTriangles(Image* source, const TriVertex (*triangles)[3], int triangleCount, const Rect& clipRect,
                       const Color& color, DrawMode drawMode, float translateX, float translateY,
                       bool linearBlend) override;
    void BlitMirrored(Image* source, int x, int y, const Rect& sourceRect, const Color& color,
                      DrawMode drawMode) override;
    void BlitStretchedMirrored(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clipRect,
                               const Color& color, DrawMode drawMode, bool fastStretch) override;

    void DiscardBits() override;
    void FreeAllCaches() override;
    void ReapplyStorageOptions() override;
    void RecordBitsChange() override;
    void UpdateTransFlags() override;
    void FreeNativeAlpha() override;
    void CreateBlank(int newWidth, int newHeight) override;
    std::uint32_t* GetBits() override;
    bool Palletize() override;

    virtual void SetVideoMemory(bool wanted);
    virtual bool EnsureKeyedSurface();

    // The surface drawers answer whether they drew on the locked surface.
    virtual bool FillRectNormal(const Rect& rect, const Color& color);
    virtual bool FillRectAdditive(const Rect& rect, const Color& color);
    virtual bool BlitNormal(Image* source, int x, int y, const Rect& sourceRect, const Color& color);
    virtual bool BlitAdditive(Image* source, int x, int y, const Rect& sourceRect, const Color& color);
    virtual bool DrawLineNormal(double startX, double startY, double endX, double endY, const Color& color);
    virtual bool DrawLineAdditive(double startX, double startY, double endX, double endY, const Color& color);
    virtual bool DrawSmoothLineNormal(double startX, double startY, double endX, double endY, const Color& color);
    // There is no antialiased additive line.
    virtual bool DrawSmoothLineAdditive(double startX, double startY, double endX, double endY, const Color& color);
    virtual bool BlitMirroredNormal(Image* source, int x, int y, const Rect& sourceRect, const Color& color);
    virtual bool BlitMirroredAdditive(Image* source, int x, int y, const Rect& sourceRect, const Color& color);

    // Locks nest; only the outermost pair locks and unlocks the surface.
    virtual bool LockSurface();
    virtual bool UnlockSurface();
    virtual void SetSurface(IDirectDrawSurface* adopted);
    virtual void WriteToCache(const std::string& path, const std::string& user);

    bool BuildSurface();
    // Builds the surface when there is none; may still answer null.
    IDirectDrawSurface* GetSurface();
    // Reads the picture back first when only the surface holds it.
    void ReleaseSurface();
    void FreeMemoryCopies();
    bool Uses3D() const;
    static bool ImageUses3D(const Image* image);
    // A new image from a cache record, or null.
    static std::unique_ptr<DDImage> ReadFromCache(const std::string& path, const std::string& user);

private:
    void InitFields();
    // The display's Direct3D renderer; only while Uses3D.
    D3DInterface& Renderer() const;
    bool OnFlat2DSurface() const;
    bool IsCursorAreaImage() const;
    // Blits from the source's surface; false only when a lock held around it could not be taken again.
    bool HardwareBlit(DDImage* source, const RECT& destRect, const RECT& sourceRect);
    // Horizontal and vertical lines are fills; others go to the surface drawers.
    void DrawLineOnSurface(double startX, double startY, double endX, double endY, const Color& color,
                           DrawMode drawMode, bool smooth);
    bool DrawPlainLine(double startX, double startY, double endX, double endY, const Color& color, bool additive);
    bool BlitRuns(Image* source, int x, int y, const Rect& sourceRect, const Color& color, bool mirrored);
    bool BlitAdditiveRuns(Image* source, int x, int y, const Rect& sourceRect, const Color& color, bool mirrored);
    bool BlitVolatile(MemoryImage* source, int x, int y, const Rect& sourceRect);
    bool BlitCopy(MemoryImage* source, int x, int y, const Rect& sourceRect);
    bool RotateOnSurface(MemoryImage* source, float x, float y, const Rect& sourceRect, const Rect& clipRect,
                         const Color& color, DrawMode drawMode, double angle, float centreX, float centreY);
    bool StretchOnSurface(MemoryImage* source, const Rect& dest, double sx, double sy, double sw, double sh,
                          const Color& color, DrawMode drawMode, bool mirrored);
    // The rasteriser's code for the locked surface's layout; 0 for one it has no fillers for.
    int SurfaceFormatCode() const;
    // Software fallbacks draw into the pixels; none when they cannot be had.
    bool PixelsAvailable();
};

} // namespace Kova
