#include "tests/framework/graphics/DisplayTestSupport.h"

#include "tests/support/Xvfb.h"
#include "platform/SystemMetrics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <cstdlib>
#include <cstring>

namespace Kova::Test {

namespace {

HWND MakeWindow(int width, int height)
{
    static const bool registered = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WNDCLASSA windowClass;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "DisplayTestWindow";
        return RegisterClassA(&windowClass) != 0;
    }();
    if (!registered)
        return nullptr;
    return CreateWindowExA(0, "DisplayTestWindow", "display test", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                           nullptr, nullptr, nullptr, nullptr);
}

} // namespace

Platform::DirectDrawScreen Desktop565(int width, int height)
{
    return Platform::FakeScreen(width, height, 16, 0xF800, 0x7E0, 0x1F);
}

Platform::DirectDrawScreen Desktop555(int width, int height)
{
    return Platform::FakeScreen(width, height, 16, 0x7C00, 0x3E0, 0x1F);
}

Platform::DirectDrawScreen Desktop8888(int width, int height)
{
    return Platform::FakeScreen(width, height, 32, 0xFF0000, 0xFF00, 0xFF);
}

DisplayFixture::DisplayFixture(const Platform::DirectDrawScreen& desktop, const DisplaySettings& settings,
                               std::function<HRESULT(const std::string&)> fail, int clientWidth, int clientHeight)
    : log(std::make_shared<Platform::FakeDirectDrawLog>()), mPreviousHost(GetImageHost())
{
    host.settings = settings;
    Platform::FakeDirectDrawSetup setup;
    setup.screen = desktop;
    setup.fail = std::move(fail);
    Platform::InstallFakeDirectDrawLibrary(setup, log);
    host.library = LoadLibraryA(Platform::FakeDirectDrawLibraryName);
    Platform::ScreenGeometry geometry;
    geometry.width = desktop.width;
    geometry.height = desktop.height;
    geometry.workArea = RECT{0, 0, desktop.width, desktop.height};
    Platform::SetScreenGeometryForTesting(&geometry);
    window = MakeWindow(clientWidth > 0 ? clientWidth : settings.width, clientHeight > 0 ? clientHeight : settings.height);
    display = std::make_unique<DDInterface>(&host);
    host.display = display.get();
    SetImageHost(&host);
}

DisplayFixture::~DisplayFixture()
{
    display.reset();
    host.display = nullptr;
    SetImageHost(mPreviousHost);
    if (window)
        DestroyWindow(window);
    Platform::SetScreenGeometryForTesting(nullptr);
    FreeLibrary(host.library);
}

std::vector<std::uint32_t> SurfacePixels(IDirectDrawSurface* surface)
{
    std::vector<std::uint32_t> out;
    DDSURFACEDESC desc;
    desc.dwSize = sizeof(desc);
    if (!surface || FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr)))
        return out;
    const int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
    for (DWORD y = 0; y < desc.dwHeight; ++y)
        for (DWORD x = 0; x < desc.dwWidth; ++x) {
            std::uint32_t v = 0;
            std::memcpy(&v, static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * bytes,
                        static_cast<std::size_t>(bytes));
            out.push_back(v);
        }
    surface->Unlock(nullptr);
    return out;
}

std::uint32_t SurfacePixel(IDirectDrawSurface* surface, int x, int y)
{
    DDSURFACEDESC desc;
    desc.dwSize = sizeof(desc);
    if (!surface || FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr)))
        return 0xDEADBEEF;
    const int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
    std::uint32_t v = 0xDEADBEEF;
    if (x >= 0 && y >= 0 && static_cast<DWORD>(x) < desc.dwWidth && static_cast<DWORD>(y) < desc.dwHeight) {
        v = 0;
        std::memcpy(&v, static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * bytes,
                    static_cast<std::size_t>(bytes));
    }
    surface->Unlock(nullptr);
    return v;
}

bool ScreenShows(HWND window, int x, int y, std::uint32_t rgb)
{
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    std::uint32_t seen = 0;
    const bool shown = WaitForScreen([&] {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        // The main loop's part when the cursor thread has drawn on the screen.
        Platform::PresentPendingDirectDrawFrames();
        const Framebuffer screen;
        if (screen.Valid())
            seen = screen.Pixel(origin.x + x, origin.y + y);
        return screen.Valid() && seen == rgb;
    });
    if (shown)
        return true;
    ADD_FAILURE() << "at " << x << "," << y << " the screen shows " << std::hex << seen << ", not " << rgb;
    return false;
}

std::unique_ptr<DDImage> ImageOf(DDInterface* display, const std::vector<std::uint32_t>& pixels, int width,
                                 int height)
{
    auto image = std::make_unique<DDImage>(display);
    image->CopyBitsFrom(pixels.data(), width, height, true);
    return image;
}

std::unique_ptr<DDImage> FlatImage(DDInterface* display, int width, int height, std::uint32_t argb)
{
    return ImageOf(display, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, argb), width,
                   height);
}

} // namespace Kova::Test
