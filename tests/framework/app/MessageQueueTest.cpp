// The window procedure and the deferred message queue: what is queued and
// what is coalesced, and how each queued message reaches the widgets.

#include "framework/app/KovaAppBase.h"

#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/Cursor.h"
#include "platform/Window.h"
#include "tests/framework/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Kova {
namespace {

// Records what the widget manager hands it.
class RecordingWidget : public Widget {
public:
    std::vector<std::string> seen;
    bool* deleted = nullptr;

    RecordingWidget()
    {
        mWantsFocus = true;
        Resize(0, 0, 800, 600);
    }
    ~RecordingWidget() override
    {
        if (deleted)
            *deleted = true;
    }
    void KeyDown(int key) override { seen.push_back("down " + std::to_string(key)); }
    void KeyUp(int key) override { seen.push_back("up " + std::to_string(key)); }
    void KeyChar(char ch) override { seen.push_back("char " + std::to_string(static_cast<unsigned char>(ch))); }
    void MouseDown(int x, int y, int clicks) override { seen.push_back(Point("press", x, y, clicks)); }
    void MouseUp(int x, int y, int clicks) override { seen.push_back(Point("release", x, y, clicks)); }
    void MouseWheel(int delta) override { seen.push_back("wheel " + std::to_string(delta)); }
    void GotFocus() override { seen.push_back("focus"); }
    void LostFocus() override { seen.push_back("blur"); }

private:
    static std::string Point(const char* what, int x, int y, int clicks)
    {
        return std::string(what) + " " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(clicks);
    }
};

class QueueApp : public KovaAppBase {
public:
    std::vector<bool> modeSwitches;
    std::vector<int> instanceCodes;
    std::vector<UINT> hooked;
    int gotFocus = 0;
    int lostFocus = 0;
    int closeRequests = 0;
    int previewKey = -1;

    void SwitchWindowedMode(bool wantWindowed) override { modeSwitches.push_back(wantWindowed); }
    void HandleInstanceMessage(int code, LPARAM lParam) override
    {
        instanceCodes.push_back(code);
        KovaAppBase::HandleInstanceMessage(code, lParam);
    }
    bool WindowProcHook(HWND, UINT message, WPARAM, LPARAM, LRESULT*) override
    {
        hooked.push_back(message);
        return false;
    }
    bool PreviewKeyDown(int key, bool, bool) override { return key == previewKey; }
    void GotFocus() override { ++gotFocus; }
    void LostFocus() override { ++lostFocus; }
    void CloseRequested() override { ++closeRequests; }
};

class MessageQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA windowClass;
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = &KovaAppBase::WindowProc;
        windowClass.lpszClassName = "QueueTestWindow";
        RegisterClassA(&windowClass);
        window = CreateWindowExA(0, "QueueTestWindow", "queue", WS_POPUP, 10, 20, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        SetWindowLongPtrA(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&app));
        app.mainWindow = window;
        app.run.mainThreadId = GetCurrentThreadId();
        app.widgetManager->SetCoordinateMapping(Rect(0, 0, 800, 600), Rect(0, 0, 400, 300));
        app.widgetManager->AddChild(&widget);
        app.widgetManager->SetFocus(&widget);
        widget.seen.clear();
    }
    void TearDown() override
    {
        app.widgetManager->RemoveChild(&widget);
        ReleaseCapture();
        SetWindowLongPtrA(window, GWL_USERDATA, 0);
        DestroyWindow(window);
    }

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return KovaAppBase::WindowProc(window, message, wParam, lParam);
    }
    void HandleAll()
    {
        while (app.HandleQueuedMessage()) {
        }
    }
    std::vector<UINT> Queued() const
    {
        std::vector<UINT> messages;
        for (const MSG& message : app.input.messageQueue)
            messages.push_back(message.message);
        return messages;
    }
    void Pump()
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }

    AppTest::UserFolders folders;
    QueueApp app;
    RecordingWidget widget;
    HWND window = nullptr;
};

TEST_F(MessageQueueTest, RepeatsAndEverythingAfterACloseAreNotQueued)
{
    struct Case {
        std::vector<UINT> sent;
        std::vector<UINT> queued;
    };
    const std::vector<Case> cases = {
        {{WM_TIMER, WM_TIMER}, {WM_TIMER}},
        {{WM_KEYDOWN, WM_TIMER}, {WM_KEYDOWN, WM_TIMER}},
        {{WM_TIMER, WM_KEYDOWN, WM_TIMER, WM_TIMER}, {WM_TIMER, WM_KEYDOWN, WM_TIMER}},
        {{WM_MOUSEMOVE, WM_MOUSEMOVE}, {WM_MOUSEMOVE, WM_MOUSEMOVE}},
        {{WM_CLOSE, WM_MOUSEMOVE, WM_KEYDOWN, WM_TIMER, WM_CLOSE}, {WM_CLOSE}},
        {{WM_SYSCOLORCHANGE, WM_KEYDOWN, WM_DISPLAYCHANGE, WM_SYSCOLORCHANGE}, {WM_SYSCOLORCHANGE, WM_KEYDOWN}},
        {{WM_DISPLAYCHANGE, WM_DISPLAYCHANGE}, {WM_DISPLAYCHANGE}},
        // Not among the deferred messages at all.
        {{WM_MBUTTONDBLCLK, WM_SETFOCUS, WM_MOVE}, {WM_MOVE}},
    };
    for (const Case& c : cases) {
        app.input.messageQueue.clear();
        for (const UINT message : c.sent)
            Send(message, message == WM_KEYDOWN ? 'K' : 0);
        EXPECT_EQ(Queued(), c.queued) << "first " << c.sent.front();
    }
    EXPECT_EQ(app.closeRequests, 2);
}

TEST_F(MessageQueueTest, NothingIsQueuedWhileANativePopupShows)
{
    app.input.nativePopupShowing = true;
    Send(WM_KEYDOWN, 'A');
    Send(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(app.input.messageQueue.empty());
}

TEST_F(MessageQueueTest, KeysAndCharactersReachTheFocusWidgetInOrder)
{
    Send(WM_KEYDOWN, 'A');
    Send(WM_CHAR, 'a');
    Send(WM_CHAR, 0xE9);
    Send(WM_CHAR, 3); // Ctrl+C
    Send(WM_KEYUP, 'A');
    EXPECT_TRUE(widget.seen.empty()) << "nothing happens before the loop hands the messages over";
    HandleAll();
    EXPECT_EQ(widget.seen, (std::vector<std::string>{"down 65", "char 97", "char 233", "char 3", "up 65"}));
}

TEST_F(MessageQueueTest, ThePreviewCanConsumeAKeyAndModifiersAreTracked)
{
    app.previewKey = VK_F2;
    EXPECT_EQ(Send(WM_KEYDOWN, VK_F2), 0);
    EXPECT_TRUE(app.input.messageQueue.empty());

    Send(WM_KEYDOWN, VK_CONTROL);
    Send(WM_SYSKEYDOWN, VK_MENU);
    EXPECT_TRUE(app.input.ctrlDown);
    EXPECT_TRUE(app.input.altDown);
    Send(WM_KEYUP, VK_CONTROL);
    EXPECT_FALSE(app.input.ctrlDown);
    EXPECT_TRUE(app.input.altDown);
}

TEST_F(MessageQueueTest, MouseButtonsGiveSignedClickCountsAtLogicalPositions)
{
    struct Case {
        UINT message;
        std::string seen;
    };
    // Window (100, 50) is logical (200, 100): the window is half the logical size.
    const std::vector<Case> cases = {
        {WM_LBUTTONDOWN, "press 200,100 1"},   {WM_LBUTTONUP, "release 200,100 1"},
        {WM_LBUTTONDBLCLK, "press 200,100 2"}, {WM_LBUTTONUP, "release 200,100 1"},
        {WM_RBUTTONDOWN, "press 200,100 -1"},  {WM_RBUTTONUP, "release 200,100 -1"},
        {WM_RBUTTONDBLCLK, "press 200,100 -2"}, {WM_RBUTTONUP, "release 200,100 -1"},
        {WM_MBUTTONDOWN, "press 200,100 3"},   {WM_MBUTTONUP, "release 200,100 3"},
    };
    for (const Case& c : cases) {
        widget.seen.clear();
        Send(c.message, 0, MAKELPARAM(100, 50));
        HandleAll();
        ASSERT_FALSE(widget.seen.empty()) << c.message;
        EXPECT_EQ(widget.seen.back(), c.seen) << c.message;
    }
    EXPECT_TRUE(app.cursors.mouseInWindow);
    EXPECT_EQ(app.widgetManager->mLastMouseX, 200);
    EXPECT_EQ(app.widgetManager->mLastMouseY, 100);

    // Negative positions (captured drags outside the window) keep their sign.
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(-10, -4));
    HandleAll();
    EXPECT_EQ(app.widgetManager->mLastMouseX, -20);
    EXPECT_EQ(app.widgetManager->mLastMouseY, -8);
}

TEST_F(MessageQueueTest, TheMouseIsCapturedUntilTheLastButtonGoesUp)
{
    Send(WM_LBUTTONDOWN, 0, MAKELPARAM(10, 10));
    HandleAll();
    EXPECT_EQ(GetCapture(), window);
    Send(WM_RBUTTONDOWN, 0, MAKELPARAM(10, 10));
    Send(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    HandleAll();
    EXPECT_EQ(GetCapture(), window) << "the right button is still held";
    Send(WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
    HandleAll();
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MessageQueueTest, WheelDeltasBecomeWholeSteps)
{
    const std::vector<std::pair<int, int>> cases = {{120, 1}, {-240, -2}, {360, 3}, {119, 0}, {-119, 0}, {-360, -3}};
    for (const auto& [delta, steps] : cases) {
        widget.seen.clear();
        Send(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(30, 30));
        HandleAll();
        ASSERT_EQ(widget.seen.size(), 1u) << delta;
        EXPECT_EQ(widget.seen[0], "wheel " + std::to_string(steps)) << delta;
    }
}

TEST_F(MessageQueueTest, AltEnterSwitchesTheScreenModeUnlessAModeWasForced)
{
    struct Case {
        bool forcedFullScreen;
        bool forcedWindowed;
        bool toggles;
        bool switches;
    };
    for (const Case& c : {Case{false, false, true, true}, Case{true, false, true, false},
                          Case{false, true, true, false}, Case{false, false, false, false}}) {
        app.modeSwitches.clear();
        widget.seen.clear();
        app.screen.forcedFullScreen = c.forcedFullScreen;
        app.screen.forcedWindowed = c.forcedWindowed;
        app.input.altEnterToggles = c.toggles;
        app.widgetManager->mKeyDown[VK_SHIFT] = true;
        EXPECT_EQ(Send(WM_SYSKEYDOWN, VK_RETURN, KF_ALTDOWN_BIT), 0);
        HandleAll();
        EXPECT_EQ(app.modeSwitches.size(), c.switches ? 1u : 0u);
        if (c.switches) {
            EXPECT_FALSE(app.modeSwitches[0]) << "windowed goes full screen";
            EXPECT_TRUE(widget.seen.empty());
            EXPECT_FALSE(app.widgetManager->mKeyDown[VK_SHIFT]) << "the keys held are forgotten";
        } else {
            EXPECT_EQ(widget.seen, (std::vector<std::string>{"down 13"}));
        }
    }
}

TEST_F(MessageQueueTest, AltLettersNeverReachTheSystemMenuButAltF4Closes)
{
    EXPECT_EQ(Send(WM_SYSKEYDOWN, 'X', KF_ALTDOWN_BIT), 0);
    EXPECT_EQ(Queued(), (std::vector<UINT>{WM_SYSKEYDOWN}));
    app.input.messageQueue.clear();

    Send(WM_SYSKEYDOWN, VK_F4, KF_ALTDOWN_BIT);
    EXPECT_EQ(Queued(), (std::vector<UINT>{WM_SYSKEYDOWN, WM_CLOSE}));
    EXPECT_TRUE(IsWindow(window)) << "the close waits for the queue";
    HandleAll();
    EXPECT_TRUE(app.demo.windowClosed);
    EXPECT_TRUE(app.run.shutdownRequested);

    // Alt+Enter and Alt+R belong to the application.
    EXPECT_EQ(Send(WM_SYSCHAR, '\r'), 0);
    EXPECT_TRUE(app.IsSysCharHandled('r'));
    EXPECT_FALSE(app.IsSysCharHandled('x'));
}

TEST_F(MessageQueueTest, CtrlAltDTogglesTheDebugKeys)
{
    Send(WM_KEYDOWN, VK_CONTROL);
    Send(WM_SYSKEYDOWN, VK_MENU);
    Send(WM_SYSKEYDOWN, 'D');
    HandleAll();
    EXPECT_TRUE(app.debug.debugKeysOn);
    Send(WM_SYSKEYDOWN, 'D');
    HandleAll();
    EXPECT_FALSE(app.debug.debugKeysOn);
    Send(WM_SYSKEYUP, VK_MENU);
    Send(WM_KEYDOWN, 'D');
    HandleAll();
    EXPECT_FALSE(app.debug.debugKeysOn) << "Ctrl alone is not enough";
}

TEST_F(MessageQueueTest, ActivationAndMinimisingChangeTheActiveState)
{
    struct Step {
        UINT message;
        WPARAM wParam;
        bool active;
        int gotFocus;
        int lostFocus;
        int autoMuted;
    };
    const std::vector<Step> steps = {
        {WM_ACTIVATEAPP, 0, false, 0, 1, 1},
        {WM_ACTIVATEAPP, 0, false, 0, 1, 1},
        {WM_ACTIVATEAPP, 1, true, 1, 1, 0},
        {WM_SIZE, SIZE_MINIMIZED, false, 1, 2, 2}, // muted for minimising and for going inactive
        {WM_ACTIVATEAPP, 0, false, 1, 2, 2},
        {WM_ACTIVATEAPP, 1, false, 1, 2, 2},       // still minimised
        {WM_SIZE, SIZE_RESTORED, true, 2, 2, 0},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        Send(s.message, s.wParam);
        if (s.message == WM_ACTIVATEAPP) {
            EXPECT_EQ(app.focus.activated, s.wParam != 0) << "activation is seen at once, step " << i;
        }
        HandleAll();
        EXPECT_EQ(app.focus.active, s.active) << i;
        EXPECT_EQ(app.gotFocus, s.gotFocus) << i;
        EXPECT_EQ(app.lostFocus, s.lostFocus) << i;
        EXPECT_EQ(app.volumes.autoMuteCount, s.autoMuted) << i;
        EXPECT_EQ(app.volumes.muteCount, s.autoMuted) << i;
    }
    // Deactivation takes the keyboard focus from the widget and gives it back.
    EXPECT_EQ(widget.seen, (std::vector<std::string>{"blur", "focus", "blur", "focus"}));
}

TEST_F(MessageQueueTest, StandbyIsRefusedUntilLoadingIsCompleteAndWhileFullScreen)
{
    struct Case {
        bool loaded;
        bool allow;
        bool windowed;
        bool standby;
    };
    for (const Case& c : {Case{false, true, true, false}, Case{true, false, true, false}, Case{true, true, true, true},
                          Case{true, true, false, false}}) {
        app.loading.loadingComplete = c.loaded;
        app.screenSaver.allowPowerSaving = c.allow;
        app.screen.activeWindowed = c.windowed;
        EXPECT_EQ(Send(WM_POWERBROADCAST, PBT_APMQUERYSUSPEND) != BROADCAST_QUERY_DENY, c.standby);
        EXPECT_EQ(Send(WM_POWERBROADCAST, PBT_APMQUERYSTANDBY) != BROADCAST_QUERY_DENY, c.standby);
    }
}

TEST_F(MessageQueueTest, AMoveOfTheWindowedMainWindowIsRemembered)
{
    MoveWindow(window, 123, 77, 400, 300, FALSE);
    HandleAll();
    EXPECT_EQ(app.screen.preferredX, 123);
    EXPECT_EQ(app.screen.preferredY, 77);
    app.screen.windowed = false;
    MoveWindow(window, 5, 6, 400, 300, FALSE);
    HandleAll();
    EXPECT_EQ(app.screen.preferredX, 123);
}

TEST_F(MessageQueueTest, TheInstanceMessageRaisesTheWindowAndAnswersOnlyWithRegisteredIds)
{
    app.instance.notifyMessage = RegisterWindowMessageA("NotifyQueueTest");
    EXPECT_EQ(Send(app.instance.notifyMessage, 0, 0), 0);
    EXPECT_EQ(app.instanceCodes, (std::vector<int>{0}));
    EXPECT_EQ(GetActiveWindow(), window);

    const UINT reply = RegisterWindowMessageA("QueueTestReply");
    app.hooked.clear();
    Send(app.instance.notifyMessage, 1, WM_USER + 5);
    Pump();
    EXPECT_EQ(std::count(app.hooked.begin(), app.hooked.end(), WM_USER + 5), 0);
    Send(app.instance.notifyMessage, 1, static_cast<LPARAM>(reply));
    Pump();
    EXPECT_EQ(std::count(app.hooked.begin(), app.hooked.end(), reply), 1);
}

TEST_F(MessageQueueTest, InScreensaverModeTheFourthMouseMoveCloses)
{
    app.screenSaver.screenSaverMode = true;
    SetCursorPos(100, 100);
    Send(WM_CREATE);
    for (int move = 1; move <= 3; ++move) {
        SetCursorPos(100 + move * 10, 100);
        EXPECT_EQ(Send(WM_MOUSEMOVE, 0, MAKELPARAM(move, 0)), 0);
        Pump();
        EXPECT_TRUE(app.input.messageQueue.empty()) << move;
    }
    // The same position again does not count.
    Send(WM_MOUSEMOVE);
    Pump();
    EXPECT_TRUE(app.input.messageQueue.empty());
    SetCursorPos(200, 100);
    Send(WM_MOUSEMOVE);
    Pump();
    EXPECT_EQ(Queued(), (std::vector<UINT>{WM_CLOSE}));
}

TEST_F(MessageQueueTest, WidgetsQueuedForDeletionWaitForTheLoopToUnwind)
{
    bool inner = false;
    bool outer = false;
    auto* innerWidget = new RecordingWidget;
    innerWidget->deleted = &inner;
    auto* outerWidget = new RecordingWidget;
    outerWidget->deleted = &outer;

    app.timing.loopDepth = 1;
    app.DeleteWidgetLater(outerWidget);
    app.timing.loopDepth = 2; // a nested modal loop
    app.DeleteWidgetLater(innerWidget);
    app.DeleteQueuedWidgets();
    EXPECT_TRUE(inner);
    EXPECT_FALSE(outer) << "its handler is still on the stack";
    app.timing.loopDepth = 1;
    app.DeleteQueuedWidgets();
    EXPECT_TRUE(outer);
    app.timing.loopDepth = 0;
}

} // namespace
} // namespace Kova
