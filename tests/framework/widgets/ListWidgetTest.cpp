#include "framework/widgets/ListWidget.h"

#include "framework/widgets/ScrollbarWidget.h"
#include "tests/framework/graphics/TestFont.h"
#include "tests/framework/widgets/ControlTestSupport.h"
#include "tests/framework/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace Kova;
using namespace Kova::Test;
using namespace Kova::Test::Px;

namespace {

using Calls = std::vector<std::string>;
using Lines = std::vector<std::string>;

constexpr std::uint32_t Navy = 0xFF000080;

// TestFont lines are 10 pixels high with an ascent of 8; items are 20 high.
struct ListFixture : WidgetFixture {
    TestFont font;
    ListenerLog listener;
    ListWidget list{&font, &listener};
    ScrollbarWidget bar{&list};

    ListFixture()
    {
        list.mId = 3;
        list.mItemHeight = 20;
        list.mScrollbar = &bar;
        manager.AddChild(&list);
        manager.AddChild(&bar);
        list.Resize(0, 0, 100, 108);
        bar.ResizeScrollbar(100, 0, 20, 108);
    }
    ~ListFixture()
    {
        manager.RemoveChild(&bar);
        manager.RemoveChild(&list);
    }

    void AddNumbered(int count)
    {
        for (int i = 0; i < count; ++i)
            list.AddLine("line" + std::to_string(i), false);
    }
};

TEST(ListWidget, SortedInsertionAndTheLinkedColumn)
{
    TestFont font;
    ListWidget names(&font, nullptr);
    ListWidget scores(&font, nullptr);
    names.mNextList = &scores;
    scores.mPrevList = &names;
    names.SetColor(ListWidget::ColorText, Color(1, 2, 3));

    EXPECT_EQ(names.AddLine("b", true), 0);
    EXPECT_EQ(names.AddLine("a", true), 0);
    EXPECT_EQ(names.AddLine("c", true), 2);
    EXPECT_EQ(names.AddLine("a", false), 3);
    EXPECT_EQ(names.mLines, (Lines{"a", "b", "c", "a"}));
    EXPECT_EQ(scores.mLines, (Lines{"-", "-", "-", "-"}));
    EXPECT_EQ(scores.mLineColors[0], Color(1, 2, 3));
    EXPECT_EQ(names.FindLine("a"), 0);
    EXPECT_EQ(names.FindLine("z"), -1);

    // Any list of the chain reaches all of them.
    scores.SetLineText(1, "7");
    scores.SetLineColor(1, Color(9, 9, 9));
    EXPECT_EQ(names.mLineColors[1], Color(9, 9, 9));
    scores.RemoveLine(0);
    EXPECT_EQ(names.mLines, (Lines{"b", "c", "a"}));
    EXPECT_EQ(scores.mLines, (Lines{"7", "-", "-"}));
    names.SetSelect(2);
    EXPECT_EQ(scores.mSelectLine, 2);
    scores.RemoveAll();
    EXPECT_TRUE(names.mLines.empty());
    EXPECT_EQ(names.mSelectLine, -1);
}

TEST(ListWidget, SortPadsKeysAndIsStableAcrossTheChain)
{
    TestFont font;
    ListWidget numbers(&font, nullptr);
    numbers.mSortWidth = 3;
    for (const char* text : {"7", "100", "12"})
        numbers.AddLine(text, false);
    numbers.SetLineColor(1, Color(1, 0, 0));
    EXPECT_EQ(numbers.GetSortKey(0), "007");
    numbers.Sort(true);
    EXPECT_EQ(numbers.mLines, (Lines{"7", "12", "100"}));
    EXPECT_EQ(numbers.mLineColors[2], Color(1, 0, 0));
    numbers.Sort(false);
    EXPECT_EQ(numbers.mLines, (Lines{"100", "12", "7"}));
    numbers.mSortWidth = 0;
    numbers.Sort(true);
    EXPECT_EQ(numbers.mLines, (Lines{"100", "12", "7"}));

    // Two columns sorted by the first, then the second; equal keys keep their order.
    ListWidget first(&font, nullptr);
    ListWidget second(&font, nullptr);
    first.mNextList = &second;
    second.mPrevList = &first;
    const char* rows[][2] = {{"b", "2"}, {"a", "9"}, {"b", "1"}, {"a", "9"}, {"a", "3"}};
    for (int i = 0; i < 5; ++i) {
        first.AddLine(rows[i][0], false);
        second.SetLineText(i, rows[i][1]);
        second.SetLineColor(i, Color(i, 0, 0));
    }
    first.Sort(true);
    EXPECT_EQ(first.mLines, (Lines{"a", "a", "a", "b", "b"}));
    EXPECT_EQ(second.mLines, (Lines{"3", "9", "9", "1", "2"}));
    EXPECT_EQ(second.mLineColors[1], Color(1, 0, 0));
    EXPECT_EQ(second.mLineColors[2], Color(3, 0, 0));
    first.Sort(false);
    EXPECT_EQ(second.mLines, (Lines{"2", "1", "9", "9", "3"}));
    EXPECT_EQ(second.mLineColors[2], Color(1, 0, 0));

    // The next column's key first.
    first.mSortNextKeyFirst = true;
    first.Sort(true);
    EXPECT_EQ(second.mLines, (Lines{"1", "2", "3", "9", "9"}));
}

TEST(ListWidget, PageSizeFollowsTheHeightAndTheBarFollowsTheLines)
{
    ListFixture f;
    EXPECT_DOUBLE_EQ(f.list.mPageSize, 5.0);
    EXPECT_DOUBLE_EQ(f.bar.mPageSize, 5.0);
    f.AddNumbered(20);
    EXPECT_DOUBLE_EQ(f.bar.mMaxValue, 20.0);
    EXPECT_FALSE(f.bar.mDisabled);
    f.list.Resize(0, 0, 100, 20);  // not taller than an item plus padding
    EXPECT_DOUBLE_EQ(f.list.mPageSize, 1.0);
    EXPECT_EQ(f.list.GetOptimalHeight(), 20 * 20 + 8);
    EXPECT_EQ(f.list.GetOptimalWidth(), 6 * 6 + 16);
}

TEST(ListWidget, HoverHighlightsLinesAndReportsEachChange)
{
    ListFixture f;
    f.AddNumbered(3);
    f.manager.HandleMouseMove(50, 10);  // (10 - 4) / 20: line 0
    f.manager.HandleMouseMove(50, 20);
    f.manager.HandleMouseMove(50, 44);  // line 2
    EXPECT_EQ(f.host.cursors.back(), WidgetHost::CursorHand);
    f.manager.HandleMouseMove(50, 90);  // below the last line
    f.manager.HandleMouseMove(50, 95);
    EXPECT_EQ(f.host.cursors.back(), WidgetHost::CursorArrow);
    f.manager.HandleMouseMove(50, 30);
    f.manager.HandleMouseMove(300, 300);
    EXPECT_EQ(f.listener.Take(), (Calls{"Highlight(3,-1,0)", "Highlight(3,0,2)", "Highlight(3,2,-1)",
                                        "Highlight(3,-1,1)", "Highlight(3,1,-1)"}));
    EXPECT_EQ(f.host.cursors.back(), WidgetHost::CursorArrow);

    // Without the hand the cursor stays an arrow.
    f.list.mHandOverLines = false;
    f.manager.HandleMouseMove(50, 10);
    EXPECT_EQ(f.host.cursors.back(), WidgetHost::CursorArrow);
}

TEST(ListWidget, HighlightFollowsTheScrollPositionAndReachesEveryColumn)
{
    ListFixture f;
    ListenerLog otherListener;
    ListWidget other(&f.font, &otherListener);
    other.mId = 4;
    f.list.mNextList = &other;
    other.mPrevList = &f.list;
    f.AddNumbered(20);
    f.bar.SetValue(2.5);
    EXPECT_DOUBLE_EQ(other.mPosition, 2.5);
    f.listener.Take();
    // (14 - 4) / 20 + 2.5 = 3.0.
    f.manager.HandleMouseMove(50, 14);
    EXPECT_EQ(f.listener.Take(), (Calls{"Highlight(3,-1,3)"}));
    EXPECT_EQ(otherListener.Take(), (Calls{"Highlight(4,-1,3)"}));
    EXPECT_EQ(other.mHighlightLine, 3);
    f.list.mNextList = nullptr;
}

TEST(ListWidget, PressesOnAHighlightedLineAreReportedWithSignedCounts)
{
    ListFixture f;
    f.AddNumbered(3);
    f.manager.HandleMouseDown(50, 90, 1);  // blank area: nothing
    f.manager.HandleMouseUp(50, 90, 1);
    f.listener.Take();
    f.manager.HandleMouseDown(50, 30, 2);
    f.manager.HandleMouseUp(50, 30, 2);
    f.manager.HandleMouseDown(50, 30, -1);
    f.manager.HandleMouseUp(50, 30, -1);
    EXPECT_EQ(f.listener.Take(), (Calls{"Highlight(3,-1,1)", "LineClicked(3,1,2)", "LineClicked(3,1,-1)"}));
}

TEST(ListWidget, EachWheelEventScrollsFiveLinesClampedByTheBar)
{
    ListFixture f;
    f.AddNumbered(20);
    f.manager.SetFocus(&f.list);
    f.manager.HandleMouseWheel(-1);
    EXPECT_DOUBLE_EQ(f.list.mPosition, 5.0);
    f.manager.HandleMouseWheel(-3);
    EXPECT_DOUBLE_EQ(f.list.mPosition, 10.0);
    f.manager.HandleMouseWheel(-1);
    f.manager.HandleMouseWheel(-1);
    EXPECT_DOUBLE_EQ(f.list.mPosition, 15.0);
    f.manager.HandleMouseWheel(0);
    EXPECT_DOUBLE_EQ(f.list.mPosition, 15.0);
    f.manager.HandleMouseWheel(7);
    EXPECT_DOUBLE_EQ(f.list.mPosition, 10.0);
}

TEST(ListWidget, RemoveAllHidesABarThatHidesWhenUnneeded)
{
    ListFixture f;
    f.bar.SetHideWhenUnneeded(true);
    f.AddNumbered(10);
    EXPECT_TRUE(f.bar.mVisible);
    f.list.RemoveAll();
    EXPECT_FALSE(f.bar.mVisible);
    EXPECT_DOUBLE_EQ(f.bar.mMaxValue, 0.0);
}

TEST(ListWidget, BadIndicesAndZeroItemHeightAreIgnored)
{
    ListFixture f;
    f.AddNumbered(3);
    f.list.SetSelect(1);
    f.list.RemoveLine(-1);
    f.list.RemoveLine(3);
    f.list.RemoveLine(-7);
    f.list.SetLineText(5, "x");
    f.list.SetLineText(-1, "x");
    f.list.SetLineColor(3, Color(1, 1, 1));
    f.list.SetLineColorByText("missing", Color(1, 1, 1));
    f.list.SetSelect(9);
    EXPECT_EQ(f.list.mLines, (Lines{"line0", "line1", "line2"}));
    EXPECT_EQ(f.list.mSelectLine, 1);
    EXPECT_EQ(f.list.GetLineText(3), "");
    EXPECT_EQ(f.list.GetLineText(-1), "");
    EXPECT_EQ(f.list.GetSortKey(7), "");
    f.list.SetSelect(-1);
    EXPECT_EQ(f.list.mSelectLine, -1);

    f.list.mItemHeight = 0;
    f.list.Resize(0, 0, 100, 200);
    EXPECT_DOUBLE_EQ(f.list.mPageSize, 1.0);
    f.manager.HandleMouseMove(50, 30);
    EXPECT_EQ(f.list.mHighlightLine, -1);
    DrawOnCanvas(f.list);
}

TEST(ListWidget, LeavingTheManagerTellsTheListener)
{
    ListFixture f;
    f.manager.RemoveChild(&f.list);
    EXPECT_EQ(f.listener.Take(), (Calls{"ListRemoved(3)"}));
}

TEST(ListWidget, BringingTheListForwardKeepsItsColumnAndBarInFront)
{
    ListFixture f;
    ListWidget other(&f.font, nullptr);
    f.list.mNextList = &other;
    other.mPrevList = &f.list;
    f.manager.AddChild(&other);
    f.manager.BringChildToFront(&f.list);
    const std::vector<Widget*> order(f.manager.mChildren.begin(), f.manager.mChildren.end());
    EXPECT_EQ(order, (std::vector<Widget*>{&f.list, &f.bar, &other}));
    f.manager.RemoveChild(&other);
    f.list.mNextList = nullptr;
}

TEST(ListWidget, DrawsBackgroundBarsTextColoursAndOutline)
{
    ListFixture f;
    f.AddNumbered(8);
    f.list.SetColor(ListWidget::ColorOutline, Color(255, 0, 0));
    f.list.SetLineColor(2, Color(0, 0, 255));
    f.list.SetSelect(1);
    f.list.mHighlightLine = 0;
    f.bar.SetValue(0.5);  // half a line up: line 0 starts at -10 + 4
    f.font.draws.clear();

    auto canvas = DrawOnCanvas(f.list);
    EXPECT_TRUE(Filled(*canvas, Rect(0, 0, 100, 1), Red));
    EXPECT_TRUE(Filled(*canvas, Rect(99, 0, 1, 108), Red));
    EXPECT_TRUE(Filled(*canvas, Rect(1, 1, 98, 3), White));     // bars stay inside the padding
    EXPECT_TRUE(Filled(*canvas, Rect(1, 14, 3, 20), Navy));     // line 1's bar: y = 10 + 4
    EXPECT_EQ(Pixel(*canvas, 2, 34), White);

    // Lines 0 to trunc(5.0) + 0 + 1 = 6, baseline at top + ascent.
    ASSERT_EQ(f.font.draws.size(), 7u);
    EXPECT_EQ(f.font.draws[0].text, "line0");
    EXPECT_EQ(f.font.draws[0].y, -6 + 8 + 5);  // centred in the item: (20 - 10) / 2
    EXPECT_EQ(f.font.draws[0].x, 4);
    EXPECT_EQ(f.font.draws[0].color, Color(0, 192, 0));
    EXPECT_EQ(f.font.draws[1].color, Color(255, 255, 255));
    EXPECT_EQ(f.font.draws[2].color, Color(0, 0, 255));
    EXPECT_EQ(f.font.draws[3].color, Color(0, 0, 0));
    EXPECT_EQ(f.font.draws[6].text, "line6");

    // A short table: the selected line keeps its own colour; missing entries read black.
    f.list.mColors.resize(4);
    f.list.mJustify = ListWidget::JustifyCentre;
    f.font.draws.clear();
    canvas = DrawOnCanvas(f.list);
    EXPECT_EQ(f.font.draws[1].color, Color(0, 0, 0));
    EXPECT_EQ(f.font.draws[1].x, (100 - 30) / 2);
    EXPECT_TRUE(Filled(*canvas, Rect(1, 14, 3, 20), 0xFF000000));
    f.list.mJustify = 2;
    f.font.draws.clear();
    DrawOnCanvas(f.list);
    EXPECT_EQ(f.font.draws[1].x, 100 - 30 - 4);

    // The highlight bar when enabled.
    f.list.mDrawHighlightBar = true;
    f.list.mColors.resize(6);
    f.list.SetColor(ListWidget::ColorSelectBar, Color(0, 0, 128));
    canvas = DrawOnCanvas(f.list);
    EXPECT_TRUE(Filled(*canvas, Rect(1, 4, 3, 10), Navy));
}

} // namespace
