// The skinned dialog: its slide in from above or below with the step that
// slows toward the target, the slide out that leaves the dialog table at once
// and the manager at the end, clicks ignored while sliding, the hanging chain
// drawn up to the top of the window, and the placement of dialogs.

#include "game/controls/GlimoraDialog.h"

#include "framework/graphics/Graphics.h"
#include "framework/widgets/WidgetManager.h"
#include "game/content/ResourceIds.h"
#include "game/controls/GlimoraButton.h"
#include "game/controls/GlimoraFactories.h"
#include "tests/game/controls/ControlsTestSupport.h"
#include "tests/game/looks/ShapeDrawTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kova::Test {
namespace {

// Fixed text metrics, and a preferred height the test chooses.
class SizedDialog : public GlimoraDialog {
public:
    SizedDialog(int id, int height, int buttonMode = 0)
        : GlimoraDialog(id, true, "Header", "", "", buttonMode), mPreferred(height)
    {
    }
    int GetPreferredHeight(int) override { return mPreferred; }

    int mPreferred;
};

class GlimoraDialogTest : public ::testing::Test {
protected:
    ControlsApp app;
    ScopedSoundId move{Res::SOUND_DIALOG_MOVE, 43};
    RecordingFont font;
    ScopedResource<Font> header{Res::FONT_OVERLOAD24GRAD1, &font};
    ScopedResource<Font> lines{Res::FONT_PLAINOUTLINE, &font};
};

std::vector<int> StepsUntilStill(GlimoraDialog& dialog)
{
    std::vector<int> steps;
    for (int i = 0; i < 100 && dialog.IsSliding(); ++i) {
        const int before = dialog.mY;
        dialog.Update();
        steps.push_back(dialog.mY - before);
    }
    return steps;
}

TEST_F(GlimoraDialogTest, SlideInSlowsTowardItsTargetAndLandsOnUpdateSixteen)
{
    SizedDialog dialog(50, 200);
    dialog.Resize(100, 150, 300, 200);
    dialog.StartSlideIn(GlimoraDialog::FromAbove);
    EXPECT_EQ(dialog.mY, -200);
    EXPECT_EQ(app.played, std::vector<int>{Res::SOUND_DIALOG_MOVE});
    const std::vector<int> expected{40, 40, 40, 40, 38, 30, 24, 19, 15, 12, 10, 10, 10, 10, 10, 2};
    EXPECT_EQ(StepsUntilStill(dialog), expected);
    EXPECT_EQ(dialog.mY, 150);
    EXPECT_FALSE(dialog.IsSliding());
}

TEST_F(GlimoraDialogTest, SlideStartsAndTargetsByPlaceAndDirection)
{
    struct Case {
        int y;
        int direction;
        int start;
        int target;
        int updates;  // until it stands still
    };
    const Case cases[] = {
        {-40, 1, -200, 100, 14},  // a negative y slides to 100
        {150, 0, 600, 150, 1},    // 0 counts as "down" from below the window: it lands at once
        {150, -1, 600, 150, 18},  // only -1 rises toward the target
    };
    for (const Case& c : cases) {
        SizedDialog dialog(50, 200);
        dialog.Resize(100, c.y, 300, 200);
        dialog.StartSlideIn(c.direction);
        EXPECT_EQ(dialog.mY, c.start) << c.y << "," << c.direction;
        EXPECT_EQ(StepsUntilStill(dialog).size(), static_cast<std::size_t>(c.updates)) << c.y << "," << c.direction;
        EXPECT_EQ(dialog.mY, c.target);
    }
}

TEST_F(GlimoraDialogTest, SlideOutLeavesTheTableAtOnceAndTheManagerWhenOut)
{
    auto* dialog = new SizedDialog(50, 200, DialogButtonsOkCancel);
    dialog->Resize(100, 150, 300, 200);
    app.AddDialogById(50, dialog);
    ASSERT_EQ(dialog->mWidgetManager, app.widgetManager.get());
    GlimoraButton* yes = static_cast<GlimoraButton*>(dialog->mYesButton.get());

    dialog->StartSlideOut(true);
    EXPECT_EQ(app.GetDialog(50), nullptr);
    EXPECT_FALSE(dialog->mMouseVisible);
    EXPECT_FALSE(yes->mMouseVisible) << "a leaving dialog's buttons answer no more";
    int updates = 0;
    while (dialog->mWidgetManager != nullptr && updates < 100) {
        EXPECT_EQ(dialog->mY, 150 - 40 * updates) << "drawn while it leaves, 40 pixels an update";
        dialog->Update();
        ++updates;
    }
    EXPECT_EQ(updates, 9) << "150 up to -200";
    EXPECT_EQ(dialog->mY, -200);
    app.DeleteQueuedWidgets();
}

TEST_F(GlimoraDialogTest, ClicksOnTheBodyWhileSlidingDoNothing)
{
    SizedDialog dialog(50, 200);
    dialog.Resize(100, 150, 300, 200);
    dialog.StartSlideIn(GlimoraDialog::FromAbove);
    dialog.MouseDown(20, 20, 1);
    EXPECT_FALSE(dialog.mDragging);
    StepsUntilStill(dialog);
    dialog.MouseDown(20, 20, 1);
    EXPECT_TRUE(dialog.mDragging) << "an idle dialog is dragged";
}

TEST_F(GlimoraDialogTest, ChainSegmentsReachTheTopOfTheWindow)
{
    const std::unique_ptr<Image> segment = MakeTestImage(60, 30);
    const std::unique_ptr<Image> connector = MakeTestImage(30, 30);
    ScopedResource<Image> segmentRef{Res::IMAGE_DLG_SEGMENT, segment.get()};
    ScopedResource<Image> connectorRef{Res::IMAGE_DLG_CONNECTOR, connector.get()};
    constexpr int Down = 400;
    struct Case {
        int y;
        int segments;
    };
    // The first segment lies at -54 (its bottom at -24), the next ones 35 higher.
    for (const Case& c : {Case{0, 0}, Case{24, 1}, Case{150, 4}, Case{164, 5}, Case{-200, 0}}) {
        SizedDialog dialog(50, 200);
        dialog.mChainsShown = true;
        dialog.Resize(100, c.y, 300, 200);
        EXPECT_EQ(dialog.CountChainSegments(), c.segments) << c.y;

        // Drawn lower, so that nothing above the window is clipped away.
        RecordingImage screen;
        Graphics g(&screen);
        g.Translate(0, Down);
        dialog.Draw(g);
        const std::vector<DrawCall> segments = screen.BlitsOf(segment.get());
        ASSERT_EQ(segments.size(), static_cast<std::size_t>(c.segments)) << c.y;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            EXPECT_EQ(segments[i].x, 120);
            EXPECT_EQ(segments[i].y, Down - 54 - 35 * static_cast<int>(i));
        }
        const std::vector<DrawCall> blits = screen.Blits();
        ASSERT_FALSE(blits.empty());
        EXPECT_EQ(blits.back().source, connector.get()) << "the connector lies over the lowest segment";
        EXPECT_EQ(blits.back().x, 135);
        EXPECT_EQ(blits.back().y, Down - 24);
    }
}

TEST_F(GlimoraDialogTest, StandardButtonsAreSkinned)
{
    GlimoraDialog dialog(50, true, "Quit?", "Sure?", "", DialogButtonsYesNo);
    auto* yes = dynamic_cast<GlimoraButton*>(dialog.mYesButton.get());
    auto* no = dynamic_cast<GlimoraButton*>(dialog.mNoButton.get());
    ASSERT_NE(yes, nullptr);
    ASSERT_NE(no, nullptr);
    EXPECT_EQ(yes->mId, Dialog::YesButtonId);
    EXPECT_EQ(no->mId, Dialog::NoButtonId);
    EXPECT_EQ(yes->mListener, &dialog);
    EXPECT_EQ(yes->mLabelScheme, 0);
    EXPECT_EQ(dialog.mContentInsets, (Margins{35, 20, 35, 26}));
    EXPECT_EQ(dialog.mSpaceAfterHeader, 32);
}

TEST_F(GlimoraDialogTest, PositionDialogPlacesByTheOtherDialogTheMenuOrTheCentre)
{
    FakeControlsHost host;
    const std::unique_ptr<Image> certificate = MakeTestImage(600, 450);
    ScopedResource<Image> certificateRef{Res::IMAGE_MM_CERTIFICATE, certificate.get()};
    struct Case {
        const char* what;
        bool menu;
        int otherId;     // 0: none open
        int otherWidth;
        int height;
        int expectX;
        int expectY;
    };
    const Case cases[] = {
        {"centred", false, 0, 0, 120, 225, 150},
        {"tall stays below y 10", false, 0, 0, 700, 225, 10},
        {"low dialog pushed up", false, 0, 0, 500, 225, 80},
        {"left of the menu", true, 0, 0, 120, 115, 150},
        {"tall beside the menu", true, 0, 0, 320, 200, 50},
        {"under another dialog", true, 24, 450, 120, 100 + 50, 60},
        {"under the certificate", false, 10, 600, 120, 100 + 125, 60 + 140},
    };
    for (const Case& c : cases) {
        host.mainMenu = c.menu;
        std::unique_ptr<SizedDialog> other;
        if (c.otherId != 0) {
            other = std::make_unique<SizedDialog>(c.otherId, 300);
            other->Resize(100, 60, c.otherWidth, 300);
            app.AddDialogById(c.otherId, other.get());
        }
        SizedDialog dialog(50, c.height);
        PositionDialog(&dialog, 350);
        EXPECT_EQ(dialog.mWidth, 350) << c.what;
        EXPECT_EQ(dialog.mHeight, c.height) << c.what;
        EXPECT_EQ(dialog.mX, c.expectX) << c.what;
        EXPECT_EQ(dialog.mY, c.expectY) << c.what;
        if (other) {
            app.CloseDialogEx(c.otherId, true, false);
            other.reset();
        }
    }
}

TEST_F(GlimoraDialogTest, PositionDialogWidensForALongHeader)
{
    GlimoraDialog dialog(50, true, std::string(60, 'W'), "", "", 0);
    PositionDialog(&dialog, 350);
    EXPECT_EQ(dialog.mWidth, 6 * 60 + 70 + 20) << "the header, the insets and 20";
}

} // namespace
} // namespace Kova::Test
