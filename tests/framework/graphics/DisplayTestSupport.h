#pragma once

#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/DisplayHost.h"
#include "framework/graphics/MemoryImage.h"
#include "tests/support/DirectDrawFake.h"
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
    void RemoveMemoryImage(MemoryImage* image) override { images.erase(image); }
    void RemoveImageFromDisplay(MemoryImage*) override {}
    bool RecoverBitsFromTexture(MemoryImage*) override { return false; }
    bool Is3DAccelerated() override { return display && display->is3D; }
    const NativeDisplay* GetNativeDisplay() override { return display; }
    void SetSharedImagesDirty() override {}

    DisplaySettings GetDisplaySettings() override { return settings; }
    bool IsNativePopupShowing() override { return nativePopupShowing; }
    void SetPresentationRect(const Rect& rect) override { presentationRect = rect; }
    void SetVsyncBroken() override { vsyncBroken = true; }
    void Fresh3DTestResult() override { ++freshResults; }
    HMODULE GetDirectDrawLibrary() override { return library; }
    DDInterface* GetDDInterface() override { return display; }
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

// A flat (opaque) image of the given size and colour on the display.
std::unique_ptr<DDImage> FlatImage(DDInterface* display, int width, int height, std::uint32_t argb);
std::unique_ptr<DDImage> ImageOf(DDInterface* display, const std::vector<std::uint32_t>& pixels, int width,
                                 int height);

} // namespace Kova::Test
