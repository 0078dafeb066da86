#include "framework/widgets/ButtonWidget.h"

#include "framework/fonts/SysFont.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "tests/framework/graphics/TestFont.h"
#include "tests/framework/widgets/ControlTestSupport.h"
#include "tests/framework/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace Kova;
using namespace Kova::Test;
using namespace Kova::Test::Px;

namespace {

using Calls = std::vector<std::string>;

// A button with id 7 at (100, 100, 60, 20) under a root.
struct ButtonFixture : WidgetFixture {
    ListenerLog listener;
    ButtonWidget button{7, &listener};

    ButtonFixture()
    {
        button.Resize(100, 100, 60, 20);
        manager.AddChild(&button);
    }
    ~ButtonFixture() { manager.RemoveChild(&button); }
};

TEST(ButtonWidget, ClickReportsPressHeldTicksAndClickInOrder)
{
    ButtonFixture f;
    f.manager.HandleMouseMove(110, 105);
    f.manager.HandleMouseDown(110, 105, 1);
    f.manager.UpdateFrame();
    f.manager.UpdateFrame();
    f.manager.HandleMouseUp(110, 105, 1);
    f.manager.UpdateFrame();
    EXPECT_EQ(f.listener.Take(), (Calls{"HoverBegin(7)", "HoverMove(7,10,5)", "PressedWithClicks(7,1)",
                                        "Pressed(7)", "HeldTick(7)", "HeldTick(7)", "Clicked(7)"}));
}

TEST(ButtonWidget, ReleasingOffTheButtonCancelsTheClickAndPausesHeldTicks)
{
    ButtonFixture f;
    f.manager.HandleMouseMove(110, 105);
    f.manager.HandleMouseDown(110, 105, 1);
    f.listener.Take();

    f.manager.HandleMouseDrag(300, 300);
    f.manager.UpdateFrame();
    EXPECT_EQ(f.listener.Take(), (Calls{"HoverEnd(7)"}));
    f.manager.HandleMouseDrag(111, 105);
    f.manager.UpdateFrame();
    EXPECT_EQ(f.listener.Take(), (Calls{"HoverBegin(7)", "HeldTick(7)"}));
    f.manager.HandleMouseDrag(300, 300);
    f.manager.HandleMouseUp(300, 300, 1);
    EXPECT_EQ(f.listener.Take(), (Calls{"HoverEnd(7)"}));
}

TEST(ButtonWidget, RightAndMiddleButtonsPressWithSignedCountsAndClick)
{
    ButtonFixture f;
    f.manager.HandleMouseMove(110, 105);
    f.listener.Take();
    f.manager.HandleMouseDown(110, 105, -2);
    f.manager.HandleMouseUp(110, 105, -2);
    f.manager.HandleMouseDown(110, 105, 3);
    f.manager.HandleMouseUp(110, 105, 3);
    EXPECT_EQ(f.listener.Take(), (Calls{"PressedWithClicks(7,-2)", "Pressed(7)", "Clicked(7)",
                                        "PressedWithClicks(7,3)", "Pressed(7)", "Clicked(7)"}));
}

TEST(ButtonWidget, NoClickWhileTheApplicationLacksFocus)
{
    ButtonFixture f;
    f.manager.HandleMouseMove(110, 105);
    f.manager.HandleMouseDown(110, 105, 1);
    f.listener.Take();
    f.manager.WindowDeactivated();
    f.manager.ReleaseMouseCapture();
    EXPECT_TRUE(f.listener.Take().empty());
}

// Hovering for some updates, then leaving: every update that changes the
// over strength marks the button.
struct FadeCase {
    double fadeIn;
    double fadeOut;
    int hoverUpdates;       // updates while hovered
    double alphaAfterHover;
    double alphaAfterLeave;  // right after the pointer left
    int updatesToZero;
};

class ButtonFade : public ::testing::TestWithParam<FadeCase> {};

TEST_P(ButtonFade, OverAlphaFollowsTheSteps)
{
    const FadeCase c = GetParam();
    ButtonFixture f;
    auto over = SolidImage(4, 4, Green);
    f.button.mOverImage = over.get();
    f.button.mFadeInStep = c.fadeIn;
    f.button.mFadeOutStep = c.fadeOut;

    f.manager.HandleMouseMove(110, 105);
    for (int i = 0; i < c.hoverUpdates; ++i) {
        ClearDirty(f.manager);
        f.manager.UpdateFrame();
        EXPECT_TRUE(f.button.mDirty) << "hover update " << i;
    }
    EXPECT_DOUBLE_EQ(f.button.mOverAlpha, c.alphaAfterHover);

    f.manager.HandleMouseMove(300, 300);
    EXPECT_DOUBLE_EQ(f.button.mOverAlpha, c.alphaAfterLeave);
    for (int i = 0; i < c.updatesToZero; ++i) {
        EXPECT_GT(f.button.mOverAlpha, 0.0) << i;
        ClearDirty(f.manager);
        f.manager.UpdateFrame();
        EXPECT_TRUE(f.button.mDirty) << "leave update " << i;
    }
    EXPECT_DOUBLE_EQ(f.button.mOverAlpha, 0.0);
    ClearDirty(f.manager);
    f.manager.UpdateFrame();
    EXPECT_FALSE(f.button.mDirty) << "nothing left to fade";
}

INSTANTIATE_TEST_SUITE_P(Steps, ButtonFade,
                         ::testing::Values(FadeCase{0.25, 0.125, 4, 1.0, 1.0, 8},
                                           // No fade-in: the over look shows at once, then fades out from full.
                                           FadeCase{0.0, 0.125, 0, 0.0, 1.0, 8},
                                           // Leaving midway fades down from the strength reached.
                                           FadeCase{0.25, 0.125, 2, 0.5, 0.5, 4},
                                           // No fade-out: gone at once.
                                           FadeCase{0.25, 0.0, 4, 1.0, 0.0, 0}));

TEST(ButtonWidget, DrawnBoxBevelsAndLabelFollowThePressedState)
{
    ListenerLog listener;
    ButtonWidget button(1, &listener);
    button.Resize(0, 0, 60, 20);
    button.mLabel = "OK";
    TestFont font;
    button.SetFont(&font);
    button.SetColor(ButtonWidget::ColorLabelHilite, Color(0, 0, 255));
    auto* drawn = static_cast<TestFont*>(button.mFont.get());

    ExpectPixels(*DrawOnCanvas(button), {{5, 5, Face}, {0, 0, White}, {0, 18, White}, {30, 19, Black},
                                         {59, 0, Black}, {30, 18, Shadow}, {58, 10, Shadow}});
    ASSERT_EQ(drawn->draws.size(), 1u);
    // Centred: (60 - 12) / 2; baseline (20 + 8 - 8 / 6 - 1) / 2.
    EXPECT_EQ(drawn->draws[0].x, 24);
    EXPECT_EQ(drawn->draws[0].y, 13);
    EXPECT_EQ(drawn->draws[0].color, Color(0, 0, 0));

    button.mIsDown = button.mIsOver = true;
    ExpectPixels(*DrawOnCanvas(button), {{0, 0, Black}, {30, 19, White}, {59, 10, White}, {1, 1, Shadow},
                                         {30, 1, Shadow}, {57, 18, Face}});
    ASSERT_EQ(drawn->draws.size(), 2u);
    EXPECT_EQ(drawn->draws[1].x, 25);
    EXPECT_EQ(drawn->draws[1].y, 14);
    EXPECT_EQ(drawn->draws[1].color, Color(0, 0, 255));

    // Right-aligned and left labels; no frame keeps only the label.
    button.mIsDown = button.mIsOver = false;
    button.mNoFrame = true;
    button.mLabelJustify = ButtonWidget::JustifyRight;
    auto bare = DrawOnCanvas(button);
    EXPECT_EQ(Pixel(*bare, 0, 0), Back);
    EXPECT_EQ(drawn->draws.back().x, 48);
    button.mLabelJustify = 5;
    DrawOnCanvas(button);
    EXPECT_EQ(drawn->draws.back().x, 0);
}

TEST(ButtonWidget, ShortColourTablesReadAsBlack)
{
    ButtonWidget button(1, nullptr);
    button.Resize(0, 0, 10, 10);
    button.mColors.resize(2);
    auto canvas = DrawOnCanvas(button);
    EXPECT_EQ(Pixel(*canvas, 5, 5), Black);
    EXPECT_EQ(Pixel(*canvas, 0, 0), Black);
}

struct ImageButton {
    ButtonWidget button{1, nullptr};
    TestFont font;
    std::unique_ptr<MemoryImage> normal = SolidImage(20, 10, Red);
    std::unique_ptr<MemoryImage> down = SolidImage(20, 10, Blue);
    std::unique_ptr<MemoryImage> over = SolidImage(20, 10, Green);
    std::unique_ptr<MemoryImage> disabled = SolidImage(20, 10, Yellow);

    ImageButton()
    {
        button.Resize(0, 0, 20, 10);
        button.mNormalImage = normal.get();
        button.mLabel = "A";
        button.SetFont(&font);
    }
    const TestFont::DrawCall& LastLabel() const { return static_cast<TestFont*>(button.mFont.get())->draws.back(); }
};

TEST(ButtonWidget, PressedWithOnlyANormalImageShiftsImageAndLabel)
{
    ImageButton b;
    b.button.mIsDown = b.button.mIsOver = true;
    auto canvas = DrawOnCanvas(b.button);
    EXPECT_EQ(Pixel(*canvas, 0, 0), Back);
    EXPECT_EQ(Pixel(*canvas, 1, 1), Red);
    const int plainX = (20 - 6) / 2;
    EXPECT_EQ(b.LastLabel().x, plainX + 1);

    // Inverted: pressed draws plain, not pressed draws the pressed look.
    b.button.mInverted = true;
    canvas = DrawOnCanvas(b.button);
    EXPECT_EQ(Pixel(*canvas, 0, 0), Red);
    EXPECT_EQ(b.LastLabel().x, plainX);
    b.button.mIsDown = b.button.mIsOver = false;
    canvas = DrawOnCanvas(b.button);
    EXPECT_EQ(Pixel(*canvas, 0, 0), Back);
    EXPECT_EQ(b.LastLabel().x, plainX + 1);
}

TEST(ButtonWidget, StateImagesAndStripCellsAreChosenByState)
{
    ImageButton b;
    b.button.mDownImage = b.down.get();
    b.button.mOverImage = b.over.get();
    b.button.mDisabledImage = b.disabled.get();
    b.button.mIsDown = b.button.mIsOver = true;
    EXPECT_EQ(Pixel(*DrawOnCanvas(b.button), 0, 0), Blue);
    b.button.mIsDown = false;
    EXPECT_EQ(Pixel(*DrawOnCanvas(b.button), 0, 0), Green);
    b.button.mIsOver = false;
    EXPECT_EQ(Pixel(*DrawOnCanvas(b.button), 0, 0), Red);
    b.button.mDisabled = true;
    EXPECT_EQ(Pixel(*DrawOnCanvas(b.button), 0, 0), Yellow);

    // One strip holding all states.
    auto strip = CellStrip(10, {Red, Green, Blue, Yellow});
    ButtonWidget cells(2, nullptr);
    cells.Resize(0, 0, 10, 10);
    cells.mNormalImage = strip.get();
    cells.mNormalRect = Rect(0, 0, 10, 10);
    cells.mOverRect = Rect(10, 0, 10, 10);
    cells.mDownRect = Rect(20, 0, 10, 10);
    cells.mDisabledRect = Rect(30, 0, 10, 10);
    EXPECT_TRUE(Filled(*DrawOnCanvas(cells), Rect(0, 0, 10, 10), Red));
    cells.mIsOver = true;
    EXPECT_TRUE(Filled(*DrawOnCanvas(cells), Rect(0, 0, 10, 10), Green));
    cells.mIsDown = true;
    EXPECT_TRUE(Filled(*DrawOnCanvas(cells), Rect(0, 0, 10, 10), Blue));
    cells.mIsDown = cells.mIsOver = false;
    cells.mDisabled = true;
    EXPECT_TRUE(Filled(*DrawOnCanvas(cells), Rect(0, 0, 10, 10), Yellow));
}

TEST(ButtonWidget, PartlyFadedOverImageBlendsOverTheNormalImage)
{
    ImageButton b;
    b.button.mOverImage = b.over.get();
    b.button.mOverAlpha = 0.5;
    const std::uint32_t mixed = Pixel(*DrawOnCanvas(b.button), 5, 5);
    EXPECT_NEAR(static_cast<int>((mixed >> 16) & 0xFF), 128, 3);
    EXPECT_NEAR(static_cast<int>((mixed >> 8) & 0xFF), 127, 3);
    b.button.mOverAlpha = 1.0;
    EXPECT_EQ(Pixel(*DrawOnCanvas(b.button), 5, 5), Green);
}

TEST(ButtonWidget, DefaultSystemFontIsMadeOnlyForALabel)
{
    ButtonWidget button(1, nullptr);
    button.Resize(0, 0, 60, 20);
    DrawOnCanvas(button);
    EXPECT_EQ(button.mFont, nullptr);
    button.mLabel = "Go";
    DrawOnCanvas(button);
    ASSERT_NE(dynamic_cast<SysFont*>(button.mFont.get()), nullptr);
    EXPECT_GT(button.mFont->GetHeight(), 0);

    HyperlinkWidget link(nullptr);
    link.Resize(0, 0, 60, 20);
    DrawOnCanvas(link);
    EXPECT_NE(dynamic_cast<SysFont*>(link.mFont.get()), nullptr);
}

TEST(DialogButton, StripCellsAreStretchedAndTheLabelMovesWhenPressed)
{
    // Cells 9 x 9 pixels: normal, over, down, disabled.
    auto strip = CellStrip(9, {Red, Green, Blue, Yellow});
    DialogButton button(strip.get(), 3, nullptr);
    button.Resize(0, 0, 30, 20);
    TestFont font;
    button.SetFont(&font);
    button.mLabel = "B";
    button.mNormalRect = Rect(0, 0, 9, 9);
    button.mOverRect = Rect(9, 0, 9, 9);
    button.mDownRect = Rect(18, 0, 9, 9);
    button.mDisabledRect = Rect(27, 0, 9, 0);  // no height: the normal cell shows
    auto* drawn = static_cast<TestFont*>(button.mFont.get());

    // The label "B" is one 5 x 10 bar at ((30 - 6) / 2, baseline - 8), the
    // baseline (20 + 8 - 1 - 1 - 1) / 2 with the font's ascent padding.
    auto canvas = DrawOnCanvas(button);
    EXPECT_TRUE(Filled(*canvas, Rect(0, 0, 12, 20), Red));
    EXPECT_TRUE(Filled(*canvas, Rect(12, 4, 5, 10), White));
    EXPECT_TRUE(Filled(*canvas, Rect(17, 0, 13, 20), Red));
    EXPECT_EQ(drawn->draws.back().y, 12);
    button.mDisabled = true;
    EXPECT_TRUE(Filled(*DrawOnCanvas(button), Rect(0, 0, 12, 20), Red));
    button.mDisabled = false;
    button.mIsDown = button.mIsOver = true;
    canvas = DrawOnCanvas(button);
    EXPECT_TRUE(Filled(*canvas, Rect(0, 0, 13, 20), Blue));
    EXPECT_TRUE(Filled(*canvas, Rect(13, 5, 5, 10), White));
    EXPECT_EQ(Pixel(*canvas, 12, 5), Blue);

    // The whole image as one box moves with the label.
    auto whole = SolidImage(9, 9, Green);
    DialogButton plain(whole.get(), 4, nullptr);
    plain.Resize(0, 0, 30, 20);
    plain.mIsDown = plain.mIsOver = true;
    canvas = DrawOnCanvas(plain);
    EXPECT_EQ(Pixel(*canvas, 0, 0), Back);
    EXPECT_TRUE(Filled(*canvas, Rect(1, 1, 29, 19), Green));
}

TEST(HyperlinkWidget, UnderlinedLabelInTheHoverColourAndFullRepaintOnHover)
{
    WidgetFixture f;
    auto behind = f.Make("Behind", Rect(0, 0, 200, 200));
    ListenerLog listener;
    HyperlinkWidget link(&listener);
    link.mId = 9;
    link.Resize(10, 10, 40, 20);
    TestFont font;
    link.SetFont(&font);
    link.mLabel = "ab";
    link.mColor = Color(255, 0, 0);
    link.mOverColor = Color(0, 0, 255);
    link.mUnderlineSize = 2;
    f.manager.AddChild(behind.get());
    f.manager.AddChild(&link);

    ClearDirty(f.manager);
    f.manager.HandleMouseMove(20, 20);
    EXPECT_TRUE(behind->mDirty);
    EXPECT_EQ(listener.Take(), (Calls{"HoverBegin(9)", "HoverMove(9,10,10)"}));
    EXPECT_EQ(f.host.cursors.back(), WidgetHost::CursorHand);

    auto canvas = DrawOnCanvas(link);
    // Label at ((40 - 12) / 2, (8 + 20) / 2 - 1) = (14, 13); underlines at 16 and 17.
    const auto& call = static_cast<TestFont*>(link.mFont.get())->draws.back();
    EXPECT_EQ(call.x, 14);
    EXPECT_EQ(call.y, 13);
    EXPECT_TRUE(Filled(*canvas, Rect(14, 16, 12, 2), Blue));
    EXPECT_EQ(Pixel(*canvas, 14, 18), Back);
    f.manager.RemoveChild(&link);
}

} // namespace
