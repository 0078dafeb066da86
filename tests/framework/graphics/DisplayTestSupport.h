#pragma once

#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/DisplayHost.h"
#include "framework/graphics/MemoryImage.h"
#include "tests/support/DirectDrawFake.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "platform/Window.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kova::Test {

// An application stand-in for the display: its settings, and what the
// display tells it.
class FakeDisplayHost : public DisplayHost {
public:
    DisplaySettings settings;
    std::set<MemoryImage*> images;
    Rect presentationRect;
    bool vsyncBroken = false;
    bool nativePopupShowing = false;
    int freshResults = 0;
    HMODULE library = nullptr;
    DDInterface* display = nullptr;

    void AddMemoryImage(MemoryImage* image) override { images.insert(image); }
    // As the application does, a going image leaves the display with its texture.
    void RemoveMemoryImage(MemoryImage* image) override
    {
        images.erase(image);
        RemoveImageFromDisplay(image);
    }
    void RemoveImageFromDisplay(MemoryImage* image) override
    {
        if (display)
            display->RemoveImageTexture(image);
    }
    bool RecoverBitsFromTexture(MemoryImage* image) override { return Kova::RecoverBitsFromTexture(image); }
    bool Is3DAccelerated() const override { return display && display->is3D; }
    const NativeDisplay* GetNativeDisplay() const override { return display; }
    void SetSharedImagesDirty() override {}

    DisplaySettings GetDisplaySettings() const override { return settings; }
    bool IsNativePopupShowing() const override { return nativePopupShowing; }
    void SetPresentationRect(const Rect& rect) override { presentationRect = rect; }
    void SetVsyncBroken() override { vsyncBroken = true; }
    void Fresh3DTestResult() override { ++freshResults; }
    HMODULE GetDirectDrawLibrary() const override { return library; }
    DDInterface* GetDDInterface() const override { return display; }

    // The 3D renderer's and the hardware test's view of the application.
    std::string settingsKey;
    std::vector<std::string> runtimeErrors;
    bool minimisedNow = false;
    bool IsMinimisedNow() const override { return minimisedNow; }
    std::string GetSettingsKey() const override { return settingsKey; }
    void Write3DRuntimeError(const std::string& text) override { runtimeErrors.push_back(text); }
};

Platform::DirectDrawScreen Desktop565(int width = 1024, int height = 768);
Platform::DirectDrawScreen Desktop555(int width = 1024, int height = 768);
Platform::DirectDrawScreen Desktop8888(int width = 1024, int height = 768);

// A display on the recording DirectDraw over a described desktop, with a
// window whose client area is the given size (the application's size unless
// said otherwise), and the host installed as the process-wide one.
class DisplayFixture {
public:
    DisplayFixture(const Platform::DirectDrawScreen& desktop, const DisplaySettings& settings,
                   std::function<HRESULT(const std::string&)> fail = {}, int clientWidth = 0, int clientHeight = 0);
    ~DisplayFixture();
    DisplayFixture(const DisplayFixture&) = delete;
    DisplayFixture& operator=(const DisplayFixture&) = delete;

    int Init(bool windowed = true) { return display->Init(window, windowed); }
    std::vector<std::string> Calls() const { return log->Calls(); }
    std::vector<std::string> Calls(const std::string& prefix) const { return log->CallsStartingWith(prefix); }

    // The settings store lives in a folder of the test's own.
    TempFolder settingsFolder{"kova-display"};
    ScopedEnv settingsHome{"XDG_CONFIG_HOME", settingsFolder.Folder("config")};
    FakeDisplayHost host;
    std::shared_ptr<Platform::FakeDirectDrawLog> log;
    HWND window = nullptr;
    std::unique_ptr<DDInterface> display;

private:
    ImageHost* mPreviousHost;
};

// The pixels of a surface, row by row, as raw values of its format.
std::vector<std::uint32_t> SurfacePixels(IDirectDrawSurface* surface);
std::uint32_t SurfacePixel(IDirectDrawSurface* surface, int x, int y);

// Under xvfb (tests/support/Xvfb.h, with the framebuffer kept): lets the
// window system catch up, then waits until the screen shows the colour
// 0xRRGGBB at a client position; a test failure when it never does.
bool ScreenShows(HWND window, int x, int y, std::uint32_t rgb);

// A flat (opaque) image of the given size and colour on the display.
std::unique_ptr<DDImage> FlatImage(DDInterface* display, int width, int height, std::uint32_t argb);
std::unique_ptr<DDImage> ImageOf(DDInterface* display, const std::vector<std::uint32_t>& pixels, int width,
                                 int height);

} // namespace Kova::Test
