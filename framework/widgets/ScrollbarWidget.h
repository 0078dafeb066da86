#pragma once

#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetListeners.h"

#include <memory>

namespace Kova {

class ScrollbuttonWidget;

// A vertical or horizontal scroll bar: an arrow button at each end, a thumb
// and a trough. Value, maximum and page size are in the owner's units; every
// change is reported to the listener. Holding an arrow or the trough repeats
// after a delay counted in updates.
class ScrollbarWidget : public Widget, public ButtonListener {
public:
    // Paging directions.
    static constexpr int NotPaging = 0;
    static constexpr int PagingBack = 1;     // toward 0, before the thumb
    static constexpr int PagingForward = 2;  // toward the maximum, after the thumb
    // Updates before the first repeat; arrows then repeat every update, the trough every five.
    static constexpr int RepeatDelay = 25;
    static constexpr int ArrowRepeatRestart = 24;
    static constexpr int PagingRepeatRestart = 20;

    // Ids 0 and 1; children of the bar, reporting to it. Dropped when the bar's
    // children are removed with deletion.
    std::unique_ptr<ScrollbuttonWidget> mUpButton;
    std::unique_ptr<ScrollbuttonWidget> mDownButton;
    bool mHideWhenUnneeded = false;
    int mId = 0;
    double mValue = 0.0;
    double mMaxValue = 0.0;
    double mPageSize = 0.0;
    bool mHorizontal = false;
    bool mDraggingThumb = false;
    int mDragThumbStart = 0;    // thumb position when the drag began
    int mDragPointerStart = 0;  // pointer position on the axis when the drag began
    int mPaging = NotPaging;
    int mPagingCounter = 0;
    int mArrowCounter = 0;
    int mLastX = 0;  // the last pointer position, local
    int mLastY = 0;
    ScrollListener* mListener = nullptr;

    // Starts disabled, with nothing to scroll.
    explicit ScrollbarWidget(ScrollListener* listener);
    ~ScrollbarWidget() override;

    // Hides the bar and its buttons at once; ClampValue shows them while scrolling is possible.
    virtual void SetHideWhenUnneeded(bool hide);
    virtual void SetMaxValue(double maxValue);
    virtual void SetPageSize(double pageSize);
    // Reports the value, after reporting a correction of it.
    virtual void SetValue(double value);
    virtual void SetHorizontal(bool horizontal);
    // Resizes the bar and puts square buttons at its ends.
    virtual void ResizeScrollbar(int x, int y, int width, int height);
    virtual bool AtBottom() const;
    virtual void GoToBottom();
    // A raised bevelled box.
    virtual void DrawTrough(Graphics& g, int x, int y, int width, int height);
    // The bar's length between the arrows.
    virtual int GetTrackSize() const;
    // 0 when there is nothing to scroll, else at least 8.
    virtual int GetThumbSize() const;
    virtual int GetThumbPosition() const;
    // Holds the value to 0..maximum - page size and enables, disables, shows
    // or hides the bar by whether it can scroll.
    virtual void ClampValue();
    virtual void SetThumbPosition(int position);
    // -1 before the thumb, 1 after it, 0 on it, along the bar's axis.
    virtual int GetThumbSide(int x, int y) const;

    void ButtonPressed(int id) override;
    void ButtonHeldTick(int id) override;

    void RemoveAllChildren(bool deleteChildren, bool recursive) override;
    void Update() override;
    void Draw(Graphics& g) override;
    void MouseButtonDown(int x, int y, int button, int clickCount) override;
    void MouseButtonUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;

private:
    int ArrowSize() const;
    int Length() const;
    bool CanScroll() const { return mMaxValue > mPageSize; }
    void EnableAndShow(bool canScroll);
    void ReportValue();
};

} // namespace Kova
