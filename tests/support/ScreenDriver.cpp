#include "tests/support/ScreenDriver.h"

#include "framework/resources/ImageLib.h"
#include "tests/support/TimeScale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

namespace Kova::Test {

namespace {

bool Opaque(const ContentImage& image, int x, int y)
{
    return x >= 0 && y >= 0 && x < image.width && y < image.height && (image.Pixel(x, y) >> 24) == 0xFF;
}

std::filesystem::path FailureFolder()
{
    // Beside the test programs, so that it outlives the test's temporary folders.
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "screen-failures";
}

} // namespace

namespace {

// A few whole-window buffers; a capture of another size is not kept.
constexpr std::size_t KeptFrames = 8;
constexpr std::size_t KeptFrameBytes = std::size_t{ScreenDriver::ClientWidth} * ScreenDriver::ClientHeight * 4;
struct KeptBlocks {
    std::mutex lock;
    std::vector<void*> blocks;
};

// Never destroyed, so that a capture released by another static's destructor still finds it.
KeptBlocks& Frames()
{
    static KeptBlocks* const frames = new KeptBlocks;
    return *frames;
}

} // namespace

template <class T>
void* FrameAllocator<T>::FramePool::Take(std::size_t bytes)
{
    if (bytes == KeptFrameBytes) {
        KeptBlocks& frames = Frames();
        const std::lock_guard lock(frames.lock);
        if (!frames.blocks.empty()) {
            void* block = frames.blocks.back();
            frames.blocks.pop_back();
            return block;
        }
    }
    return ::operator new(bytes);
}

template <class T>
void FrameAllocator<T>::FramePool::Give(void* block, std::size_t bytes) noexcept
{
    if (bytes == KeptFrameBytes) {
        KeptBlocks& frames = Frames();
        const std::lock_guard lock(frames.lock);
        if (frames.blocks.size() < KeptFrames) {
            try {
                frames.blocks.push_back(block);
                return;
            } catch (...) {
            }
        }
    }
    ::operator delete(block);
}

template struct FrameAllocator<std::uint32_t>;

ScreenDriver::ScreenDriver(const std::string& name)
    : mRoot("kova-screens-" + name), mContent(mRoot.Folder("content")), mLog(mRoot / "program.log"),
      mConfig("XDG_CONFIG_HOME", mRoot.Folder("config")), mShare("XDG_DATA_HOME", mRoot.Folder("share")),
      mRuntime("XDG_RUNTIME_DIR", mRoot.Folder("runtime"))
{
    CopyGameContent(mContent);
}

ScreenDriver::~ScreenDriver()
{
    mRun.reset();
}

std::string ScreenDriver::UserDataFolder() const
{
    return mRoot / "share/Quorin Games/BriskoVelmar/";
}

std::string ScreenDriver::LogText() const
{
    return ReadWholeFile(mLog);
}

unsigned long ScreenDriver::FindWindow() const
{
    return mDisplay.FindWindow(WindowTitle);
}

bool ScreenDriver::Locate() const
{
    int left = 0;
    int top = 0;
    if (mWindow == 0 || !mDisplay.ScreenPosition(mWindow, &left, &top)) {
        // A change of display mode makes a new window.
        const unsigned long window = FindWindow();
        if (window == 0 || !mDisplay.ScreenPosition(window, &left, &top))
            return false;
        mWindow = window;
    }
    mLeft = left;
    mTop = top;
    return true;
}

bool ScreenDriver::Start(const std::vector<std::string>& arguments, std::chrono::seconds limit, StartPace pace)
{
    if (!mDisplay.Open()) {
        ADD_FAILURE() << "no X display";
        return false;
    }
    mStarted = std::chrono::steady_clock::now();
    mRun = std::make_unique<ProgramRun>(GameProgramPath(), arguments, mContent, mLog, ProgramRun::LogMode::Append);
    if (!mRun->Started()) {
        ADD_FAILURE() << "the program did not start";
        return false;
    }
    mWindow = 0;
    const auto windowOrEnd = [&] { return !mRun->Running() || (mWindow = FindWindow()) != 0; };
    const bool shown = pace == StartPace::InTurns ? WaitUntilInTurns(windowOrEnd, limit) : WaitUntil(windowOrEnd, limit);
    if (!shown || mWindow == 0) {
        // What the screen held and how the program fared tell a slow start from one that stopped or waits.
        std::string windows;
        for (const std::string& title : mDisplay.ShownWindowTitles())
            windows += " \"" + title + "\"";
        const std::string state = mRun->Running() ? "still running"
                                                  : "ended with code " + std::to_string(mRun->Wait(std::chrono::seconds(0)));
        ADD_FAILURE() << "no window showed within " << SecondsSinceStart() << " s; the program is " << state
                      << "; windows shown:" << (windows.empty() ? " none" : windows) << "\n" << LogText();
        return false;
    }
    std::printf("The window showed %.1f s after the start\n", SecondsSinceStart());
    return Locate();
}

bool ScreenDriver::Running()
{
    return mRun && mRun->Running();
}

std::chrono::milliseconds ScreenDriver::ProgramProcessorTime() const
{
    return mRun ? mRun->ProcessorTime() : std::chrono::milliseconds(0);
}

int ScreenDriver::WaitForExit(std::chrono::seconds limit)
{
    return mRun ? mRun->Wait(limit) : -1;
}

int ScreenDriver::RunSecondStart(const std::vector<std::string>& arguments, std::chrono::seconds limit) const
{
    ProgramRun second(GameProgramPath(), arguments, mContent, mLog, ProgramRun::LogMode::Append);
    return second.Started() ? second.Wait(limit) : -1;
}

bool ScreenDriver::DropFiles(const std::vector<std::string>& paths, int x, int y) const
{
    return Locate() && mDisplay.DropFiles(mWindow, paths, mLeft + x, mTop + y);
}

bool ScreenDriver::Close() const
{
    return Locate() && mDisplay.SendClose(mWindow);
}

double ScreenDriver::SecondsSinceStart() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - mStarted).count();
}

bool ScreenDriver::MovePointer(int x, int y) const
{
    return Locate() && mDisplay.MovePointer(mLeft + x, mTop + y);
}

bool ScreenDriver::Click(int x, int y, int button) const
{
    return Locate() && mDisplay.Click(mLeft + x, mTop + y, button);
}

bool ScreenDriver::ClickCentre(const Rect& rect, int button) const
{
    return Click(rect.x + rect.width / 2, rect.y + rect.height / 2, button);
}

bool ScreenDriver::PressButton(int x, int y, int button) const
{
    return Locate() && mDisplay.PressButton(mLeft + x, mTop + y, button);
}

bool ScreenDriver::ReleaseButton(int button) const
{
    return mDisplay.ReleaseButton(button);
}

bool ScreenDriver::PressKeys(const std::vector<std::string>& keys) const
{
    if (Locate())
        mDisplay.Focus(mWindow);
    return mDisplay.PressKeys(keys);
}

bool ScreenDriver::WaitUntil(const std::function<bool()>& done, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + Scaled(limit);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

bool ScreenDriver::WaitUntilInTurns(const std::function<bool()>& done, std::chrono::seconds limit)
{
    if (!mRun)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + Scaled(limit);
    for (;;) {
        // The display held, not the program stopped by a signal: a sanitizer's leak check at the program's
        // end cannot run while a stop signal may come.
        bool shown = false;
        if (mDisplay.Hold()) {
            shown = done();
            mDisplay.Release();
        }
        if (shown)
            return true;
        if (!mRun->Running() || std::chrono::steady_clock::now() > deadline)
            return false;
        // The program's turn.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

Screenshot ScreenDriver::Capture() const
{
    return Capture(Rect(0, 0, ClientWidth, ClientHeight));
}

Screenshot ScreenDriver::Capture(const Rect& area) const
{
    Screenshot shot;
    if (!Locate())
        return shot;
    const int left = std::max(area.x, 0);
    const int top = std::max(area.y, 0);
    const int right = std::min(area.x + area.width, ClientWidth);
    const int bottom = std::min(area.y + area.height, ClientHeight);
    shot.width = ClientWidth;
    shot.height = ClientHeight;
    shot.pixels.assign(static_cast<std::size_t>(ClientWidth * ClientHeight), 0);
    if (right > left && bottom > top &&
        !Framebuffer::Capture(mLeft + left, mTop + top, right - left, bottom - top,
                              shot.pixels.data() + static_cast<std::size_t>(top * ClientWidth + left), ClientWidth))
        return Screenshot();
    return shot;
}

void ScreenDriver::KeepOnFailure(const Screenshot& shot, const std::string& name, bool passed) const
{
    if ((passed && !::testing::Test::HasFailure()) || !shot.Valid())
        return;
    std::error_code error;
    std::filesystem::create_directories(FailureFolder(), error);
    ImageLib::Image image;
    std::vector<std::uint32_t> bits(shot.pixels.size());
    std::transform(shot.pixels.begin(), shot.pixels.end(), bits.begin(),
                   [](std::uint32_t pixel) { return pixel | 0xFF000000u; });
    image.width = shot.width;
    image.height = shot.height;
    image.bits = bits.data();
    const std::string path = (FailureFolder() / (name + ".png")).string();
    if (ImageLib::WritePngImage(path, &image))
        std::printf("The screen is kept in %s\n", path.c_str());
    // The bits are the vector's.
    image.bits = nullptr;
}

ContentImage ScreenDriver::LoadContentImage(const std::string& path)
{
    ContentImage image;
    const std::unique_ptr<ImageLib::Image> file = ImageLib::ReadPngImage(GameContentFolder() + "/" + path);
    if (!file || file->bits == nullptr)
        return image;
    image.width = file->width;
    image.height = file->height;
    image.pixels.assign(file->bits, file->bits + static_cast<std::size_t>(file->width * file->height));
    return image;
}

double ScreenDriver::MatchImage(const Screenshot& shot, const ContentImage& image, const Rect& source, int x, int y,
                                int tolerance, int slack)
{
    return MatchImage(shot, image, FindInnerPixels(image, source), x, y, tolerance, slack);
}

ScreenDriver::InnerPixels ScreenDriver::FindInnerPixels(const ContentImage& image, const Rect& source)
{
    // The pixels whose eight neighbours are opaque too, inside the source rectangle (its edge counts as its
    // picture's edge), in two passes.
    InnerPixels inner{source, {}};
    const int w = source.width;
    const int h = source.height;
    if (w <= 0 || h <= 0)
        return inner;
    std::vector<std::uint8_t> opaque(static_cast<std::size_t>(w * h));
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            opaque[static_cast<std::size_t>(r * w + c)] = Opaque(image, source.x + c, source.y + r) ? 1 : 0;
    // Opaque with both horizontal neighbours.
    std::vector<std::uint8_t> across(opaque.size());
    for (int r = 0; r < h; ++r)
        for (int c = 1; c + 1 < w; ++c) {
            const std::size_t i = static_cast<std::size_t>(r * w + c);
            across[i] = opaque[i - 1] & opaque[i] & opaque[i + 1];
        }
    for (int r = 1; r + 1 < h; ++r)
        for (int c = 1; c + 1 < w; ++c) {
            const std::size_t i = static_cast<std::size_t>(r * w + c);
            if (across[i - static_cast<std::size_t>(w)] & across[i] & across[i + static_cast<std::size_t>(w)])
                inner.at.emplace_back(source.x + c, source.y + r);
        }
    return inner;
}

double ScreenDriver::MatchImage(const Screenshot& shot, const ContentImage& image, const InnerPixels& inner, int x,
                                int y, int tolerance, int slack)
{
    if (inner.at.empty())
        return 0.0;
    double best = 0.0;
    for (int oy = -slack; oy <= slack; ++oy)
        for (int ox = -slack; ox <= slack; ++ox) {
            int matched = 0;
            for (const auto& [sx, sy] : inner.at)
                if (ColoursNear(shot.Pixel(x + ox + sx - inner.source.x, y + oy + sy - inner.source.y),
                                image.Pixel(sx, sy), tolerance))
                    ++matched;
            best = std::max(best, static_cast<double>(matched) / static_cast<double>(inner.at.size()));
        }
    return best;
}

} // namespace Kova::Test
