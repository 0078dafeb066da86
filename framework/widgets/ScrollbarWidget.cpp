#include "framework/widgets/ScrollbarWidget.h"

#include "framework/core/Conversions.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/ScrollbuttonWidget.h"

#include <algorithm>

namespace Kova {

namespace {

const Color kTrough(232, 232, 232);
const Color kTroughPaging(48, 48, 48);
const Color kFace(212, 212, 212);
const Color kShadow(132, 132, 132);

} // namespace

ScrollbarWidget::ScrollbarWidget(ScrollListener* listener)
    : mUpButton(std::make_unique<ScrollbuttonWidget>(0, this)),
      mDownButton(std::make_unique<ScrollbuttonWidget>(1, this)),
      mListener(listener)
{
    mDisabled = true;
    mUpButton->mDisabled = true;
    mDownButton->mDisabled = true;
    AddChild(mUpButton.get());
    AddChild(mDownButton.get());
}

ScrollbarWidget::~ScrollbarWidget()
{
    for (ScrollbuttonWidget* button : {mUpButton.get(), mDownButton.get()}) {
        if (button)
            RemoveChild(button);
    }
    mUpButton.reset();
    mDownButton.reset();
}

void ScrollbarWidget::RemoveAllChildren(bool deleteChildren, bool recursive)
{
    if (deleteChildren) {
        // The container deletes the buttons it still holds; the others go here.
        for (std::unique_ptr<ScrollbuttonWidget>* button : {&mUpButton, &mDownButton}) {
            if (*button && HasChild(button->get()))
                button->release();
            else
                button->reset();
        }
    }
    Widget::RemoveAllChildren(deleteChildren, recursive);
}

void ScrollbarWidget::EnableAndShow(bool canScroll)
{
    for (Widget* widget : {static_cast<Widget*>(this), static_cast<Widget*>(mUpButton.get()),
                           static_cast<Widget*>(mDownButton.get())}) {
        if (!widget)
            continue;
        widget->SetDisabled(!canScroll);
        if (mHideWhenUnneeded)
            widget->SetVisible(canScroll);
    }
}

void ScrollbarWidget::SetHideWhenUnneeded(bool hide)
{
    mHideWhenUnneeded = hide;
    if (!hide)
        return;
    SetVisible(false);
    if (mUpButton)
        mUpButton->SetVisible(false);
    if (mDownButton)
        mDownButton->SetVisible(false);
}

void ScrollbarWidget::SetMaxValue(double maxValue)
{
    mMaxValue = maxValue;
    ClampValue();
    MarkDirty();
}

void ScrollbarWidget::SetPageSize(double pageSize)
{
    mPageSize = pageSize;
    ClampValue();
    MarkDirty();
}

void ScrollbarWidget::ReportValue()
{
    if (mListener)
        mListener->ScrollValueChanged(mId, mValue);
}

void ScrollbarWidget::SetValue(double value)
{
    mValue = value;
    ClampValue();
    MarkDirty();
    ReportValue();
}

void ScrollbarWidget::ClampValue()
{
    const double old = mValue;
    mValue = std::max(std::min(mValue, mMaxValue - mPageSize), 0.0);
    EnableAndShow(CanScroll());
    if (mValue != old)
        ReportValue();
}

void ScrollbarWidget::SetHorizontal(bool horizontal)
{
    mHorizontal = horizontal;
    for (ScrollbuttonWidget* button : {mUpButton.get(), mDownButton.get()}) {
        if (button) {
            button->mHorizontal = horizontal;
            button->MarkDirty();
        }
    }
    MarkDirty();
}

void ScrollbarWidget::ResizeScrollbar(int x, int y, int width, int height)
{
    Resize(x, y, width, height);
    if (!mUpButton || !mDownButton)
        return;
    if (mHorizontal) {
        mUpButton->Resize(0, 0, height, height);
        mDownButton->Resize(width - height, 0, height, height);
    } else {
        mUpButton->Resize(0, 0, width, width);
        mDownButton->Resize(0, height - width, width, width);
    }
}

bool ScrollbarWidget::AtBottom() const { return mMaxValue - mPageSize - mValue <= 1.0; }

void ScrollbarWidget::GoToBottom()
{
    mValue = mMaxValue - mPageSize;
    ClampValue();
    SetValue(mValue);
}

int ScrollbarWidget::ArrowSize() const { return mUpButton ? mUpButton->mWidth : 0; }

int ScrollbarWidget::Length() const { return mHorizontal ? mWidth : mHeight; }

int ScrollbarWidget::GetTrackSize() const { return Length() - 2 * ArrowSize(); }

int ScrollbarWidget::GetThumbSize() const
{
    if (!CanScroll())
        return 0;
    return std::max(8, TruncSaturate<int>(GetTrackSize() * mPageSize / mMaxValue + 0.5));
}

int ScrollbarWidget::GetThumbPosition() const
{
    if (!CanScroll())
        return ArrowSize();
    const double travel = GetTrackSize() - GetThumbSize();
    return ArrowSize() + TruncSaturate<int>(travel * mValue / (mMaxValue - mPageSize) + 0.5);
}

void ScrollbarWidget::SetThumbPosition(int position)
{
    // A thumb that fills the track cannot be moved.
    const int travel = GetTrackSize() - GetThumbSize();
    if (travel <= 0)
        return;
    SetValue((mMaxValue - mPageSize) * (position - ArrowSize()) / travel);
}

int ScrollbarWidget::GetThumbSide(int x, int y) const
{
    const int coordinate = mHorizontal ? x : y;
    const int position = GetThumbPosition();
    if (coordinate < position)
        return -1;
    if (coordinate >= position + GetThumbSize())
        return 1;
    return 0;
}

void ScrollbarWidget::ButtonPressed(int id)
{
    mArrowCounter = 0;
    SetValue(mValue + (id == 0 ? -1.0 : 1.0));
}

void ScrollbarWidget::ButtonHeldTick(int id)
{
    if (++mArrowCounter < RepeatDelay)
        return;
    mArrowCounter = ArrowRepeatRestart;
    SetValue(mValue + (id == 0 ? -1.0 : 1.0));
}

void ScrollbarWidget::Update()
{
    Widget::Update();
    if (mPaging == NotPaging)
        return;
    const int expectedSide = mPaging == PagingBack ? -1 : 1;
    if (GetThumbSide(mLastX, mLastY) != expectedSide) {
        mPaging = NotPaging;
        MarkDirty();
        return;
    }
    if (++mPagingCounter < RepeatDelay)
        return;
    mPagingCounter = PagingRepeatRestart;
    SetValue(mValue + (mPaging == PagingBack ? -mPageSize : mPageSize));
}

void ScrollbarWidget::MouseButtonDown(int x, int y, int, int)
{
    if (mDisabled)
        return;
    mLastX = x;
    mLastY = y;
    const int side = GetThumbSide(x, y);
    if (side == 0) {
        mDraggingThumb = true;
        mDragThumbStart = GetThumbPosition();
        mDragPointerStart = mHorizontal ? x : y;
        return;
    }
    mPagingCounter = 0;
    if (side < 0) {
        SetValue(mValue - mPageSize);
        mPaging = PagingBack;
    } else {
        SetValue(mValue + mPageSize);
        mPaging = PagingForward;
    }
}

void ScrollbarWidget::MouseButtonUp(int, int, int, int)
{
    mPaging = NotPaging;
    mDraggingThumb = false;
    MarkDirty();
}

void ScrollbarWidget::MouseDrag(int x, int y)
{
    if (mDraggingThumb)
        SetThumbPosition(mDragThumbStart + ((mHorizontal ? x : y) - mDragPointerStart));
    mLastX = x;
    mLastY = y;
}

void ScrollbarWidget::Draw(Graphics& g)
{
    const int w = mWidth;
    const int h = mHeight;
    const int position = GetThumbPosition();
    const int size = GetThumbSize();
    const int after = position + size;

    g.SetColor(mPaging == PagingBack ? kTroughPaging : kTrough);
    if (mHorizontal)
        g.FillRect(0, 0, position, h);
    else
        g.FillRect(0, 0, w, position);

    if (size > 0) {
        if (mHorizontal)
            DrawTrough(g, position, 0, size, h);
        else
            DrawTrough(g, 0, position, w, size);
    }

    g.SetColor(mPaging == PagingForward ? kTroughPaging : kTrough);
    if (mHorizontal)
        g.FillRect(after, 0, w - after, h);
    else
        g.FillRect(0, after, w, h - after);
}

void ScrollbarWidget::DrawTrough(Graphics& g, int x, int y, int width, int height)
{
    g.SetColor(kFace);
    g.FillRect(x, y, width, height);
    g.SetColor(Color::White);
    g.FillRect(x + 1, y + 1, width - 2, 1);
    g.FillRect(x + 1, y + 1, 1, height - 2);
    g.SetColor(Color::Black);
    g.FillRect(x, y + height - 1, width, 1);
    g.FillRect(x + width - 1, y, 1, height);
    g.SetColor(kShadow);
    g.FillRect(x + 1, y + height - 2, width - 2, 1);
    g.FillRect(x + width - 2, y + 1, 1, height - 2);
}

} // namespace Kova
