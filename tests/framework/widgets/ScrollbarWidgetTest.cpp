#include "framework/widgets/ScrollbarWidget.h"

#include "framework/widgets/ScrollbuttonWidget.h"
#include "tests/framework/widgets/ControlTestSupport.h"
#include "tests/framework/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace Kova;
using namespace Kova::Test;
using namespace Kova::Test::Px;

namespace {

using Calls = std::vector<std::string>;

constexpr std::uint32_t Trough = 0xFFE8E8E8;
constexpr std::uint32_t Paging = 0xFF303030;

// A vertical bar of 20 x 240 at (100, 100): arrows of 20, a track of 200.
struct BarFixture : WidgetFixture {
    ListenerLog listener;
    ScrollbarWidget bar{&listener};

    explicit BarFixture(double maxValue = 100, double pageSize = 10)
    {
        bar.ResizeScrollbar(100, 100, 20, 240);
        manager.AddChild(&bar);
        bar.SetMaxValue(maxValue);
        bar.SetPageSize(pageSize);
        listener.Take();
    }
    ~BarFixture() { manager.RemoveChild(&bar); }

    // The values reported at each of `updates` frames, as "frame:value".
    std::vector<std::string> RunUpdates(int updates)
    {
        std::vector<std::string> seen;
        for (int frame = 1; frame <= updates; ++frame) {
            manager.UpdateFrame();
            for (const std::string& call : listener.Take())
                seen.push_back(std::to_string(frame) + ":" + call);
        }
        return seen;
    }
};

struct GeometryCase {
    double maxValue;
    double pageSize;
    double value;
    int thumbSize;
    int thumbPosition;
};

class ScrollbarGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(ScrollbarGeometry, ThumbSizeAndPosition)
{
    const GeometryCase c = GetParam();
    BarFixture f(c.maxValue, c.pageSize);
    f.bar.SetValue(c.value);
    EXPECT_EQ(f.bar.GetTrackSize(), 200);
    EXPECT_EQ(f.bar.GetThumbSize(), c.thumbSize);
    EXPECT_EQ(f.bar.GetThumbPosition(), c.thumbPosition);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollbarGeometry,
                         ::testing::Values(GeometryCase{100, 10, 90, 20, 200}, GeometryCase{100, 10, 45, 20, 110},
                                           GeometryCase{1000, 1, 0, 8, 20},  // raised to 8 pixels
                                           GeometryCase{10, 10, 5, 0, 20},   // nothing to scroll
                                           GeometryCase{10, 50, 0, 0, 20}));

TEST(ScrollbarWidget, NothingToScrollDisablesAndWithHidingHidesTheBar)
{
    BarFixture f(100, 10);
    EXPECT_FALSE(f.bar.mDisabled);
    EXPECT_FALSE(f.bar.mUpButton->mDisabled);
    f.bar.SetValue(30);
    f.listener.Take();

    f.bar.SetHideWhenUnneeded(true);
    EXPECT_FALSE(f.bar.mVisible);  // at once, until the next clamp
    f.bar.SetMaxValue(10);
    f.bar.SetPageSize(50);
    EXPECT_EQ(f.bar.mValue, 0.0);
    EXPECT_EQ(f.listener.Take(), (Calls{"Scroll(0,0)"}));
    EXPECT_TRUE(f.bar.mDisabled);
    EXPECT_TRUE(f.bar.mUpButton->mDisabled);
    EXPECT_TRUE(f.bar.mDownButton->mDisabled);
    EXPECT_FALSE(f.bar.mVisible);
    EXPECT_FALSE(f.bar.mDownButton->mVisible);

    f.bar.SetMaxValue(100);
    EXPECT_FALSE(f.bar.mDisabled);
    EXPECT_TRUE(f.bar.mVisible);
    EXPECT_TRUE(f.bar.mUpButton->mVisible);
}

TEST(ScrollbarWidget, CorrectedValuesAreReportedTwice)
{
    BarFixture f;
    f.bar.SetValue(-5);
    EXPECT_EQ(f.listener.Take(), (Calls{"Scroll(0,0)", "Scroll(0,0)"}));
    f.bar.SetValue(500);
    EXPECT_EQ(f.listener.Take(), (Calls{"Scroll(0,90)", "Scroll(0,90)"}));
    f.bar.SetValue(40);
    EXPECT_EQ(f.listener.Take(), (Calls{"Scroll(0,40)"}));
    EXPECT_FALSE(f.bar.AtBottom());
    f.bar.GoToBottom();
    EXPECT_EQ(f.listener.Take(), (Calls{"Scroll(0,90)"}));
    EXPECT_TRUE(f.bar.AtBottom());
}

TEST(ScrollbarWidget, HeldArrowRepeatsAfterTwentyFiveUpdatesAndPausesOffTheArrow)
{
    BarFixture f;
    f.manager.HandleMouseMove(110, 330);  // the down arrow
    f.manager.HandleMouseDown(110, 330, 1);
    EXPECT_EQ(f.listener.Take(), (Calls{"Scroll(0,1)"}));
    EXPECT_EQ(f.RunUpdates(26), (Calls{"25:Scroll(0,2)", "26:Scroll(0,3)"}));

    f.manager.HandleMouseDrag(300, 330);
    EXPECT_TRUE(f.RunUpdates(10).empty());
    f.manager.HandleMouseDrag(110, 330);
    EXPECT_EQ(f.RunUpdates(1), (Calls{"1:Scroll(0,4)"}));
    f.manager.HandleMouseUp(110, 330, 1);
    EXPECT_TRUE(f.RunUpdates(30).empty());

    // The up arrow steps back; a right press works too.
    f.manager.HandleMouseDown(110, 105, -1);
    f.manager.HandleMouseUp(110, 105, -1);
    EXPECT_EQ(f.listener.Take(), (Calls{"Scroll(0,3)"}));
}

TEST(ScrollbarWidget, TroughPagesAfterTwentyFiveUpdatesThenEveryFiveUntilTheThumbReachesThePointer)
{
    BarFixture f;
    f.manager.HandleMouseMove(110, 250);  // local 150, below the thumb at 20..40
    f.manager.HandleMouseDown(110, 250, 1);
    EXPECT_EQ(f.listener.Take(), (Calls{"Scroll(0,10)"}));
    EXPECT_EQ(f.bar.mPaging, ScrollbarWidget::PagingForward);
    EXPECT_EQ(f.RunUpdates(60),
              (Calls{"25:Scroll(0,20)", "30:Scroll(0,30)", "35:Scroll(0,40)", "40:Scroll(0,50)", "45:Scroll(0,60)"}));
    // Thumb at 140..160 covers the pointer: paging stopped.
    EXPECT_EQ(f.bar.mPaging, ScrollbarWidget::NotPaging);
    f.manager.HandleMouseUp(110, 250, 1);

    f.manager.HandleMouseDown(110, 125, 1);  // above the thumb
    EXPECT_EQ(f.listener.Take(), (Calls{"Scroll(0,50)"}));
    EXPECT_EQ(f.bar.mPaging, ScrollbarWidget::PagingBack);
    f.manager.HandleMouseUp(110, 125, 1);
    EXPECT_EQ(f.bar.mPaging, ScrollbarWidget::NotPaging);
    EXPECT_TRUE(f.RunUpdates(30).empty());
}

TEST(ScrollbarWidget, DraggingTheThumbMapsPixelsToValues)
{
    BarFixture f;
    f.manager.HandleMouseDown(110, 130, 1);  // on the thumb (local 30)
    EXPECT_TRUE(f.listener.Take().empty());
    f.manager.HandleMouseDrag(110, 220);  // thumb to 20 + 90 = 110: 90 x 90 / 180
    EXPECT_EQ(f.listener.Take(), (Calls{"Scroll(0,45)"}));
    f.manager.HandleMouseDrag(110, 900);
    EXPECT_EQ(f.listener.Take(), (Calls{"Scroll(0,90)", "Scroll(0,90)"}));
    f.manager.HandleMouseUp(110, 900, 1);
    EXPECT_FALSE(f.bar.mDraggingThumb);
}

TEST(ScrollbarWidget, ThumbFillingTheTrackCannotBeDragged)
{
    // Track of 8 pixels and the smallest thumb: no room to move it.
    ListenerLog listener;
    ScrollbarWidget bar(&listener);
    bar.ResizeScrollbar(0, 0, 20, 48);
    bar.SetMaxValue(100);
    bar.SetPageSize(10);
    bar.SetValue(30);
    listener.Take();
    ASSERT_EQ(bar.GetTrackSize() - bar.GetThumbSize(), 0);
    bar.SetThumbPosition(25);
    EXPECT_EQ(bar.mValue, 30.0);
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(bar.GetThumbPosition(), 20);
}

TEST(ScrollbarWidget, RemovingChildrenWithDeletionDropsTheButtons)
{
    ScrollbarWidget bar(nullptr);
    bar.ResizeScrollbar(0, 0, 20, 100);
    bar.RemoveAllChildren(true, true);
    EXPECT_EQ(bar.mUpButton, nullptr);
    EXPECT_EQ(bar.mDownButton, nullptr);
    bar.SetMaxValue(50);
    bar.SetPageSize(10);
    bar.SetHorizontal(true);
    bar.ResizeScrollbar(0, 0, 100, 20);
    EXPECT_EQ(bar.GetTrackSize(), 100);
}

TEST(ScrollbarWidget, TroughThumbAndPagingColours)
{
    BarFixture f;
    auto canvas = DrawOnCanvas(f.bar);
    EXPECT_TRUE(Filled(*canvas, Rect(0, 0, 20, 20), Trough));
    // The thumb's bevel at 20..40.
    EXPECT_TRUE(Filled(*canvas, Rect(1, 21, 17, 1), White));
    EXPECT_TRUE(Filled(*canvas, Rect(1, 21, 1, 17), White));
    EXPECT_TRUE(Filled(*canvas, Rect(0, 39, 20, 1), Black));
    EXPECT_TRUE(Filled(*canvas, Rect(19, 20, 1, 20), Black));
    EXPECT_TRUE(Filled(*canvas, Rect(2, 38, 17, 1), Shadow));
    EXPECT_TRUE(Filled(*canvas, Rect(18, 22, 1, 16), Shadow));
    EXPECT_TRUE(Filled(*canvas, Rect(2, 22, 16, 16), Face));
    EXPECT_TRUE(Filled(*canvas, Rect(0, 40, 20, 200), Trough));

    f.bar.mPaging = ScrollbarWidget::PagingForward;
    canvas = DrawOnCanvas(f.bar);
    EXPECT_TRUE(Filled(*canvas, Rect(0, 0, 20, 20), Trough));
    EXPECT_TRUE(Filled(*canvas, Rect(0, 40, 20, 200), Paging));
    f.bar.mPaging = ScrollbarWidget::PagingBack;
    canvas = DrawOnCanvas(f.bar);
    EXPECT_TRUE(Filled(*canvas, Rect(0, 0, 20, 20), Paging));
    f.bar.mPaging = ScrollbarWidget::NotPaging;

    // Horizontal, with nothing to scroll: trough only.
    ScrollbarWidget flat(nullptr);
    flat.SetHorizontal(true);
    flat.ResizeScrollbar(0, 0, 100, 10);
    canvas = DrawOnCanvas(flat);
    EXPECT_TRUE(Filled(*canvas, Rect(0, 0, 100, 10), Trough));
    EXPECT_EQ(flat.mDownButton->mX, 90);
    EXPECT_TRUE(flat.mDownButton->mHorizontal);
}

TEST(ScrollbarWidget, PaintedThroughTheRootWithItsArrowsOverTheEnds)
{
    BarFixture f;
    auto screen = SolidImage(800, 600, Back);
    f.manager.mScreenImage = screen.get();
    f.manager.DrawScreen();
    // Up arrow at (100, 100): bevel, tip and base; thumb below it; the down arrow at the end.
    EXPECT_EQ(Pixel(*screen, 101, 101), White);
    EXPECT_EQ(Pixel(*screen, 109, 108), Black);
    EXPECT_TRUE(Filled(*screen, Rect(106, 111, 7, 1), Black));
    EXPECT_TRUE(Filled(*screen, Rect(100, 139, 20, 1), Black));
    EXPECT_TRUE(Filled(*screen, Rect(100, 140, 20, 180), Trough));
    EXPECT_EQ(Pixel(*screen, 109, 331), Black);
    EXPECT_TRUE(Filled(*screen, Rect(106, 328, 7, 1), Black));
    EXPECT_EQ(Pixel(*screen, 99, 200), Back);
}

// The arrow's rows (or columns) as drawn in black on a 20 x 20 button.
struct ArrowCase {
    int id;
    int direction;
    bool horizontal;
    bool pressed;
    Rect tip;   // the single pixel
    Rect base;  // the seven-pixel row or column
};

class ScrollbuttonArrow : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(ScrollbuttonArrow, PointsWhereItShould)
{
    const ArrowCase c = GetParam();
    ScrollbuttonWidget button(c.id, nullptr);
    button.Resize(0, 0, 20, 20);
    button.mArrowDirection = c.direction;
    button.mHorizontal = c.horizontal;
    button.mIsDown = button.mIsOver = c.pressed;
    auto canvas = DrawOnCanvas(button);
    EXPECT_TRUE(Filled(*canvas, c.tip, Black));
    EXPECT_TRUE(Filled(*canvas, c.base, Black));
    // Beside the tip is the face.
    EXPECT_EQ(Pixel(*canvas, c.tip.x + (c.base.width == 1 ? 0 : 1), c.tip.y + (c.base.width == 1 ? 1 : 0)), Face);
    if (c.pressed) {
        EXPECT_EQ(Pixel(*canvas, 0, 0), Shadow);
        EXPECT_EQ(Pixel(*canvas, 19, 19), Shadow);
        EXPECT_EQ(Pixel(*canvas, 1, 1), Face);
    } else {
        EXPECT_EQ(Pixel(*canvas, 1, 1), White);
        EXPECT_EQ(Pixel(*canvas, 19, 19), Black);
        EXPECT_EQ(Pixel(*canvas, 18, 10), Shadow);
        EXPECT_EQ(Pixel(*canvas, 0, 0), Face);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollbuttonArrow,
    ::testing::Values(ArrowCase{0, 0, false, false, Rect(9, 8, 1, 1), Rect(6, 11, 7, 1)},   // up by id
                      ArrowCase{1, 0, false, false, Rect(9, 11, 1, 1), Rect(6, 8, 7, 1)},   // down by id
                      ArrowCase{1, 0, false, true, Rect(10, 12, 1, 1), Rect(7, 9, 7, 1)},   // pressed moves by one
                      ArrowCase{1, 1, false, false, Rect(9, 8, 1, 1), Rect(6, 11, 7, 1)},   // told up
                      ArrowCase{0, 2, false, false, Rect(9, 11, 1, 1), Rect(6, 8, 7, 1)},   // told down beats id 0
                      ArrowCase{0, 0, true, false, Rect(8, 9, 1, 1), Rect(11, 6, 1, 7)},    // left by id
                      ArrowCase{1, 0, true, false, Rect(11, 9, 1, 1), Rect(8, 6, 1, 7)},    // right by id
                      ArrowCase{1, 3, false, false, Rect(8, 9, 1, 1), Rect(11, 6, 1, 7)},   // told left
                      ArrowCase{0, 4, false, false, Rect(11, 9, 1, 1), Rect(8, 6, 1, 7)})); // told right beats id 0

TEST(ScrollbuttonWidget, DisabledArrowIsGrey)
{
    ScrollbuttonWidget button(0, nullptr);
    button.Resize(0, 0, 20, 20);
    button.mDisabled = true;
    EXPECT_TRUE(Filled(*DrawOnCanvas(button), Rect(6, 11, 7, 1), Shadow));
}

} // namespace
