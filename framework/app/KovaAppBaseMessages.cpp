// The window procedure, the deferred message queue, the active state and the
// hand-over between instances.

#include "framework/app/KovaAppBase.h"
#include "framework/app/WindowStateChanges.h"

#include "framework/graphics/DDInterface.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/Cursor.h"
#include "platform/DebugOutput.h"
#include "platform/SingleInstance.h"
#include "platform/Time.h"

#include <cstdint>
#include <cstdio>

namespace Kova {

namespace {

constexpr int DemoMouseEntered = 7;
constexpr int DemoMouseLeft = 8;

bool IsQueuedMessage(UINT message)
{
    switch (message) {
    case WM_MOVE:
    case WM_SIZE:
    case WM_CLOSE:
    case WM_SYSCOLORCHANGE:
    case WM_ACTIVATEAPP:
    case WM_DISPLAYCHANGE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_TIMER:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL:
    case WM_SIZING:
        return true;
    default:
        return false;
    }
}

bool IsKeyMessage(UINT message)
{
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

} // namespace

LRESULT KovaAppBase::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* app = reinterpret_cast<KovaAppBase*>(GetWindowLongPtrA(window, GWL_USERDATA));
    if (AppInstance != nullptr && AppInstance->screenSaver.screenSaverMode) {
        LRESULT result = 0;
        if (AppInstance->ScreenSaverMessageFilter(message, window, wParam, lParam, &result))
            return result;
    }
    if (app == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    LRESULT result = 0;
    if (app->WindowProcHook(window, message, wParam, lParam, &result))
        return result;
    return app->HandleWindowMessage(window, message, wParam, lParam);
}

LRESULT KovaAppBase::HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto defaultProcessing = [&] {
        return unicodeWindow ? DefWindowProcW(window, message, wParam, lParam)
                             : DefWindowProcA(window, message, wParam, lParam);
    };

    switch (message) {
    case WM_DESTROY: {
        char text[64];
        std::snprintf(text, sizeof text, "DESTROYED HWND: %d\r\n",
                      static_cast<int>(reinterpret_cast<std::uintptr_t>(window)));
        OutputDebugStringA(text);
        return defaultProcessing();
    }
    case WM_ENABLE:
        focus.windowDisabled = wParam == 0;
        return defaultProcessing();
    case WM_PAINT:
        if (run.initialised && !run.hiddenForCrash) {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            if (run.loopRunning)
                Redraw();
            EndPaint(window, &paint);
            return 0;
        }
        return defaultProcessing();
    case WM_QUERYOPEN:
        if (!AllowRestore())
            return 0;
        return defaultProcessing();
    case WM_ENDSESSION:
        Shutdown();
        return defaultProcessing();
    case WM_SETCURSOR:
        if (!run.hiddenForCrash)
            UpdateCursor();
        return 1;
    case WM_ERASEBKGND:
        return 1;
    case WM_NCLBUTTONDOWN: {
        // The default processing runs a whole caption drag; no catch-up after it.
        const LRESULT result = defaultProcessing();
        ResetFrameTimer();
        return result;
    }
    case WM_SYSCHAR:
        if (IsSysCharHandled(static_cast<char>(wParam)))
            return 0;
        return defaultProcessing();
    case WM_SYSCOMMAND: {
        const WPARAM command = wParam & 0xFFF0;
        if (command == SC_MONITORPOWER) {
            monitorPowerTime = GetTickCount();
            if (!(screenSaver.allowPowerSaving && loading.loadingComplete))
                return 0;
        } else if (command == SC_SCREENSAVE) {
            if (!(loading.loadingComplete && screen.activeWindowed))
                return 0;
        }
        return defaultProcessing();
    }
    case WM_POWERBROADCAST:
        if ((wParam == PBT_APMQUERYSUSPEND || wParam == PBT_APMQUERYSTANDBY) &&
            !(screenSaver.allowPowerSaving && loading.loadingComplete && screen.activeWindowed))
            return BROADCAST_QUERY_DENY;
        return defaultProcessing();
    default:
        break;
    }

    if (message == WM_ACTIVATEAPP && !demo.playingDemo && window == mainWindow)
        focus.activated = wParam != 0;

    if (IsQueuedMessage(message)) {
        if (input.nativePopupShowing)
            return defaultProcessing();
        if (IsKeyMessage(message)) {
            const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
            if (wParam == static_cast<WPARAM>(VK_CONTROL))
                input.ctrlDown = down;
            else if (wParam == static_cast<WPARAM>(VK_MENU))
                input.altDown = down;
            if (down && PreviewKeyDown(static_cast<int>(wParam), input.ctrlDown, input.altDown))
                return 0;
        }
        if (demo.playingDemo) {
            if (message == WM_CHAR)
                HandleDemoPlaybackChar(static_cast<int>(wParam));
            else if (message == WM_KEYDOWN)
                DebugKeyDown(static_cast<int>(wParam));
        }
        const bool queued = [&] {
            if (!input.messageQueue.empty() && input.messageQueue.back().message == WM_CLOSE)
                return false;
            if (message == WM_TIMER && !input.messageQueue.empty() && input.messageQueue.back().message == WM_TIMER)
                return false;
            if (message == WM_SYSCOLORCHANGE || message == WM_DISPLAYCHANGE) {
                for (const MSG& waiting : input.messageQueue)
                    if (waiting.message == WM_SYSCOLORCHANGE || waiting.message == WM_DISPLAYCHANGE)
                        return false;
            }
            QueueMessage(window, message, wParam, lParam);
            return true;
        }();
        if (message == WM_TIMER && !queued)
            return defaultProcessing();
        switch (message) {
        case WM_SIZE:
            focus.minimisedNow = wParam == SIZE_MINIMIZED;
            return defaultProcessing();
        case WM_SYSKEYDOWN:
            // Alt+F4 closes through the default procedure; other Alt keys never reach the system menu.
            if (wParam == static_cast<WPARAM>(VK_F4))
                return defaultProcessing();
            return 0;
        case WM_CLOSE:
            // The close itself happens when the queued message is handled.
            CloseRequested();
            return 0;
        default:
            return defaultProcessing();
        }
    }

    if (instance.notifyMessage != 0 && message == instance.notifyMessage && window == mainWindow) {
        HandleInstanceMessage(static_cast<int>(wParam), lParam);
        return 0;
    }
    return defaultProcessing();
}

void KovaAppBase::QueueMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG queued;
    queued.hwnd = window;
    queued.message = message;
    queued.wParam = wParam;
    queued.lParam = lParam;
    input.messageQueue.push_back(queued);
}

bool KovaAppBase::HandleQueuedMessage()
{
    if (input.messageQueue.empty())
        return false;
    const MSG message = input.messageQueue.front();
    input.messageQueue.pop_front();

    if (demo.recordingDemo && !run.shutdownRequested)
        RecordQueuedMessage(message);

    // During playback the demo's recorded input replaces the real one.
    if (!demo.playingDemo) {
        switch (message.message) {
        case WM_ACTIVATEAPP:
            if (message.hwnd == mainWindow && !run.hiddenForCrash && !run.shutdownRequested) {
                UpdateActiveState();
                if (focus.activated && !screen.windowed)
                    widgetManager->MarkAllDirty();
                if (urlHandOver.urlPending && !focus.activated)
                    OnUrlOpenSucceeded(urlHandOver.pendingUrl);
            }
            break;
        case WM_MOVE:
            if (message.hwnd == mainWindow && screen.windowed) {
                WINDOWPLACEMENT placement;
                if (GetWindowPlacement(message.hwnd, &placement) &&
                    (placement.showCmd == SW_SHOWNORMAL || placement.showCmd == SW_SHOW)) {
                    screen.preferredX = placement.rcNormalPosition.left;
                    screen.preferredY = placement.rcNormalPosition.top;
                }
            }
            break;
        case WM_SIZE:
            if (message.hwnd == mainWindow && !run.shutdownRequested)
                ApplyMinimisedChange(*this, message.wParam == SIZE_MINIMIZED);
            break;
        case WM_SYSCOLORCHANGE:
        case WM_DISPLAYCHANGE:
            widgetManager->OnSystemColorsChangedTree();
            widgetManager->MarkAllDirty();
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            HandleQueuedKeyDown(message);
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            input.lastInputTime = input.lastTimerTick;
            widgetManager->HandleKeyUp(static_cast<int>(message.wParam));
            break;
        case WM_CHAR:
            input.lastInputTime = input.lastTimerTick;
            widgetManager->HandleKeyChar(static_cast<char>(message.wParam));
            break;
        case WM_TIMER:
            if (run.loopRunning && !run.hiddenForCrash)
                HandleQueuedTimer();
            break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            if (!run.hiddenForCrash)
                HandleQueuedMouse(message);
            break;
        case WM_MOUSEWHEEL: {
            const int steps = GET_WHEEL_DELTA_WPARAM(message.wParam) / WHEEL_DELTA;
            widgetManager->HandleMouseWheel(static_cast<std::int8_t>(steps));
            break;
        }
        default:
            break;
        }
    }

    if (message.message == WM_CLOSE && (message.hwnd == mainWindow || message.hwnd == hiddenWindow)) {
        demo.windowClosed = true;
        Shutdown();
    }
    return !input.messageQueue.empty();
}

void KovaAppBase::HandleQueuedKeyDown(const MSG& message)
{
    input.lastInputTime = input.lastTimerTick;
    const int key = static_cast<int>(message.wParam);
    if (message.message == WM_SYSKEYDOWN && key == VK_RETURN && !screen.forcedFullScreen && !screen.forcedWindowed &&
        input.altEnterToggles) {
        SwitchWindowedMode(!screen.windowed);
        ResetKeyStates();
        return;
    }
    const auto& keys = widgetManager->mKeyDown;
    // The debug keys toggle silently: there is no system sound to play here.
    if (key == 'D' && keys[VK_CONTROL] && keys[VK_MENU])
        debug.debugKeysOn = !debug.debugKeysOn;
    if (debug.debugKeysOn && DebugKeyDown(key))
        return;
    widgetManager->HandleKeyDown(key);
}

void KovaAppBase::HandleQueuedTimer()
{
    const DWORD now = GetTickCount();
    if (static_cast<std::int32_t>(now - input.lastTimerTick) > 500)
        input.tickRunStart = now;
    input.lastTimerTick = now;
    CheckUrlHandOver();

    bool inside = false;
    HWND window = mainWindow;
    POINT cursor;
    POINT origin;
    if (window != nullptr && GetCursorPos(&cursor) && ClientToScreen(window, &origin)) {
        const int areaWidth = display ? display->displayWidth : screen.width;
        const int areaHeight = display ? display->displayHeight : screen.height;
        inside = WindowFromPoint(cursor) == window && cursor.x >= origin.x && cursor.y >= origin.y &&
                 cursor.x < origin.x + areaWidth && cursor.y < origin.y + areaHeight;
    }
    if (inside != cursors.mouseInWindow) {
        RecordMouseInWindow(inside);
        if (!inside)
            widgetManager->HandleMouseExit();
        cursors.mouseInWindow = inside;
        UpdateCursor();
    }
}

void KovaAppBase::HandleQueuedMouse(const MSG& message)
{
    int x = GET_X_LPARAM(message.lParam);
    int y = GET_Y_LPARAM(message.lParam);
    widgetManager->WindowToLogical(x, y);
    input.lastInputTime = input.lastTimerTick;
    widgetManager->HandleMouseDrag(x, y);
    if (!cursors.mouseInWindow) {
        cursors.mouseInWindow = true;
        RecordMouseInWindow(true);
        UpdateCursor();
    }
    const auto release = [&](int bit, int clicks) {
        if ((widgetManager->mHeldButtons & ~bit) == 0)
            ReleaseCapture();
        widgetManager->HandleMouseUp(x, y, clicks);
    };
    switch (message.message) {
    case WM_LBUTTONDOWN:
        SetCapture(message.hwnd);
        widgetManager->HandleMouseDown(x, y, 1);
        break;
    case WM_LBUTTONDBLCLK:
        SetCapture(message.hwnd);
        widgetManager->HandleMouseDown(x, y, 2);
        break;
    case WM_RBUTTONDOWN:
        SetCapture(message.hwnd);
        widgetManager->HandleMouseDown(x, y, -1);
        break;
    case WM_RBUTTONDBLCLK:
        SetCapture(message.hwnd);
        widgetManager->HandleMouseDown(x, y, -2);
        break;
    case WM_MBUTTONDOWN:
        SetCapture(message.hwnd);
        widgetManager->HandleMouseDown(x, y, 3);
        break;
    case WM_LBUTTONUP:
        release(WidgetManager::LeftButtonBit, 1);
        break;
    case WM_RBUTTONUP:
        release(WidgetManager::RightButtonBit, -1);
        break;
    case WM_MBUTTONUP:
        release(WidgetManager::MiddleButtonBit, 3);
        break;
    default:
        break;
    }
}

void KovaAppBase::RecordMouseInWindow(bool inside)
{
    RecordDemoResult(inside ? DemoMouseEntered : DemoMouseLeft, true);
}

void KovaAppBase::CheckUrlHandOver()
{
    // Only after an unbroken run of timer messages, so a stall is not taken for the browser's doing.
    if (!urlHandOver.urlPending || static_cast<std::int32_t>(input.lastTimerTick - input.tickRunStart) <= 5000)
        return;
    const std::int32_t sinceOpen = static_cast<std::int32_t>(GetTickCount() - urlHandOver.urlOpenTime);
    if (sinceOpen > 8000 && !focus.active)
        OnUrlOpenSucceeded(urlHandOver.pendingUrl);
    else if (sinceOpen > 12000 && focus.active)
        OnUrlOpenFailed(urlHandOver.pendingUrl);
}

void KovaAppBase::OnUrlOpenFailed(const std::string&)
{
    urlHandOver.urlPending = false;
}

void KovaAppBase::OnUrlOpenSucceeded(const std::string&)
{
    urlHandOver.urlPending = false;
    if (urlHandOver.shutdownAfterUrl)
        Shutdown();
}

void ApplyMinimisedChange(KovaAppBase& app, bool minimised)
{
    if (minimised != app.focus.minimised) {
        app.focus.minimised = minimised;
        if (app.volumes.autoMute) {
            if (minimised) {
                app.Mute(true);
            } else {
                app.Unmute(true);
                app.widgetManager->MarkAllDirty();
            }
        }
    }
    app.UpdateActiveState();
}

void KovaAppBase::UpdateActiveState()
{
    const bool nowActive = focus.activated && !focus.minimised;
    if (nowActive == focus.active)
        return;
    focus.active = nowActive;
    if (focus.active) {
        if (volumes.autoMute)
            Unmute(true);
        widgetManager->WindowActivated();
        GotFocus();
    } else {
        if (volumes.autoMute)
            Mute(true);
        widgetManager->WindowDeactivated();
        LostFocus();
        ReleaseCapture();
        widgetManager->ReleaseMouseCapture();
    }
}

void KovaAppBase::ResetKeyStates()
{
    widgetManager->mKeyDown.fill(false);
    input.ctrlDown = false;
    input.altDown = false;
}

void KovaAppBase::HandleInstanceMessage(int code, LPARAM lParam)
{
    if (code == 0) {
        HWND window = mainWindow;
        if (window != nullptr && IsWindowEnabled(window)) {
            if (IsIconic(window))
                ShowWindow(window, SW_RESTORE);
            SetForegroundWindow(window);
            SetActiveWindow(window);
        }
    } else if (code == 1) {
        // Only a registered message, and only to the instance that asked.
        const UINT reply = static_cast<UINT>(lParam);
        if (reply < WM_REGISTERED_FIRST || Platform::RegisteredMessageName(reply).empty())
            return;
        const WPARAM announced = reinterpret_cast<WPARAM>(mainWindow.load());
        if (Platform::IsMessageFromOtherInstance())
            Platform::ReplyToInstanceSender(reply, announced, -1);
        else
            PostMessageA(mainWindow, reply, announced, -1);
    }
}

void KovaAppBase::NotifyRunningInstance()
{
    if (!instance.singleInstanceOnly)
        return;
    PostMessageA(HWND_BROADCAST, instance.notifyMessage, 0, 0);
    // Handing over to the running instance is a normal end.
    ExitProgram(ExitSuccess);
}

bool KovaAppBase::WindowProcHook(HWND, UINT, WPARAM, LPARAM, LRESULT*)
{
    return false;
}

bool KovaAppBase::PreviewKeyDown(int, bool, bool)
{
    return false;
}

bool KovaAppBase::AllowRestore() const
{
    return !focus.windowDisabled;
}

bool KovaAppBase::IsSysCharHandled(char character) const
{
    // Alt+Enter and Alt+R belong to the application.
    return character == '\r' || character == 'r' || character == 'R';
}

bool KovaAppBase::ScreenSaverMessageFilter(UINT message, HWND window, WPARAM wParam, LPARAM, LRESULT* result)
{
    if (screenSaverClosing)
        return false;
    bool close = false;
    switch (message) {
    case WM_CREATE:
        if (!screenSaverCreated) {
            screenSaverCreated = true;
            GetCursorPos(&screenSaverReference);
        }
        return false;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
        if ((message == WM_ACTIVATE ? (wParam & 0xFFFF) : wParam) != 0)
            return false;
        close = true;
        break;
    case WM_CLOSE:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        close = true;
        break;
    case WM_SYSCOMMAND: {
        const WPARAM command = wParam & 0xFFF0;
        if (command == SC_SCREENSAVE || command == SC_CLOSE || command == SC_NEXTWINDOW || command == SC_PREVWINDOW) {
            *result = 0;
            return true;
        }
        return false;
    }
    case WM_MOUSEMOVE: {
        POINT position;
        GetCursorPos(&position);
        if (position.x != screenSaverReference.x || position.y != screenSaverReference.y) {
            screenSaverReference = position;
            ++screenSaverMoves;
        }
        if (screenSaverMoves < 4) {
            *result = 0;
            return true;
        }
        close = true;
        break;
    }
    default:
        return false;
    }
    if (!close || window != mainWindow)
        return false;
    // A waking monitor sends these; they are not the user's.
    if (static_cast<std::int32_t>(GetTickCount() - monitorPowerTime) < 1000 &&
        (message == WM_ACTIVATE || message == WM_ACTIVATEAPP || message == WM_CLOSE || message == WM_NCACTIVATE ||
         message == WM_MOUSEMOVE))
        return false;
    // There is no screensaver password to ask for on this platform.
    screenSaverClosing = true;
    PostMessageA(window, WM_CLOSE, 0, 0);
    *result = 0;
    return true;
}

} // namespace Kova
