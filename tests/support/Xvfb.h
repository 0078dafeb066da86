#pragma once
// Tests on a real (virtual) X display. A test hands its body to RunUnderXvfb,
// which starts the test program again under xvfb-run with SDL's x11 driver,
// running only this test, and fails the test when that run fails; the body
// runs in that second process only:
//
//   TEST(FontOnScreen, GlyphsReachTheScreen)
//   {
//       Kova::Test::XvfbOptions options;
//       options.framebuffer = true;  // so that Framebuffer can read the screen
//       Kova::Test::RunUnderXvfb([] {
//           ... open a window, draw, pump messages ...
//           const Kova::Test::Framebuffer screen;  // the X server's own pixels, now
//           ASSERT_TRUE(screen.Valid());
//           EXPECT_EQ(screen.Pixel(x, y), 0xFF0000u);
//       }, options);
//   }
//
// XDisplay finds windows by title, reads where they are and closes them as a
// window manager would. There is no window manager: a window's client area
// sits exactly at its client origin. Without xvfb-run the test is skipped, or
// fails under CI (Programs.h). Leaks inside the X and D-Bus libraries and races
// inside the software GL driver (uninstrumented code) are not reported. The
// run writes its output to the test's own; a run whose display did not start
// is tried again on another display number.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Kova::Test {

struct XvfbOptions {
    // Screen 0, 24-bit colour.
    int width = 1024;
    int height = 768;
    // Keep screen 0 in a file, for Framebuffer.
    bool framebuffer = false;
    // The whole run, display start-up included, ends by then (and fails); stretched for the build
    // (TimeScale.h), as every limit of the harness is.
    std::chrono::seconds timeLimit{300};
    // More environment for the run (SDL_VIDEODRIVER is x11 already).
    std::vector<std::pair<std::string, std::string>> environment;
};

void RunUnderXvfb(const std::function<void()>& body, const XvfbOptions& options = {});

// True inside the run on the virtual display.
bool UnderXvfb();

// Calls `shown` every 20 ms until it answers true or `limit` has passed, and
// returns its last answer. A loaded machine can take seconds to put a frame on
// the screen: waits go by the clock, not by a number of tries.
bool WaitForScreen(const std::function<bool()>& shown, std::chrono::milliseconds limit = std::chrono::seconds(30));

// Screen 0 as the X server holds it (Xvfb keeps it in a file in XWD form when
// XvfbOptions::framebuffer is set), read when the object is made: what the
// screen shows, not the program's copy of it.
class Framebuffer {
public:
    Framebuffer();

    // The screen's rectangle at (left, top) into `out` (`stride` pixels a row), as Pixel gives them, read
    // straight from the file: the screen tests capture all the time. False when there is no framebuffer
    // file or it is not 32 bits a pixel. Pixels off the screen are left as they are.
    static bool Capture(int left, int top, int width, int height, std::uint32_t* out, int stride);

    // False when there is no framebuffer file or it is not 32 bits a pixel.
    bool Valid() const { return mValid; }
    int Width() const { return static_cast<int>(mWidth); }
    int Height() const { return static_cast<int>(mHeight); }
    // 0xRRGGBB; 0 outside the screen.
    std::uint32_t Pixel(int x, int y) const;

private:
    struct HeaderOnly {};
    explicit Framebuffer(HeaderOnly) {}
    // Reads the header from the open file; with `rows`, every row too.
    void Read(int file, bool rows);
    std::uint32_t Word(std::size_t at) const;
    std::uint32_t FromRaw(const unsigned char* bytes) const;

    // The file's header (100 bytes), then its rows: a copy would cost as much as the read.
    std::string mBytes;
    bool mValid = false;
    std::uint32_t mWidth = 0;
    std::uint32_t mHeight = 0;
    std::uint32_t mBytesPerLine = 0;
    std::uint32_t mByteOrder = 0;
    std::size_t mPixelsAt = 0;
    std::uint32_t mMasks[3] = {};
};

// A connection of the test's own to the display (Xlib is reached through the
// library SDL itself loads, so tests need no extra link). Window ids are X's.
class XDisplay {
public:
    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool Open() const { return mDisplay != nullptr; }
    // The viewable top-level window with this title; 0 if none.
    unsigned long FindWindow(const std::string& title) const;
    // The titles of the viewable top-level windows, for a report of what the screen holds.
    std::vector<std::string> ShownWindowTitles() const;
    // The screen position of a window's top-left corner, after the server
    // has handled every request so far.
    bool ScreenPosition(unsigned long window, int* left, int* top) const;
    // What a window manager sends when the window's close button is pressed.
    bool SendClose(unsigned long window) const;
    // A window's size, after the server has handled every request so far.
    bool Size(unsigned long window, int* width, int* height) const;

    // Gives a window the keyboard focus, as a window manager does when the
    // user picks it.
    bool Focus(unsigned long window) const;
    // Holds every other client of the display until Release: the server then
    // handles none of their requests, so the screen stands still and a
    // program that draws on it waits at its next frame. Closing this
    // connection releases them too.
    bool Hold() const;
    void Release() const;
    // Real input through the server's XTEST extension, as a user's hands
    // would give it (the keys go to the window with the focus). Keys are X
    // key names ("Alt_L", "Return", "F3").
    bool MovePointer(int x, int y) const;
    bool Click(int x, int y, int button = 1) const;
    // A mouse button pressed at (x, y) and held, and let go where the pointer is then.
    bool PressButton(int x, int y, int button = 1) const;
    bool ReleaseButton(int button = 1) const;
    // Presses the keys in order, then releases them in reverse.
    bool PressKeys(const std::vector<std::string>& keys) const;
    // Drags files from a window of the test's own onto `window` and drops
    // them at the screen point (x, y), as a file manager does (the XDND
    // protocol with a "text/uri-list" of file: addresses). True once the
    // target reports the drop finished, whether it took the files or not;
    // false when it never accepted the drag or did not answer in time.
    bool DropFiles(unsigned long window, const std::vector<std::string>& paths, int x, int y,
                   std::chrono::seconds limit = std::chrono::seconds(60)) const;

private:
    bool SendButton(int button, bool down) const;
    template <class F>
    F Get(const char* name) const;

    template <class F>
    F GetTest(const char* name) const;
    std::string WindowTitle(unsigned long window) const;
    void ForEachShownWindow(const std::function<void(unsigned long, const std::string&)>& visit) const;

    void* mLibrary = nullptr;
    void* mTestLibrary = nullptr;
    void* mDisplay = nullptr;
    void* mPreviousHandler = nullptr;
};

} // namespace Kova::Test
