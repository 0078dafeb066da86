#include "framework/widgets/Widget.h"

#include "platform/Messages.h"
#include "tests/framework/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace Kova;
using namespace Kova::Test;

namespace {

using Names = std::vector<std::string>;

TEST(Widget, ColorTableGrowsWithOpaqueBlackAndAnswersDefaultsBeyondIt)
{
    EventLog log;
    RecordingWidget w("W", &log);
    const Color red(255, 0, 0, 128);
    w.SetColor(5, red);
    ASSERT_EQ(w.mColors.size(), 6u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(w.GetColor(i), Color(0, 0, 0, 255)) << i;
    EXPECT_EQ(w.GetColor(5), red);
    EXPECT_EQ(w.GetColor(6), Color(0, 0, 0, 255));
    EXPECT_EQ(w.GetColorOr(6, Color::White), Color::White);
    EXPECT_EQ(w.GetColorOr(5, Color::White), red);

    const ColorTriple triples[] = {{1, 2, 3}, {4, 5, 6}};
    w.SetColorsRGB(triples, 2);
    ASSERT_EQ(w.mColors.size(), 2u);
    EXPECT_EQ(w.GetColor(1), Color(4, 5, 6, 255));
    const Color quads[] = {Color(9, 8, 7, 6)};
    w.SetColorsRGBA(quads, 1);
    ASSERT_EQ(w.mColors.size(), 1u);
    EXPECT_EQ(w.GetColor(0), Color(9, 8, 7, 6));
}

TEST(Widget, HidingRepaintsWhatLiesBehindAndRepeatingDoesNothing)
{
    WidgetFixture f;
    auto screen = f.Make("Screen", Rect(0, 0, 800, 600));
    auto button = f.Make("Button", Rect(100, 100, 50, 20));
    f.manager.AddChild(screen.get());
    f.manager.AddChild(button.get());
    ClearDirty(f.manager);

    button->SetVisible(false);
    EXPECT_EQ(DirtyNames(f.manager), (Names{"Screen", "Button"}));
    ClearDirty(f.manager);
    button->SetVisible(false);
    EXPECT_TRUE(DirtyNames(f.manager).empty());
    EXPECT_FALSE(f.manager.mDirty);

    button->SetVisible(true);
    EXPECT_EQ(DirtyNames(f.manager), (Names{"Button"}));
}

TEST(Widget, ResizeRepaintsTheOldAndTheNewArea)
{
    WidgetFixture f;
    auto oldBehind = f.Make("OldBehind", Rect(90, 90, 20, 20));
    auto mover = f.Make("Mover", Rect(100, 100, 50, 50));
    auto newFront = f.Make("NewFront", Rect(400, 400, 50, 50));
    auto apart = f.Make("Apart", Rect(700, 0, 50, 50));
    for (auto* w : {oldBehind.get(), mover.get(), newFront.get(), apart.get()})
        f.manager.AddChild(w);
    ClearDirty(f.manager);

    mover->Resize(100, 100, 50, 50);
    EXPECT_TRUE(DirtyNames(f.manager).empty());
    EXPECT_FALSE(f.manager.mDirty);

    // What the old area uncovers, and what now lies in front of the new one.
    mover->Move(420, 420);
    EXPECT_EQ(mover->GetRect(), Rect(420, 420, 50, 50));
    EXPECT_EQ(DirtyNames(f.manager), (Names{"OldBehind", "Mover", "NewFront"}));

    ClearDirty(f.manager);
    mover->ResizeRect(Rect(0, 0, 5, 5));
    EXPECT_EQ(mover->GetRect(), Rect(0, 0, 5, 5));
    EXPECT_EQ(DirtyNames(f.manager), (Names{"Mover", "NewFront"}));
}

TEST(Widget, InsetRectAndContains)
{
    EventLog log;
    RecordingWidget w("W", &log, Rect(10, 20, 100, 50));
    w.mMargins = Margins{1, 2, 3, 4};
    EXPECT_EQ(w.GetInsetRect(), Rect(11, 22, 96, 44));
    EXPECT_TRUE(w.Contains(10, 20));
    EXPECT_TRUE(w.Contains(109, 69));
    EXPECT_FALSE(w.Contains(110, 20));
    EXPECT_FALSE(w.Contains(10, 70));
}

struct ClickCase {
    int signedCount;
    int button;
    int count;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << "click count " << c.signedCount; }

class ClickTranslationTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ClickTranslationTest, SignedClickCountBecomesButtonAndCount)
{
    const ClickCase& c = GetParam();
    EventLog log;
    RecordingWidget w("W", &log);
    w.MouseDown(3, 4, c.signedCount);
    w.MouseUp(5, 6, c.signedCount);
    const std::string b = std::to_string(c.button) + "," + std::to_string(c.count);
    EXPECT_EQ(log, (EventLog{"W:Down(3,4," + b + ")", "W:Up(5,6," + b + ")"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, ClickTranslationTest,
                         ::testing::Values(ClickCase{1, 0, 1}, ClickCase{2, 0, 2}, ClickCase{-1, 1, 1},
                                           ClickCase{-2, 1, 2}, ClickCase{3, 2, 1}));

TEST(Widget, MouseUpReportsTheReleaseFirst)
{
    struct ReleaseWidget : RecordingWidget {
        using RecordingWidget::RecordingWidget;
        void MouseRelease(int x, int y) override
        {
            Note("Release(" + std::to_string(x) + "," + std::to_string(y) + ")");
        }
    };
    EventLog log;
    ReleaseWidget w("W", &log);
    w.MouseUp(1, 2, -1);
    EXPECT_EQ(log, (EventLog{"W:Release(1,2)", "W:Up(1,2,1,1)"}));
}

TEST(Widget, TabMovesTheFocusAlongTheTabChain)
{
    WidgetFixture f;
    auto a = f.Make("A", Rect(0, 0, 10, 10));
    auto b = f.Make("B", Rect(20, 0, 10, 10));
    auto c = f.Make("C", Rect(40, 0, 10, 10));
    for (auto* w : {a.get(), b.get(), c.get()})
        f.manager.AddChild(w);
    a->mTabNext = b.get();
    b->mTabNext = c.get();
    b->mTabPrev = a.get();
    f.manager.SetFocus(a.get());

    f.manager.HandleKeyDown(VK_TAB);
    f.manager.HandleKeyUp(VK_TAB);
    EXPECT_EQ(f.manager.mFocusWidget, b.get());
    f.manager.HandleKeyDown(VK_SHIFT);
    f.manager.HandleKeyDown(VK_TAB);
    EXPECT_EQ(f.manager.mFocusWidget, a.get());
    f.manager.HandleKeyUp(VK_TAB);
    f.manager.HandleKeyUp(VK_SHIFT);

    // Without a neighbour the focus stays.
    f.manager.SetFocus(c.get());
    f.manager.HandleKeyDown(VK_TAB);
    EXPECT_EQ(f.manager.mFocusWidget, c.get());
    EXPECT_TRUE(c->mHasFocus);
    EXPECT_FALSE(a->mHasFocus);
}

TEST(Widget, CountDigits)
{
    EventLog log;
    RecordingWidget w("W", &log);
    const std::pair<int, int> cases[] = {{0, 1}, {9, 1}, {10, 2}, {105, 3}, {2147483647, 10}, {-42, 2}};
    for (const auto& [number, digits] : cases)
        EXPECT_EQ(w.CountDigits(number), digits) << number;
}

// ---- LayoutWidget -----------------------------------------------------------

struct LayoutCase {
    const char* label;
    int flags;
    int ox, oy, ow, oh;
    bool referenceIsParent;
    Rect expected;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.label; }

class LayoutWidgetTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutWidgetTest, PlacesTheWidgetRelativeToTheReference)
{
    const LayoutCase& c = GetParam();
    EventLog log;
    RecordingWidget parent("P", &log, Rect(100, 100, 400, 300));
    RecordingWidget reference("A", &log, Rect(40, 50, 120, 30));
    RecordingWidget widget("B", &log, Rect(5, 6, 20, 10));
    parent.AddChild(&reference);
    parent.AddChild(&widget);

    LayoutWidget(c.flags, c.referenceIsParent ? static_cast<WidgetContainer*>(&parent) : &reference, &widget, c.ox,
                 c.oy, c.ow, c.oh);
    EXPECT_EQ(widget.GetRect(), c.expected) << c.label;
    parent.RemoveAllChildren(false, false);
}

// Reference A: (40, 50, 120, 30); widget B starts at (5, 6, 20, 10); parent 400 x 300.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutWidgetTest,
    ::testing::Values(
        LayoutCase{"no bits", 0, 1, 2, 3, 4, false, Rect(5, 6, 20, 10)},
        LayoutCase{"as large as A, below it, right edges aligned", 0x2203, 0, 0, 0, 0, false, Rect(40, 80, 120, 30)},
        LayoutCase{"size of A, right of it, tops aligned", 0x4403, 22, 0, 0, 0, false, Rect(182, 50, 120, 30)},
        LayoutCase{"left edges, below, own width", 0x1240, 20, 5, 130, 0, false, Rect(60, 85, 130, 10)},
        LayoutCase{"frame around A", 0x5002, -8, -8, 0, 16, false, Rect(32, 42, 20, 46)},
        LayoutCase{"above and left of A", 0x900, 1, 2, 0, 0, false, Rect(21, 42, 20, 10)},
        LayoutCase{"bottom edges", 0x8000, 0, 3, 0, 0, false, Rect(5, 73, 20, 10)},
        LayoutCase{"absolute", 0xF0, 7, 8, 9, 11, false, Rect(7, 8, 9, 11)},
        LayoutCase{"stretch to A's right and bottom", 0x90000, 0, 0, 1, 2, false, Rect(5, 6, 156, 76)},
        LayoutCase{"stretch to A's left and top", 0x60000, 0, 0, 1, 2, false, Rect(5, 6, 36, 46)},
        LayoutCase{"the stretch, applied last, wins over the width", 0x10040, 0, 0, 50, 0, false,
                   Rect(5, 6, 205, 10)},
        LayoutCase{"centred on A", 0x300000, 0, 0, 0, 0, false, Rect(90, 60, 20, 10)},
        LayoutCase{"centring truncates toward zero", 0x100040, 0, 0, 125, 0, false, Rect(38, 6, 125, 10)},
        LayoutCase{"centred in the parent, whose position counts as 0", 0x300000, 0, 0, 0, 0, true,
                   Rect(190, 145, 20, 10)},
        LayoutCase{"width of the parent", 0x1001, 0, 0, -10, 0, true, Rect(0, 6, 390, 10)}));

TEST(Widget, LayoutWidgetEndsWithResize)
{
    WidgetFixture f;
    auto a = f.Make("A", Rect(0, 0, 100, 100));
    auto b = f.Make("B", Rect(0, 0, 10, 10));
    f.manager.AddChild(a.get());
    f.manager.AddChild(b.get());
    ClearDirty(f.manager);
    LayoutWidget(LayoutRightOfRef, a.get(), b.get(), 5, 0, 0, 0);
    EXPECT_EQ(b->GetRect(), Rect(105, 0, 10, 10));
    EXPECT_TRUE(b->mDirty);
}

} // namespace
