// One board-sized frame (800 by 600: a background, 200 pegs with soft edges,
// 40 additive glows and 10 turned pieces) drawn and presented through the
// display, once in 3D mode (the Direct3D stand-in on SDL's renderer: its
// software renderer under the offscreen driver, OpenGL where a display has
// one) and once in 2D mode, where the same draws go to the surface blitters
// and the software triangle rasteriser. The 3D run times the 2D frame beside
// it and reports how many times faster it is ("x 2D").

#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/DisplayHost.h"
#include "framework/graphics/Graphics.h"
#include "platform/DirectDraw.h"
#include "platform/Window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace Kova;

constexpr int FrameWidth = 800;
constexpr int FrameHeight = 600;

HRESULT SceneDirectDrawCreateEx(GUID*, void** out, REFIID, void*)
{
    Platform::DirectDrawScreen screen = Platform::DesktopDirectDrawScreen();
    screen.format = Platform::RgbPixelFormat(32, 0xFF0000, 0xFF00, 0xFF);
    *out = Platform::CreateDirectDraw(screen);
    return DD_OK;
}

class SceneHost : public DisplayHost {
public:
    HMODULE library = nullptr;
    DDInterface* display = nullptr;

    void AddMemoryImage(MemoryImage*) override {}
    // As the application does, a going image leaves the display with its texture.
    void RemoveMemoryImage(MemoryImage* image) override { RemoveImageFromDisplay(image); }
    void RemoveImageFromDisplay(MemoryImage* image) override
    {
        if (display)
            display->RemoveImageTexture(image);
    }
    bool RecoverBitsFromTexture(MemoryImage*) override { return false; }
    bool Is3DAccelerated() const override { return display && display->is3D; }
    const NativeDisplay* GetNativeDisplay() const override { return display; }
    void SetSharedImagesDirty() override {}
    DisplaySettings GetDisplaySettings() const override
    {
        DisplaySettings settings;
        settings.width = FrameWidth;
        settings.height = FrameHeight;
        settings.colourDepth = 32;
        return settings;
    }
    bool IsNativePopupShowing() const override { return false; }
    void SetPresentationRect(const Rect&) override {}
    void SetVsyncBroken() override {}
    void Fresh3DTestResult() override {}
    HMODULE GetDirectDrawLibrary() const override { return library; }
    DDInterface* GetDDInterface() const override { return display; }
};

std::unique_ptr<DDImage> MakeImage(DDInterface* display, int width, int height,
                                   std::uint32_t (*pixel)(int x, int y, int width, int height))
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y * width + x)] = pixel(x, y, width, height);
    auto image = std::make_unique<DDImage>(display);
    image->CopyBitsFrom(pixels.data(), width, height, true);
    return image;
}

// A round spot, opaque inside and fading at its rim.
std::uint32_t Spot(int x, int y, int width, int height)
{
    const double dx = x + 0.5 - width / 2.0, dy = y + 0.5 - height / 2.0;
    const double edge = width / 2.0 - std::sqrt(dx * dx + dy * dy);
    const auto alpha = static_cast<std::uint32_t>(std::clamp(edge * 96.0, 0.0, 255.0));
    return (alpha << 24) | 0xE06020u;
}

// A display in the mode asked for, with the scene's images.
class Scene {
public:
    explicit Scene(bool threeD)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        static const bool registered = [] {
            WNDCLASSA windowClass;
            windowClass.lpfnWndProc = DefWindowProcA;
            windowClass.lpszClassName = "D3DBench";
            Platform::RegisterBuiltinLibrary("d3dbench-ddraw.dll",
                                             {{"DirectDrawCreateEx", reinterpret_cast<FARPROC>(&SceneDirectDrawCreateEx)}});
            return RegisterClassA(&windowClass) != 0;
        }();
        if (!registered)
            return;
        mWindow = CreateWindowExA(0, "D3DBench", "scene", WS_POPUP | WS_VISIBLE, 0, 0, FrameWidth, FrameHeight,
                                  nullptr, nullptr, nullptr, nullptr);
        mHost.library = LoadLibraryA("d3dbench-ddraw.dll");
        display = std::make_unique<DDInterface>(&mHost);
        mHost.display = display.get();
        display->is3D = threeD;
        if (!mWindow || display->Init(mWindow, true) != DDInterface::RESULT_OK || display->is3D != threeD)
            return;
        mBackground = MakeImage(display.get(), FrameWidth, FrameHeight, [](int x, int y, int, int) {
            return 0xFF000000u | static_cast<std::uint32_t>((x / 4) << 16 | (y / 3) << 8 | 0x40);
        });
        mPeg = MakeImage(display.get(), 24, 24, Spot);
        mGlow = MakeImage(display.get(), 48, 48, Spot);
        mPiece = MakeImage(display.get(), 64, 16, [](int x, int, int, int) { return 0xFF2080C0u + (x << 16); });
        ready = true;
    }

    ~Scene()
    {
        mBackground.reset();
        mPeg.reset();
        mGlow.reset();
        mPiece.reset();
        display.reset();
        if (mWindow)
            DestroyWindow(mWindow);
        FreeLibrary(mHost.library);
    }

    void DrawFrame()
    {
        Graphics g(display->GetScreenImage());
        g.DrawImage(mBackground.get(), 0, 0);
        for (int i = 0; i < 200; ++i)
            g.DrawImage(mPeg.get(), 40 + (i % 20) * 36, 60 + (i / 20) * 48);
        g.SetDrawMode(DrawMode::Additive);
        for (int i = 0; i < 40; ++i)
            g.DrawImage(mGlow.get(), 30 + (i % 10) * 72, 100 + (i / 10) * 110);
        g.SetDrawMode(DrawMode::Normal);
        for (int i = 0; i < 10; ++i)
            g.DrawImageRotatedF(mPiece.get(), 60.0f + static_cast<float>(i) * 70.0f, 520.0f, 0.3 * i);
        display->Redraw();
    }

    std::unique_ptr<DDInterface> display;
    bool ready = false;

private:
    SceneHost mHost;
    HWND mWindow = nullptr;
    std::unique_ptr<DDImage> mBackground;
    std::unique_ptr<DDImage> mPeg;
    std::unique_ptr<DDImage> mGlow;
    std::unique_ptr<DDImage> mPiece;
};

double SecondsPerFrame(Scene& scene, int frames)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        scene.DrawFrame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

void BM_BoardScene3D(benchmark::State& state)
{
    double seconds2D = 0;
    {
        Scene reference(false);
        if (!reference.ready) {
            state.SkipWithError("no 2D display");
            return;
        }
        reference.DrawFrame();
        seconds2D = SecondsPerFrame(reference, 5);
    }
    Scene scene(true);
    if (!scene.ready) {
        state.SkipWithError("no 3D display");
        return;
    }
    scene.DrawFrame();  // the textures are made on the first frame
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        scene.DrawFrame();
    const double seconds3D =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / state.iterations();
    state.counters["x 2D"] = seconds2D / seconds3D;
    state.SetLabel(Platform::GetRendererIdentity().name);
}
BENCHMARK(BM_BoardScene3D)->Unit(benchmark::kMillisecond);

void BM_BoardScene2D(benchmark::State& state)
{
    Scene scene(false);
    if (!scene.ready) {
        state.SkipWithError("no 2D display");
        return;
    }
    for (auto _ : state)
        scene.DrawFrame();
}
BENCHMARK(BM_BoardScene2D)->Unit(benchmark::kMillisecond);

} // namespace
