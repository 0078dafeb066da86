#pragma once

#include "framework/core/CriticalSection.h"
#include "framework/fonts/FontData.h"
#include "framework/graphics/Font.h"

#include <memory>
#include <string>
#include <vector>

namespace Kova {

class FontHost;
class MemoryImage;

// A layer of the description as one font uses it: the glyph image to draw
// from (the layer's own, or a rescaled copy this font owns) and each
// character's rectangle in it.
class ActiveFontLayer {
public:
    ActiveFontLayer() = default;
    // An owned image is copied.
    ActiveFontLayer(const ActiveFontLayer& other);
    ActiveFontLayer& operator=(const ActiveFontLayer&) = delete;
    ActiveFontLayer(ActiveFontLayer&&) = default;
    virtual ~ActiveFontLayer();

    FontLayer* baseLayer = nullptr;
    MemoryImage* image = nullptr;              // may be null: the layer draws nothing
    std::unique_ptr<MemoryImage> ownedImage;   // set when `image` is a rescaled copy of this font's
    CharMap<Rect> glyphRects;
};

// The bitmap font: measures and draws text from the layers of a shared
// FontData that apply at its point size, scale and tags, rescaling glyph
// images when the size differs from a layer's design size. Drawing orders the
// glyphs by layer and character draw orders through one process-wide queue,
// under the font lock.
// todo: the first game's image font: values scaled by the size ratio truncated instead of rounded, kerning scaled
// together with the spacing, rescaled cells without the offsets and without repacking.
class ImageFont : public Font {
public:
    // Records of the drawing queue; a longer text draws what fits.
    static constexpr int MaxQueuedGlyphs = 4096;

    // Loads the description file; a failed load leaves a font that measures 0 and draws nothing.
    ImageFont(FontHost* host, const std::string& path);
    // An empty description (the data-cache reader fills it).
    ImageFont();
    // Shares the description; valid active layers are copied.
    ImageFont(const ImageFont& other);
    ~ImageFont() override;

    // A one-layer font over a glyph strip (not owned) and its widths file.
    static std::unique_ptr<ImageFont> ImageFontFromStrip(MemoryImage* strip, const std::string& widthsPath);
    // A font from its data-cache record; null when the cache has none, or a short or damaged one.
    static std::unique_ptr<ImageFont> ReadFromCache(const std::string& name, const std::string& typeSuffix);

    // The process-wide lock of the drawing queue; taken before the display lock.
    static CriticalSection& FontLock();

    int GetAscent() const override;
    int GetAscentPadding() const override;
    int GetDescent() const override;
    int GetHeight() const override;
    int GetLineSpacingOffset() const override;
    int GetLineSpacing() const override;
    int StringWidth(const std::string& text) override;
    int CharWidth(char c) override;
    int CharWidthKern(char c, char previous) override;
    void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                    const Rect& clipRect) override;
    std::unique_ptr<Font> Duplicate() const override;

    virtual void BuildActiveLayers();
    // `rects` (when given) receives each queued glyph's destination; `width`
    // the advance of the text drawn. The clip rectangle is the context's.
    virtual void DrawStringEx(Graphics* g, int x, int y, const std::string& text, const Color& color,
                              const Rect& clipRect, std::vector<Rect>* rects, int* width);
    virtual void SetPointSize(int size);
    virtual int GetPointSize() const;
    virtual void SetScale(double factor);
    virtual int GetDefaultPointSize() const;
    virtual bool AddTag(const std::string& tag);
    virtual bool RemoveTag(const std::string& tag);
    virtual bool HasTag(const std::string& tag) const;
    virtual std::string GetDefine(const std::string& name);
    virtual void EnsureActiveLayers();
    // Stores the font in the data cache under the name and "ImageFontAscii:" + suffix.
    virtual void WriteToCache(const std::string& name, const std::string& typeSuffix);

    char MapChar(char c) const;
    FontData* GetFontData() const { return fontData; }
    void SetForceWhite(bool on);
    void SetUseAllLayers(bool on);

    FontData* fontData;
    int pointSize = 0;
    std::vector<std::string> tags;
    bool useAllLayers = false;
    bool activeLayersValid = false;
    std::vector<ActiveFontLayer> activeLayers;
    double scale = 1.0;
    bool forceWhite = false;

private:
    // The description's generation the active layers were built at.
    int builtGeneration = 0;

    // The description's lock held.
    void BuildLocked();
    void EnsureLocked();
    int CharWidthKernLocked(char c, char previous);
};

} // namespace Kova
