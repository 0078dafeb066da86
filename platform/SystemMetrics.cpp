#include "platform/SystemMetrics.h"

#include "platform/Window.h"

#include <SDL.h>

#include <mutex>
#include <optional>

namespace {

// The notional frame of our windows (AdjustWindowRect).
constexpr int kCaptionHeight = 23;
constexpr int kFixedFrame = 3;
constexpr int kSizeFrame = 4;
constexpr int kBorder = 1;
constexpr int kDoubleClickSize = 4;
constexpr UINT kDoubleClickTime = 500;
constexpr int kScreenSaverTimeoutSeconds = 600;

std::mutex gGeometryMutex;
std::optional<Platform::ScreenGeometry> gTestGeometry;

std::optional<Platform::ScreenGeometry> CurrentGeometry()
{
    {
        std::lock_guard lock(gGeometryMutex);
        if (gTestGeometry)
            return gTestGeometry;
    }
    if (!Platform::EnsureVideo())
        return std::nullopt;
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(0, &bounds) != 0)
        return std::nullopt;
    SDL_Rect usable = bounds;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        usable = bounds;
    Platform::ScreenGeometry geometry;
    geometry.width = bounds.w;
    geometry.height = bounds.h;
    geometry.workArea = RECT{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
    return geometry;
}

} // namespace

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CYCAPTION:
        return kCaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return kBorder;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME:
        return kFixedFrame;
    case SM_CXSIZEFRAME:
    case SM_CYSIZEFRAME:
        return kSizeFrame;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return kDoubleClickSize;
    case SM_TABLETPC:
        return 0;
    case SM_CMONITORS:
        return Platform::EnsureVideo() ? SDL_GetNumVideoDisplays() : 0;
    default:
        break;
    }
    const auto geometry = CurrentGeometry();
    if (!geometry)
        return 0;
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
        return geometry->width;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
        return geometry->height;
    case SM_CXFULLSCREEN:
        return geometry->workArea.right - geometry->workArea.left;
    case SM_CYFULLSCREEN:
        return geometry->workArea.bottom - geometry->workArea.top - kCaptionHeight;
    default:
        return 0;
    }
}

BOOL SystemParametersInfoA(UINT action, UINT, void* pvParam, UINT)
{
    switch (action) {
    case SPI_GETWORKAREA: {
        if (pvParam == nullptr)
            return FALSE;
        const auto geometry = CurrentGeometry();
        if (!geometry)
            return FALSE;
        *static_cast<RECT*>(pvParam) = geometry->workArea;
        return TRUE;
    }
    case SPI_GETSCREENSAVEACTIVE:
        if (pvParam == nullptr)
            return FALSE;
        *static_cast<BOOL*>(pvParam) = Platform::EnsureVideo() && SDL_IsScreenSaverEnabled() ? TRUE : FALSE;
        return TRUE;
    case SPI_GETSCREENSAVETIMEOUT:
        if (pvParam == nullptr)
            return FALSE;
        *static_cast<int*>(pvParam) = kScreenSaverTimeoutSeconds;
        return TRUE;
    case SPI_GETSCREENSAVERRUNNING:
        if (pvParam == nullptr)
            return FALSE;
        *static_cast<BOOL*>(pvParam) = FALSE;
        return TRUE;
    case SPI_SETSCREENSAVERRUNNING:
        return TRUE;
    default:
        return FALSE;
    }
}

UINT GetDoubleClickTime()
{
    return kDoubleClickTime;
}

namespace Platform {

void SetScreenGeometryForTesting(const ScreenGeometry* geometry)
{
    std::lock_guard lock(gGeometryMutex);
    if (geometry != nullptr)
        gTestGeometry = *geometry;
    else
        gTestGeometry.reset();
}

} // namespace Platform
