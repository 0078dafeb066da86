// Demo recording and playback: the command stream of one run's input and of
// the results of its outside operations, written to a demo file at the end
// and replayed update by update.

#include "framework/app/KovaAppBase.h"
#include "framework/app/DemoPlaybackDialog.h"
#include "framework/app/WindowStateChanges.h"

#include "framework/core/MersenneTwister.h"
#include "framework/core/PathUtils.h"
#include "framework/fonts/SysFont.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/Clipboard.h"
#include "platform/FileSystem.h"
#include "platform/Gdi.h"
#include "platform/Registry.h"
#include "platform/Time.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Kova {

namespace {

// Command ids of the stream.
enum DemoCommand : int {
    DemoMouseMoveTo = 0,
    DemoActivate = 1,
    DemoSize = 2,
    DemoKeyDown = 3,
    DemoKeyUp = 4,
    DemoChar = 5,
    DemoClose = 6,
    DemoMouseEnter = 7,
    DemoMouseLeave = 8,
    DemoLoadingDone = 9,
    DemoReadSetting = 11,
    DemoWriteSetting = 12,
    DemoFileExists = 14,
    DemoReadFile = 15,
    DemoWriteFile = 16,
    DemoTransferResult = 17,
    DemoKeptValue = 18,
    DemoWheel = 21,
    DemoDisplaySetUp = 23,
    DemoFiller = 31,
};
// Mouse command ids (after a set mouse bit).
constexpr int DemoMouseMoveBy = 0;
constexpr int DemoMouseButton = 1;

constexpr int MaxHeaderDelta = 15;
constexpr int RelativeMoveLimit = 32;
// Absolute positions are signed 12-bit fields.
constexpr int PositionMin = -2048;
constexpr int PositionMax = 2047;

bool HasResultBit(int command)
{
    return command == DemoReadSetting || command == DemoWriteSetting || command == DemoFileExists ||
           command == DemoReadFile || command == DemoWriteFile;
}

// Every command takes at least 10 bits; fewer left are the zero bits that
// fill the last byte.
constexpr std::size_t ShortestCommandBits = 10;

// A count read from the stream holds no more bytes than the stream has left.
std::uint32_t BoundedCount(const Buffer& stream, std::uint32_t count)
{
    return static_cast<std::uint32_t>(std::min<std::size_t>(count, stream.GetBitsLeft() / 8));
}

// The playback dialogs' widget tree asks this host, not the application: a
// paste there is no input of the recorded run, so it must not come from the demo.
class PlaybackDialogHost : public WidgetHost {
public:
    explicit PlaybackDialogHost(KovaAppBase& app) : mApp(app) {}

    void SetCursor(int cursorId) override { mApp.SetCursor(cursorId); }
    bool Is3DAccelerated() const override { return mApp.Is3DAccelerated(); }
    std::string GetStringPropertyOrDefault(const std::string& id, const std::string& defaultText) const override
    {
        return mApp.GetStringPropertyOrDefault(id, defaultText);
    }
    void CopyToClipboard(const std::string& text) override { Platform::SetClipboardText(text); }
    std::string GetClipboardText() override { return Platform::GetClipboardText(); }
    HWND GetMainWindow() override { return mApp.mainWindow; }

private:
    KovaAppBase& mApp;
};

// Hands the window's input to the dialog's tree, as the deferred queue hands
// it to the game's; false for messages that are not input of the main window.
bool RouteDialogInput(WidgetManager& tree, DemoPlaybackDialog& dialog, const MSG& message, HWND mainWindow)
{
    if (message.hwnd != mainWindow)
        return false;
    int x = GET_X_LPARAM(message.lParam);
    int y = GET_Y_LPARAM(message.lParam);
    tree.WindowToLogical(x, y);
    const int key = static_cast<int>(message.wParam);
    switch (message.message) {
    case WM_MOUSEMOVE: tree.HandleMouseDrag(x, y); return true;
    case WM_LBUTTONDOWN: tree.HandleMouseDrag(x, y); tree.HandleMouseDown(x, y, 1); return true;
    case WM_LBUTTONDBLCLK: tree.HandleMouseDrag(x, y); tree.HandleMouseDown(x, y, 2); return true;
    case WM_RBUTTONDOWN: tree.HandleMouseDrag(x, y); tree.HandleMouseDown(x, y, -1); return true;
    case WM_RBUTTONDBLCLK: tree.HandleMouseDrag(x, y); tree.HandleMouseDown(x, y, -2); return true;
    case WM_MBUTTONDOWN: tree.HandleMouseDrag(x, y); tree.HandleMouseDown(x, y, 3); return true;
    case WM_LBUTTONUP: tree.HandleMouseDrag(x, y); tree.HandleMouseUp(x, y, 1); return true;
    case WM_RBUTTONUP: tree.HandleMouseDrag(x, y); tree.HandleMouseUp(x, y, -1); return true;
    case WM_MBUTTONUP: tree.HandleMouseDrag(x, y); tree.HandleMouseUp(x, y, 3); return true;
    case WM_MOUSEWHEEL: tree.HandleMouseWheel(GET_WHEEL_DELTA_WPARAM(message.wParam) / WHEEL_DELTA); return true;
    case WM_MOUSELEAVE: tree.HandleMouseExit(); return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (key == VK_ESCAPE) {
            dialog.Escape();
            return true;
        }
        TranslateMessage(&message);
        tree.HandleKeyDown(key);
        return true;
    case WM_KEYUP:
    case WM_SYSKEYUP: tree.HandleKeyUp(key); return true;
    case WM_CHAR: tree.HandleKeyChar(static_cast<char>(key & 0xFF)); return true;
    default: return false;
    }
}

// Runs the dialog modally over the game's picture until it closes (or the
// application shuts down): its own messages are pumped here, the window's
// input goes to the dialog alone, and no update runs meanwhile.
int RunPlaybackDialog(KovaAppBase& app, DemoPlaybackDialog& dialog, Widget* focus)
{
    PlaybackDialogHost host(app);
    WidgetManager tree(&host);
    tree.SetCoordinateMapping(app.widgetManager->mLogicalArea, app.widgetManager->mWindowArea);
    tree.mScreenImage = app.widgetManager->mScreenImage;
    tree.mMouseInWindow = app.widgetManager->mMouseInWindow;
    tree.AddChild(&dialog);
    tree.SetFocus(focus);
    const int savedCursor = app.cursors.cursorId;

    DWORD lastUpdate = GetTickCount();
    while (!dialog.IsClosed() && !app.run.shutdownRequested) {
        MSG message;
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // The loop outside ends the run.
                PostQuitMessage(static_cast<int>(message.wParam));
                dialog.CloseBox();
            } else if (!RouteDialogInput(tree, dialog, message, app.mainWindow)) {
                if (message.message == WM_CLOSE && (message.hwnd == app.mainWindow || message.hwnd == app.hiddenWindow))
                    dialog.CloseBox();
                DispatchMessageA(&message);
            }
            continue;
        }
        const DWORD now = GetTickCount();
        if (now - lastUpdate >= static_cast<DWORD>(std::max(app.timing.frameTime, 1))) {
            lastUpdate = now;
            tree.UpdateFrame();
        }
        if (tree.mScreenImage != nullptr && tree.DrawScreen())
            app.Redraw();
        Sleep(10);
    }
    tree.RemoveChild(&dialog);
    app.SetCursor(savedCursor);
    app.widgetManager->MarkAllDirty();
    return dialog.IsClosed() ? dialog.GetResult() : IDCANCEL;
}

std::unique_ptr<Font> MakePlaybackDialogFont(KovaAppBase& app)
{
    return std::make_unique<SysFont>(&app, "Tahoma", 8, ANSI_CHARSET);
}

constexpr const char* JumpTimeValue = "DemoJumpTime";
constexpr DWORD JumpTimeReadLimit = 1000;

// The dialog's own setting, read and written directly: it is no part of the recorded run.
std::string ReadJumpTimeSetting(const std::string& registryKey)
{
    if (registryKey.empty())
        return std::string();
    HKEY key = nullptr;
    const std::string path = RemoveTrailingSlash("SOFTWARE\\" + registryKey);
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::string();
    char bytes[JumpTimeReadLimit] = {};
    DWORD size = sizeof bytes;
    DWORD type = 0;
    std::string text;
    if (RegQueryValueExA(key, JumpTimeValue, nullptr, &type, reinterpret_cast<BYTE*>(bytes), &size) ==
            ERROR_SUCCESS &&
        type == REG_SZ)
        text.assign(bytes, strnlen(bytes, std::min<DWORD>(size, sizeof bytes)));
    RegCloseKey(key);
    return text;
}

void WriteJumpTimeSetting(const std::string& registryKey, const std::string& text)
{
    if (registryKey.empty())
        return;
    HKEY key = nullptr;
    const std::string path = RemoveTrailingSlash("SOFTWARE\\" + registryKey);
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, JumpTimeValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
}

} // namespace

// ---- The command stream --------------------------------------------------------------

void KovaAppBase::WriteDemoCommandHeader(bool mouse, int id)
{
    Buffer& stream = demo.demoBuffer;
    while (timing.updateCount - demo.demoCommandTime > MaxHeaderDelta) {
        stream.WriteBits(MaxHeaderDelta, 4);
        stream.WriteBits(0, 1);
        stream.WriteBits(DemoFiller, 5);
        demo.demoCommandTime += MaxHeaderDelta;
    }
    stream.WriteBits(static_cast<std::uint32_t>(timing.updateCount - demo.demoCommandTime), 4);
    demo.demoCommandTime = timing.updateCount;
    stream.WriteBits(mouse ? 1 : 0, 1);
    stream.WriteBits(static_cast<std::uint32_t>(id), mouse ? 1 : 5);
}

bool KovaAppBase::ReadDemoCommandHeader()
{
    Buffer& stream = demo.demoBuffer;
    if (demo.demoHeaderConsumed) {
        demo.demoCommandTime += stream.ReadBits(4, false);
        demo.demoCommandIsMouse = stream.ReadBits(1, false) != 0;
        demo.demoCommandId = stream.ReadBits(demo.demoCommandIsMouse ? 1 : 5, false);
        demo.demoHeaderConsumed = false;
    }
    return timing.updateCount == demo.demoCommandTime;
}

void KovaAppBase::RecordDemoResult(int command, bool result, const void* payload, std::size_t size)
{
    if (!demo.recordingDemo)
        return;
    Buffer& stream = demo.demoBuffer;
    WriteDemoCommandHeader(false, command);
    if (HasResultBit(command))
        stream.WriteBits(result ? 1 : 0, 1);
    if (result || !HasResultBit(command))
        stream.WriteBytes(payload, payload != nullptr ? size : 0);
}

bool KovaAppBase::ReplayDemoResult(int command, Buffer* payload)
{
    Buffer& stream = demo.demoBuffer;
    ReadDemoCommandHeader();
    demo.demoHeaderConsumed = true;
    const bool result = !HasResultBit(command) || stream.ReadBits(1, false) != 0;
    if (payload != nullptr)
        payload->Clear();
    if (!result)
        return false;
    const auto copy = [&](std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t byte = stream.ReadByte();
            if (payload != nullptr)
                payload->WriteByte(byte);
        }
    };
    const auto count = [&] {
        const std::uint32_t recorded = BoundedCount(stream, static_cast<std::uint32_t>(stream.ReadInt32()));
        if (payload != nullptr)
            payload->WriteInt32(recorded);
        return recorded;
    };
    switch (command) {
    case DemoReadSetting: {
        const std::uint32_t type = static_cast<std::uint32_t>(stream.ReadInt32());
        if (payload != nullptr)
            payload->WriteInt32(type);
        copy(count());
        break;
    }
    case DemoReadFile:
    case DemoKeptValue:
        copy(count());
        break;
    case DemoDisplaySetUp:
        copy(2);
        break;
    default:
        break;
    }
    return true;
}

// ---- Recording ----------------------------------------------------------------------

void KovaAppBase::RecordQueuedMessage(const MSG& message)
{
    if (!demo.recordingDemo)
        return;
    Buffer& stream = demo.demoBuffer;
    const UINT id = message.message;
    switch (id) {
    case WM_ACTIVATEAPP:
        if (message.hwnd == mainWindow) {
            WriteDemoCommandHeader(false, DemoActivate);
            stream.WriteBits(message.wParam != 0 ? 1 : 0, 1);
        }
        return;
    case WM_CLOSE:
        if (message.hwnd == mainWindow || message.hwnd == hiddenWindow)
            WriteDemoCommandHeader(false, DemoClose);
        return;
    case WM_SIZE:
        WriteDemoCommandHeader(false, DemoSize);
        stream.WriteByte(message.wParam == SIZE_MINIMIZED ? 1 : 0);
        return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
        WriteDemoCommandHeader(false, id == WM_KEYDOWN || id == WM_SYSKEYDOWN ? DemoKeyDown : DemoKeyUp);
        stream.WriteBits(static_cast<std::uint32_t>(message.wParam) & 0xFF, 8);
        return;
    case WM_CHAR:
        WriteDemoCommandHeader(false, DemoChar);
        stream.WriteBits(0, 1);
        stream.WriteBits(static_cast<std::uint32_t>(message.wParam) & 0xFF, 8);
        return;
    case WM_MOUSEWHEEL:
        WriteDemoCommandHeader(false, DemoWheel);
        stream.WriteBits(static_cast<std::uint32_t>(GET_WHEEL_DELTA_WPARAM(message.wParam) / WHEEL_DELTA), 8);
        return;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        break;
    default:
        return;
    }

    // The move first, then the button.
    const int x = GET_X_LPARAM(message.lParam);
    const int y = GET_Y_LPARAM(message.lParam);
    const int dx = x - demo.demoMouseX;
    const int dy = y - demo.demoMouseY;
    if (std::abs(dx) < RelativeMoveLimit && std::abs(dy) < RelativeMoveLimit) {
        if (dx != 0 || dy != 0) {
            WriteDemoCommandHeader(true, DemoMouseMoveBy);
            stream.WriteBits(static_cast<std::uint32_t>(dx), 6);
            stream.WriteBits(static_cast<std::uint32_t>(dy), 6);
        }
        demo.demoMouseX = x;
        demo.demoMouseY = y;
    } else {
        // Far outside the window the position is held at the field's range,
        // and the recorder keeps what playback will have.
        const int heldX = std::clamp(x, PositionMin, PositionMax);
        const int heldY = std::clamp(y, PositionMin, PositionMax);
        WriteDemoCommandHeader(false, DemoMouseMoveTo);
        stream.WriteBits(static_cast<std::uint32_t>(heldX), 12);
        stream.WriteBits(static_cast<std::uint32_t>(heldY), 12);
        demo.demoMouseX = heldX;
        demo.demoMouseY = heldY;
    }

    int button = 0;
    bool down = true;
    switch (id) {
    case WM_LBUTTONDOWN: button = 1; break;
    case WM_LBUTTONUP: button = 1; down = false; break;
    case WM_LBUTTONDBLCLK: button = 2; break;
    case WM_RBUTTONDOWN: button = -1; break;
    case WM_RBUTTONUP: button = -1; down = false; break;
    case WM_RBUTTONDBLCLK: button = -2; break;
    case WM_MBUTTONDOWN: button = 3; break;
    case WM_MBUTTONUP: button = 3; down = false; break;
    default: return;
    }
    WriteDemoCommandHeader(true, DemoMouseButton);
    stream.WriteBits(down ? 1 : 0, 1);
    stream.WriteBits(static_cast<std::uint32_t>(button), 3);
}

// ---- Playback -----------------------------------------------------------------------

void KovaAppBase::ReplayDueDemoInput()
{
    if (!demo.playingDemo)
        return;
    Buffer& stream = demo.demoBuffer;
    while (!run.shutdownRequested && timing.updateCount == demo.demoCommandTime &&
           (!demo.demoHeaderConsumed || stream.GetBitsLeft() >= ShortestCommandBits)) {
        if (!ReadDemoCommandHeader())
            continue;
        demo.demoHeaderConsumed = true;
        const auto mapped = [this](int& x, int& y) {
            x = demo.demoMouseX;
            y = demo.demoMouseY;
            widgetManager->WindowToLogical(x, y);
        };
        int x = 0;
        int y = 0;
        if (demo.demoCommandIsMouse) {
            if (demo.demoCommandId == DemoMouseMoveBy) {
                demo.demoMouseX += stream.ReadBits(6, true);
                demo.demoMouseY += stream.ReadBits(6, true);
                mapped(x, y);
                widgetManager->HandleMouseDrag(x, y);
            } else {
                const bool down = stream.ReadBits(1, false) != 0;
                const int button = stream.ReadBits(3, true);
                mapped(x, y);
                if (down)
                    widgetManager->HandleMouseDown(x, y, button);
                else
                    widgetManager->HandleMouseUp(x, y, button);
            }
            continue;
        }
        switch (demo.demoCommandId) {
        case DemoMouseMoveTo:
            demo.demoMouseX = stream.ReadBits(12, true);
            demo.demoMouseY = stream.ReadBits(12, true);
            mapped(x, y);
            widgetManager->HandleMouseDrag(x, y);
            break;
        case DemoActivate:
            focus.activated = stream.ReadBits(1, false) != 0;
            UpdateActiveState();
            if (focus.activated && !screen.windowed)
                widgetManager->MarkAllDirty();
            if (urlHandOver.urlPending && !focus.activated)
                OnUrlOpenSucceeded(urlHandOver.pendingUrl);
            break;
        case DemoSize: {
            const bool minimised = stream.ReadByte() != 0;
            if (!run.shutdownRequested)
                ApplyMinimisedChange(*this, minimised);
            else
                UpdateActiveState();
            break;
        }
        case DemoKeyDown:
            widgetManager->HandleKeyDown(stream.ReadBits(8, false));
            break;
        case DemoKeyUp:
            widgetManager->HandleKeyUp(stream.ReadBits(8, false));
            break;
        case DemoChar: {
            const bool wide = stream.ReadBits(1, false) != 0;
            const int character = stream.ReadBits(wide ? 16 : 8, false);
            widgetManager->HandleKeyChar(static_cast<char>(character & 0xFF));
            break;
        }
        case DemoClose:
            Shutdown();
            break;
        case DemoMouseEnter:
            cursors.mouseInWindow = true;
            UpdateCursor();
            break;
        case DemoMouseLeave:
            widgetManager->HandleMouseExit();
            cursors.mouseInWindow = false;
            UpdateCursor();
            break;
        case DemoLoadingDone:
            demo.demoLoadingDone = true;
            break;
        case DemoWheel:
            widgetManager->HandleMouseWheel(stream.ReadBits(8, true));
            break;
        case DemoDisplaySetUp:
            screen.windowed = stream.ReadByte() != 0;
            screen.refreshRate = stream.ReadByte();
            break;
        case DemoTransferResult:
            // A transfer's outcome met here belongs to no transfer any more;
            // its payload is skipped so the commands after it still read.
            stream.ReadInt32();
            stream.ReadByte();
            stream.ReadString();
            break;
        default:
            // Fillers; a synchronous command met here carries nothing to replay.
            break;
        }
    }
}

void KovaAppBase::ReadFirstDemoCommand()
{
    // The first display set-up's command, read without looking at its id.
    ReadDemoCommandHeader();
    demo.demoHeaderConsumed = true;
    screen.windowed = demo.demoBuffer.ReadByte() != 0;
    screen.refreshRate = demo.demoBuffer.ReadByte();
}

void KovaAppBase::HandleDemoPlaybackChar(int character)
{
    const auto jumpToSecondsBeforeEnd = [this](int seconds) {
        demo.demoJumpTarget = demo.demoLength - seconds * 1000 / std::max(timing.frameTime, 1);
    };
    switch (character) {
    case '+': timing.updateMultiplier *= 1.5; break;
    case '-': timing.updateMultiplier /= 1.5; break;
    case '=': timing.updateMultiplier = 1.0; break;
    case '0': demo.demoJumpTarget = demo.demoLength; break;
    case '4': jumpToSecondsBeforeEnd(120); break;
    case '5': jumpToSecondsBeforeEnd(90); break;
    case '6': jumpToSecondsBeforeEnd(60); break;
    case '7': jumpToSecondsBeforeEnd(30); break;
    case '8': jumpToSecondsBeforeEnd(10); break;
    case '9': jumpToSecondsBeforeEnd(5); break;
    case 'J':
    case 'j': ShowDemoJumpToTime(); break;
    case 'L':
    case 'l': ShowDemoMarkerList(); break;
    case 'M':
    case 'm': demo.demoFastForwardToEnd = true; break;
    case 'N':
    case 'n':
        demo.demoJumpTarget = timing.updateCount + 1;
        demo.demoDrawAfterStep = true;
        break;
    case 'P':
    case 'p':
        demo.demoPaused = !demo.demoPaused;
        timing.updateAccumulator = 0;
        timing.lastTime = timeGetTime();
        break;
    case 'S':
    case 's': ToggleMute(); break;
    default: break;
    }
}

// ---- Playback dialogs ----------------------------------------------------------------

int KovaAppBase::ShowDemoJumpToTime()
{
    const std::unique_ptr<Font> font = MakePlaybackDialogFont(*this);
    DemoJumpToTimeDialog dialog(font.get(), ReadJumpTimeSetting(product.registryKey));
    const int result = RunPlaybackDialog(*this, dialog, dialog.mEdit.get());
    if (result == IDOK) {
        const std::string text = dialog.GetText();
        WriteJumpTimeSetting(product.registryKey, text);
        const std::int64_t seconds = ParseDemoJumpTime(text);
        const std::int64_t target =
            demo.demoLength - (seconds + 1) * 1000 / std::max(timing.frameTime, 1);
        demo.demoJumpTarget = static_cast<int>(std::clamp<std::int64_t>(target, INT_MIN, INT_MAX));
    }
    timing.lastTime = timeGetTime();
    return result;
}

int KovaAppBase::ShowDemoMarkerList()
{
    std::vector<DemoMarkerListDialog::Entry> entries;
    for (const DemoMarker& marker : demo.demoMarkers) {
        if (marker.updateCount <= timing.updateCount)
            continue;
        const std::string when = FormatDemoTimeLeft(demo.demoLength - marker.updateCount, timing.frameTime);
        entries.push_back({marker.name + " (" + when + ")", marker.updateCount});
    }
    const std::unique_ptr<Font> font = MakePlaybackDialogFont(*this);
    DemoMarkerListDialog dialog(font.get(), std::move(entries));
    const int result = RunPlaybackDialog(*this, dialog, dialog.mList.get());
    if (result == IDOK && dialog.GetChosenUpdateCount() > timing.updateCount)
        demo.demoJumpTarget = dialog.GetChosenUpdateCount();
    timing.lastTime = timeGetTime();
    return result;
}

// ---- Demo files ----------------------------------------------------------------------

bool KovaAppBase::ReadDemoFile(std::string& error)
{
    FILE* file = Platform::OpenFile(demo.demoFileName, "rb");
    if (file == nullptr) {
        error = "Demo file not found: " + demo.demoFileName;
        return false;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);

    DemoFileContents contents;
    bool seedRead = false;
    const bool parsed =
        ParseDemoFile(bytes.data(), bytes.size(), product.productVersion, contents, error, &seedRead);
    // The recorded run's random numbers, even when the rest is refused.
    if (seedRead) {
        run.randomSeed = contents.randomSeed;
        SeedRandomNumbers(static_cast<std::uint32_t>(run.randomSeed));
    }
    if (!parsed)
        return false;
    demo.demoMarkers = std::move(contents.markers);
    demo.demoLength = contents.demoLength;
    demo.demoBuffer.Clear();
    demo.demoBuffer.SetData(contents.stream.data(), contents.stream.size());
    demo.demoBuffer.RewindRead();
    demo.demoCommandTime = 0;
    demo.demoHeaderConsumed = true;
    return true;
}

void KovaAppBase::WriteDemoFile()
{
    if (!demo.recordingDemo)
        return;
    DemoFileContents contents;
    contents.randomSeed = run.randomSeed;
    contents.productVersion = product.productVersion;
    contents.markers = demo.demoMarkers;
    contents.demoLength = timing.updateCount;
    const std::uint8_t* stream = demo.demoBuffer.GetData();
    contents.stream.assign(stream, stream + demo.demoBuffer.GetDataLength());
    const std::vector<std::uint8_t> bytes = SerializeDemoFile(contents);
    // A recording that cannot be written is lost without a word.
    Platform::WriteFileAtomically(demo.demoFileName, bytes.data(), bytes.size());
}

// ---- Values kept equal between recording and playback ----------------------------------

void KovaAppBase::DemoSyncBuffer(Buffer& buffer)
{
    if (demo.playingDemo) {
        if (demo.windowClosed)
            return;
        Buffer recorded;
        ReplayDemoResult(DemoKeptValue, &recorded);
        recorded.RewindRead();
        const std::uint32_t count = static_cast<std::uint32_t>(recorded.ReadInt32());
        buffer.Clear();
        for (std::uint32_t i = 0; i < count; ++i)
            buffer.WriteByte(recorded.ReadByte());
        return;
    }
    if (demo.recordingDemo) {
        Buffer payload;
        payload.WriteInt32(static_cast<std::uint32_t>(buffer.GetDataLength()));
        payload.WriteBytes(buffer.GetData(), buffer.GetDataLength());
        RecordDemoResult(DemoKeptValue, true, payload.GetData(), payload.GetDataLength());
    }
}

void KovaAppBase::DemoSyncString(std::string& value)
{
    if (!demo.playingDemo && !demo.recordingDemo)
        return;
    Buffer buffer;
    buffer.WriteString(value);
    DemoSyncBuffer(buffer);
    buffer.RewindRead();
    value = buffer.ReadString();
}

// A recorded value shorter than its type leaves the value as it was.
void KovaAppBase::DemoSyncInt(int& value)
{
    if (!demo.playingDemo && !demo.recordingDemo)
        return;
    Buffer buffer;
    buffer.WriteInt32(static_cast<std::uint32_t>(value));
    DemoSyncBuffer(buffer);
    buffer.RewindRead();
    if (buffer.GetDataLength() >= 4)
        value = buffer.ReadInt32();
}

void KovaAppBase::DemoSyncBool(bool& value)
{
    if (!demo.playingDemo && !demo.recordingDemo)
        return;
    Buffer buffer;
    buffer.WriteByte(value ? 1 : 0);
    DemoSyncBuffer(buffer);
    buffer.RewindRead();
    if (buffer.GetDataLength() >= 1)
        value = buffer.ReadByte() != 0;
}

} // namespace Kova
