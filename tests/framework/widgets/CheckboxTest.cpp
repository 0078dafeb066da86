#include "framework/widgets/Checkbox.h"

#include "tests/framework/widgets/ControlTestSupport.h"
#include "tests/framework/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace Kova;
using namespace Kova::Test;
using namespace Kova::Test::Px;

namespace {

using Calls = std::vector<std::string>;

constexpr std::uint32_t Fill = 0xFF505050;
constexpr std::uint32_t Mark = 0xFFFFFF00;

TEST(Checkbox, EveryPressOfAnyButtonTogglesAndReports)
{
    WidgetFixture f;
    ListenerLog listener;
    Checkbox box(nullptr, nullptr, 4, &listener);
    box.Resize(10, 10, 12, 12);
    f.manager.AddChild(&box);

    f.manager.HandleMouseDown(15, 15, 1);
    f.manager.HandleMouseUp(15, 15, 1);
    f.manager.HandleMouseDown(15, 15, -1);
    f.manager.HandleMouseUp(15, 15, -1);
    f.manager.HandleMouseDown(15, 15, 3);
    EXPECT_EQ(listener.Take(), (Calls{"Toggled(4,1)", "Toggled(4,0)", "Toggled(4,1)"}));
    EXPECT_TRUE(box.IsChecked());
    EXPECT_TRUE(box.mWantsHandCursor);
    f.manager.HandleMouseUp(15, 15, 3);
    f.manager.RemoveChild(&box);
}

TEST(Checkbox, SetCheckedReportsOnlyWhenAskedEvenWithoutAChange)
{
    ListenerLog listener;
    Checkbox box(nullptr, nullptr, 2, &listener);
    box.SetChecked(true, false);
    EXPECT_TRUE(listener.Take().empty());
    box.SetChecked(true, true);
    box.SetChecked(true, true);
    EXPECT_EQ(listener.Take(), (Calls{"Toggled(2,1)", "Toggled(2,1)"}));
    EXPECT_TRUE(box.mDirty);
}

TEST(Checkbox, DrawnBoxHasOutlineFillAndACrossWhenChecked)
{
    Checkbox box(nullptr, nullptr, 1, nullptr);
    box.Resize(0, 0, 10, 10);
    auto clear = DrawOnCanvas(box);
    EXPECT_TRUE(Filled(*clear, Rect(0, 0, 10, 1), White));
    EXPECT_TRUE(Filled(*clear, Rect(9, 0, 1, 10), White));
    EXPECT_TRUE(Filled(*clear, Rect(1, 1, 8, 8), Fill));

    box.SetChecked(true, false);
    auto checked = DrawOnCanvas(box);
    EXPECT_TRUE(NearRgb(Pixel(*checked, 1, 1), Mark));
    EXPECT_TRUE(NearRgb(Pixel(*checked, 5, 5), Mark));
    EXPECT_TRUE(NearRgb(Pixel(*checked, 8, 8), Mark));
    // The second stroke starts one pixel further right, at (width - 1, 1).
    EXPECT_TRUE(NearRgb(Pixel(*checked, 9, 1), Mark));
    EXPECT_TRUE(NearRgb(Pixel(*checked, 1, 8), Mark));
    EXPECT_EQ(Pixel(*checked, 1, 4), Fill);
}

TEST(Checkbox, ImagesCellsAndTheOneImageCase)
{
    auto unchecked = SolidImage(10, 10, Red);
    auto checked = SolidImage(10, 10, Green);
    Checkbox pair(unchecked.get(), checked.get(), 1, nullptr);
    pair.Resize(0, 0, 10, 10);
    EXPECT_TRUE(Filled(*DrawOnCanvas(pair), Rect(0, 0, 10, 10), Red));
    pair.SetChecked(true, false);
    EXPECT_TRUE(Filled(*DrawOnCanvas(pair), Rect(0, 0, 10, 10), Green));

    auto strip = CellStrip(10, {Red, Green});
    Checkbox cells(strip.get(), nullptr, 1, nullptr);
    cells.Resize(0, 0, 10, 10);
    cells.mUncheckedRect = Rect(0, 0, 10, 10);
    cells.mCheckedRect = Rect(10, 0, 10, 10);
    EXPECT_TRUE(Filled(*DrawOnCanvas(cells), Rect(0, 0, 10, 10), Red));
    cells.SetChecked(true, false);
    EXPECT_TRUE(Filled(*DrawOnCanvas(cells), Rect(0, 0, 10, 10), Green));

    Checkbox onlyChecked(nullptr, checked.get(), 1, nullptr);
    onlyChecked.Resize(0, 0, 10, 10);
    onlyChecked.SetChecked(true, false);
    EXPECT_TRUE(Filled(*DrawOnCanvas(onlyChecked), Rect(0, 0, 10, 10), Back));
}

} // namespace
