// The main loop: pumping messages, fixed-step updates, drawing and the
// screensaver follow-up.

#include "framework/app/KovaAppBase.h"

#include "framework/core/Conversions.h"
#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/Graphics.h"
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

// Time since a moment that lies in the past, for stamps that start at 0 for
// "never": read unsigned, so that never counts as long ago even when the
// clock stands past 2^31, where a signed difference from 0 turns negative.
DWORD Since(DWORD now, DWORD past)
{
    return now - past;
}

// The developer overlays over the painted frame, in the bottom-right corner:
// the frame rate or the mouse position, and above it the demo's time left.
void DrawOverlays(KovaAppBase& app)
{
    Image* screenImage = app.widgetManager->mScreenImage;
    if (screenImage == nullptr)
        return;
    if (app.debug.fpsOverlayMode == 0)
        app.UpdateFpsOverlay();
    else
        app.UpdateMouseOverlay(app.widgetManager->mLastMouseX, app.widgetManager->mLastMouseY);
    DDImage* shared = app.debug.fpsOverlayImage.get();
    if (shared == nullptr)
        return;
    Graphics g(screenImage);
    const int right = app.screen.width - 10;
    const int bottom = app.screen.height - 10;
    g.DrawImage(shared, right - shared->width, bottom - shared->height);
    if (!app.demo.playingDemo)
        return;
    app.UpdateDemoTimeOverlay();
    if (DDImage* timeLeft = app.debug.demoTimeImage.get())
        g.DrawImage(timeLeft, right - timeLeft->width, bottom - 5 - shared->height - timeLeft->height);
}

// The pause the vsync-driven mode leaves between an update and the next
// present, in single precision as the accumulator arithmetic expects.
constexpr double VsyncSlack = static_cast<double>(0.2f);

} // namespace

void KovaAppBase::MainLoop()
{
    while (!run.shutdownRequested) {
        run.leaveLoops = false;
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
    if (run.leaveLoops)
        return false;
    if (timing.loopState == LoopCycleDone)
        timing.loopState = LoopPump;
    ++timing.loopDepth;
    if (timing.loopState == LoopPump) {
        MSG message;
        while (!run.shutdownRequested && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            // A message taken after the shutdown request is dropped.
            if (run.shutdownRequested)
                break;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // Cursor moves drawn by the cursor thread between frames reach the window here.
        Platform::PresentPendingDirectDrawFrames();
        ReplayDueDemoInput();
        PublishCrashStateIfDue();
        if (!HandleQueuedMessage())
            timing.loopState = LoopDecide;
    } else {
        const int before = timing.updateCount;
        TimedUpdateStep(true);
        if (updatedOut)
            *updatedOut = timing.updateCount != before;
    }
    --timing.loopDepth;
    return true;
}

bool KovaAppBase::VsyncRateUsable() const
{
    // A faster display than the update rate, or none reported, would run the
    // game fast or divide by zero: the fixed step serves those.
    return screen.refreshRate > 0 && static_cast<long long>(screen.refreshRate) * timing.frameTime <= 1000;
}

bool KovaAppBase::TimedUpdateStep(bool allowSleep)
{
    if (run.shutdownFromOtherThread)
        Shutdown();

    const bool vsyncUsable = timing.vsyncTiming && VsyncRateUsable();
    const bool vsyncDriven =
        !demo.playingDemo && vsyncUsable && !timing.lastDrawSkipped && !timing.vsyncBroken && !screen.activeWindowed;

    double period = 0;
    double step = 1.0;
    const bool running = timing.updateMultiplier > 0;
    if (running) {
        if (vsyncUsable) {
            period = 1000.0 / screen.refreshRate / timing.updateMultiplier;
            step = static_cast<float>(1000.0 / (screen.refreshRate * timing.frameTime));
        } else {
            period = timing.frameTime / timing.updateMultiplier;
        }
    }

    // Demo fast-forward: updates as fast as they run, a draw now and then.
    if (demo.playingDemo && (timing.updateCount < demo.demoJumpTarget || demo.demoFastForwardToEnd)) {
        if (!volumes.mutedForFastForward && !demo.demoDrawAfterStep) {
            volumes.mutedForFastForward = true;
            Mute(true);
        }
        if (!fastForwardTickTaken) {
            fastForwardTick = GetTickCount();
            fastForwardTickTaken = true;
        }
        // Each return goes back through the pump: it replays the commands that
        // stopped an update and takes the window's messages.
        while (demo.playingDemo && (timing.updateCount < demo.demoJumpTarget || demo.demoFastForwardToEnd)) {
            ResetFrameTimer();
            ReplayDueDemoInput();
            const bool ran = TryFrameUpdate();
            if (ran) {
                timing.updateFraction += step - 1;
                DeleteQueuedWidgets();
                while (timing.updateFraction >= 1) {
                    ReplayDueDemoInput();
                    if (!TryFrameUpdate())
                        break;
                    DeleteQueuedWidgets();
                    timing.updateFraction -= 1;
                }
                RunFrameUpdateFraction(static_cast<float>(step));
                DeleteQueuedWidgets();
            }
            if (!ran) {
                timing.loopState = LoopCycleDone;
                return true;
            }
            if (Elapsed(GetTickCount(), fastForwardTick) >= 1000 || demo.demoDrawAfterStep) {
                demo.demoDrawAfterStep = false;
                fastForwardTick = GetTickCount();
                DrawFrame();
                timing.loopState = LoopCycleDone;
                return true;
            }
        }
    }
    if (volumes.mutedForFastForward) {
        volumes.mutedForFastForward = false;
        if (soundManager)
            soundManager->StopAllSounds();
        Unmute(true);
    }

    if (demo.demoPaused || !running) {
        timing.loopState = LoopCycleDone;
        DeleteQueuedWidgets();
        return true;
    }

    const DWORD now = timeGetTime();
    int slept = 0;
    if (!vsyncDriven)
        AccumulateElapsedTime();

    bool due = false;
    if (timing.loopState == LoopDecide) {
        ++timing.updatesInRow;
        const int limit = TruncSaturate<int>(std::ceil(timing.updateMultiplier * 10));
        const bool atLimit = loading.loadingComplete && timing.updatesInRow >= limit;
        if (!atLimit) {
            if (vsyncDriven)
                due = !timing.updatedSinceDraw || std::trunc(0.75 * period) <= timing.updateAccumulator;
            else
                due = period <= timing.updateAccumulator;
        }
        if (due) {
            if (!demo.playingDemo && timing.updateMultiplier == 1.0 && timing.frameTime > 0) {
                ++timing.vsyncBatchUpdates;
                if (timing.vsyncBatchUpdates >= (timing.frameTime + 999) / timing.frameTime) {
                    if (Since(now, timing.vsyncBatchStart) <= 800) {
                        if (++timing.vsyncStrikes >= 3)
                            timing.vsyncBroken = true;
                    } else {
                        timing.vsyncStrikes = 0;
                    }
                    timing.vsyncBatchStart = now;
                    timing.vsyncBatchUpdates = 0;
                }
            }
            if (TryFrameUpdate())
                timing.loopState = LoopRestOfCycle;
            timing.updatedSinceDraw = true;
        }
    } else if (timing.loopState == LoopRestOfCycle) {
        due = true;
        timing.loopState = LoopCycleDone;
        timing.updateFraction += step - 1;
        DeleteQueuedWidgets();
        while (timing.updateFraction >= 1) {
            ReplayDueDemoInput();
            ++timing.updatesInRow;
            if (!TryFrameUpdate())
                break;
            DeleteQueuedWidgets();
            timing.updateFraction -= 1;
        }
        RunFrameUpdateFraction(static_cast<float>(step));
        DeleteQueuedWidgets();
        if (vsyncDriven)
            timing.updateAccumulator = std::max(timing.updateAccumulator - period - VsyncSlack, 0.0);
        else
            timing.updateAccumulator -= period;
        if (timing.holdOffTime > 0)
            timing.updateAccumulator = 0;
    }

    if (!due) {
        timing.loopState = LoopCycleDone;
        timing.updatesInRow = 0;
        if (timing.updatedSinceDraw) {
            DrawFrame();
        } else {
            const int wait = TruncSaturate<int>(period - timing.updateAccumulator);
            if (wait > 0) {
                if (!allowSleep)
                    return false;
                ++timing.sleepCount;
                Sleep(static_cast<DWORD>(wait));
                slept = wait;
            }
        }
    }

    // The main thread gives the loading thread twice its own busy time.
    if (loading.yieldToLoading) {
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
    timing.updateAccumulator = 0;
    timing.lastTime = timeGetTime();
}

void KovaAppBase::AccumulateElapsedTime()
{
    const DWORD now = timeGetTime();
    if (timing.lastTime == 0) {
        timing.lastTime = now;
        return;
    }
    const int elapsed = Elapsed(now, timing.lastTime);
    timing.updateAccumulator = std::min(timing.updateAccumulator + elapsed, 200.0);
    timing.lastTime = now;
    if (timing.holdOffTime > 0)
        timing.holdOffTime = std::max(timing.holdOffTime - elapsed, 0);
}

bool KovaAppBase::TryFrameUpdate()
{
    if (screenSaver.screenSaverIdle)
        return false;
    if (demo.playingDemo) {
        if (loading.loadingThreadDone && !loading.loadingComplete && demo.demoLoadingDone) {
            loading.loadingComplete = true;
            SetCurrentThreadPriority(THREAD_PRIORITY_NORMAL);
            loading.yieldToLoading = false;
            StopReadingAhead();
            OnLoadingComplete();
        }
        // Commands recorded for this update must be replayed before it runs.
        if (loading.loadingComplete != demo.demoLoadingDone || timing.updateCount == demo.demoCommandTime)
            return false;
    } else if (loading.loadingThreadDone && !loading.loadingComplete) {
        SetCurrentThreadPriority(THREAD_PRIORITY_NORMAL);
        loading.loadingComplete = true;
        loading.yieldToLoading = false;
        StopReadingAhead();
        OnLoadingComplete();
        constexpr int DemoLoadingDoneCommand = 9;
        RecordDemoResult(DemoLoadingDoneCommand, true);
    }
    RunFrameUpdate();
    return true;
}

void KovaAppBase::RunFrameUpdate()
{
    ++timing.updateCount;
    if (!focus.minimised)
        widgetManager->UpdateFrame();
    if (musicInterface)
        musicInterface->Update();
    CleanSharedImages();
}

void KovaAppBase::RunFrameUpdateFraction(float fraction)
{
    if (timing.vsyncTiming && !focus.minimised)
        widgetManager->UpdateFrameFraction(fraction);
}

bool KovaAppBase::DrawFrame()
{
    const auto notDrawn = [this] {
        timing.updatedSinceDraw = false;
        timing.lastDrawSkipped = true;
        return false;
    };
    if (screen.displayLost) {
        Redraw();
        return notDrawn();
    }
    DWORD now = timeGetTime();
    if (Since(now, lastScreenSaverCheck) > 1000) {
        lastScreenSaverCheck = now;
        CheckScreenSaverIdle(now);
    }
    if (screenSaver.screenSaverIdle)
        return notDrawn();

    timing.inDrawScreen = true;
    const bool painted = widgetManager->mScreenImage != nullptr && widgetManager->DrawScreen();
    timing.inDrawScreen = false;

    if (!painted && Elapsed(now, timing.lastDrawTime) < 1000 && !timing.forceRedraw)
        return notDrawn();
    if (Elapsed(now, timing.nextDrawTime) < 0)
        return notDrawn();
    if (debug.showFps)
        DrawOverlays(*this);

    ++timing.drawCount;
    timing.lastDrawSkipped = false;
    timing.drawTime += Elapsed(timeGetTime(), now);

    // A window's frames keep to the display's refresh (60 Hz where it reports
    // none), vertical sync wanted or not: drawing faster shows nothing more.
    if (screen.activeWindowed && display) {
        const int period = display->refreshPeriod;
        const int since = Elapsed(timeGetTime(), timing.lastDrawTime);
        if (since < period)
            Sleep(static_cast<DWORD>(period - since));
    }

    timing.lastDrawTime = timeGetTime();
    Redraw();
    AccumulateElapsedTime();
    const DWORD end = timeGetTime();
    timing.presentTime = Elapsed(end, timing.lastDrawTime);

    // While loading, at most one frame per (own draw time, at least 15 ms) + 35 ms.
    if (loading.loadingThreadStarted && !loading.loadingThreadDone) {
        DWORD next = timing.nextDrawTime + static_cast<DWORD>(std::max(Elapsed(end, now), 15) + 35);
        if (Elapsed(end, next) >= 0)
            next = end;
        timing.nextDrawTime = next;
    } else {
        timing.nextDrawTime = end;
    }
    timing.updatedSinceDraw = false;
    timing.forceRedraw = false;
    return true;
}

void KovaAppBase::Redraw(const Rect*)
{
    if (timing.inDrawScreen || run.shutdownRequested || screenSaver.screenSaverIdle)
        return;
    if (!display)
        return;
    if (display->Redraw()) {
        if (screen.displayLost) {
            screen.displayLost = false;
            lastResetAttempt = 0;
        }
        return;
    }
    // A failed present is not counted against 3D.
    D3DInterface::renderTargetLost = false;
    screen.displayLost = true;
    const DWORD now = GetTickCount();
    const bool mayTry = focus.activated || (Since(now, lastResetAttempt) > 1000 && screen.activeWindowed);
    if (!mayTry || focus.minimised)
        return;
    WINDOWPLACEMENT placement;
    if (GetWindowPlacement(mainWindow, &placement) && placement.showCmd == SW_SHOWMINIMIZED)
        return;
    widgetManager->mScreenImage = nullptr;
    lastResetAttempt = now;
    const int result = ResetDisplay();
    if (result == 6) {
        if (screen.windowed && focus.activated) {
            SwitchWindowedMode(false);
            screen.forcedFullScreen = true;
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
    if (screenSaver.screenSaverMode || !screen.activeWindowed)
        return;
    if (Since(now, lastScreenSaverRead) >= 10000) {
        lastScreenSaverRead = now;
        int seconds = 0;
        BOOL activeSaver = FALSE;
        SystemParametersInfoA(SPI_GETSCREENSAVETIMEOUT, 0, &seconds, 0);
        SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &activeSaver, 0);
        screenSaverTimeout = std::max((seconds - 2) * 1000, 1000);
        screenSaverActive = activeSaver != FALSE;
        if (!screenSaverActive)
            screenSaver.screenSaverIdle = false;
    }
    LASTINPUTINFO info;
    if (getLastInputInfo != nullptr && getLastInputInfo(&info))
        input.lastInputTime = Elapsed(now, info.dwTime) >= 0 ? info.dwTime : now;
    if (!screenSaverActive)
        return;
    if (screenSaver.screenSaverIdle) {
        BOOL running = FALSE;
        SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
        if (running || Elapsed(now, input.lastInputTime) >= screenSaverTimeout)
            return;
        screenSaver.screenSaverIdle = false;
        widgetManager->MarkAllDirty();
    } else if (Elapsed(now, input.lastInputTime) > screenSaverTimeout) {
        screenSaver.screenSaverIdle = true;
    }
}

} // namespace Kova
