#pragma once
// Drives the real game program on the virtual X display, as a player would:
// the program runs in a temporary folder with a copy of the game's content
// and with settings, user data and instance lock folders of its own; the
// driver points, clicks and types through XTest, waits for what the screen
// shows, and compares the screen with the generated content's pictures. Used
// inside Kova::Test::RunUnderXvfb with XvfbOptions::framebuffer set:
//
//   Kova::Test::ScreenDriver game("start");
//   ASSERT_TRUE(game.Start());
//   const Kova::Test::Screenshot shot = game.Capture();
//   EXPECT_GE(game.MatchImage(shot, "images/loading/load_lights.png", cel, 287, 506), 0.95);
//   game.KeepOnFailure(shot, "loading");
//
// Screen coordinates here are the window's client coordinates.

#include "framework/core/Rect.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Xvfb.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kova::Test {

// Keeps the buffers of whole-window captures for the next capture. The tests
// capture many times a second; under the sanitizers a fresh buffer of that
// size is mapped anew each time, and its page faults cost more than the
// capture.
template <class T>
struct FrameAllocator {
    using value_type = T;

    FrameAllocator() = default;
    template <class U>
    FrameAllocator(const FrameAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(FramePool::Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FramePool::Give(p, n * sizeof(T)); }
    friend bool operator==(const FrameAllocator&, const FrameAllocator&) { return true; }

private:
    struct FramePool {
        static void* Take(std::size_t bytes);
        static void Give(void* block, std::size_t bytes) noexcept;
    };
    template <class U>
    friend struct FrameAllocator;
};

// The window's client area at one moment: 0xRRGGBB pixels.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t, FrameAllocator<std::uint32_t>> pixels;

    bool Valid() const { return width > 0 && height > 0; }
    // 0 outside.
    std::uint32_t Pixel(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        return pixels[static_cast<std::size_t>(y * width + x)];
    }
};

// A picture of the generated content: 0xAARRGGBB pixels.
struct ContentImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool Valid() const { return width > 0 && height > 0; }
    std::uint32_t Pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Whether two colours' red, green and blue are each within the tolerance (alpha is not compared).
inline bool ColoursNear(std::uint32_t a, std::uint32_t b, int tolerance)
{
    for (const int shift : {0, 8, 16}) {
        const int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (difference > tolerance || -difference > tolerance)
            return false;
    }
    return true;
}

class ScreenDriver {
public:
    static constexpr const char* WindowTitle = "Brisko Velmar Premor 1.0";
    static constexpr int ClientWidth = 800;
    static constexpr int ClientHeight = 600;

    // Makes the folders and points the environment at them (for the child
    // and for this process's own use of the game's code).
    explicit ScreenDriver(const std::string& name);
    ~ScreenDriver();
    ScreenDriver(const ScreenDriver&) = delete;
    ScreenDriver& operator=(const ScreenDriver&) = delete;

    // The game's content folder the program runs in.
    const std::string& ContentFolder() const { return mContent; }
    // The user's data folder the program keeps its player files in (ends with '/').
    std::string UserDataFolder() const;
    std::string LogText() const;

    // How the program runs while the driver waits for its window: freely, or in turns (see WaitUntilInTurns),
    // for a test that must see the program's first moments.
    enum class StartPace { Free, InTurns };

    // Starts the program and waits for its window; false (with the log in
    // the test's output) when it ended or no window showed in time. A loaded
    // machine running the ThreadSanitizer build takes over a minute.
    bool Start(const std::vector<std::string>& arguments = {},
               std::chrono::seconds limit = std::chrono::seconds(300), StartPace pace = StartPace::Free);
    bool Running();
    // The processor time the program has used so far; zero when it is not running.
    std::chrono::milliseconds ProgramProcessorTime() const;
    // The exit code; -1 when it did not end in time.
    int WaitForExit(std::chrono::seconds limit = std::chrono::seconds(60));
    // Starts the program once more beside the running one, as a second start
    // by the user (same folders, same display), and waits for it to end:
    // its exit code, -1 when it did not end in time.
    int RunSecondStart(const std::vector<std::string>& arguments,
                       std::chrono::seconds limit = std::chrono::seconds(120)) const;
    // The window's close button, as a window manager presses it.
    bool Close() const;
    // Seconds since the program was started: at least the time of the
    // program's own clock, whose updates never run ahead of real time (the
    // moment the window is seen can come late on a slow build).
    double SecondsSinceStart() const;

    bool MovePointer(int x, int y) const;
    // Button 1 is the left mouse button, 3 the right one.
    bool Click(int x, int y, int button = 1) const;
    bool ClickCentre(const Rect& rect, int button = 1) const;
    // A button held down at (x, y) until ReleaseButton, which lets it go wherever the pointer is then.
    bool PressButton(int x, int y, int button = 1) const;
    bool ReleaseButton(int button = 1) const;
    bool PressKeys(const std::vector<std::string>& keys) const;
    // Files dragged from outside and dropped on the window at (x, y); true
    // once the program has taken the drop in (XDisplay::DropFiles).
    bool DropFiles(const std::vector<std::string>& paths, int x, int y) const;

    // Polls until the condition holds; false when the time is up. Limits here and below are stretched for the
    // build (TimeScale.h).
    static bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds limit);
    // Polls like WaitUntil, but the program only runs in short turns between the polls: while `done` looks, the
    // display is held (XDisplay::Hold), so the screen stands still and the program waits at its next frame. A
    // state that lasts a moment of the program's own time is seen however late a loaded machine lets the test
    // look. After a wait the program's loop catches up a fifth of a second at most before it draws, so each turn
    // moves it on by little more than that.
    bool WaitUntilInTurns(const std::function<bool()>& done, std::chrono::seconds limit);

    Screenshot Capture() const;
    // Only the area of the window, the rest left black: quicker, for a state that lasts a moment.
    Screenshot Capture(const Rect& area) const;
    // Writes the screenshot as "<name>.png" into the build's "screen-failures"
    // folder (kept after the test) when the step did not pass or the current
    // test has failed.
    void KeepOnFailure(const Screenshot& shot, const std::string& name, bool passed = true) const;

    // A picture of the content folder by its path ("images/loading/x.png").
    static ContentImage LoadContentImage(const std::string& path);
    // The share (0 to 1) of the picture's opaque inner pixels (those whose
    // neighbours within a pixel are opaque too) in the source rectangle that
    // the screen shows within `tolerance` per channel with the rectangle's
    // corner at (x, y); the best over shifts of up to `slack` pixels.
    static double MatchImage(const Screenshot& shot, const ContentImage& image, const Rect& source, int x, int y,
                             int tolerance = 24, int slack = 1);
    // Those inner pixels, for comparing one part at many places.
    struct InnerPixels {
        Rect source;
        std::vector<std::pair<int, int>> at;
    };
    static InnerPixels FindInnerPixels(const ContentImage& image, const Rect& source);
    static double MatchImage(const Screenshot& shot, const ContentImage& image, const InnerPixels& inner, int x, int y,
                             int tolerance, int slack);

private:
    unsigned long FindWindow() const;
    // Where the window's client area is now (the program moves its window after showing it, and a change of
    // display mode makes a new one): every capture and every pointer action looks again. False when no
    // window shows.
    bool Locate() const;

    TempFolder mRoot;
    std::string mContent;
    std::string mLog;
    ScopedEnv mConfig;
    ScopedEnv mShare;
    ScopedEnv mRuntime;
    XDisplay mDisplay;
    std::unique_ptr<ProgramRun> mRun;
    // The window as last seen (Locate).
    mutable unsigned long mWindow = 0;
    mutable int mLeft = 0;
    mutable int mTop = 0;
    std::chrono::steady_clock::time_point mStarted;
};

} // namespace Kova::Test
