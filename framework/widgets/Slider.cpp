#include "framework/widgets/Slider.h"

#include "framework/core/Conversions.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetHost.h"
#include "framework/widgets/WidgetListeners.h"
#include "framework/widgets/WidgetManager.h"

#include <algorithm>
#include <atomic>

namespace Kova {

namespace {

// The game's application sets it once the dialogs' pictures are in.
std::atomic<Image*> gDefaultThumbImage{nullptr};

double Clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

} // namespace

Slider::Slider(int id, SliderListener* listener) : Slider(nullptr, GetDefaultThumbImage(), id, listener) {}

Slider::Slider(Image* trackImage, Image* thumbImage, int id, SliderListener* listener)
    : mListener(listener), mId(id), mTrackImage(trackImage), mThumbImage(thumbImage)
{
}

void Slider::SetDefaultThumbImage(Image* image)
{
    gDefaultThumbImage.store(image, std::memory_order_release);
}

Image* Slider::GetDefaultThumbImage()
{
    return gDefaultThumbImage.load(std::memory_order_acquire);
}

void Slider::SetValue(double value)
{
    mValue = Clamp01(value);
    MarkDirtyFull();
}

int Slider::Length() const { return mHorizontal ? mWidth : mHeight; }

int Slider::ThumbLength() const
{
    if (!mThumbImage)
        return 0;
    return mHorizontal ? mThumbImage->GetWidth() : mThumbImage->GetHeight();
}

int Slider::ThumbPosition() const
{
    return TruncSaturate<int>(static_cast<double>(Length() - ThumbLength()) * mValue);
}

bool Slider::OnThumb(int coordinate) const
{
    const int position = ThumbPosition();
    return coordinate >= position && coordinate < position + ThumbLength();
}

void Slider::SetCursor(int cursorId) const
{
    if (mWidgetManager && mWidgetManager->mApp)
        mWidgetManager->mApp->SetCursor(cursorId);
}

void Slider::Draw(Graphics& g)
{
    const int w = mWidth;
    const int h = mHeight;
    if (mTrackImage) {
        if (mHorizontal) {
            const int cw = mTrackImage->GetWidth() / 3;
            const int ch = mTrackImage->GetHeight();
            const int y = (h - ch) / 2;
            if (cw > 0) {
                g.DrawImageSrc(mTrackImage, 0, y, Rect(0, 0, cw, ch));
                Graphics middle(g);
                middle.ClipRect(cw, y, w - 2 * cw, ch);
                const int tiles = (w - cw - 1) / cw;
                for (int i = 1; i <= tiles; ++i)
                    middle.DrawImageSrc(mTrackImage, i * cw, y, Rect(cw, 0, cw, ch));
                g.DrawImageSrc(mTrackImage, w - cw, y, Rect(2 * cw, 0, cw, ch));
            }
        } else {
            const int cw = mTrackImage->GetWidth();
            const int ch = mTrackImage->GetHeight() / 3;
            if (ch > 0) {
                g.DrawImageSrc(mTrackImage, 0, 0, Rect(0, 0, cw, ch));
                Graphics middle(g);
                middle.ClipRect(0, ch, cw, h - 2 * ch);
                const int tiles = (h - ch - 1) / ch;
                for (int i = 1; i <= tiles; ++i)
                    middle.DrawImageSrc(mTrackImage, 0, i * ch, Rect(0, ch, cw, ch));
                g.DrawImageSrc(mTrackImage, 0, h - ch, Rect(0, 2 * ch, cw, ch));
            }
        }
    }
    if (mThumbImage) {
        const int tw = mThumbImage->GetWidth();
        const int th = mThumbImage->GetHeight();
        if (mHorizontal)
            g.DrawImage(mThumbImage, TruncSaturate<int>((w - tw) * mValue), (h - th) / 2);
        else
            g.DrawImage(mThumbImage, (w - tw) / 2, TruncSaturate<int>((h - th) * mValue));
    }
}

void Slider::MouseDown(int x, int y, int)
{
    const int coordinate = mHorizontal ? x : y;
    if (OnThumb(coordinate)) {
        mDragging = true;
        (mHorizontal ? mGrabOffsetX : mGrabOffsetY) = coordinate - ThumbPosition();
        SetCursor(WidgetHost::CursorDrag);
    } else if (Length() > 0) {
        SetValue(static_cast<double>(coordinate) / Length());
    }
}

void Slider::MouseDrag(int x, int y)
{
    if (!mDragging)
        return;
    // A thumb as long as the slider has nowhere to go.
    const int travel = Length() - ThumbLength();
    if (travel <= 0)
        return;
    const int coordinate = mHorizontal ? x - mGrabOffsetX : y - mGrabOffsetY;
    const double value = Clamp01(static_cast<double>(coordinate) / travel);
    if (value == mValue)
        return;
    mValue = value;
    MarkDirtyFull();
    if (mListener)
        mListener->SliderValueChanged(mId, mValue);
}

void Slider::MouseRelease(int, int)
{
    mDragging = false;
    SetCursor(WidgetHost::CursorArrow);
    if (mListener)
        mListener->SliderValueChanged(mId, mValue);
}

void Slider::MouseMove(int x, int y)
{
    SetCursor(OnThumb(mHorizontal ? x : y) ? WidgetHost::CursorDrag : WidgetHost::CursorArrow);
}

void Slider::MouseLeave()
{
    if (!mDragging)
        SetCursor(WidgetHost::CursorArrow);
}

} // namespace Kova
