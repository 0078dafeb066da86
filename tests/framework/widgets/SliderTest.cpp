#include "framework/widgets/Slider.h"

#include "tests/framework/widgets/ControlTestSupport.h"
#include "tests/framework/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace Kova;
using namespace Kova::Test;
using namespace Kova::Test::Px;

namespace {

using Calls = std::vector<std::string>;

// A 200 x 20 slider at (100, 100) with a 20 x 10 thumb.
struct SliderFixture : WidgetFixture {
    ListenerLog listener;
    std::unique_ptr<MemoryImage> thumb = SolidImage(20, 10, Yellow);
    Slider slider{5, &listener};

    SliderFixture()
    {
        slider.mThumbImage = thumb.get();
        slider.Resize(100, 100, 200, 20);
        manager.AddChild(&slider);
    }
    ~SliderFixture() { manager.RemoveChild(&slider); }
};

TEST(Slider, ClickOnTheTrackJumpsAndReportsOnlyOnRelease)
{
    SliderFixture f;
    f.slider.SetValue(0.9);
    f.manager.HandleMouseDown(150, 110, 1);  // x = 50 = width / 4
    EXPECT_DOUBLE_EQ(f.slider.mValue, 0.25);
    EXPECT_FALSE(f.slider.mDragging);
    EXPECT_TRUE(f.listener.Take().empty());
    f.manager.HandleMouseUp(150, 110, 1);
    EXPECT_EQ(f.listener.Take(), (Calls{"Slider(5,0.25)"}));
}

TEST(Slider, DraggingTheThumbReportsChangesAndStopsAtTheEnd)
{
    SliderFixture f;
    f.slider.SetValue(0.5);  // thumb at (200 - 20) * 0.5 = 90
    f.manager.HandleMouseMove(195, 110);
    f.manager.HandleMouseDown(195, 110, 1);  // 5 pixels into the thumb
    EXPECT_TRUE(f.slider.mDragging);
    EXPECT_EQ(f.slider.mGrabOffsetX, 5);
    EXPECT_EQ(f.host.cursors.back(), WidgetHost::CursorDrag);

    f.manager.HandleMouseDrag(213, 110);  // thumb at 108: 108 / 180
    f.manager.HandleMouseDrag(213, 140);  // same value: no report
    f.manager.HandleMouseDrag(400, 110);
    f.manager.HandleMouseDrag(500, 110);
    EXPECT_EQ(f.listener.Take(), (Calls{"Slider(5,0.6)", "Slider(5,1)"}));
    f.manager.HandleMouseUp(500, 110, 1);
    EXPECT_EQ(f.listener.Take(), (Calls{"Slider(5,1)"}));
    EXPECT_FALSE(f.slider.mDragging);
    EXPECT_EQ(f.host.cursors.back(), WidgetHost::CursorArrow);
}

TEST(Slider, CursorShowsDragOverTheThumbOnly)
{
    SliderFixture f;
    f.manager.HandleMouseMove(105, 110);
    EXPECT_EQ(f.host.cursors.back(), WidgetHost::CursorDrag);
    f.manager.HandleMouseMove(150, 110);
    EXPECT_EQ(f.host.cursors.back(), WidgetHost::CursorArrow);
    f.host.cursors.clear();
    f.manager.HandleMouseMove(105, 110);
    f.manager.HandleMouseDown(105, 110, 1);
    f.manager.HandleMouseDrag(500, 500);  // leaving while dragging keeps the drag cursor
    EXPECT_EQ(f.host.cursors.back(), WidgetHost::CursorDrag);
    f.manager.HandleMouseUp(500, 500, 1);
}

TEST(Slider, SetValueClampsAndTellsNoOne)
{
    ListenerLog listener;
    Slider slider(1, &listener);
    slider.SetValue(1.5);
    EXPECT_EQ(slider.mValue, 1.0);
    slider.SetValue(-0.2);
    EXPECT_EQ(slider.mValue, 0.0);
    EXPECT_TRUE(listener.calls.empty());
}

TEST(Slider, MissingThumbOrNoRoomToMoveIsHarmless)
{
    SliderFixture f;
    // Without a thumb every press jumps and nothing is drawn over the track.
    f.slider.mThumbImage = nullptr;
    f.manager.HandleMouseDown(100, 110, 1);
    EXPECT_FALSE(f.slider.mDragging);
    EXPECT_EQ(f.slider.mValue, 0.0);
    f.manager.HandleMouseDrag(150, 110);
    f.manager.HandleMouseUp(150, 110, 1);
    EXPECT_TRUE(Filled(*DrawOnCanvas(f.slider), Rect(0, 0, 200, 20), Back));

    // A thumb as wide as the slider can be grabbed but has nowhere to go.
    auto wide = SolidImage(200, 10, Yellow);
    f.slider.mThumbImage = wide.get();
    f.listener.Take();
    f.manager.HandleMouseDown(150, 110, 1);
    EXPECT_TRUE(f.slider.mDragging);
    f.manager.HandleMouseDrag(250, 110);
    EXPECT_EQ(f.slider.mValue, 0.0);
    f.manager.HandleMouseUp(250, 110, 1);
    EXPECT_EQ(f.listener.Take(), (Calls{"Slider(5,0)"}));
}

TEST(Slider, DefaultThumbComesFromTheSharedImage)
{
    auto orb = SolidImage(8, 8, Yellow);
    Slider::SetDefaultThumbImage(orb.get());
    Slider slider(1, nullptr);
    Slider::SetDefaultThumbImage(nullptr);
    EXPECT_EQ(slider.mThumbImage, orb.get());
    EXPECT_EQ(Slider(2, nullptr).mThumbImage, nullptr);
}

TEST(Slider, TrackCellsAndThumbAreDrawnAlongTheAxis)
{
    // Horizontal: 10-pixel cells start, middle, end under a 20 x 10 thumb.
    auto track = CellStrip(10, {Red, Green, Blue});
    auto thumb = SolidImage(20, 10, Yellow);
    Slider slider(1, nullptr);
    slider.mTrackImage = track.get();
    slider.mThumbImage = thumb.get();
    slider.Resize(0, 0, 45, 20);
    slider.SetValue(0.5);  // thumb at (trunc(25 * 0.5), 5)
    auto canvas = DrawOnCanvas(slider);
    EXPECT_TRUE(Filled(*canvas, Rect(0, 5, 10, 10), Red));
    EXPECT_TRUE(Filled(*canvas, Rect(10, 5, 2, 10), Green));
    EXPECT_TRUE(Filled(*canvas, Rect(12, 5, 20, 10), Yellow));
    EXPECT_TRUE(Filled(*canvas, Rect(32, 5, 3, 10), Green));  // the middle cells stop at the end cell
    EXPECT_TRUE(Filled(*canvas, Rect(35, 5, 10, 10), Blue));
    EXPECT_TRUE(Filled(*canvas, Rect(0, 0, 45, 5), Back));

    // Vertical: stacked cells, thumb centred across and placed by value down the axis.
    auto column = CellStrip(10, {Red, Green, Blue}, true);
    auto small = SolidImage(6, 4, Yellow);
    Slider upright(2, nullptr);
    upright.mHorizontal = false;
    upright.mTrackImage = column.get();
    upright.mThumbImage = small.get();
    upright.Resize(0, 0, 10, 44);
    upright.SetValue(0.5);
    canvas = DrawOnCanvas(upright);
    EXPECT_TRUE(Filled(*canvas, Rect(0, 0, 10, 10), Red));
    EXPECT_TRUE(Filled(*canvas, Rect(0, 10, 10, 10), Green));
    EXPECT_TRUE(Filled(*canvas, Rect(2, 20, 6, 4), Yellow));
    EXPECT_TRUE(Filled(*canvas, Rect(0, 34, 10, 10), Blue));
    EXPECT_EQ(Pixel(*canvas, 0, 22), Green);
}

} // namespace
