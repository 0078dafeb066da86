// Frames painted into the screen image reach a real X window: the test runs
// itself again under xvfb-run and reads the X server's own framebuffer
// (Xvfb -fbdir keeps it in a file in XWD form), so the check sees what the
// screen shows rather than our copy of it.

#include "tests/framework/graphics/DisplayTestSupport.h"
#include "tests/framework/graphics/GraphicsTestSupport.h"

#include "platform/DirectDraw.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace Kova::Test {
namespace {

constexpr const char* ScreenDirVariable = "KOVA_XVFB_FBDIR";
constexpr int WindowX = 40, WindowY = 30, Width = 160, Height = 120;

bool ProgramOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// One pixel of the X screen as 0xRRGGBB, read from the XWD file Xvfb keeps.
class XwdScreen {
public:
    explicit XwdScreen(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary | std::ios::ate);
        const std::streamsize size = in.tellg();
        if (size <= 0)
            return;
        mBytes.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        in.read(mBytes.data(), size);
        if (mBytes.size() < 100)
            return;
        mHeaderSize = Word(0);
        mBitsPerPixel = Word(44);
        mBytesPerLine = Word(48);
        mByteOrder = Word(28);
        mMasks[0] = Word(56);
        mMasks[1] = Word(60);
        mMasks[2] = Word(64);
        mColours = Word(76);
        mWidth = Word(16);
        mHeight = Word(20);
    }

    bool Valid() const { return mBitsPerPixel == 32 && mWidth > 0 && Offset(mWidth - 1, mHeight - 1) + 4 <= mBytes.size(); }

    std::uint32_t Pixel(std::uint32_t x, std::uint32_t y) const
    {
        const std::size_t at = Offset(x, y);
        std::uint32_t raw = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t byte = static_cast<unsigned char>(mBytes[at + static_cast<std::size_t>(i)]);
            raw |= mByteOrder == 0 ? byte << (8 * i) : byte << (8 * (3 - i));
        }
        std::uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t mask = mMasks[c];
            const std::uint32_t value = mask ? (raw & mask) >> __builtin_ctz(mask) : 0;
            out |= (value & 0xFF) << (16 - 8 * c);
        }
        return out;
    }

private:
    std::uint32_t Word(std::size_t at) const
    {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(mBytes[at + i]);
        return v;
    }
    std::size_t Offset(std::uint32_t x, std::uint32_t y) const
    {
        return static_cast<std::size_t>(mHeaderSize) + static_cast<std::size_t>(mColours) * 12 +
               static_cast<std::size_t>(y) * mBytesPerLine + static_cast<std::size_t>(x) * 4;
    }

    std::vector<char> mBytes;
    std::uint32_t mHeaderSize = 0, mBitsPerPixel = 0, mBytesPerLine = 0, mByteOrder = 0, mColours = 0;
    std::uint32_t mWidth = 0, mHeight = 0;
    std::uint32_t mMasks[3] = {};
};

// Lets the window system catch up, then waits until the screen shows the colour at a client position.
bool ScreenShows(HWND window, int x, int y, std::uint32_t rgb)
{
    const std::string file = std::string(std::getenv(ScreenDirVariable)) + "/Xvfb_screen0";
    POINT origin;
    ClientToScreen(window, &origin);
    std::uint32_t seen = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        // The main loop's part when the cursor thread has drawn on the screen.
        Platform::PresentPendingDirectDrawFrames();
        const XwdScreen screen(file);
        if (screen.Valid()) {
            seen = screen.Pixel(static_cast<std::uint32_t>(origin.x + x), static_cast<std::uint32_t>(origin.y + y));
            if (seen == rgb)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "at " << x << "," << y << " the screen shows " << std::hex << seen << ", not " << rgb;
    return false;
}

TEST(DisplayOnScreenTest, FramesAndTheCursorReachTheScreen)
{
    const char* screenDir = std::getenv(ScreenDirVariable);
    if (!screenDir) {
        if (!ProgramOnPath("xvfb-run"))
            GTEST_SKIP() << "xvfb-run is not installed";
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("kova-xvfb-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        char self[4096];
        const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
        ASSERT_GT(length, 0);
        self[length] = '\0';
        const std::string serverArgs = "-screen 0 640x480x24 -fbdir " + dir.string();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv(ScreenDirVariable, dir.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            // The X libraries keep allocations for the process's life.
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            const char* argv[] = {"xvfb-run", "-a", "-s", serverArgs.c_str(), self,
                                  "--gtest_filter=DisplayOnScreenTest.*", nullptr};
            execvp("xvfb-run", const_cast<char* const*>(argv));
            _exit(127);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        std::filesystem::remove_all(dir);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the run under xvfb-run failed";
        return;
    }

    // Under Xvfb: the real DirectDraw stand-in behind a real window.
    FakeDisplayHost host;
    host.settings.width = Width;
    host.settings.height = Height;
    host.settings.colourDepth = 32;
    host.library = LoadLibraryA(Platform::DirectDrawLibraryName);
    WNDCLASSA windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "OnScreenTest";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowExA(0, "OnScreenTest", "frames", WS_POPUP | WS_VISIBLE, WindowX, WindowY, Width, Height,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    DDInterface display(&host);
    host.display = &display;
    ScopedImageHost scope(&host);
    ASSERT_EQ(display.Init(window, true), DDInterface::RESULT_OK) << display.lastError;

    DDImage* screen = display.GetScreenImage();
    // An opaque fill of a 32-bit surface scales 255 to 254.
    screen->FillRect(Rect(0, 0, Width, Height), Color(255, 0, 0), 0);
    ASSERT_TRUE(display.Redraw());
    EXPECT_TRUE(ScreenShows(window, 5, 5, 0xFE0000));
    EXPECT_TRUE(ScreenShows(window, Width - 1, Height - 1, 0xFE0000));

    screen->FillRect(Rect(0, 0, Width, Height), Color(0, 0, 255), 0);
    screen->FillRect(Rect(20, 20, 30, 10), Color(0, 255, 0), 0);
    ASSERT_TRUE(display.Redraw());
    EXPECT_TRUE(ScreenShows(window, 25, 25, 0x00FE00));
    EXPECT_TRUE(ScreenShows(window, 5, 5, 0x0000FE));

    // The cursor: drawn with the frame, then moved by the cursor thread without a frame.
    auto cursor = FlatImage(&display, 4, 4, 0xFFFFFFFF);
    display.SetCursorImage(cursor.get());
    display.SetCursorPos(100, 60);
    ASSERT_TRUE(display.Redraw());
    EXPECT_TRUE(ScreenShows(window, 98, 58, 0xFFFFFF));
    std::thread([&] { display.SetCursorPos(110, 62); }).join();
    EXPECT_TRUE(ScreenShows(window, 108, 60, 0xFFFFFF));
    EXPECT_TRUE(ScreenShows(window, 98, 58, 0x0000FE));  // no trail where it was

    display.Cleanup();
    DestroyWindow(window);
    FreeLibrary(host.library);
}

} // namespace
} // namespace Kova::Test
