// One present of an 800 by 600 frame to the window, through the display
// (DDInterface::Redraw: the draw surface blitted to the primary surface and
// copied to the window surface), beside the same copy done with SDL alone.
// The desktop is 32-bit, or 5-6-5 for the 16-bit runs; SDL's offscreen driver
// unless SDL_VIDEODRIVER says otherwise.

#include "bench/PairRatios.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/DisplayHost.h"

#include "platform/DirectDraw.h"
#include "platform/Window.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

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

void BM_DisplayRedraw(benchmark::State& state)
{
    const int depth = static_cast<int>(state.range(0));
    HWND window = MakeWindow();
    gScreen = ScreenOfDepth(depth);
    Platform::RegisterBuiltinLibrary("presentbench-ddraw.dll",
                                     {{"DirectDrawCreateEx", reinterpret_cast<FARPROC>(&BenchDirectDrawCreateEx)}});
    BenchHost host;
    host.depth = depth;
    host.library = LoadLibraryA("presentbench-ddraw.dll");
    DDInterface display(&host);
    host.display = &display;
    if (!window || gScreen.width < FrameWidth || display.Init(window, true) != DDInterface::RESULT_OK) {
        state.SkipWithError("no display");
        return;
    }
    display.GetScreenImage()->FillRect(Rect(0, 0, FrameWidth, FrameHeight), Color(40, 80, 160), DrawMode::Normal);
    for (auto _ : state)
        benchmark::DoNotOptimize(display.Redraw());
    state.SetItemsProcessed(state.iterations() * FrameWidth * FrameHeight);
    display.Cleanup();
    DestroyWindow(window);
}
BENCHMARK(BM_DisplayRedraw)->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);

// The copy a program on SDL alone would make: its frame blitted to the window surface.
void BM_SdlWindowSurface(benchmark::State& state)
{
    const int depth = static_cast<int>(state.range(0));
    HWND window = MakeWindow();
    SDL_Window* sdlWindow = window ? Platform::GetSDLWindow(window) : nullptr;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* target = sdlWindow ? SDL_GetWindowSurface(sdlWindow) : nullptr;
    SDL_Surface* frame = depth == 16
                             ? SDL_CreateRGBSurface(0, FrameWidth, FrameHeight, 16, 0xF800, 0x7E0, 0x1F, 0)
                             : SDL_CreateRGBSurface(0, FrameWidth, FrameHeight, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    if (!target || !frame) {
        state.SkipWithError("no window surface");
        return;
    }
    SDL_FillRect(frame, nullptr, SDL_MapRGB(frame->format, 40, 80, 160));
    for (auto _ : state) {
        SDL_BlitSurface(frame, nullptr, target, nullptr);
        SDL_UpdateWindowSurface(sdlWindow);
    }
    state.SetItemsProcessed(state.iterations() * FrameWidth * FrameHeight);
    SDL_FreeSurface(frame);
    DestroyWindow(window);
}
BENCHMARK(BM_SdlWindowSurface)->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return Kova::Bench::RunWithRatios(argc, argv, {{"BM_DisplayRedraw/", "BM_SdlWindowSurface/"}});
}
