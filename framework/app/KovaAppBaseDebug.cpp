// The developer keys: profiler, frame-rate overlay, 3D switch, video
// statistics, screenshot and image dump.

#include "framework/app/KovaAppBase.h"

#include "framework/core/Profiler.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/MessageBox.h"
#include "platform/Time.h"

namespace Kova {

bool KovaAppBase::DebugKeyDown(int key)
{
    const bool shift = widgetManager->mKeyDown[VK_SHIFT];
    switch (key) {
    case VK_F2:
        if (Profiler::IsRunning()) {
            Profiler::Stop();
            ShowMessageBox(Profiler::GetReport(), "Perf Results", MB_OK);
            ResetFrameTimer();
        } else {
            ResetFrameTimer();
            Profiler::Start();
        }
        return false;
    case VK_F3:
        if (shift) {
            debug.fpsOverlayMode = (debug.fpsOverlayMode + 1) % 2;
            debug.showFps = true;
        } else {
            debug.showFps = !debug.showFps;
        }
        widgetManager->MarkAllDirty();
        if (debug.showFps) {
            debug.fpsStopwatch.Start();
            debug.fpsFrames = 0;
            debug.fpsShown = 0;
            debug.fpsReset = true;
        }
        return false;
    case VK_F8:
        if (shift) {
            Set3DAccelerated(!Is3DAccelerated(), true);
            ShowMessageBox(std::string("3D-Mode: ") + (Is3DAccelerated() ? "ON" : "OFF"), "Mode Switch", MB_OK);
            timing.lastTime = timeGetTime();
        } else {
            // todo: ShowVideoStats (video memory, image and sound counts, texture memory by format)
        }
        return true;
    case VK_F10:
        return true;
    case VK_F11:
        // todo: DumpImages with Shift ("_dump" with "imagelist.html" and the images), TakeScreenshot without
        // ("_screenshots\imageN.png")
        return true;
    default:
        return false;
    }
}

} // namespace Kova
