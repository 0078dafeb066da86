// The main loop: pumping messages, fixed-step updates, drawing and the
// screensaver follow-up.

#include "framework/app/KovaAppBase.h"

#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/DirectDraw.h"
#include "platform/SystemMetrics.h"
#include "platform/Threads.h"
#include "platform/Time.h"

#include <algorithm>
#include <cmath>

namespace Kova {

namespace {

// Signed difference of two wrapping millisecond clocks.
int Elapsed(DWORD later, DWORD earlier)
{
    return static_cast<std::int32_t>(later - earlier);
}

// The pause the vsync-driven mode leaves between an update and the next
// present, in single precision as the accumulator arithmetic expects.
constexpr double VsyncSlack = static_cast<double>(0.2f);

} // namespace

void KovaAppBase::MainLoop()
{
    while (!shutdownRequested) {
        leaveLoops = false;
        RunUntilUpdate();
    }
}

bool KovaAppBase::RunUntilUpdate()
{
    for (;;) {
        bool updated = false;
        if (!LoopStep(&updated))
            return false;
        if (updated)
            return true;
    }
}

bool KovaAppBase::LoopStep(bool* updatedOut)
{
    if (updatedOut)
        *updatedOut = false;
    if (leaveLoops)
        return false;
    if (loopState == LoopCycleDone)
        loopState = LoopPump;
    ++loopDepth;
    if (loopState == LoopPump) {
        MSG message;
        while (!shutdownRequested && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            // A message taken after the shutdown request is dropped.
            if (shutdownRequested)
                break;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // Cursor moves drawn by the cursor thread between frames reach the window here.
        Platform::PresentPendingDirectDrawFrames();
        ReplayDueDemoInput();
        if (!HandleQueuedMessage())
            loopState = LoopDecide;
    } else {
        const int before = updateCount;
        TimedUpdateStep(true);
        if (updatedOut)
            *updatedOut = updateCount != before;
    }
    --loopDepth;
    return true;
}

bool KovaAppBase::VsyncRateUsable() const
{
    // A faster display than the update rate, or none reported, would run the
    // game fast or divide by zero: the fixed step serves those.
    return refreshRate > 0 && static_cast<long long>(refreshRate) * frameTime <= 1000;
}

bool KovaAppBase::TimedUpdateStep(bool allowSleep)
{
    if (shutdownFromOtherThread)
        Shutdown();

    const bool vsyncUsable = vsyncTiming && VsyncRateUsable();
    const bool vsyncDriven = !playingDemo && vsyncUsable && !lastDrawSkipped && !vsyncBroken && !activeWindowed;

    double period = 0;
    double step = 1.0;
    const bool running = updateMultiplier > 0;
    if (running) {
        if (vsyncUsable) {
            period = 1000.0 / refreshRate / updateMultiplier;
            step = static_cast<float>(1000.0 / (refreshRate * frameTime));
        } else {
            period = frameTime / updateMultiplier;
        }
    }

    // Demo fast-forward: updates as fast as they run, a draw now and then.
    if (playingDemo && (updateCount < demoJumpTarget || demoFastForwardToEnd)) {
        if (!mutedForFastForward && !demoDrawAfterStep) {
            mutedForFastForward = true;
            Mute(true);
        }
        if (!fastForwardTickTaken) {
            fastForwardTick = GetTickCount();
            fastForwardTickTaken = true;
        }
        while (playingDemo && (updateCount < demoJumpTarget || demoFastForwardToEnd)) {
            ResetFrameTimer();
            const bool ran = TryFrameUpdate();
            if (ran) {
                updateFraction += step - 1;
                DeleteQueuedWidgets();
                while (updateFraction >= 1) {
                    ReplayDueDemoInput();
                    if (!TryFrameUpdate())
                        break;
                    DeleteQueuedWidgets();
                    updateFraction -= 1;
                }
                RunFrameUpdateFraction(static_cast<float>(step));
                DeleteQueuedWidgets();
            }
            if (!ran)
                return true;
            if (Elapsed(GetTickCount(), fastForwardTick) >= 1000 || demoDrawAfterStep) {
                demoDrawAfterStep = false;
                fastForwardTick = GetTickCount();
                DrawFrame();
                return true;
            }
        }
    }
    if (mutedForFastForward) {
        mutedForFastForward = false;
        // The sound manager's StopAllSounds comes with the sound manager.
        Unmute(true);
    }

    if (demoPaused || !running) {
        loopState = LoopCycleDone;
        DeleteQueuedWidgets();
        return true;
    }

    const DWORD now = timeGetTime();
    int slept = 0;
    if (!vsyncDriven)
        AccumulateElapsedTime();

    bool due = false;
    if (loopState == LoopDecide) {
        ++updatesInRow;
        const int limit = static_cast<int>(std::ceil(updateMultiplier * 10));
        const bool atLimit = loadingComplete && updatesInRow >= limit;
        if (!atLimit) {
            if (vsyncDriven)
                due = !updatedSinceDraw || std::trunc(0.75 * period) <= updateAccumulator;
            else
                due = period <= updateAccumulator;
        }
        if (due) {
            if (!playingDemo && updateMultiplier == 1.0 && frameTime > 0) {
                ++vsyncBatchUpdates;
                if (vsyncBatchUpdates >= (frameTime + 999) / frameTime) {
                    if (Elapsed(now, vsyncBatchStart) <= 800) {
                        if (++vsyncStrikes >= 3)
                            vsyncBroken = true;
                    } else {
                        vsyncStrikes = 0;
                    }
                    vsyncBatchStart = now;
                    vsyncBatchUpdates = 0;
                }
            }
            if (TryFrameUpdate())
                loopState = LoopRestOfCycle;
            updatedSinceDraw = true;
        }
    } else if (loopState == LoopRestOfCycle) {
        due = true;
        loopState = LoopCycleDone;
        updateFraction += step - 1;
        DeleteQueuedWidgets();
        while (updateFraction >= 1) {
            ReplayDueDemoInput();
            ++updatesInRow;
            if (!TryFrameUpdate())
                break;
            DeleteQueuedWidgets();
            updateFraction -= 1;
        }
        RunFrameUpdateFraction(static_cast<float>(step));
        DeleteQueuedWidgets();
        if (vsyncDriven)
            updateAccumulator = std::max(updateAccumulator - period - VsyncSlack, 0.0);
        else
            updateAccumulator -= period;
        if (holdOffTime > 0)
            updateAccumulator = 0;
    }

    if (!due) {
        loopState = LoopCycleDone;
        updatesInRow = 0;
        if (updatedSinceDraw) {
            DrawFrame();
        } else {
            const int wait = static_cast<int>(std::trunc(period - updateAccumulator));
            if (wait > 0) {
                if (!allowSleep)
                    return false;
                ++sleepCount;
                Sleep(static_cast<DWORD>(wait));
                slept = wait;
            }
        }
    }

    // The main thread gives the loading thread twice its own busy time.
    if (yieldToLoading) {
        const int busy = Elapsed(timeGetTime(), now) - slept;
        const int yield = std::min(2 * busy - slept, 250);
        if (yield >= 0) {
            if (!allowSleep)
                return false;
            Sleep(static_cast<DWORD>(yield));
        }
    }
    DeleteQueuedWidgets();
    return true;
}

void KovaAppBase::ResetFrameTimer()
{
    updateAccumulator = 0;
    lastTime = timeGetTime();
}

void KovaAppBase::AccumulateElapsedTime()
{
    const DWORD now = timeGetTime();
    if (lastTime == 0) {
        lastTime = now;
        return;
    }
    const int elapsed = Elapsed(now, lastTime);
    updateAccumulator = std::min(updateAccumulator + elapsed, 200.0);
    lastTime = now;
    if (holdOffTime > 0)
        holdOffTime = std::max(holdOffTime - elapsed, 0);
}

bool KovaAppBase::TryFrameUpdate()
{
    if (screenSaverIdle)
        return false;
    if (playingDemo) {
        if (loadingThreadDone && !loadingComplete && demoLoadingDone) {
            loadingComplete = true;
            SetCurrentThreadPriority(THREAD_PRIORITY_NORMAL);
            yieldToLoading = false;
            OnLoadingComplete();
        }
        // Commands recorded for this update must be replayed before it runs.
        if (loadingComplete != demoLoadingDone || updateCount == demoCommandTime)
            return false;
    } else if (loadingThreadDone && !loadingComplete) {
        SetCurrentThreadPriority(THREAD_PRIORITY_NORMAL);
        loadingComplete = true;
        yieldToLoading = false;
        OnLoadingComplete();
        constexpr int DemoLoadingDoneCommand = 9;
        RecordDemoResult(DemoLoadingDoneCommand, true);
    }
    RunFrameUpdate();
    return true;
}

void KovaAppBase::RunFrameUpdate()
{
    ++updateCount;
    if (!minimised)
        widgetManager->UpdateFrame();
    // The music interface's per-update step (fades) comes with the music interface.
    CleanSharedImages();
}

void KovaAppBase::RunFrameUpdateFraction(float fraction)
{
    if (vsyncTiming && !minimised)
        widgetManager->UpdateFrameFraction(fraction);
}

bool KovaAppBase::DrawFrame()
{
    const auto notDrawn = [this] {
        updatedSinceDraw = false;
        lastDrawSkipped = true;
        return false;
    };
    if (displayLost) {
        Redraw();
        return notDrawn();
    }
    // The frame-rate, mouse-position and demo-time overlays come with the debug overlays.

    DWORD now = timeGetTime();
    if (Elapsed(now, lastScreenSaverCheck) > 1000) {
        lastScreenSaverCheck = now;
        CheckScreenSaverIdle(now);
    }
    if (screenSaverIdle)
        return notDrawn();

    inDrawScreen = true;
    const bool painted = widgetManager->mScreenImage != nullptr && widgetManager->DrawScreen();
    inDrawScreen = false;

    if (!painted && Elapsed(now, lastDrawTime) < 1000 && !forceRedraw)
        return notDrawn();
    if (Elapsed(now, nextDrawTime) < 0)
        return notDrawn();

    ++drawCount;
    lastDrawSkipped = false;
    drawTime += Elapsed(timeGetTime(), now);

    if (waitForVSync && activeWindowed && display) {
        const int period = display->refreshPeriod;
        const int since = Elapsed(timeGetTime(), lastDrawTime);
        if (since < period)
            Sleep(static_cast<DWORD>(period - since));
    }

    lastDrawTime = timeGetTime();
    Redraw();
    AccumulateElapsedTime();
    const DWORD end = timeGetTime();
    presentTime = Elapsed(end, lastDrawTime);

    // While loading, at most one frame per (own draw time, at least 15 ms) + 35 ms.
    if (loadingThreadStarted && !loadingThreadDone) {
        DWORD next = nextDrawTime + static_cast<DWORD>(std::max(Elapsed(end, now), 15) + 35);
        if (Elapsed(end, next) >= 0)
            next = end;
        nextDrawTime = next;
    } else {
        nextDrawTime = end;
    }
    updatedSinceDraw = false;
    forceRedraw = false;
    return true;
}

void KovaAppBase::Redraw(const Rect*)
{
    if (inDrawScreen || shutdownRequested || screenSaverIdle)
        return;
    if (!display)
        return;
    if (display->Redraw()) {
        if (displayLost) {
            displayLost = false;
            lastResetAttempt = 0;
        }
        return;
    }
    // The Direct3D renderer's lost-target flag is cleared here once it exists.
    displayLost = true;
    const DWORD now = GetTickCount();
    const bool mayTry = activated || (Elapsed(now, lastResetAttempt) > 1000 && activeWindowed);
    if (!mayTry || minimised)
        return;
    WINDOWPLACEMENT placement;
    if (GetWindowPlacement(mainWindow, &placement) && placement.showCmd == SW_SHOWMINIMIZED)
        return;
    widgetManager->mScreenImage = nullptr;
    lastResetAttempt = now;
    const int result = ResetDisplay();
    if (result == 6) {
        if (windowed && activated) {
            SwitchWindowedMode(false);
            forcedFullScreen = true;
        }
    } else if (result == 7) {
        Set3DAccelerated(false, true);
    } else if (result == 0) {
        CommitImageBits();
        widgetManager->mScreenImage = display->GetScreenImage();
        widgetManager->MarkAllDirty();
    }
}

void KovaAppBase::CheckScreenSaverIdle(DWORD now)
{
    if (screenSaverMode || !activeWindowed)
        return;
    if (Elapsed(now, lastScreenSaverRead) >= 10000) {
        lastScreenSaverRead = now;
        int seconds = 0;
        BOOL activeSaver = FALSE;
        SystemParametersInfoA(SPI_GETSCREENSAVETIMEOUT, 0, &seconds, 0);
        SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &activeSaver, 0);
        screenSaverTimeout = std::max((seconds - 2) * 1000, 1000);
        screenSaverActive = activeSaver != FALSE;
        if (!screenSaverActive)
            screenSaverIdle = false;
    }
    LASTINPUTINFO info;
    if (getLastInputInfo != nullptr && getLastInputInfo(&info))
        lastInputTime = Elapsed(now, info.dwTime) >= 0 ? info.dwTime : now;
    if (!screenSaverActive)
        return;
    if (screenSaverIdle) {
        BOOL running = FALSE;
        SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
        if (running || Elapsed(now, lastInputTime) >= screenSaverTimeout)
            return;
        screenSaverIdle = false;
        widgetManager->MarkAllDirty();
    } else if (Elapsed(now, lastInputTime) > screenSaverTimeout) {
        screenSaverIdle = true;
    }
}

} // namespace Kova
