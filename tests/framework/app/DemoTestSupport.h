#pragma once
// Helpers of the demo tests: an application whose recorder steps (protected,
// called by the loop and the window procedure) a test can call itself, its
// deferred queue filled as the window procedure fills it, and the packing of
// a mouse position into a message.

#include "framework/app/KovaAppBase.h"

#include "framework/core/MersenneTwister.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace Kova::AppTest {

// A window position as a mouse message carries it.
inline LPARAM Position(int x, int y)
{
    return static_cast<LPARAM>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) | static_cast<std::uint32_t>(x & 0xFFFF));
}

class DemoDriverApp : public KovaAppBase {
public:
    DemoDriverApp() { product.productVersion = "1.0"; }

    void Redraw(const Rect*) override {}

    // The widget covers the window and takes the input (a widget leaves the
    // tree by itself when it goes).
    void AttachTarget(Widget& target)
    {
        target.Resize(0, 0, 640, 480);
        widgetManager->AddChild(&target);
        widgetManager->SetFocus(&target);
    }

    // What an update learns from outside: the file's size (plus one; 0
    // unread) and the counter setting stored before this update stores its
    // own count there. The demo keeps both equal in playback.
    struct Outside {
        std::uint64_t fileSize = 0;
        int stored = -1;
    };
    Outside ReadOutsideState(const std::string& file, const std::string& counter)
    {
        Outside outside;
        Buffer bytes;
        if (ReadBufferFromFile(file, bytes))
            outside.fileSize = bytes.GetDataLength() + 1;
        ReadSettingInt(counter, outside.stored);
        WriteSettingInt(counter, timing.updateCount);
        return outside;
    }

    void HandleDemoPlaybackCharForTest(int character) { HandleDemoPlaybackChar(character); }
    void RecordDemoResultForTest(int command, const std::uint8_t (&payload)[2])
    {
        RecordDemoResult(command, true, payload, sizeof payload);
    }
    // The display's set-up, which comes first in every recording.
    void RecordDisplaySetUpForTest(bool windowed, int refreshRate)
    {
        const std::uint8_t setUp[2] = {static_cast<std::uint8_t>(windowed ? 1 : 0),
                                       static_cast<std::uint8_t>(refreshRate)};
        RecordDemoResultForTest(23, setUp);
    }
    void ReadFirstDemoCommandForTest() { ReadFirstDemoCommand(); }
    void ReplayDueDemoInputForTest() { ReplayDueDemoInput(); }

    // A scripted session's recording: started from the seed with the
    // display's set-up, each update after the window's queued messages, and
    // ended by the window's close (which playback performs last).
    void StartRecordingForTest(const std::string& demoFile, int seed)
    {
        demo.recordingDemo = true;
        demo.demoFileName = demoFile;
        run.randomSeed = seed;
        SeedRandomNumbers(static_cast<std::uint32_t>(seed));
        RecordDisplaySetUpForTest(true, 60);
    }
    bool HandleQueueAndUpdate()
    {
        while (HandleQueuedMessage()) {
        }
        return TryFrameUpdate();
    }
    void FinishRecordingForTest()
    {
        Queue(WM_CLOSE, 0, 0);
        HandleQueuedMessage();
        WriteDemoFile();
    }

    // The session's playback: the file read and its first command due.
    void StartPlaybackForTest(const std::string& demoFile)
    {
        demo.playingDemo = true;
        demo.demoFileName = demoFile;
        std::string error;
        EXPECT_TRUE(ReadDemoFile(error)) << error;
        ReadFirstDemoCommandForTest();
    }
    // Replays until the recorded close shuts the application down.
    void ReplayToEndForTest(int maxSteps)
    {
        for (int step = 0; step < maxSteps && !run.shutdownRequested; ++step) {
            ReplayDueDemoInputForTest();
            TryFrameUpdate();
        }
    }

    // A message of the main window, as the window procedure queues it.
    void Queue(UINT message, WPARAM wParam, LPARAM lParam)
    {
        MSG queued;
        queued.hwnd = mainWindow;
        queued.message = message;
        queued.wParam = wParam;
        queued.lParam = lParam;
        input.messageQueue.push_back(queued);
    }
};

} // namespace Kova::AppTest
