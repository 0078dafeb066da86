#include "framework/widgets/ListWidget.h"

#include "framework/core/Conversions.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/ScrollbarWidget.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <numeric>

namespace Kova {

namespace {

const ColorTriple kListColors[] = {
    {255, 255, 255}, {255, 255, 255}, {0, 0, 0}, {0, 192, 0}, {0, 0, 128}, {255, 255, 255},
};

// Lines scrolled by one wheel event, whatever its number of notches.
constexpr double kWheelStep = 5.0;

std::size_t At(int index) { return static_cast<std::size_t>(index); }

} // namespace

ListWidget::ListWidget(Font* font, ListListener* listener) : mFont(font), mListener(listener)
{
    SetColorsRGB(kListColors, static_cast<int>(std::size(kListColors)));
    mItemHeight = font ? font->GetHeight() : -1;
}

ListWidget::~ListWidget() = default;

bool ListWidget::IsValidLine(int index) const { return index >= 0 && index < GetLineCount(); }

int ListWidget::GetItemHeight() const
{
    if (mItemHeight != -1)
        return mItemHeight;
    return mFont ? mFont->GetHeight() : 0;
}

void ListWidget::ForEachInChain(const std::function<void(ListWidget&)>& action)
{
    ListWidget* first = this;
    while (first->mPrevList)
        first = first->mPrevList;
    for (ListWidget* list = first; list;) {
        ListWidget* const next = list->mNextList;
        action(*list);
        list = next;
    }
}

std::string ListWidget::GetSortKey(int index) const
{
    if (!IsValidLine(index))
        return "";
    std::string key = mLines[At(index)];
    if (static_cast<int>(key.size()) < mSortWidth)
        key.insert(0, At(mSortWidth) - key.size(), '0');
    if (!mNextList)
        return key;
    const std::string nextKey = mNextList->GetSortKey(index);
    return mSortNextKeyFirst ? nextKey + key : key + nextKey;
}

void ListWidget::Sort(bool ascending)
{
    const std::size_t count = mLines.size();
    std::vector<std::string> keys(count);
    for (std::size_t i = 0; i < count; ++i)
        keys[i] = GetSortKey(static_cast<int>(i));
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // std::string compares bytes as unsigned, the shorter key first on a tie.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return ascending ? keys[a] < keys[b] : keys[b] < keys[a];
    });

    ForEachInChain([&](ListWidget& list) {
        if (list.mLines.size() != count || list.mLineColors.size() != count)
            return;
        std::vector<std::string> lines(count);
        std::vector<Color> colors(count);
        for (std::size_t i = 0; i < count; ++i) {
            lines[i] = std::move(list.mLines[order[i]]);
            colors[i] = list.mLineColors[order[i]];
        }
        list.mLines = std::move(lines);
        list.mLineColors = std::move(colors);
        list.MarkDirty();
    });
}

std::string ListWidget::GetLineText(int index) const
{
    return IsValidLine(index) ? mLines[At(index)] : std::string();
}

int ListWidget::AddLine(const std::string& text, bool sorted)
{
    std::size_t index = mLines.size();
    if (sorted) {
        const auto greater = std::find_if(mLines.begin(), mLines.end(),
                                          [&](const std::string& line) { return line > text; });
        index = static_cast<std::size_t>(greater - mLines.begin());
    }
    const Color color = GetColor(ColorText);
    ForEachInChain([&](ListWidget& list) {
        const std::size_t at = std::min(index, list.mLines.size());
        list.mLines.insert(list.mLines.begin() + static_cast<std::ptrdiff_t>(at), &list == this ? text : "-");
        const std::size_t colorAt = std::min(at, list.mLineColors.size());
        list.mLineColors.insert(list.mLineColors.begin() + static_cast<std::ptrdiff_t>(colorAt), color);
        list.MarkDirty();
    });
    if (mScrollbar)
        mScrollbar->SetMaxValue(GetLineCount());
    return static_cast<int>(index);
}

void ListWidget::SetLineText(int index, const std::string& text)
{
    if (!IsValidLine(index))
        return;
    mLines[At(index)] = text;
    MarkDirty();
}

int ListWidget::GetLineCount() const { return static_cast<int>(mLines.size()); }

int ListWidget::FindLine(const std::string& text) const
{
    const auto found = std::find(mLines.begin(), mLines.end(), text);
    return found == mLines.end() ? -1 : static_cast<int>(found - mLines.begin());
}

void ListWidget::SetLineColorByText(const std::string& text, const Color& color)
{
    SetLineColor(FindLine(text), color);
}

void ListWidget::SetLineColor(int index, const Color& color)
{
    if (!IsValidLine(index))
        return;
    ForEachInChain([&](ListWidget& list) {
        if (index < static_cast<int>(list.mLineColors.size()))
            list.mLineColors[At(index)] = color;
        list.MarkDirty();
    });
}

void ListWidget::RemoveLine(int index)
{
    if (!IsValidLine(index))
        return;
    ForEachInChain([&](ListWidget& list) {
        if (index < list.GetLineCount())
            list.mLines.erase(list.mLines.begin() + index);
        if (index < static_cast<int>(list.mLineColors.size()))
            list.mLineColors.erase(list.mLineColors.begin() + index);
        list.MarkDirty();
    });
    if (mScrollbar)
        mScrollbar->SetMaxValue(GetLineCount());
}

void ListWidget::RemoveAll()
{
    ForEachInChain([](ListWidget& list) {
        list.mLines.clear();
        list.mLineColors.clear();
        list.mHighlightLine = -1;
        list.mSelectLine = -1;
        list.MarkDirty();
    });
    if (mScrollbar)
        mScrollbar->SetMaxValue(0);
}

int ListWidget::GetOptimalWidth() const
{
    int widest = 0;
    if (mFont) {
        for (const std::string& line : mLines)
            widest = std::max(widest, mFont->StringWidth(line));
    }
    return widest + 16;
}

int ListWidget::GetOptimalHeight() const { return GetItemHeight() * GetLineCount() + 8; }

void ListWidget::SetSelect(int index)
{
    if (index != -1 && !IsValidLine(index))
        return;
    ForEachInChain([index](ListWidget& list) {
        list.mSelectLine = index;
        list.MarkDirty();
    });
}

void ListWidget::OnRemovedFromManager(WidgetManager* manager)
{
    Widget::OnRemovedFromManager(manager);
    if (mListener)
        mListener->ListRemoved(mId);
}

void ListWidget::Draw(Graphics& g)
{
    const int w = mWidth;
    const int h = mHeight;
    const int itemHeight = GetItemHeight();
    const int offset = mItemHeight != -1 && mFont ? (mItemHeight - mFont->GetHeight()) / 2 : 0;

    g.SetColor(GetColor(ColorBackground));
    g.FillRect(0, 0, w, h);

    Graphics text(g);
    text.ClipRect(Padding, Padding, w - 2 * Padding, h - 2 * Padding);
    text.SetFont(mFont);
    Graphics bars(g);
    bars.ClipRect(0, Padding, w, h - 2 * Padding);

    const int first = std::max(TruncSaturate<int>(mPosition), 0);
    const int last = std::min(TruncSaturate<int>(mPageSize) + first + 1, GetLineCount() - 1);
    const bool hasSelectText = mColors.size() > ColorSelectText;
    for (int i = first; i <= last; ++i) {
        const int y = TruncSaturate<int>((i - mPosition) * itemHeight) + Padding;
        const bool highlighted = i == mHighlightLine;
        const bool selected = i == mSelectLine;
        if (selected || (highlighted && mDrawHighlightBar)) {
            bars.SetColor(GetColor(ColorSelectBar));
            bars.FillRect(0, y, w, itemHeight);
        }
        if (!mFont)
            continue;
        if (highlighted)
            text.SetColor(GetColor(ColorHighlightText));
        else if (selected && hasSelectText)
            text.SetColor(GetColor(ColorSelectText));
        else
            text.SetColor(i < static_cast<int>(mLineColors.size()) ? mLineColors[At(i)] : GetColor(ColorText));
        const std::string& line = mLines[At(i)];
        int x = Padding;
        if (mJustify == JustifyCentre)
            x = (w - mFont->StringWidth(line)) / 2;
        else if (mJustify != JustifyLeft)
            x = w - mFont->StringWidth(line) - Padding;
        text.DrawString(line, x, y + mFont->GetAscent() + offset);
    }

    if (mDrawOutline) {
        g.SetColor(GetColor(ColorOutline));
        g.DrawRect(0, 0, w - 1, h - 1);
    }
}

void ListWidget::ZOrderChanged()
{
    // Columns and bar stay above the first column.
    if (!mParent)
        return;
    if (mNextList)
        mParent->PlaceChildInFront(mNextList, this);
    if (mScrollbar)
        mParent->PlaceChildInFront(mScrollbar, this);
}

void ListWidget::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    const int itemHeight = GetItemHeight();
    mPageSize = itemHeight > 0 && height > itemHeight + 2 * Padding
                    ? static_cast<double>(height - 2 * Padding) / itemHeight
                    : 1.0;
    if (mScrollbar)
        mScrollbar->SetPageSize(mPageSize);
}

void ListWidget::SetHighlight(int line)
{
    if (mHighlightLine == line)
        return;
    const int old = mHighlightLine;
    mHighlightLine = line;
    MarkDirty();
    if (mListener)
        mListener->ListHighlightChanged(mId, old, line);
}

void ListWidget::SetHighlightInChain(int line)
{
    ForEachInChain([line](ListWidget& list) {
        list.SetHighlight(line);
        list.MarkDirty();
    });
}

void ListWidget::MouseMove(int, int y)
{
    const int itemHeight = GetItemHeight();
    int line = -1;
    if (itemHeight > 0) {
        line = TruncSaturate<int>(static_cast<double>(y - Padding) / itemHeight + mPosition);
        if (!IsValidLine(line))
            line = -1;
    }
    if (line == mHighlightLine)
        return;
    SetHighlightInChain(line);
    ShowHandCursor(line != -1 && mHandOverLines);
}

void ListWidget::MouseLeave()
{
    SetHighlightInChain(-1);
    ShowHandCursor(false);
}

void ListWidget::MouseButtonDown(int, int, int button, int clickCount)
{
    if (mHighlightLine != -1 && mListener)
        mListener->ListLineClicked(mId, mHighlightLine, SignedClickCount(button, clickCount));
}

void ListWidget::MouseWheel(int delta)
{
    if (!mScrollbar || delta == 0)
        return;
    mScrollbar->SetValue(mScrollbar->mValue + (delta > 0 ? -kWheelStep : kWheelStep));
}

void ListWidget::ScrollValueChanged(int id, double value)
{
    if (mNextList)
        mNextList->ScrollValueChanged(id, value);
    mPosition = value;
    MarkDirty();
}

} // namespace Kova
