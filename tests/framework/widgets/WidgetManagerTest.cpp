#include "framework/widgets/WidgetManager.h"

#include "platform/Messages.h"
#include "tests/framework/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Kova;
using namespace Kova::Test;

namespace {

using Names = std::vector<std::string>;

bool Contains(const EventLog& log, const std::string& entry)
{
    return std::find(log.begin(), log.end(), entry) != log.end();
}

// ---- coordinates ------------------------------------------------------------

TEST(WidgetManager, CoordinateMappingSizesTheRootAndMapsWindowPoints)
{
    FakeWidgetHost host;
    WidgetManager manager(&host);
    EXPECT_EQ(manager.GetRect(), Rect(0, 0, 0, 0));
    int x = 5, y = 7;
    manager.WindowToLogical(x, y);  // no window yet: unchanged
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 7);

    manager.SetCoordinateMapping(Rect(80, 0, 640, 480), Rect(0, 0, 1280, 960));
    EXPECT_EQ(manager.mWidth, 800);
    EXPECT_EQ(manager.mHeight, 480);

    struct Case {
        int wx, wy, lx, ly;
    };
    // Divisions truncate toward zero, also left of and above the window.
    const Case cases[] = {{0, 0, 80, 0}, {1279, 959, 719, 479}, {640, 480, 400, 240}, {-3, -3, 79, -1}};
    for (const Case& c : cases) {
        int px = c.wx, py = c.wy;
        manager.WindowToLogical(px, py);
        EXPECT_EQ(px, c.lx) << c.wx << "," << c.wy;
        EXPECT_EQ(py, c.ly) << c.wx << "," << c.wy;
    }

    manager.SetCoordinateMapping(Rect(0, 0, 800, 600), Rect(100, 50, 400, 300));
    x = 300;
    y = 200;
    manager.WindowToLogical(x, y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 300);
}

// ---- hover and capture -------------------------------------------------------

TEST(WidgetManager, PressDragOffAndBackAndRelease)
{
    WidgetFixture f;
    auto w = f.Make("W", Rect(100, 100, 50, 50));
    auto v = f.Make("V", Rect(290, 290, 20, 20));
    f.manager.AddChild(w.get());
    f.manager.AddChild(v.get());
    f.Take();

    f.manager.HandleMouseDrag(110, 110);
    f.manager.HandleMouseDown(110, 110, 1);
    EXPECT_TRUE(f.manager.IsLeftButtonDown());
    EXPECT_TRUE(w->mIsDown);
    f.manager.HandleMouseDrag(200, 200);
    f.manager.HandleMouseDrag(120, 120);
    f.manager.HandleMouseDrag(300, 300);  // over V: nobody else is hovered while the capture lasts
    EXPECT_EQ(f.manager.mHoverWidget, nullptr);
    f.manager.HandleMouseUp(300, 300, 1);

    EXPECT_EQ(f.Take(), (EventLog{"W:Enter", "W:Move(10,10)", "W:Down(10,10,0,1)", "W:Drag(100,100)", "W:Leave",
                                  "W:Drag(20,20)", "W:Enter", "W:Drag(200,200)", "W:Leave", "W:Up(200,200,0,1)",
                                  "V:Enter", "V:Move(10,10)"}));
    EXPECT_FALSE(w->mIsDown);
    EXPECT_FALSE(f.manager.IsLeftButtonDown());
    EXPECT_EQ(f.manager.mCaptureWidget, nullptr);
    EXPECT_EQ(f.manager.mHoverWidget, v.get());
    EXPECT_TRUE(v->mIsOver);
}

TEST(WidgetManager, SecondButtonGoesToTheCaptureWidgetInItsOwnCoordinates)
{
    WidgetFixture f;
    auto w = f.Make("W", Rect(100, 100, 50, 50));
    auto v = f.Make("V", Rect(290, 290, 20, 20));
    f.manager.AddChild(w.get());
    f.manager.AddChild(v.get());
    f.manager.HandleMouseDrag(110, 110);
    f.manager.HandleMouseDown(110, 110, 1);
    f.manager.HandleMouseDrag(300, 300);
    f.Take();

    f.manager.HandleMouseDown(300, 300, -1);
    EXPECT_TRUE(f.manager.IsRightButtonDown());
    f.manager.HandleMouseUp(300, 300, 1);
    EXPECT_EQ(f.manager.mCaptureWidget, w.get());  // the right button still holds it
    f.manager.HandleMouseUp(300, 300, -1);
    EXPECT_EQ(f.manager.mCaptureWidget, nullptr);

    const EventLog log = f.Take();
    EXPECT_TRUE(Contains(log, "W:Down(200,200,1,1)"));
    EXPECT_FALSE(Contains(log, "V:Down(10,10,1,1)"));
    EXPECT_TRUE(Contains(log, "W:Up(200,200,0,1)"));
    EXPECT_TRUE(Contains(log, "W:Up(200,200,1,1)"));
}

TEST(WidgetManager, PressOutsideThePopupClosesItBeforeThePressIsDelivered)
{
    WidgetFixture f;
    auto back = f.Make("B", Rect(0, 0, 800, 600));
    auto popup = f.Make("P", Rect(100, 100, 50, 50));
    f.manager.AddChild(back.get());
    f.manager.ShowPopup(popup.get());
    EXPECT_EQ(f.manager.mPopupWidget, popup.get());
    f.Take();

    f.manager.HandleMouseDown(110, 110, 1);  // inside: stays open
    f.manager.HandleMouseUp(110, 110, 1);
    EXPECT_EQ(f.manager.mPopupWidget, popup.get());
    f.Take();

    f.manager.HandleMouseDown(10, 10, 1);
    EXPECT_EQ(f.Take(), (EventLog{"P:Leave", "B:Enter", "B:Move(10,10)", "P:Removed", "B:Down(10,10,0,1)"}));
    EXPECT_EQ(f.manager.mPopupWidget, nullptr);
    EXPECT_FALSE(f.manager.HasChild(popup.get()));
}

TEST(WidgetManager, DisablingDropsHoverAndCaptureAndReEnablingHoversAtOnce)
{
    WidgetFixture f;
    auto w = f.Make("W", Rect(100, 100, 50, 50));
    f.manager.AddChild(w.get());
    f.manager.HandleMouseDrag(110, 110);
    f.manager.HandleMouseDown(110, 110, 1);
    f.manager.HandleMouseDown(110, 110, -1);
    f.Take();

    w->SetDisabled(true);
    EXPECT_EQ(f.Take(), (EventLog{"W:Leave", "W:Up(10,10,0,1)", "W:Up(10,10,1,1)"}));
    EXPECT_EQ(f.manager.mCapturedButtons, 0);
    EXPECT_EQ(f.manager.GetWidgetAt(110, 110), nullptr);
    f.manager.HandleMouseUp(110, 110, 1);
    f.manager.HandleMouseUp(110, 110, -1);
    EXPECT_TRUE(f.Take().empty());

    w->SetDisabled(false);
    EXPECT_EQ(f.Take(), (EventLog{"W:Enter", "W:Move(10,10)"}));
}

TEST(WidgetManager, TreeChangesRecheckTheHover)
{
    WidgetFixture f;
    f.manager.HandleMouseDrag(110, 110);
    auto w = f.Make("W", Rect(100, 100, 50, 50));
    w->mWantsHandCursor = true;

    f.manager.AddChild(w.get());
    EXPECT_EQ(f.Take(), (EventLog{"W:Added", "W:Enter", "W:Move(10,10)"}));
    EXPECT_EQ(f.host.cursors, (std::vector<int>{WidgetHost::CursorHand}));

    w->Move(200, 200);
    EXPECT_EQ(f.Take(), (EventLog{"W:Leave"}));
    EXPECT_EQ(f.host.cursors, (std::vector<int>{WidgetHost::CursorHand, WidgetHost::CursorArrow}));
    w->Move(100, 100);
    w->SetVisible(false);
    EXPECT_EQ(f.Take(), (EventLog{"W:Enter", "W:Move(10,10)", "W:Leave"}));

    // Out of the window nothing is replayed.
    w->SetVisible(true);
    f.Take();
    f.manager.HandleMouseExit();
    EXPECT_EQ(f.Take(), (EventLog{"W:Leave"}));
    w->Move(101, 100);
    EXPECT_TRUE(f.Take().empty());
}

TEST(WidgetManager, ReleaseMouseCaptureSendsTheUpsAndForgetsPressesOnNothing)
{
    WidgetFixture f;
    auto w = f.Make("W", Rect(100, 100, 50, 50));
    auto other = f.Make("O", Rect(300, 300, 50, 50));
    f.manager.AddChild(w.get());
    f.manager.AddChild(other.get());
    f.manager.HandleMouseDown(110, 110, 3);
    f.manager.HandleMouseDown(110, 110, 1);
    f.Take();

    f.manager.ReleaseMouseCapture();
    EXPECT_EQ(f.Take(), (EventLog{"W:Up(10,10,0,1)", "W:Up(10,10,2,1)"}));
    EXPECT_EQ(f.manager.mCaptureWidget, nullptr);
    EXPECT_EQ(f.manager.mCapturedButtons, 0);

    // A press on empty space whose release never arrives (the window lost
    // the mouse) must not keep the hover switched off afterwards.
    f.manager.HandleMouseDown(500, 500, 1);
    f.manager.WindowDeactivated();
    f.manager.ReleaseMouseCapture();
    f.manager.WindowActivated();
    f.Take();
    f.manager.HandleMouseDrag(310, 310);
    EXPECT_EQ(f.Take(), (EventLog{"O:Enter", "O:Move(10,10)"}));
}

// ---- modal stack -------------------------------------------------------------

struct ModalFixture : WidgetFixture {
    std::unique_ptr<RecordingWidget> screen = Make("S", Rect(0, 0, 800, 600));
    std::unique_ptr<RecordingWidget> edit = Make("E", Rect(10, 10, 100, 20));
    std::unique_ptr<RecordingWidget> button = Make("B", Rect(200, 10, 50, 20));
    std::unique_ptr<RecordingWidget> dialog = Make("D", Rect(300, 300, 200, 100));

    ModalFixture()
    {
        edit->mWantsFocus = true;
        dialog->mWantsFocus = true;
        manager.AddChild(screen.get());
        manager.AddChild(edit.get());
        manager.AddChild(button.get());
        manager.SetFocus(edit.get());
        manager.HandleMouseDrag(210, 15);
        Take();
    }
};

TEST(WidgetManager, ModalDialogTakesMouseAndFocusFromTheWidgetsBehindIt)
{
    ModalFixture f;
    f.manager.AddChild(f.dialog.get());
    f.manager.PushModalWidgetDefault(f.dialog.get());
    EXPECT_EQ(f.Take(), (EventLog{"D:Added", "B:Leave", "E:LostFocus"}));

    // Still updated and drawn behind the dialog, but deaf to the mouse.
    f.manager.UpdateFrame();
    EXPECT_EQ(f.Take(), (EventLog{"S:Update", "E:Update", "B:Update", "D:Update"}));
    f.manager.HandleMouseDrag(215, 15);
    f.manager.HandleMouseDown(20, 15, 1);
    f.manager.HandleMouseUp(20, 15, 1);
    f.manager.HandleKeyDown('A');
    EXPECT_TRUE(f.Take().empty());
    f.manager.HandleKeyUp('A');

    // The application closes it: out of the tree, then off the stack.
    f.manager.RemoveChild(f.dialog.get());
    f.manager.PopModalWidget(f.dialog.get());
    EXPECT_EQ(f.Take(), (EventLog{"D:Removed", "E:GotFocus"}));
    EXPECT_TRUE(f.manager.mModalStack.empty());
    EXPECT_EQ(f.manager.mBaseModalWidget, nullptr);
    f.manager.HandleMouseDrag(210, 15);
    EXPECT_EQ(f.Take(), (EventLog{"B:Enter", "B:Move(10,5)"}));
}

TEST(WidgetManager, PopLeavesTheFocusWhereTheDialogPutIt)
{
    ModalFixture f;
    f.manager.AddChild(f.dialog.get());
    f.manager.PushModalWidgetDefault(f.dialog.get());
    f.manager.HandleMouseDown(310, 310, 1);
    f.manager.HandleMouseUp(310, 310, 1);
    EXPECT_EQ(f.manager.mFocusWidget, f.dialog.get());
    f.Take();

    f.manager.PopModalWidget(f.edit.get());  // not the top entry
    EXPECT_EQ(f.manager.mModalStack.size(), 1u);
    f.manager.PopModalWidget(f.dialog.get());
    EXPECT_FALSE(Contains(f.Take(), "E:GotFocus"));
    EXPECT_EQ(f.manager.mFocusWidget, f.dialog.get());
}

TEST(WidgetManager, ModalModifierCanStopUpdatesBelowTheDialog)
{
    ModalFixture f;
    f.manager.AddChild(f.dialog.get());
    f.manager.PushModalWidget(f.dialog.get(), FlagModifier{0, UpdateFlag | MouseFlag});
    f.Take();
    f.manager.UpdateFrame();
    EXPECT_EQ(f.Take(), (EventLog{"D:Update"}));
    // The focus flag stays, so the focus stays.
    EXPECT_EQ(f.manager.mFocusWidget, f.edit.get());
}

TEST(WidgetManager, EntriesWhoseDialogWentAwayAreUnwoundTogether)
{
    ModalFixture f;
    auto inner = f.Make("D2", Rect(320, 320, 50, 50));
    f.manager.AddChild(f.dialog.get());
    f.manager.PushModalWidgetDefault(f.dialog.get());
    f.manager.AddChild(inner.get());
    f.manager.PushModalWidgetDefault(inner.get());
    EXPECT_EQ(f.manager.mBaseModalWidget, inner.get());

    f.manager.RemoveChild(f.dialog.get());
    EXPECT_EQ(f.manager.mModalStack.back().previousBaseModal, nullptr);
    f.Take();
    f.manager.RemoveChild(inner.get());
    f.manager.PopModalWidget(inner.get());
    EXPECT_EQ(f.Take(), (EventLog{"D2:Removed", "E:GotFocus"}));
    EXPECT_TRUE(f.manager.mModalStack.empty());
    EXPECT_EQ(f.manager.mBelowModalModifier, FlagModifier{});
}

// ---- keyboard and activation ---------------------------------------------------

TEST(WidgetManager, KeysGoToTheFocusWidgetAndCtrlTabIsSwallowed)
{
    WidgetFixture f;
    auto w = f.Make("W", Rect(0, 0, 10, 10));
    f.manager.AddChild(w.get());
    f.manager.HandleKeyDown('A');  // no focus: dropped, but recorded
    EXPECT_TRUE(f.manager.mKeyDown['A']);
    f.manager.HandleKeyUp('A');
    f.manager.SetFocus(w.get());
    f.Take();

    f.manager.HandleKeyDown(VK_TAB);
    f.manager.HandleKeyChar('\t');
    f.manager.HandleKeyUp(VK_TAB);
    EXPECT_EQ(f.Take(), (EventLog{"W:KeyDown(9)", "W:Char(9)", "W:KeyUp(9)"}));

    f.manager.HandleKeyDown(VK_CONTROL);
    f.manager.HandleKeyDown(VK_TAB);
    f.manager.HandleKeyChar('\t');
    f.manager.HandleKeyUp(VK_TAB);
    f.manager.HandleKeyChar('a');
    f.manager.HandleKeyUp(VK_CONTROL);
    EXPECT_EQ(f.Take(), (EventLog{"W:KeyDown(17)", "W:KeyDown(9)", "W:Char(97)", "W:KeyUp(17)"}));

    f.manager.HandleMouseWheel(-2);
    f.manager.HandleKeyChar('\xE9');
    EXPECT_EQ(f.Take(), (EventLog{"W:Wheel(-2)", "W:Char(233)"}));

    // Codes outside the table reach the widget without being recorded.
    f.manager.HandleKeyDown(300);
    f.manager.HandleKeyDown(-5);
    EXPECT_EQ(f.Take(), (EventLog{"W:KeyDown(300)", "W:KeyDown(-5)"}));
    EXPECT_TRUE(std::none_of(f.manager.mKeyDown.begin(), f.manager.mKeyDown.end(), [](bool b) { return b; }));
}

TEST(WidgetManager, DeactivationReleasesHeldKeysBeforeTheFocusIsLost)
{
    WidgetFixture f;
    auto w = f.Make("W", Rect(0, 0, 10, 10));
    f.manager.AddChild(w.get());
    f.manager.SetFocus(w.get());
    f.manager.HandleMouseDown(5, 5, 1);
    f.manager.HandleKeyDown(VK_CONTROL);
    f.manager.HandleKeyDown(VK_TAB);
    f.manager.HandleKeyDown('Z');
    f.Take();

    f.manager.WindowDeactivated();
    // Tab (9) is released before Ctrl (17), so its release is swallowed.
    EXPECT_EQ(f.Take(), (EventLog{"W:KeyUp(17)", "W:KeyUp(90)", "W:LostFocus"}));
    EXPECT_EQ(f.manager.mHeldButtons, 0);
    EXPECT_EQ(f.manager.mFocusWidget, w.get());
    f.manager.WindowDeactivated();
    EXPECT_TRUE(f.Take().empty());

    // No GotFocus while the application is inactive.
    auto other = f.Make("O", Rect(20, 0, 10, 10));
    f.manager.AddChild(other.get());
    f.manager.SetFocus(other.get());
    f.manager.SetFocus(w.get());
    EXPECT_EQ(f.Take(), (EventLog{"O:Added", "W:LostFocus", "O:LostFocus"}));

    f.manager.WindowActivated();
    f.manager.WindowActivated();
    EXPECT_EQ(f.Take(), (EventLog{"W:GotFocus"}));
}

TEST(WidgetManager, FocusGoesOnlyToWidgetsInTheTree)
{
    WidgetFixture f;
    auto w = f.Make("W", Rect(0, 0, 10, 10));
    auto stranger = f.Make("X", Rect(0, 0, 10, 10));
    f.manager.AddChild(w.get());
    f.manager.SetFocus(w.get());
    f.Take();
    f.manager.SetFocus(stranger.get());
    EXPECT_EQ(f.Take(), (EventLog{"W:LostFocus"}));
    EXPECT_EQ(f.manager.mFocusWidget, nullptr);

    // A press gives the focus only to a widget that wants it.
    f.manager.HandleMouseDown(5, 5, 1);
    EXPECT_EQ(f.manager.mFocusWidget, nullptr);
    f.manager.HandleMouseUp(5, 5, 1);
    w->mWantsFocus = true;
    f.manager.HandleMouseDown(5, 5, 1);
    EXPECT_EQ(f.manager.mFocusWidget, w.get());
}

// ---- frames ------------------------------------------------------------------

TEST(WidgetManager, UpdateFrameCountsFramesAndAnswersTheRootsDirtyFlag)
{
    WidgetFixture f;
    auto w = f.Make("W", Rect(0, 0, 10, 10));
    f.manager.AddChild(w.get());
    EXPECT_TRUE(f.manager.UpdateFrame());
    EXPECT_EQ(f.manager.mUpdateCount, 1);
    f.manager.DrawScreen();
    EXPECT_FALSE(f.manager.UpdateFrame());
    EXPECT_EQ(f.manager.mUpdateCount, 2);
    EXPECT_EQ(w->mUpdateCount, 2);
    w->hook = [](RecordingWidget& self, const std::string& e) {
        if (e == "Update")
            self.MarkDirty();
    };
    EXPECT_TRUE(f.manager.UpdateFrame());
}

// ---- widgets removed or deleted while they handle input ------------------------

TEST(WidgetManager, MouseUpOfANestedWidgetIsInItsOwnCoordinates)
{
    WidgetFixture f;
    auto panel = f.Make("P", Rect(100, 100, 200, 200));
    auto child = f.Make("C", Rect(10, 10, 50, 50));
    panel->AddChild(child.get());
    f.manager.AddChild(panel.get());
    f.manager.HandleMouseDown(115, 115, 1);
    f.manager.HandleMouseDown(500, 500, -1);  // while C holds the capture
    f.manager.HandleMouseUp(120, 125, 1);
    f.manager.HandleMouseUp(130, 135, -1);
    const EventLog log = f.Take();
    EXPECT_TRUE(Contains(log, "C:Down(5,5,0,1)"));
    EXPECT_TRUE(Contains(log, "C:Down(390,390,1,1)"));
    EXPECT_TRUE(Contains(log, "C:Up(10,15,0,1)"));
    EXPECT_TRUE(Contains(log, "C:Up(20,25,1,1)"));

    // Button-ups sent on the widget's behalf use the same coordinates.
    f.manager.HandleMouseDown(115, 115, 1);
    f.manager.HandleMouseDrag(140, 150);
    f.Take();
    child->SetDisabled(true);
    EXPECT_TRUE(Contains(f.Take(), "C:Up(30,40,0,1)"));
    panel->RemoveAllChildren(false, false);
}

TEST(WidgetManager, WidgetDeletedInItsOwnPressHandlerIsNotTouchedAgain)
{
    WidgetFixture f;
    auto* w = new RecordingWidget("W", &f.log, Rect(100, 100, 50, 50));
    w->mWantsFocus = true;
    w->hook = [](RecordingWidget& self, const std::string& e) {
        if (e.rfind("Down", 0) == 0)
            delete &self;
    };
    f.manager.AddChild(w);
    f.manager.HandleMouseDown(110, 110, 1);
    EXPECT_EQ(f.manager.mHoverWidget, nullptr);
    EXPECT_EQ(f.manager.mCaptureWidget, nullptr);
    EXPECT_EQ(f.manager.mFocusWidget, nullptr);
    f.manager.HandleMouseDrag(120, 120);
    f.manager.HandleMouseDown(120, 120, -1);
    f.manager.HandleMouseUp(120, 120, 1);
    f.manager.HandleMouseUp(120, 120, -1);
    f.manager.HandleKeyDown('A');
    f.manager.ReleaseMouseCapture();
    EXPECT_TRUE(f.manager.mChildren.empty());
}

TEST(WidgetManager, WidgetRemovedWhileTakingTheFocusGetsNoPress)
{
    WidgetFixture f;
    auto w = f.Make("W", Rect(100, 100, 50, 50));
    w->mWantsFocus = true;
    w->hook = [&](RecordingWidget& self, const std::string& e) {
        if (e == "GotFocus")
            f.manager.RemoveChild(&self);
    };
    f.manager.AddChild(w.get());
    f.Take();
    f.manager.HandleMouseDown(110, 110, 1);
    const EventLog log = f.Take();
    EXPECT_FALSE(Contains(log, "W:Down(10,10,0,1)"));
    EXPECT_TRUE(Contains(log, "W:Removed"));
    EXPECT_FALSE(w->mIsDown);
    EXPECT_EQ(f.manager.mCaptureWidget, nullptr);
    EXPECT_EQ(f.manager.mFocusWidget, nullptr);
}

TEST(WidgetManager, HoverTargetDeletedByTheOldHoversLeaveIsNotEntered)
{
    WidgetFixture f;
    auto a = f.Make("A", Rect(0, 0, 50, 50));
    auto* b = new RecordingWidget("B", &f.log, Rect(100, 0, 50, 50));
    auto c = f.Make("C", Rect(0, 0, 800, 600));
    c->mZOrder = -1;
    f.manager.AddChild(c.get());
    f.manager.AddChild(a.get());
    f.manager.AddChild(b);
    f.manager.HandleMouseDrag(10, 10);
    a->hook = [b](RecordingWidget&, const std::string& e) {
        if (e == "Leave")
            delete b;
    };
    f.Take();

    f.manager.HandleMouseDrag(110, 10);
    EXPECT_EQ(f.Take(), (EventLog{"A:Leave", "C:Enter", "C:Move(110,10)"}));
    EXPECT_EQ(f.manager.mHoverWidget, c.get());
}

TEST(WidgetManager, HoveredWidgetDeletedByAnotherHandlerIsForgotten)
{
    WidgetFixture f;
    auto button = f.Make("Button", Rect(0, 0, 50, 50));
    auto* hovered = new RecordingWidget("H", &f.log, Rect(100, 0, 50, 50));
    f.manager.AddChild(button.get());
    f.manager.AddChild(hovered);
    f.manager.SetFocus(button.get());
    f.manager.HandleMouseDrag(110, 10);
    button->hook = [hovered](RecordingWidget&, const std::string& e) {
        if (e == "KeyDown(65)")
            delete hovered;
    };
    f.manager.HandleKeyDown('A');
    EXPECT_EQ(f.manager.mHoverWidget, nullptr);
    f.Take();
    f.manager.HandleMouseDrag(10, 10);
    f.manager.HandleMouseExit();
    EXPECT_EQ(f.Take(), (EventLog{"Button:Enter", "Button:Move(10,10)", "Button:Leave"}));
}

TEST(WidgetManager, FocusAndCaptureWidgetsDeletingThemselves)
{
    WidgetFixture f;
    auto* typist = new RecordingWidget("T", &f.log, Rect(0, 0, 50, 50));
    auto* dragger = new RecordingWidget("D", &f.log, Rect(100, 0, 50, 50));
    typist->hook = [](RecordingWidget& self, const std::string& e) {
        if (e == "KeyDown(13)")
            delete &self;
    };
    dragger->hook = [](RecordingWidget& self, const std::string& e) {
        if (e.rfind("Drag", 0) == 0)
            delete &self;
    };
    f.manager.AddChild(typist);
    f.manager.AddChild(dragger);
    f.manager.SetFocus(typist);
    f.manager.HandleKeyDown(VK_RETURN);
    f.manager.HandleKeyChar('\r');
    f.manager.HandleKeyUp(VK_RETURN);
    f.manager.HandleMouseWheel(1);
    EXPECT_EQ(f.manager.mFocusWidget, nullptr);

    f.manager.HandleMouseDown(110, 10, 1);
    f.manager.HandleMouseDrag(120, 10);
    f.manager.HandleMouseDrag(130, 10);
    f.manager.HandleMouseUp(130, 10, 1);
    EXPECT_TRUE(f.manager.mChildren.empty());
    EXPECT_EQ(f.manager.mCapturedButtons, 0);
}

TEST(WidgetManager, ModalEntryForgetsADeletedFocusWidget)
{
    ModalFixture f;
    auto* field = new RecordingWidget("F", &f.log, Rect(10, 40, 100, 20));
    f.manager.AddChild(field);
    f.manager.SetFocus(field);
    f.manager.AddChild(f.dialog.get());
    f.manager.PushModalWidgetDefault(f.dialog.get());
    delete field;
    f.Take();
    f.manager.RemoveChild(f.dialog.get());
    f.manager.PopModalWidget(f.dialog.get());
    EXPECT_EQ(f.Take(), (EventLog{"D:Removed"}));
    EXPECT_EQ(f.manager.mFocusWidget, nullptr);
}

TEST(WidgetManager, WidgetsOutliveTheirManagerSafely)
{
    EventLog log;
    RecordingWidget w("W", &log);
    {
        FakeWidgetHost host;
        WidgetManager manager(&host);
        manager.AddChild(&w);
    }
    EXPECT_EQ(w.mWidgetManager, nullptr);
    EXPECT_EQ(w.mParent, nullptr);
    w.SetVisible(false);
}

} // namespace
