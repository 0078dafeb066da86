#include "game/editor/PopupListWidget.h"

#include "framework/app/KovaAppBase.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/ScrollbarWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/content/ResourceIds.h"
#include "platform/Messages.h"

#include <algorithm>
#include <iterator>

namespace Kova {

namespace {

// Background, outline, text, selected text, highlight and selection bar.
const ColorTriple ListColors[] = {{255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {0, 0, 128}};
const std::string NoValue;

} // namespace

PopupListWidget::PopupListWidget(ListListener* listener)
    : mTitleFont(Res::FONT_SMALL), mList(std::make_unique<ListWidget>(Res::FONT_SMALL, this)),
      mScrollbar(std::make_unique<ScrollbarWidget>(mList.get())), mListener(listener)
{
    mList->mItemHeight = ItemHeight;
    mList->SetColorsRGB(ListColors, static_cast<int>(std::size(ListColors)));
    mList->mDrawHighlightBar = true;
    mList->mScrollbar = mScrollbar.get();
    mWantsFocus = true;
    AddChild(mList.get());
    AddChild(mScrollbar.get());
    mScrollbar->SetVisible(false);
}

PopupListWidget::~PopupListWidget()
{
    // Closing here would report to a listener that may be gone already.
    Close(false);
    RemoveChild(mScrollbar.get());
    RemoveChild(mList.get());
}

void PopupListWidget::AddLine(const std::string& value, const std::string& text)
{
    mValues.push_back(value);
    mList->AddLine(text, false);
}

void PopupListWidget::Clear()
{
    mValues.clear();
    mList->RemoveAll();
}

void PopupListWidget::SetFont(Font* font)
{
    mList->mFont = font;
    mTitleFont = font;
}

void PopupListWidget::SetMaxSize(int width, int height)
{
    mMaxWidth = width;
    mMaxHeight = height;
}

int PopupListWidget::GetLineCount() const
{
    return static_cast<int>(mValues.size());
}

const std::string& PopupListWidget::GetValue(int line) const
{
    return line >= 0 && line < GetLineCount() ? mValues[static_cast<std::size_t>(line)] : NoValue;
}

std::string PopupListWidget::GetLineText(int line) const
{
    return mList->GetLineText(line);
}

bool PopupListWidget::IsScrollbarShown() const
{
    return mScrollbarShown;
}

void PopupListWidget::ShowAt(int x, int y, int anchor, WidgetManager* manager)
{
    if (mParent != nullptr)
        return;
    if (manager == nullptr && AppInstance != nullptr)
        manager = AppInstance->widgetManager.get();
    if (manager == nullptr)
        return;
    const int optimalWidth = mList->GetOptimalWidth() + 20;
    int width = optimalWidth >= mMinWidth ? std::min(mMaxWidth, optimalWidth) : mMinWidth;
    const int optimalHeight = mList->GetOptimalHeight() + 4;
    int height = optimalHeight >= mMinHeight ? std::min(mMaxHeight, optimalHeight) : mMinHeight;
    if (!mTitle.empty()) {
        height += mTitleBarHeight;
        const int titleWidth = mTitleFont != nullptr ? mTitleFont->StringWidth(mTitle) : 0;
        const int valueWidth = mTitleFont != nullptr ? mTitleFont->StringWidth(mValueText) : 0;
        width = std::max(width, titleWidth + valueWidth + 20);
    }
    if ((anchor & PopupAnchorRight) != 0)
        x -= width;
    if ((anchor & PopupAnchorBottom) != 0)
        y -= height;
    if ((anchor & PopupAnchorCentreX) != 0)
        x -= width / 2;
    if ((anchor & PopupAnchorCentreY) != 0)
        y -= height / 2;
    if (x + width > manager->mWidth - ScreenMargin)
        x = manager->mWidth - width - ScreenMargin;
    if (y + height > manager->mHeight - ScreenMargin)
        y = manager->mHeight - height - ScreenMargin;
    x = std::max(x, ScreenMargin);
    y = std::max(y, ScreenMargin);
    Resize(x, y, width, height);
    manager->ShowPopup(this);
    manager->SetFocus(this);
    MarkDirty();
}

void PopupListWidget::Close(bool report)
{
    if (!report)
        mReported = true;
    if (mWidgetManager != nullptr && mWidgetManager->mPopupWidget == this)
        mWidgetManager->ClosePopup();
    else if (mParent != nullptr)
        mParent->RemoveChild(this);
}

void PopupListWidget::OnAddedToManager(WidgetManager* manager)
{
    Widget::OnAddedToManager(manager);
    mReported = false;
    mCloseRequested = false;
}

void PopupListWidget::OnRemovedFromManager(WidgetManager* manager)
{
    Widget::OnRemovedFromManager(manager);
    mRemovalStamp = manager != nullptr ? manager->mUpdateCount : 0;
    if (!mReported) {
        mReported = true;
        if (mListener != nullptr)
            mListener->ListRemoved(mList->mHighlightLine);
    }
    if (mDeleteWhenClosed && AppInstance != nullptr)
        AppInstance->DeleteWidgetLater(this);
}

void PopupListWidget::Update()
{
    Widget::Update();
    if (mCloseRequested) {
        mCloseRequested = false;
        Close(true);
    }
}

void PopupListWidget::Draw(Graphics& g)
{
    if (mTitle.empty())
        return;
    const Color& background = mList->GetColor(ListWidget::ColorBackground);
    const Color& text = mList->GetColor(ListWidget::ColorText);
    const bool noBar = mTitleBarColor == Color(0, 0, 0, 0);
    const bool noText = mTitleTextColor == Color(0, 0, 0, 0);
    g.SetColor(noBar ? background : mTitleBarColor);
    g.FillRect(0, 0, mWidth, mTitleBarHeight);
    if (mTitleFont != nullptr) {
        g.SetFont(mTitleFont);
        g.SetColor(noText ? text : mTitleTextColor);
        const int titleWidth = mTitleFont->StringWidth(mTitle);
        const int y = (mTitleBarHeight + mTitleFont->GetAscent()) / 2;
        if (mValueText.empty()) {
            g.DrawString(mTitle, (mWidth - titleWidth) / 2, y);
        } else {
            g.DrawString(mTitle, 4, y);
            const int valueWidth = mTitleFont->StringWidth(mValueText);
            g.DrawString(mValueText, std::max(mWidth - 10 - valueWidth, 4 + titleWidth + 14), y);
        }
    }
    g.SetColor(mList->GetColor(ListWidget::ColorOutline));
    g.DrawRect(0, 0, mWidth - 1, mTitleBarHeight);
}

void PopupListWidget::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    const int top = ListTop();
    const int listHeight = height - top;
    mList->Resize(0, top, width, listHeight);
    mScrollbarShown = mList->GetLineCount() > static_cast<int>(mList->mPageSize);
    mScrollbar->SetVisible(mScrollbarShown);
    if (mScrollbarShown) {
        mList->Resize(0, top, width - ScrollbarWidth, listHeight);
        mScrollbar->ResizeScrollbar(width - ScrollbarWidth, top, ScrollbarWidth, listHeight);
        mScrollbar->SetMaxValue(mList->GetLineCount());
        mScrollbar->SetPageSize(mList->mPageSize);
    }
}

void PopupListWidget::LostFocus()
{
    Widget::LostFocus();
    mCloseRequested = true;
}

void PopupListWidget::KeyDown(int key)
{
    if (key == VK_ESCAPE)
        Close(true);
}

void PopupListWidget::MouseWheel(int delta)
{
    if (!mScrollbarShown || delta == 0)
        return;
    mScrollbar->SetValue(mScrollbar->mValue + (delta > 0 ? -mScrollbar->mPageSize : mScrollbar->mPageSize));
}

void PopupListWidget::ListLineClicked(int /*id*/, int line, int clickCount)
{
    if (mListener != nullptr)
        mListener->ListLineClicked(mList->mId, line, clickCount);
    Close(true);
}

void PopupListWidget::ListHighlightChanged(int /*id*/, int oldLine, int newLine)
{
    if (mListener != nullptr)
        mListener->ListHighlightChanged(mList->mId, oldLine, newLine);
}

} // namespace Kova
