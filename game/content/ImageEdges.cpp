#include "game/content/ImageEdges.h"

#include "framework/core/Conversions.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>

namespace Kova {

namespace {

// Which kind of step a run lies on.
enum class EdgeMode { None, TopStep, BottomStep };

// One scan line of a pass seen in scan order: position q along the line and
// the line index; "above" is line - 1 whatever the pass's direction.
class EdgeScan {
public:
    EdgeScan(MemoryImage& image, bool columns, bool reversed)
        : mBits(image.GetBits()), mWidth(image.GetWidth()), mHeight(image.GetHeight()), mColumns(columns),
          mReversed(reversed)
    {
    }

    int Length() const { return mColumns ? mHeight : mWidth; }
    int Lines() const { return mColumns ? mWidth : mHeight; }

    bool Solid(int q, int line) const
    {
        const std::uint32_t* pixel = At(q, line);
        return pixel != nullptr && *pixel > 0x00FFFFFFu;
    }

    void SetAlpha(int q, int line, int alpha)
    {
        std::uint32_t* pixel = At(q, line);
        assert(pixel != nullptr);
        *pixel = (*pixel & 0x00FFFFFFu) | static_cast<std::uint32_t>(alpha) << 24;
    }

private:
    std::uint32_t* At(int q, int line) const
    {
        if (q < 0 || q >= Length() || line < 0 || line >= Lines())
            return nullptr;
        const int along = mReversed ? Length() - 1 - q : q;
        const int x = mColumns ? line : along;
        const int y = mColumns ? along : line;
        return mBits + static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth) + static_cast<std::size_t>(x);
    }

    std::uint32_t* mBits;
    int mWidth;
    int mHeight;
    bool mColumns;
    bool mReversed;
};

int Rising(int k, int n)
{
    return (k + 1) * 255 / (n + 1);
}

int Falling(int k, int n)
{
    return 255 - (k + 1) * 255 / (n + 1);
}

// The run of n pixels from s in scan order: rising, or rising over its first
// half and falling over the rest.
void Ramp(EdgeScan& scan, int line, int s, int n, bool split)
{
    if (!split) {
        for (int k = 0; k < n; ++k)
            scan.SetAlpha(s + k, line, Rising(k, n));
        return;
    }
    const int rise = n / 2;
    const int fall = n - rise;
    for (int k = 0; k < rise; ++k)
        scan.SetAlpha(s + k, line, Rising(k, rise));
    for (int k = 0; k < fall; ++k)
        scan.SetAlpha(s + rise + k, line, Falling(k, fall));
}

// One pass. `backward` is the second pass of each axis: its ramps never split
// and a run ended by a clear pixel is ramped only where the edge stops.
void FadePass(MemoryImage& image, bool columns, bool backward)
{
    EdgeScan scan(image, columns, backward);
    const int length = scan.Length();
    for (int line = 0; line < scan.Lines(); ++line) {
        int q = 0;
        while (q < length) {
            int s = q;
            while (s < length && !scan.Solid(s, line))
                ++s;
            if (s >= length)
                break;

            const bool up = scan.Solid(s, line - 1);
            const bool down = scan.Solid(s, line + 1);
            const bool upBehind = scan.Solid(s - 1, line - 1);
            const bool downBehind = scan.Solid(s - 1, line + 1);
            EdgeMode mode = EdgeMode::None;
            if (up || (down && !downBehind))
                mode = (!down && up && upBehind) ? EdgeMode::BottomStep : EdgeMode::None;
            else if (down)
                mode = EdgeMode::TopStep;

            int p = s + 1;
            for (; p < length; ++p) {
                const bool upNext = scan.Solid(p, line - 1);
                const bool downNext = scan.Solid(p, line + 1);
                if (!scan.Solid(p, line)) {
                    const bool goesOn = (mode == EdgeMode::TopStep && downNext) ||
                                        (mode == EdgeMode::BottomStep && upNext);
                    if (mode != EdgeMode::None && !backward)
                        Ramp(scan, line, s, p - s, goesOn);
                    else if (mode != EdgeMode::None && !goesOn)
                        Ramp(scan, line, s, p - s, false);
                    break;
                }
                if ((mode == EdgeMode::TopStep && upNext) || (mode == EdgeMode::BottomStep && downNext)) {
                    Ramp(scan, line, s, p - s, false);
                    break;
                }
            }
            // A run that reaches the end of the line stays as it is.
            q = p;
        }
    }
}

} // namespace

void FadeImageEdges(MemoryImage& image)
{
    if (image.GetWidth() <= 0 || image.GetHeight() <= 0 || image.GetBits() == nullptr)
        return;
    FadePass(image, false, false);
    FadePass(image, false, true);
    FadePass(image, true, false);
    FadePass(image, true, true);
    image.RecordBitsChange();
}

// --- BlendedImage ---------------------------------------------------------

BlendedImage::BlendedImage() = default;

BlendedImage::~BlendedImage() = default;

void BlendedImage::SetImage(Image* image)
{
    SetImageRect(image, image ? Rect(0, 0, image->GetWidth(), image->GetHeight()) : Rect());
}

void BlendedImage::SetImageRect(Image* image, const Rect& rect)
{
    FreeVariants();
    mSource = image;
    mSourceRect = rect;
}

void BlendedImage::FreeVariants()
{
    for (std::unique_ptr<MemoryImage>& variant : mVariants)
        variant.reset();
}

MemoryImage* BlendedImage::GetVariant(int i, int j) const
{
    assert(i >= 0 && i < Steps && j >= 0 && j < Steps);
    return mVariants[static_cast<std::size_t>(j * Steps + i)].get();
}

MemoryImage& BlendedImage::Variant(int i, int j)
{
    std::unique_ptr<MemoryImage>& variant = mVariants[static_cast<std::size_t>(j * Steps + i)];
    if (!variant) {
        variant = std::make_unique<MemoryImage>();
        variant->CreateBlank(mSourceRect.width, mSourceRect.height);
        Graphics g(variant.get());
        // Offsets of -0.75, -0.5, -0.25 or 0 pixels on each axis.
        g.DrawImageFSrc(mSource, static_cast<float>(i + 1) * 0.25f - 1, static_cast<float>(j + 1) * 0.25f - 1,
                        mSourceRect);
    }
    return *variant;
}

void BlendedImage::Draw(Graphics& g, float x, float y)
{
    if (mSource == nullptr || mSourceRect.width <= 0 || mSourceRect.height <= 0)
        return;
    // A fraction a hair below 1 may round up to 1 in float.
    const int i = std::min(static_cast<int>((x - std::floor(x)) * Steps), Steps - 1);
    const int j = std::min(static_cast<int>((y - std::floor(y)) * Steps), Steps - 1);
    g.DrawImage(&Variant(i, j), TruncSaturate<int>(x), TruncSaturate<int>(y));
}

} // namespace Kova
