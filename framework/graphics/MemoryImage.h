#pragma once

#include "framework/graphics/Image.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Kova {

class ImageHost;
class NativeDisplay;
struct TextureData;

// A software picture of 32-bit 0xAARRGGBB pixels (straight alpha, rows
// `width` pixels apart). Besides the pixels it can hold the same picture as a
// palette with index bytes, and it caches forms that blitters read instead of
// testing each pixel: the premultiplied display-format copy (NativeAlpha) and
// two run-length arrays (RLAlpha, RLAdditive). The caches are dropped whenever
// the pixels change.
class MemoryImage : public Image {
public:
    // Written after the last pixel of every pixel array; never compared.
    static constexpr std::uint32_t GuardWord = 0x4BEEFADE;

    std::unique_ptr<std::uint32_t[]> bits;  // width * height + 1 words, or null
    int bitsChangedCount = 0;
    TextureData* textureData = nullptr;     // owned by the 3D renderer
    std::uint32_t textureFlags = 0;
    std::unique_ptr<std::uint32_t[]> palette;      // 256 entries, or null
    std::unique_ptr<std::uint8_t[]> colorIndices;  // width * height, or null
    bool forcedTransFlags = false;
    bool hasTrans = false;  // some pixel has alpha 0
    bool hasAlpha = false;  // some pixel has an alpha strictly between 0 and 255
    bool isVolatile = false;
    bool wantDiscardBits = false;
    bool wantPalettize = false;
    std::unique_ptr<std::uint32_t[]> nativeAlpha;  // one word per pixel, or per palette entry
    std::unique_ptr<std::uint8_t[]> rlAlpha;
    std::unique_ptr<std::uint8_t[]> rlAdditive;
    // A white additive blit's amounts for the pixels of `bits` (BlitKernels::AddAmount).
    std::unique_ptr<std::uint32_t[]> addAmounts;
    const std::uint32_t* addAmountsOf = nullptr;  // the pixel array they were made from
    bool bitsChanged = false;
    ImageHost* app = nullptr;

    // Belongs to the process-wide host (GetImageHost), or to the given one.
    MemoryImage();
    explicit MemoryImage(ImageHost* host);
    MemoryImage(const MemoryImage& other);
    MemoryImage& operator=(const MemoryImage&) = delete;
    ~MemoryImage() override;

    virtual std::uint32_t* GetNativeAlpha(const NativeDisplay& display);
    virtual std::uint8_t* GetRLAlpha();
    virtual std::uint8_t* GetRLAdditive(const NativeDisplay& display);
    // What a white additive blit adds for each pixel of `bits`, made once
    // and kept until the pixels change; null without bits.
    const std::uint32_t* GetAddAmounts();
    virtual void DiscardBits();
    virtual void FreeAlphaCaches();
    virtual void FreeTexture();
    virtual void FreeAllCaches();
    virtual void ReapplyStorageOptions();
    virtual void RecordBitsChange();
    virtual void UpdateTransFlags();
    virtual void FreeNativeAlpha();
    virtual void ClearBits();
    virtual void CopyBitsFrom(const std::uint32_t* pixels, int newWidth, int newHeight, bool recomputeFlags);
    // As CopyBitsFrom, taking the array itself: it holds newWidth * newHeight
    // pixels and one spare word for the guard.
    void AdoptBits(std::unique_ptr<std::uint32_t[]> pixels, int newWidth, int newHeight, bool recomputeFlags);
    // The picture of newWidth * newHeight index bytes into `colours` (256),
    // palettized: the same palette and indices as AdoptBits of its pixels
    // followed by Palletize, without the pixels ever being made.
    void AdoptPalette(std::unique_ptr<std::uint8_t[]> indices, const std::uint32_t* colours, int newWidth,
                      int newHeight, bool recomputeFlags);
    virtual void CreateBlank(int newWidth, int newHeight);
    virtual std::uint32_t* GetBits();
    virtual void ForceTransAlpha(bool trans, bool alpha);
    virtual void SetVolatile(bool isVolatileNow);
    virtual bool Palletize();

    void FillRect(const Rect& rect, const Color& color, DrawMode drawMode) override;
    void ClearRect(const Rect& rect) override;
    void FillSpansWithCoverage(const Span* spans, int count, const Color& color, DrawMode drawMode,
                               const std::uint8_t* coverage, int coverageX, int coverageY, int coveragePitch,
                               int coverageHeight) override;
    void BlitAt(Image* source, int x, int y, const Rect& sourceRect, const Color& color, DrawMode drawMode) override;
    void BlitAtF(Image* source, float x, float y, const Rect& sourceRect, const Rect& clipRect,
                 const Color& color, DrawMode drawMode) override;

    void DrawLine(double startX, double startY, double endX, double endY, const Color& color,
                  DrawMode drawMode) override;
    void DrawSmoothLine(double startX, double startY, double endX, double endY, const Color& color,
                        DrawMode drawMode) override;
    void BlitRotated(Image* source, float x, float y, const Rect& sourceRect, const Rect& clipRect,
                     const Color& color, DrawMode drawMode, double angle, float centreX, float centreY) override;
    void BlitStretched(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clipRect,
                       const Color& color, DrawMode drawMode, bool fastStretch) override;
    void BlitMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clipRect,
                    const Color& color, DrawMode drawMode, const Rect& sourceRect, bool linearBlend) override;
    void BlitTriangles(Image* source, const TriVertex (*triangles)[3], int triangleCount, const Rect& clipRect,
                       const Color& color, DrawMode drawMode, float translateX, float translateY,
                       bool linearBlend) override;

    void BlitNormal(MemoryImage* source, int x, int y, const Rect& sourceRect, const Color& color);
    void BlitAdditive(MemoryImage* source, int x, int y, const Rect& sourceRect, const Color& color);

    // Plain lines (one Bresenham walk) and the antialiased line; end points
    // lie inside the image (pixels outside it are not drawn).
    void DrawNormalLine(double x1, double y1, double x2, double y2, const Color& color);
    void DrawAdditiveLine(double x1, double y1, double x2, double y2, const Color& color);
    void DrawNormalSmoothLine(double x1, double y1, double x2, double y2, const Color& color);

    // The destination box of the source rectangle drawn at (x, y) and turned by
    // `angle` about (centreX, centreY) (source-rectangle coordinates), cut to the
    // clip rectangle; false when nothing is left.
    static bool PrepareFloatBlit(const Rect& sourceRect, float x, float y, const Rect& clipRect, DoubleRect& box,
                                 float centreX, float centreY, double angle);
    // The destination cut to the clip rectangle and the part of the source it
    // shows; false when either is empty (also for a destination of no size).
    // The span form takes the kept part of a left-right mirrored draw from the
    // other side of the source.
    static bool ComputeStretchRects(DoubleRect& sourceArea, Rect& clippedDest, const Rect& destRect,
                                    const Rect& sourceRect, const Rect& clipRect);
    static bool ComputeStretchSpans(DoubleRect& sourceArea, Rect& clippedDest, const Rect& destRect,
                                    const Rect& sourceRect, const Rect& clipRect);
    // Draw the source area over `dest` (inside this image): nearest pixel, only
    // in white; or filtered, without colour. Both end with RecordBitsChange.
    void StretchFast(MemoryImage* source, const DoubleRect& sourceArea, const Rect& dest, const Color& color);
    void StretchSmooth(MemoryImage* source, const DoubleRect& sourceArea, const Rect& dest);

    // Hand a source rectangle through a matrix, or textured triangles, to the
    // rasteriser over the given pixels (pitch in bytes, clip inside them).
    static void DrawMatrixQuadSoftware(const Rect& sourceRect, MemoryImage* source, float x, float y,
                                       const Matrix3& matrix, const Rect& clipRect, const Color& color,
                                       void* destPixels, int destPitchBytes, int formatCode, bool linearBlend);
    static void DrawTrianglesSoftware(MemoryImage* source, int triangleCount, const TriVertex (*triangles)[3],
                                      const Rect& clipRect, const Color& color, void* destPixels,
                                      int destPitchBytes, int formatCode, float translateX, float translateY,
                                      bool linearBlend);
    // The rasteriser's code for this image: 0x888 when forced opaque, else 0x8888.
    int GetFormatCode() const;

    // Fills indices and palette (256 entries) in order of first appearance;
    // false when the pixels hold more than 256 colours.
    static bool BuildPaletteFromBits(const std::uint32_t* pixels, std::uint8_t* indicesOut, int width, int height,
                                     std::uint32_t* paletteOut);

    // width * height, 0 for an empty or negative size.
    std::size_t GetPixelCount() const;

private:
    void AllocateBits();
};

// The triangle rasteriser's strip draw with `texture` (null: untextured) as its
// texture; refreshes the texture's trans flags first.
void RasterizeImageTriangleStrip(const Rect& clip, const Color& color, const TriVertex* vertices, int count,
                                 MemoryImage* texture, void* destPixels, int pitch, int formatCode, bool bilinear,
                                 bool vertexColors);

} // namespace Kova
