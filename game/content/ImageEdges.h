#pragma once
// Two helpers for the game's generated pictures: softening the stair-stepped
// edges of a hard-edged image, and drawing an image at fractional positions
// without filtering from copies pre-rendered at quarter-pixel offsets.

#include "framework/core/Rect.h"

#include <array>
#include <memory>

namespace Kova {

class Graphics;
class Image;
class MemoryImage;

// Replaces the alpha of the pixels along each step of the image's edges with
// a linear ramp; colour bytes stay as they are. Four passes: rows left to
// right and right to left, then columns top to bottom and bottom to top.
void FadeImageEdges(MemoryImage& image);

class BlendedImage {
public:
    static constexpr int Steps = 4;

    BlendedImage();
    BlendedImage(const BlendedImage&) = delete;
    BlendedImage& operator=(const BlendedImage&) = delete;
    virtual ~BlendedImage();

    // The whole image; the source is not owned.
    void SetImage(Image* image);
    void SetImageRect(Image* image, const Rect& rect);
    // Drops the pre-rendered copies; they are built again on demand.
    void FreeVariants();
    // The copy matching the position's quarter-pixel fractions, unscaled at
    // the truncated position. Nothing without a source.
    void Draw(Graphics& g, float x, float y);

    Image* GetSource() const { return mSource; }
    const Rect& GetSourceRect() const { return mSourceRect; }
    // Copy (i, j), null until it was first needed.
    MemoryImage* GetVariant(int i, int j) const;

private:
    MemoryImage& Variant(int i, int j);

    Image* mSource = nullptr;
    Rect mSourceRect;
    std::array<std::unique_ptr<MemoryImage>, Steps * Steps> mVariants;
};

} // namespace Kova
