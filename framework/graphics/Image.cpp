#include "framework/graphics/Image.h"

#include <algorithm>
#include <limits>

namespace Kova {

void AnimInfo::SetPerFrameDelay(int frame, int delay)
{
    if (frame < 0)
        return;
    const std::size_t index = static_cast<std::size_t>(frame);
    if (frameDelays.size() <= index)
        frameDelays.resize(index + 1, 0);
    frameDelays[index] = delay;
}

void AnimInfo::Compute(int newCelCount, int beginDelay, int endDelay)
{
    celCount = newCelCount > 0 ? newCelCount : 1;
    if (frameDelay <= 0)
        frameDelay = 1;

    if (type == AnimPingPong && celCount > 1) {
        frameMap.clear();
        for (int i = 0; i < celCount; ++i)
            frameMap.push_back(i);
        for (int i = celCount - 2; i >= 1; --i)
            frameMap.push_back(i);
    }

    if (!frameMap.empty())
        celCount = static_cast<int>(frameMap.size());

    if (beginDelay > 0)
        SetPerFrameDelay(0, beginDelay);
    if (endDelay > 0)
        SetPerFrameDelay(celCount - 1, endDelay);

    // Delays come from manifests: the sum saturates instead of overflowing.
    long long total = 0;
    if (!frameDelays.empty()) {
        frameDelays.resize(static_cast<std::size_t>(celCount));
        for (int& delay : frameDelays) {
            if (delay < 1)
                delay = frameDelay;
            total = std::min<long long>(total + delay, std::numeric_limits<int>::max());
        }
    } else {
        total = std::min<long long>(static_cast<long long>(celCount) * frameDelay, std::numeric_limits<int>::max());
    }
    totalTime = static_cast<int>(total);

    if (!frameMap.empty())
        frameMap.resize(static_cast<std::size_t>(celCount));
}

int AnimInfo::GetPerFrameCel(int time) const
{
    // A record that was never computed may have fewer delays than frames.
    const int frames = std::min(celCount, static_cast<int>(frameDelays.size()));
    for (int i = 0; i < frames; ++i) {
        time -= frameDelays[static_cast<std::size_t>(i)];
        if (time < 0)
            return i;
    }
    return celCount - 1;
}

int AnimInfo::GetCel(int time) const
{
    if (time < 0)
        time = 0;

    if (type == AnimOnce && time >= totalTime) {
        if (!frameMap.empty())
            return frameMap.back();
        return celCount - 1;
    }

    // Divisors are kept positive so that an uncomputed record cannot divide by zero.
    const int t = totalTime > 0 ? time % totalTime : 0;
    int frame;
    if (!frameDelays.empty())
        frame = GetPerFrameCel(t);
    else
        frame = (t / std::max(frameDelay, 1)) % std::max(celCount, 1);

    if (!frameMap.empty()) {
        if (frame >= 0 && static_cast<std::size_t>(frame) < frameMap.size())
            return frameMap[static_cast<std::size_t>(frame)];
        return frameMap.back();
    }
    return frame;
}

Image::Image(const Image& other)
    : width(other.width), height(other.height), celRows(other.celRows), celColumns(other.celColumns),
      animInfo(other.animInfo ? std::make_unique<AnimInfo>(*other.animInfo) : nullptr)
{
}

Image::~Image() = default;

// A grid of no rows or columns is taken as one, so that no cell computation divides by zero.
int Image::GetCelWidth() const
{
    return width / std::max(celColumns, 1);
}

int Image::GetCelHeight() const
{
    return height / std::max(celRows, 1);
}

Rect Image::GetCelRect(int cel) const
{
    const int columns = std::max(celColumns, 1);
    const int w = GetCelWidth();
    const int h = GetCelHeight();
    return Rect(w * (cel % columns), h * (cel / columns), w, h);
}

Rect Image::GetCelRectColRow(int column, int row) const
{
    const int w = GetCelWidth();
    const int h = GetCelHeight();
    return Rect(column * w, row * h, w, h);
}

int Image::GetAnimCel(int time) const
{
    return animInfo ? animInfo->GetCel(time) : 0;
}

void Image::CopyAttributes(const Image& from)
{
    celRows = from.celRows;
    celColumns = from.celColumns;
    if (&from != this)
        animInfo = from.animInfo ? std::make_unique<AnimInfo>(*from.animInfo) : nullptr;
}

bool Image::FillPolygon3D(const Point*, int, const Rect&, const Color&, DrawMode, int, int, bool)
{
    return false;
}

void Image::FillRect(const Rect&, const Color&, DrawMode) {}

void Image::DrawRect(const Rect& rect, const Color& color, DrawMode drawMode)
{
    FillRect(Rect(rect.x, rect.y, rect.width + 1, 1), color, drawMode);
    FillRect(Rect(rect.x, rect.y + rect.height, rect.width + 1, 1), color, drawMode);
    FillRect(Rect(rect.x, rect.y + 1, 1, rect.height - 1), color, drawMode);
    FillRect(Rect(rect.x + rect.width, rect.y + 1, 1, rect.height - 1), color, drawMode);
}

void Image::ClearRect(const Rect&) {}

void Image::DrawLine(double, double, double, double, const Color&, DrawMode) {}

void Image::DrawSmoothLine(double, double, double, double, const Color&, DrawMode) {}

void Image::FillSpans(const Span* spans, int count, const Color& color, DrawMode drawMode)
{
    for (int i = 0; i < count; ++i)
        FillRect(Rect(spans[i].x, spans[i].y, spans[i].width, 1), color, drawMode);
}

void Image::FillSpansWithCoverage(const Span*, int, const Color&, DrawMode, const std::uint8_t*, int, int, int, int)
{
}

void Image::BlitAt(Image*, int, int, const Rect&, const Color&, DrawMode) {}

void Image::BlitAtF(Image*, float, float, const Rect&, const Rect&, const Color&, DrawMode) {}

void Image::BlitRotated(Image*, float, float, const Rect&, const Rect&, const Color&, DrawMode, double, float, float)
{
}

void Image::BlitStretched(Image*, const Rect&, const Rect&, const Rect&, const Color&, DrawMode, bool) {}

void Image::BlitMatrix(Image*, float, float, const Matrix3&, const Rect&, const Color&, DrawMode, const Rect&, bool)
{
}

void Image::BlitTriangles(Image*, const TriVertex (*)[3], int, const Rect&, const Color&, DrawMode, float, float, bool)
{
}

void Image::BlitMirrored(Image*, int, int, const Rect&, const Color&, DrawMode) {}

void Image::BlitStretchedMirrored(Image*, const Rect&, const Rect&, const Rect&, const Color&, DrawMode, bool) {}

} // namespace Kova
