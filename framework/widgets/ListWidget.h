#pragma once

#include "framework/core/Color.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetListeners.h"

#include <functional>
#include <string>
#include <vector>

namespace Kova {

class Font;
class ScrollbarWidget;

// A scrolling list of text lines in one font, each with its own colour, with
// a highlighted line (under the mouse) and a selected line. Lists linked as
// a chain are the columns of one table: every change to lines, colours,
// selection, highlight, order and scrolling reaches all of them, so they
// always have the same number of lines. An optional scroll bar, placed by
// the owner, scrolls the first list of a chain; the others follow it.
class ListWidget : public Widget, public ScrollListener {
public:
    // Colour table indices.
    enum ListColor : int {
        ColorBackground = 0,
        ColorOutline = 1,
        ColorText = 2,           // given to new lines
        ColorHighlightText = 3,
        ColorSelectBar = 4,      // behind the selected (and, when enabled, highlighted) line
        ColorSelectText = 5,     // only used when the table has all six entries
    };
    static constexpr int JustifyLeft = 0;
    static constexpr int JustifyCentre = 1;  // any other value is right
    static constexpr int Padding = 4;        // between the frame and the lines

    int mId = 0;
    Font* mFont = nullptr;  // not owned
    ScrollbarWidget* mScrollbar = nullptr;  // not owned; set by the owner
    int mJustify = JustifyLeft;
    std::vector<std::string> mLines;
    std::vector<Color> mLineColors;  // one per line
    double mPosition = 0.0;  // the first visible line, fractional between lines
    double mPageSize = 0.0;  // lines that fit
    int mHighlightLine = -1;
    int mSelectLine = -1;
    ListListener* mListener = nullptr;
    ListWidget* mPrevList = nullptr;  // the chain of columns; the owner links them
    ListWidget* mNextList = nullptr;
    bool mSortNextKeyFirst = false;
    int mSortWidth = 0;  // keys are left-padded with "0" to this width
    bool mDrawOutline = true;
    int mItemHeight = -1;  // -1: the font's height, asked each time
    bool mDrawHighlightBar = false;
    bool mHandOverLines = true;

    ListWidget(Font* font, ListListener* listener);
    ~ListWidget() override;

    // This line's key, followed (or preceded) by the next column's key.
    virtual std::string GetSortKey(int index) const;
    // Stable: lines with equal keys keep their order.
    virtual void Sort(bool ascending);
    // "" outside the lines.
    virtual std::string GetLineText(int index) const;
    // Sorted: before the first line that compares greater. The other columns
    // get "-" at the same index. Answers the index.
    virtual int AddLine(const std::string& text, bool sorted);
    virtual void SetLineText(int index, const std::string& text);
    virtual int GetLineCount() const;
    // -1 when no line equals the text.
    virtual int FindLine(const std::string& text) const;
    virtual void SetLineColorByText(const std::string& text, const Color& color);
    virtual void SetLineColor(int index, const Color& color);
    virtual void RemoveLine(int index);
    virtual void RemoveAll();
    virtual int GetOptimalWidth() const;
    virtual int GetOptimalHeight() const;
    // -1 for none.
    virtual void SetSelect(int index);

    void OnRemovedFromManager(WidgetManager* manager) override;
    void Draw(Graphics& g) override;
    void ZOrderChanged() override;
    void Resize(int x, int y, int width, int height) override;
    void MouseMove(int x, int y) override;
    void MouseButtonDown(int x, int y, int button, int clickCount) override;
    void MouseLeave() override;
    void MouseWheel(int delta) override;
    void ScrollValueChanged(int id, double value) override;

    // The item height, or the font's when unset (0 without a font).
    int GetItemHeight() const;

private:
    bool IsValidLine(int index) const;
    // Every list of the chain, from its first list.
    void ForEachInChain(const std::function<void(ListWidget&)>& action);
    void SetHighlightInChain(int line);
    void SetHighlight(int line);
};

} // namespace Kova
