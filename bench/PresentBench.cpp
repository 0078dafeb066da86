// One present of an 800 by 600 frame to the window, through the display
// (DDInterface::Redraw: the draw surface blitted to the primary surface and
// copied to the window surface), beside the same copy done with SDL alone.
// The desktop is 32-bit, or 5-6-5 for the 16-bit runs; SDL's offscreen driver
// unless SDL_VIDEODRIVER says otherwise. Before the timing both must show the
// same pixels in their windows (within the low bits of widened channels for
// 16-bit frames).

#include "bench/PairRatios.h"
#include "bench/PixelCompare.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/DisplayHost.h"

#include "platform/DirectDraw.h"
#include "platform/Window.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace Kova;

constexpr int FrameWidth = 800;
constexpr int FrameHeight = 600;

Platform::DirectDrawScreen gScreen;

HRESULT BenchDirectDrawCreateEx(GUID*, void** out, REFIID, void*)
{
    *out = Platform::CreateDirectDraw(gScreen);
    return DD_OK;
}

// The application as far as the display needs one.
class BenchHost : public DisplayHost {
public:
    HMODULE library = nullptr;
    DDInterface* display = nullptr;
    int depth = 32;

    void AddMemoryImage(MemoryImage*) override {}
    void RemoveMemoryImage(MemoryImage*) override {}
    void RemoveImageFromDisplay(MemoryImage*) override {}
    bool RecoverBitsFromTexture(MemoryImage*) override { return false; }
    bool Is3DAccelerated() const override { return false; }
    const NativeDisplay* GetNativeDisplay() const override { return display; }
    void SetSharedImagesDirty() override {}
    DisplaySettings GetDisplaySettings() const override
    {
        DisplaySettings settings;
        settings.width = FrameWidth;
        settings.height = FrameHeight;
        settings.colourDepth = depth;
        return settings;
    }
    bool IsNativePopupShowing() const override { return false; }
    void SetPresentationRect(const Rect&) override {}
    void SetVsyncBroken() override {}
    void Fresh3DTestResult() override {}
    HMODULE GetDirectDrawLibrary() const override { return library; }
    DDInterface* GetDDInterface() const override { return display; }
};

HWND MakeWindow()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    static const bool registered = [] {
        WNDCLASSA windowClass;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "PresentBench";
        return RegisterClassA(&windowClass) != 0;
    }();
    if (!registered)
        return nullptr;
    return CreateWindowExA(0, "PresentBench", "present", WS_POPUP | WS_VISIBLE, 0, 0, FrameWidth, FrameHeight,
                           nullptr, nullptr, nullptr, nullptr);
}

Platform::DirectDrawScreen ScreenOfDepth(int depth)
{
    Platform::DirectDrawScreen screen = Platform::DesktopDirectDrawScreen();
    screen.format = depth == 16 ? Platform::RgbPixelFormat(16, 0xF800, 0x7E0, 0x1F)
                                : Platform::RgbPixelFormat(32, 0xFF0000, 0xFF00, 0xFF);
    return screen;
}

// Stripes of colour, so that a copy that drops or moves pixels shows.
constexpr int Stripes = 16;

Color StripeColour(int i)
{
    return Color(40 + 13 * i, 255 - 11 * i, (97 * i) & 0xFF);
}

Rect StripeRect(int i)
{
    const int height = FrameHeight / Stripes;
    return Rect(0, i * height, FrameWidth, i + 1 == Stripes ? FrameHeight - i * height : height);
}

// The stripes as 0xAARRGGBB pixels.
std::vector<std::uint32_t> StripePicture()
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(FrameWidth * FrameHeight));
    for (int i = 0; i < Stripes; ++i) {
        const Rect r = StripeRect(i);
        std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(r.y) * FrameWidth,
                    static_cast<std::size_t>(r.height) * FrameWidth, StripeColour(i).ToInt() | 0xFF000000u);
    }
    return pixels;
}

// The window's pixels as a 32-bit picture (16-bit ones widened as SDL would).
std::vector<std::uint32_t> WindowPixels(HWND window)
{
    SDL_Surface* surface = SDL_GetWindowSurface(Platform::GetSDLWindow(window));
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(FrameWidth * FrameHeight));
    if (!surface || SDL_ConvertPixels(FrameWidth, FrameHeight, surface->format->format, surface->pixels,
                                      surface->pitch, SDL_PIXELFORMAT_ARGB8888, pixels.data(), FrameWidth * 4) != 0)
        pixels.clear();
    return pixels;
}

// Our display presenting its frame to a window of its own.
class DisplayPresent {
public:
    explicit DisplayPresent(int depth) : mWindow(MakeWindow())
    {
        gScreen = ScreenOfDepth(depth);
        Platform::RegisterBuiltinLibrary("presentbench-ddraw.dll",
                                         {{"DirectDrawCreateEx", reinterpret_cast<FARPROC>(&BenchDirectDrawCreateEx)}});
        mHost.depth = depth;
        mHost.library = LoadLibraryA("presentbench-ddraw.dll");
        mDisplay = std::make_unique<DDInterface>(&mHost);
        mHost.display = mDisplay.get();
        mReady = mWindow && gScreen.width >= FrameWidth && mDisplay->Init(mWindow, true) == DDInterface::RESULT_OK;
        if (!mReady)
            return;
        for (int i = 0; i < Stripes; ++i)
            mDisplay->GetScreenImage()->FillRect(StripeRect(i), StripeColour(i), DrawMode::Normal);
    }
    ~DisplayPresent()
    {
        mDisplay->Cleanup();
        if (mWindow)
            DestroyWindow(mWindow);
    }

    bool Ready() const { return mReady; }
    bool Present() { return mDisplay->Redraw(); }
    // The frame as drawn, 0xAARRGGBB.
    std::vector<std::uint32_t> Frame() const
    {
        const std::uint32_t* bits = mDisplay->GetScreenImage()->GetBits();
        return bits ? std::vector<std::uint32_t>(bits, bits + FrameWidth * FrameHeight) : std::vector<std::uint32_t>();
    }
    HWND Window() const { return mWindow; }

private:
    HWND mWindow;
    BenchHost mHost;
    std::unique_ptr<DDInterface> mDisplay;
    bool mReady = false;
};

// The copy a program on SDL alone would make: its frame blitted to the window surface.
class SdlPresent {
public:
    // `picture`: FrameWidth by FrameHeight pixels, 0xAARRGGBB.
    SdlPresent(int depth, const std::vector<std::uint32_t>& picture) : mWindow(MakeWindow())
    {
        mSdlWindow = mWindow ? Platform::GetSDLWindow(mWindow) : nullptr;
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        mTarget = mSdlWindow ? SDL_GetWindowSurface(mSdlWindow) : nullptr;
        mFrame = depth == 16 ? SDL_CreateRGBSurface(0, FrameWidth, FrameHeight, 16, 0xF800, 0x7E0, 0x1F, 0)
                             : SDL_CreateRGBSurface(0, FrameWidth, FrameHeight, 32, 0xFF0000, 0xFF00, 0xFF, 0);
        if (mFrame && SDL_ConvertPixels(FrameWidth, FrameHeight, SDL_PIXELFORMAT_ARGB8888, picture.data(),
                                        FrameWidth * 4, mFrame->format->format, mFrame->pixels, mFrame->pitch) != 0) {
            SDL_FreeSurface(mFrame);
            mFrame = nullptr;
        }
    }
    ~SdlPresent()
    {
        SDL_FreeSurface(mFrame);
        if (mWindow)
            DestroyWindow(mWindow);
    }

    bool Ready() const { return mTarget && mFrame; }
    void Present()
    {
        SDL_BlitSurface(mFrame, nullptr, mTarget, nullptr);
        SDL_UpdateWindowSurface(mSdlWindow);
    }
    HWND Window() const { return mWindow; }

private:
    HWND mWindow;
    SDL_Window* mSdlWindow = nullptr;
    SDL_Surface* mTarget = nullptr;
    SDL_Surface* mFrame = nullptr;
};

void BM_DisplayRedraw(benchmark::State& state)
{
    DisplayPresent present(static_cast<int>(state.range(0)));
    if (!present.Ready()) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(present.Present());
    state.SetItemsProcessed(state.iterations() * FrameWidth * FrameHeight);
}
BENCHMARK(BM_DisplayRedraw)->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_SdlWindowSurface(benchmark::State& state)
{
    SdlPresent present(static_cast<int>(state.range(0)), StripePicture());
    if (!present.Ready()) {
        state.SkipWithError("no window surface");
        return;
    }
    for (auto _ : state)
        present.Present();
    state.SetItemsProcessed(state.iterations() * FrameWidth * FrameHeight);
}
BENCHMARK(BM_SdlWindowSurface)->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);

// Given the same frame, both show the same pixels in their windows.
Bench::CheckResult SameWindowPixels(int depth)
{
    std::vector<std::uint32_t> ours, reference, frame;
    {
        DisplayPresent present(depth);
        if (!present.Ready())
            return "no display";
        if (!present.Present())
            return "the display did not present";
        ours = WindowPixels(present.Window());
        frame = present.Frame();
    }
    if (frame.empty())
        return "the frame could not be read";
    {
        SdlPresent present(depth, frame);
        if (!present.Ready())
            return "no window surface";
        present.Present();
        reference = WindowPixels(present.Window());
    }
    if (ours.empty() || ours.size() != reference.size())
        return "the window surfaces could not be read";
    // Widening 5- and 6-bit channels, SDL and ours fill the low bits differently.
    const Bench::PixelTolerance tolerance{depth == 16 ? 7 : 0, 0};
    return Bench::ComparePixels(ours.data(), Bench::Alpha::Premultiplied, reference.data(), Bench::Alpha::Premultiplied,
                                ours.size(), tolerance);
}

} // namespace

int main(int argc, char** argv)
{
    return Kova::Bench::RunWithRatios(argc, argv, {{"BM_DisplayRedraw/", "BM_SdlWindowSurface/"}},
                                      {{"window pixels, 32-bit", [] { return SameWindowPixels(32); }},
                                       {"window pixels, 16-bit", [] { return SameWindowPixels(16); }}});
}
