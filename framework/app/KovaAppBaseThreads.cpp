// The loading thread, the cursor thread and the choice of the cursor shown.

#include "framework/app/KovaAppBase.h"

#include "framework/core/Debug.h"
#include "framework/graphics/DDInterface.h"
#include "platform/Cursor.h"
#include "platform/Threads.h"
#include "platform/Time.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <system_error>
#include <thread>

namespace Kova {

namespace {

// 32 by 32 monochrome cursors: 'X' black, 'o' white, anything else
// transparent; rows start at the top and are padded on the right.
constexpr int HandCursorSize = 32;
constexpr int HandCursorTop = 4;

constexpr const char* PointingHand[] = {
    "..........XX",
    ".........XooX",
    ".........XooX",
    ".........XooX",
    ".........XooX",
    ".........XooXXX",
    ".........XooXooXXX",
    ".........XooXooXooXX",
    "......XX.XooXooXooXoX",
    ".....XooXXooooooooXoX",
    ".....XoooXoooooooooooX",
    "......XooXoooooooooooX",
    ".......XoXoooooooooooX",
    ".......XoooooooooooooX",
    "........XooooooooooooX",
    "........XoooooooooooX",
    ".........XooooooooooX",
    ".........XoooooooooX",
    "..........XooooooooX",
    "..........XooooooooX",
    "..........XXXXXXXXXX",
};

constexpr const char* OpenHand[] = {
    ".............XX",
    ".........XX.XooXXX",
    "........XooXXooXooX",
    "........XooXXooXooX.XX",
    "........XooXXooXooXXooX",
    "........XooXXooXooXXooX",
    "........XooXXooXooXXooX",
    "........XooXXooXooXXooX",
    "........XooXXooXooXXooX..XX",
    "........XoooooooooooooX.XooX",
    "........XoooooooooooooXXoooX",
    "........XoooooooooooooooooX",
    "........XooooooooooooooooX",
    ".........XoooooooooooooooX",
    ".........XooooooooooooooX",
    "..........XoooooooooooooX",
    "..........XooooooooooooX",
    "...........XoooooooooooX",
    "...........XoooooooooooX",
    "...........XXXXXXXXXXXXX",
};

template <std::size_t Rows>
HCURSOR MakeCursor(const char* const (&art)[Rows], int hotX, int hotY)
{
    constexpr int RowBytes = HandCursorSize / 8;
    std::array<std::uint8_t, HandCursorSize * RowBytes> andPlane;
    std::array<std::uint8_t, HandCursorSize * RowBytes> xorPlane{};
    andPlane.fill(0xFF);
    for (std::size_t row = 0; row < Rows; ++row) {
        const int y = HandCursorTop + static_cast<int>(row);
        const std::size_t length = std::strlen(art[row]);
        for (std::size_t x = 0; x < length && x < HandCursorSize; ++x) {
            const char c = art[row][x];
            if (c != 'X' && c != 'o')
                continue;
            const std::size_t index = static_cast<std::size_t>(y * RowBytes) + x / 8;
            const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
            andPlane[index] &= static_cast<std::uint8_t>(~bit);
            if (c == 'o')
                xorPlane[index] |= bit;
        }
    }
    return CreateCursor(nullptr, hotX, hotY, HandCursorSize, HandCursorSize, andPlane.data(), xorPlane.data());
}

const char* SystemCursorFor(int id)
{
    switch (id) {
    case 3:
        return IDC_IBEAM;
    case 4:
        return IDC_NO;
    case 5:
        return IDC_SIZEALL;
    case 6:
        return IDC_SIZENESW;
    case 7:
        return IDC_SIZENS;
    case 8:
        return IDC_SIZENWSE;
    case 9:
        return IDC_SIZEWE;
    case 10:
        return IDC_WAIT;
    default:
        return IDC_ARROW;
    }
}

} // namespace

void KovaAppBase::CreateHandCursors()
{
    if (cursors.handCursor == nullptr)
        cursors.handCursor = MakeCursor(PointingHand, 11, 4);
    if (cursors.dragCursor == nullptr)
        cursors.dragCursor = MakeCursor(OpenHand, 15, 10);
}

void KovaAppBase::StartLoadingThread()
{
    if (loading.loadingThreadStarted)
        return;
    loading.yieldToLoading = true;
    SetCurrentThreadPriority(THREAD_PRIORITY_ABOVE_NORMAL);
    loading.loadingThreadStarted = true;
    try {
        loadingThread = std::thread(&KovaAppBase::LoadingThreadEntry, this);
    } catch (const std::system_error&) {
        // Without a thread the body runs nowhere: loading counts as finished at once.
        DebugPrint("The loading thread could not be started\r\n");
        loading.loadingThreadDone = true;
    }
}

void KovaAppBase::LoadingThreadEntry(void* application)
{
    auto* app = static_cast<KovaAppBase*>(application);
    app->LoadingThreadBody();
    DebugPrint("Resource Loading Time: %d\r\n", static_cast<int>(GetTickCount() - app->run.loadTime));
    app->loading.loadingThreadDone = true;
}

void KovaAppBase::WaitForLoadingThread()
{
    // The body itself may end the run; it cannot wait for itself.
    if (loadingThread.joinable() && loadingThread.get_id() != std::this_thread::get_id())
        loadingThread.join();
}

void KovaAppBase::StopLoadingThread()
{
    if (loading.loadingThreadStarted && !loading.loadingThreadDone)
        loading.stopRequested = true;
    WaitForLoadingThread();
}

double KovaAppBase::GetLoadingThreadProgress() const
{
    if (loading.loadingComplete)
        return 1.0;
    if (!loading.loadingThreadStarted)
        return 0.0;
    const int total = loading.loadingTotal;
    if (total == 0)
        return 0.0;
    return std::min(static_cast<double>(loading.loadingDone) / total, 1.0);
}

void KovaAppBase::StartCursorThread()
{
    if (cursors.cursorThreadRunning)
        return;
    // One that ended already is collected first.
    if (cursorThread.joinable())
        cursorThread.join();
    cursors.cursorThreadRunning = true;
    SetCurrentThreadPriority(THREAD_PRIORITY_ABOVE_NORMAL);
    try {
        cursorThread = std::thread(&KovaAppBase::CursorThreadEntry, this);
    } catch (const std::system_error&) {
        cursors.cursorThreadRunning = false;
    }
}

void KovaAppBase::StopCursorThread()
{
    run.shutdownRequested = true;
    if (cursorThread.joinable() && cursorThread.get_id() != std::this_thread::get_id())
        cursorThread.join();
}

void KovaAppBase::CursorThreadEntry(void* application)
{
    // There is no COM to initialise for this thread here.
    static_cast<KovaAppBase*>(application)->CursorThreadProc();
}

void KovaAppBase::CursorThreadProc()
{
    SetCurrentThreadPriority(THREAD_PRIORITY_ABOVE_NORMAL);
    POINT last{0, 0};
    while (!run.shutdownRequested) {
        POINT position{0, 0};
        if (demo.playingDemo) {
            // The recorded mouse moves the drawn cursor; the real one only watches.
            position.x = demo.demoMouseX;
            position.y = demo.demoMouseY;
        } else if (GetCursorPos(&position)) {
            ScreenToClient(mainWindow, &position);
        }
        DDInterface* target = display.get();
        if (target != nullptr) {
            if (timing.drawCount > 0) {
                last.x = target->cursorDrawnX;
                last.y = target->cursorDrawnY;
            }
            if (position.x != last.x || position.y != last.y) {
                const int sinceDue = static_cast<std::int32_t>(timeGetTime() - timing.nextDrawTime.load());
                if (CursorMovesAtOnce(screen.displayLost, sinceDue, target->refreshPeriod)) {
                    target->SetCursorPos(position.x, position.y);
                    last = position;
                } else {
                    // The next frame brings the cursor along.
                    target->cursorX = position.x;
                    target->cursorY = position.y;
                }
            }
        }
        Sleep(10);
    }
    cursors.cursorThreadRunning = false;
}

bool KovaAppBase::CursorMovesAtOnce(bool displayLost, int msSinceDrawDue, int refreshPeriodMs)
{
    if (displayLost)
        return false;
    return msSinceDrawDue < 0 || msSinceDrawDue > refreshPeriodMs + 5;
}

void KovaAppBase::UpdateCursor()
{
    if (!display)
        return;
    if (run.hiddenForCrash || !cursors.mouseInWindow) {
        ::SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        return;
    }
    Image* image = cursors.cursorId >= 0 && cursors.cursorId < CursorCount
                       ? cursors.cursorImages[static_cast<std::size_t>(cursors.cursorId)]
                       : nullptr;
    if (image != nullptr && (demo.playingDemo || cursors.customCursors || cursors.cursorId == CursorImageOnly)) {
        if (display->SetCursorImage(image))
            timing.forceRedraw = true;
        if (demo.playingDemo) {
            // The real mouse only watches the demo play.
            POINT cursor;
            POINT origin;
            bool over = false;
            if (GetCursorPos(&cursor) && ClientToScreen(mainWindow, &origin))
                over = cursor.x >= origin.x && cursor.y >= origin.y && cursor.x < origin.x + screen.width &&
                       cursor.y < origin.y + screen.height;
            ::SetCursor(LoadCursorA(nullptr, over ? IDC_NO : IDC_ARROW));
        } else {
            ::SetCursor(nullptr);
        }
        cursors.systemCursorInUse = false;
        return;
    }
    HCURSOR cursor = nullptr;
    if (cursors.cursorId == 1)
        cursor = cursors.handCursor;
    else if (cursors.cursorId == 2)
        cursor = cursors.dragCursor;
    else if (cursors.cursorId != CursorNone && cursors.cursorId != CursorImageOnly)
        cursor = LoadCursorA(nullptr, SystemCursorFor(cursors.cursorId));
    ::SetCursor(cursor);
    if (display->SetCursorImage(nullptr))
        timing.forceRedraw = true;
    cursors.systemCursorInUse = true;
}

void KovaAppBase::SetCursor(int id)
{
    cursors.cursorId = id;
    UpdateCursor();
}

void KovaAppBase::SetCustomCursors(bool on)
{
    cursors.customCursors = on;
    UpdateCursor();
}

void KovaAppBase::SetCursorImage(int id, Image* image)
{
    if (id < 0 || id >= CursorCount)
        return;
    cursors.cursorImages[static_cast<std::size_t>(id)] = image;
    UpdateCursor();
}

} // namespace Kova
