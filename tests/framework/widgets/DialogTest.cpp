// The toolkit's message box: buttons by mode with labels from the
// application's texts, layout and preferred height, clicks and results,
// dragging within the root, waiting for a result, and the default panel.

#include "framework/widgets/Dialog.h"

#include "framework/widgets/WidgetHost.h"
#include "framework/widgets/WidgetManager.h"
#include "tests/framework/graphics/TestFont.h"
#include "tests/framework/widgets/ControlTestSupport.h"
#include "tests/framework/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Kova::Test {
namespace {

class DialogHost : public FakeWidgetHost, public DialogListener {
public:
    std::map<std::string, std::string> strings;
    std::function<bool(int step)> loopStep;  // answers whether the application goes on
    int steps = 0;
    std::vector<int> closed;
    std::vector<std::string> reports;

    std::string GetStringPropertyOrDefault(const std::string& id, const std::string& defaultText) const override
    {
        const auto found = strings.find(id);
        return found == strings.end() ? defaultText : found->second;
    }
    DialogListener* GetDefaultDialogListener() override { return this; }
    bool LoopStep(bool*) override { return loopStep ? loopStep(++steps) : false; }
    bool CloseDialogById(int id) override
    {
        closed.push_back(id);
        return true;
    }
    void DialogButtonPressed(int dialogId, int buttonId) override
    {
        reports.push_back("Pressed(" + std::to_string(dialogId) + "," + std::to_string(buttonId) + ")");
    }
    void DialogButtonClicked(int dialogId, int buttonId) override
    {
        reports.push_back("Clicked(" + std::to_string(dialogId) + "," + std::to_string(buttonId) + ")");
    }
};

// Makes the host the process-wide one for a test.
class HostScope {
public:
    explicit HostScope(WidgetHost* host) { SetWidgetHost(host); }
    ~HostScope() { SetWidgetHost(nullptr); }
    HostScope(const HostScope&) = delete;
    HostScope& operator=(const HostScope&) = delete;
};

struct DialogFixture {
    DialogHost host;
    HostScope scope{&host};
    WidgetManager manager{&host};
    TestFont font;

    DialogFixture() { manager.SetCoordinateMapping(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600)); }

    std::unique_ptr<Dialog> Make(int mode, const std::string& footer = "Footer", Image* buttonImage = nullptr)
    {
        auto dialog = std::make_unique<Dialog>(nullptr, buttonImage, 5, true, "Header", "Some lines", footer, mode);
        dialog->SetHeaderFont(&font);
        dialog->SetLinesFont(&font);
        return dialog;
    }
};

std::vector<std::string> Labels(const Dialog& dialog)
{
    std::vector<std::string> labels;
    for (const DialogButton* button : {dialog.mYesButton.get(), dialog.mNoButton.get()}) {
        if (button)
            labels.push_back(std::to_string(button->mId) + ":" + button->mLabel);
    }
    return labels;
}

TEST(DialogTest, ButtonModesMakeTheirButtonsWithTheApplicationsLabels)
{
    DialogFixture f;
    EXPECT_EQ(Labels(*f.Make(2)), (std::vector<std::string>{"1000:OK", "1001:CANCEL"}));
    EXPECT_EQ(Labels(*f.Make(1)), (std::vector<std::string>{"1000:YES", "1001:NO"}));
    EXPECT_EQ(Labels(*f.Make(3, "Continue")), (std::vector<std::string>{"1000:Continue"}));
    EXPECT_TRUE(Labels(*f.Make(0)).empty());
    EXPECT_TRUE(Labels(*f.Make(7)).empty());

    f.host.strings = {{"DIALOG_BUTTON_YES", "Ja"}, {"DIALOG_BUTTON_NO", "Nein"}, {"DIALOG_BUTTON_OK", "Gut"}};
    EXPECT_EQ(Labels(*f.Make(1)), (std::vector<std::string>{"1000:Ja", "1001:Nein"}));
    EXPECT_EQ(Labels(*f.Make(2)), (std::vector<std::string>{"1000:Gut", "1001:CANCEL"}));

    // Without a button image the buttons are bevelled boxes with black labels.
    auto plain = f.Make(2);
    EXPECT_EQ(plain->mYesButton->GetColor(ButtonWidget::ColorLabel), Color::Black);
    auto image = SolidImage(40, 30, Px::Red);
    auto skinned = f.Make(2, "", image.get());
    EXPECT_EQ(skinned->mNoButton->GetColor(ButtonWidget::ColorLabelHilite), Color::White);
    EXPECT_EQ(skinned->mButtonHeight, 30);
    skinned->SetColor(Dialog::ColorButtonText, Color(1, 2, 3));
    skinned->SetColor(Dialog::ColorButtonTextHilite, Color(4, 5, 6));
    EXPECT_EQ(skinned->mNoButton->GetColor(ButtonWidget::ColorLabel), Color(1, 2, 3));
    EXPECT_EQ(skinned->mYesButton->GetColor(ButtonWidget::ColorLabelHilite), Color(4, 5, 6));
}

// TestFont header and lines: height 10, ascent padding 1, line spacing 12,
// one wrapped line measures 9; content insets 24 on each side.
TEST(DialogTest, PreferredHeightCountsWhatEachModeShows)
{
    struct Case {
        int mode;
        std::string header;
        std::string lines;
        std::string footer;
        int expected;
    } const cases[] = {
        {0, "Header", "Some lines", "Footer", 48 + 9 + (10 + 9) + (8 + 12)},
        {2, "Header", "Some lines", "Footer", 48 + 9 + (10 + 9) + (8 + 12) + (8 + 24 + 8)},
        {1, "", "Some lines", "Footer", 48 + 9 + (8 + 12) + (8 + 24 + 8)},
        {3, "Header", "Some lines", "Continue", 48 + 9 + (10 + 9) + (8 + 24 + 8)},
        {2, "", "", "", 48 + 24 + 8},
        {0, "", "", "", 48},
        // 348 pixels for text: 60 characters of 6 wrap into two lines.
        {0, "", std::string(29, 'x') + " " + std::string(30, 'y'), "", 48 + 9 + 12},
    };
    DialogFixture f;
    for (const Case& c : cases) {
        Dialog dialog(nullptr, nullptr, 1, false, c.header, c.lines, c.footer, c.mode);
        dialog.SetHeaderFont(&f.font);
        dialog.SetLinesFont(&f.font);
        EXPECT_EQ(dialog.GetPreferredHeight(400), c.expected) << "mode " << c.mode << " " << c.lines;
    }
}

TEST(DialogTest, ButtonsSitInTheRootInFrontOfTheDialogAndFollowIt)
{
    DialogFixture f;
    auto dialog = f.Make(2);
    auto other = std::make_unique<Widget>();
    f.manager.AddChild(dialog.get());
    f.manager.AddChild(other.get());
    dialog->Resize(100, 50, 400, 200);
    EXPECT_EQ(dialog->mYesButton->GetRect(), Rect(124, 202, 172, 24));
    EXPECT_EQ(dialog->mNoButton->GetRect(), Rect(304, 202, 172, 24));
    EXPECT_EQ(dialog->mYesButton->mParent, &f.manager);

    f.manager.BringChildToFront(dialog.get());
    const std::vector<const Widget*> order(f.manager.mChildren.begin(), f.manager.mChildren.end());
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], other.get());
    EXPECT_EQ(order[1], dialog.get());
    EXPECT_EQ((std::set<const Widget*>{order[2], order[3]}),
              (std::set<const Widget*>{dialog->mYesButton.get(), dialog->mNoButton.get()}));

    dialog->mButtonSidePadding = 10;
    dialog->Move(0, 0);
    EXPECT_EQ(dialog->mYesButton->GetRect(), Rect(34, 152, 162, 24));
    EXPECT_EQ(dialog->mNoButton->GetRect(), Rect(204, 152, 162, 24));

    f.manager.RemoveChild(dialog.get());
    EXPECT_EQ(f.manager.mChildren.size(), 1u) << "the buttons leave with the dialog";

    auto single = f.Make(3);
    single->Resize(100, 50, 400, 200);
    EXPECT_EQ(single->mYesButton->GetRect(), Rect(124, 202, 352, 24));
}

TEST(DialogTest, AClickSetsTheResultBeforeTheListenerHearsOfIt)
{
    DialogFixture f;
    auto dialog = f.Make(1);
    int resultSeen = 0;
    struct Reader : DialogListener {
        Dialog* dialog = nullptr;
        int* seen = nullptr;
        void DialogButtonClicked(int, int) override { *seen = dialog->mResult; }
    } reader;
    reader.dialog = dialog.get();
    reader.seen = &resultSeen;

    f.manager.AddChild(dialog.get());
    dialog->Resize(100, 50, 400, 200);
    EXPECT_EQ(dialog->mResult, Dialog::NoResult);
    // Through the root: press and release over the no button.
    f.manager.HandleMouseMove(310, 210);
    f.manager.HandleMouseDown(310, 210, 1);
    f.manager.HandleMouseUp(310, 210, 1);
    EXPECT_EQ(f.host.reports, (std::vector<std::string>{"Pressed(5,1001)", "Clicked(5,1001)"}));
    EXPECT_EQ(dialog->mResult, 1001);

    dialog->mDialogListener = &reader;
    dialog->ButtonClicked(1000);
    EXPECT_EQ(resultSeen, 1000);
    dialog->ButtonClicked(7);
    EXPECT_EQ(dialog->mResult, 1000) << "other ids are ignored";
    f.manager.RemoveChild(dialog.get());
}

TEST(DialogTest, DraggingKeepsTheDialogNearTheRootAndTheGrabPointInside)
{
    DialogFixture f;
    auto dialog = f.Make(3);
    f.manager.AddChild(dialog.get());
    dialog->Resize(100, 100, 200, 150);

    dialog->MouseDown(50, 20, 1);
    EXPECT_TRUE(dialog->mDragging);
    dialog->MouseDrag(-500, 20);
    EXPECT_EQ(dialog->mX, -8);
    EXPECT_EQ(dialog->mY, 100);
    EXPECT_EQ(dialog->mDragMouseX, 8);
    EXPECT_EQ(dialog->mDragMouseY, 20);
    EXPECT_EQ(dialog->mYesButton->mX, -8 + 24) << "the button follows";

    dialog->MouseDrag(2000, 2000);
    EXPECT_EQ(dialog->mX, 800 + 8 - 200);
    EXPECT_EQ(dialog->mY, 600 + 8 - 150);
    EXPECT_EQ(dialog->mDragMouseX, 200 - 9);
    EXPECT_EQ(dialog->mDragMouseY, 150 - 9);

    dialog->MouseUp(0, 0, 1);
    EXPECT_FALSE(dialog->mDragging);
    dialog->MouseDrag(0, 0);
    EXPECT_EQ(dialog->mX, 608) << "no drag after the release";
    dialog->MouseDown(5, 5, 2);
    EXPECT_FALSE(dialog->mDragging) << "a double click does not drag";
    EXPECT_EQ(f.host.cursors, (std::vector<int>{WidgetHost::CursorDrag, WidgetHost::CursorArrow}));
    f.manager.RemoveChild(dialog.get());
}

TEST(DialogTest, WaitForResultRunsTheLoopUntilAClickTheDialogGoesOrTheApplicationEnds)
{
    enum class Ending { Click, Removed, Shutdown };
    struct Case {
        Ending ending;
        bool close;
        int expected;
        int steps;
    } const cases[] = {
        {Ending::Click, true, 1001, 3},
        {Ending::Click, false, 1001, 3},
        {Ending::Removed, true, INT_MAX, 2},
        {Ending::Shutdown, false, INT_MAX, 4},
    };
    for (const Case& c : cases) {
        DialogFixture f;
        auto dialog = f.Make(2);
        f.manager.AddChild(dialog.get());
        f.host.loopStep = [&](int step) {
            if (c.ending == Ending::Click && step == 3)
                dialog->ButtonClicked(Dialog::NoButtonId);
            if (c.ending == Ending::Removed && step == 2)
                f.manager.RemoveChild(dialog.get());
            return !(c.ending == Ending::Shutdown && step == 4);
        };
        EXPECT_EQ(dialog->WaitForResult(c.close), c.expected);
        EXPECT_EQ(f.host.steps, c.steps);
        EXPECT_EQ(f.host.closed, c.close ? std::vector<int>{5} : std::vector<int>{});
        f.manager.RemoveChild(dialog.get());
    }
}

TEST(DialogTest, DrawsTheDefaultPanelOrTheComponentImage)
{
    DialogFixture f;
    auto dialog = f.Make(0);
    dialog->Resize(0, 0, 200, 150);
    auto canvas = DrawOnCanvas(*dialog);
    ExpectPixels(*canvas, {{5, 5, Px::Back}, {12, 12, Px::White}, {12, 100, Px::White}, {186, 12, Px::White},
                           {14, 140, Px::Back}});
    EXPECT_EQ(Pixel(*canvas, 14, 20), 0xFF505050u);
    EXPECT_TRUE(NearRgb(Pixel(*canvas, 195, 100), 0x081018, 2)) << std::hex << Pixel(*canvas, 195, 100);
    EXPECT_TRUE(NearRgb(Pixel(*canvas, 100, 145), 0x081018, 2));
    auto* header = static_cast<TestFont*>(dialog->mHeaderFont.get());
    EXPECT_EQ(header->Texts(), (std::vector<std::string>{"Header", "Footer"}));
    // Header baseline: content top 24 - padding 1 + ascent 8.
    EXPECT_EQ(header->draws.front().y, 31);

    auto footerButton = f.Make(3);
    footerButton->Resize(0, 0, 200, 150);
    auto image = SolidImage(30, 30, Px::Green);
    footerButton->mComponentImage = image.get();
    auto skinned = DrawOnCanvas(*footerButton);
    ExpectPixels(*skinned, {{1, 1, Px::Green}, {198, 148, Px::Green}});
    EXPECT_EQ(static_cast<TestFont*>(footerButton->mHeaderFont.get())->Texts(),
              std::vector<std::string>{"Header"})
        << "the footer is the button's label, not a line";
}

} // namespace
} // namespace Kova::Test
