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
    virtual void CreateBlank(int newWidth, int newHeight);
    virtual std::uint32_t* GetBits();
    virtual void ForceTransAlpha(bool trans, bool alpha);
    virtual void SetVolatile(bool isVolatileNow);
    virtual bool Palletize();

    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void ClearRect(const Rect& rect) override;
    void FillSpansWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                               const std::uint8_t* coverage, int coverageX, int coverageY, int coveragePitch,
                               int coverageHeight) override;
    void BlitAt(Image* source, int x, int y, const Rect& sourceRect, const Color& color, int drawMode) override;
    void BlitAtF(Image* source, float x, float y, const Rect& sourceRect, const Rect& clipRect,
                 const Color& color, int drawMode) override;

    void BlitNormal(MemoryImage* source, int x, int y, const Rect& sourceRect, const Color& color);
    void BlitAdditive(MemoryImage* source, int x, int y, const Rect& sourceRect, const Color& color);

    // Fills indices and palette (256 entries) in order of first appearance;
    // false when the pixels hold more than 256 colours.
    static bool BuildPaletteFromBits(const std::uint32_t* pixels, std::uint8_t* indicesOut, int width, int height,
                                     std::uint32_t* paletteOut);

    // width * height, 0 for an empty or negative size.
    std::size_t GetPixelCount() const;

private:
    void AllocateBits();
};

} // namespace Kova
