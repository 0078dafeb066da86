#include "platform/Cursor.h"

#include "platform/Icon.h"

#include "platform/WindowInternal.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

struct SystemCursorEntry {
    int resourceId;
    SDL_SystemCursor sdlId;
};

constexpr SystemCursorEntry kSystemCursors[] = {
    {32512, SDL_SYSTEM_CURSOR_ARROW},    {32513, SDL_SYSTEM_CURSOR_IBEAM},    {32514, SDL_SYSTEM_CURSOR_WAIT},
    {32515, SDL_SYSTEM_CURSOR_CROSSHAIR}, {32516, SDL_SYSTEM_CURSOR_ARROW},   {32642, SDL_SYSTEM_CURSOR_SIZENWSE},
    {32643, SDL_SYSTEM_CURSOR_SIZENESW}, {32644, SDL_SYSTEM_CURSOR_SIZEWE},   {32645, SDL_SYSTEM_CURSOR_SIZENS},
    {32646, SDL_SYSTEM_CURSOR_SIZEALL},  {32648, SDL_SYSTEM_CURSOR_NO},       {32649, SDL_SYSTEM_CURSOR_HAND},
    {32650, SDL_SYSTEM_CURSOR_WAITARROW},
};

constexpr int kMaxCursorSize = 256;

struct CursorRecord {
    bool system = false;
    int resourceId = 0;
    SDL_SystemCursor sdlId = SDL_SYSTEM_CURSOR_ARROW;
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<std::uint32_t> pixels;
    SDL_Cursor* sdl = nullptr;
};

struct CursorState {
    std::mutex mutex;
    std::map<std::uintptr_t, CursorRecord> cursors;
    std::map<std::string, HICON> iconResources;
    std::uintptr_t nextId = 0x40000;
    HCURSOR current = nullptr;
    int showCount = 0;
    bool dirty = false;
    std::vector<SDL_Cursor*> toFree;
    std::optional<POINT> pendingWarp;
    std::optional<std::optional<RECT>> pendingClip;
};

CursorState& C()
{
    static CursorState* state = new CursorState;
    return *state;
}

HCURSOR ToHandle(std::uintptr_t id)
{
    return reinterpret_cast<HCURSOR>(id);
}

std::uintptr_t ToId(HCURSOR cursor)
{
    return reinterpret_cast<std::uintptr_t>(cursor);
}

std::uintptr_t SystemCursorId(int resourceId)
{
    return 0x30000 + static_cast<std::uintptr_t>(resourceId) * 2;
}

HCURSOR AddCursor(CursorRecord record)
{
    CursorState& c = C();
    std::lock_guard lock(c.mutex);
    const std::uintptr_t id = c.nextId;
    c.nextId += 2;
    c.cursors[id] = std::move(record);
    return ToHandle(id);
}

SDL_Cursor* MakeSdlCursor(CursorRecord& record)
{
    if (record.sdl != nullptr)
        return record.sdl;
    if (record.system) {
        record.sdl = SDL_CreateSystemCursor(record.sdlId);
        return record.sdl;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(record.pixels.data(), record.width, record.height, 32,
                                                              record.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr)
        return nullptr;
    record.sdl = SDL_CreateColorCursor(surface, record.hotX, record.hotY);
    SDL_FreeSurface(surface);
    return record.sdl;
}

void ApplyClip(const std::optional<RECT>& clip)
{
    for (HWND window : Platform::Internal::TopLevelWindows()) {
        SDL_Window* sdl = Platform::Internal::ExistingSdlWindow(window);
        POINT origin;
        if (sdl == nullptr || !Platform::Internal::ClientOrigin(window, &origin))
            continue;
        if (!clip) {
            SDL_SetWindowMouseRect(sdl, nullptr);
            continue;
        }
        RECT client;
        GetClientRect(window, &client);
        const SDL_Rect area{static_cast<int>(clip->left - origin.x), static_cast<int>(clip->top - origin.y),
                            static_cast<int>(clip->right - clip->left), static_cast<int>(clip->bottom - clip->top)};
        const bool overlaps = area.x < client.right && area.y < client.bottom && area.x + area.w > 0 &&
                              area.y + area.h > 0;
        SDL_SetWindowMouseRect(sdl, overlaps ? &area : nullptr);
    }
}

} // namespace

namespace Platform::Internal {

void ApplyPendingCursor()
{
    CursorState& c = C();
    std::optional<POINT> warp;
    std::optional<std::optional<RECT>> clip;
    {
        std::lock_guard lock(c.mutex);
        if (c.dirty) {
            c.dirty = false;
            const auto it = c.cursors.find(ToId(c.current));
            if (c.current == nullptr || c.showCount < 0) {
                SDL_ShowCursor(SDL_DISABLE);
            } else if (it == c.cursors.end()) {
                SDL_SetCursor(SDL_GetDefaultCursor());
                SDL_ShowCursor(SDL_ENABLE);
            } else {
                if (SDL_Cursor* sdl = MakeSdlCursor(it->second))
                    SDL_SetCursor(sdl);
                SDL_ShowCursor(SDL_ENABLE);
            }
        }
        for (SDL_Cursor* old : c.toFree)
            SDL_FreeCursor(old);
        c.toFree.clear();
        warp = c.pendingWarp;
        c.pendingWarp.reset();
        clip = c.pendingClip;
        c.pendingClip.reset();
    }
    if (warp)
        SDL_WarpMouseGlobal(warp->x, warp->y);
    if (clip)
        ApplyClip(*clip);
}

} // namespace Platform::Internal

HCURSOR LoadCursorA(HINSTANCE instance, const char* name)
{
    if (instance != nullptr)
        return nullptr;
    const auto resourceId = static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
    for (const SystemCursorEntry& entry : kSystemCursors) {
        if (entry.resourceId != resourceId)
            continue;
        CursorState& c = C();
        std::lock_guard lock(c.mutex);
        const std::uintptr_t id = SystemCursorId(resourceId);
        if (c.cursors.count(id) == 0) {
            CursorRecord record;
            record.system = true;
            record.resourceId = resourceId;
            record.sdlId = entry.sdlId;
            c.cursors[id] = std::move(record);
        }
        return ToHandle(id);
    }
    return nullptr;
}

HICON LoadIconA(HINSTANCE, const char* name)
{
    // Numbered resources (the system's icons) do not exist here.
    if (reinterpret_cast<std::uintptr_t>(name) < 0x10000)
        return nullptr;
    CursorState& c = C();
    std::lock_guard lock(c.mutex);
    const auto it = c.iconResources.find(name);
    return it != c.iconResources.end() ? it->second : nullptr;
}

BOOL DestroyIcon(HICON icon)
{
    {
        CursorState& c = C();
        std::lock_guard lock(c.mutex);
        std::erase_if(c.iconResources, [icon](const auto& entry) { return entry.second == icon; });
    }
    return DestroyCursor(icon);
}

HCURSOR CreateCursor(HINSTANCE, int hotX, int hotY, int width, int height, const void* andPlane,
                     const void* xorPlane)
{
    if (andPlane == nullptr || xorPlane == nullptr || width <= 0 || height <= 0 || width > kMaxCursorSize ||
        height > kMaxCursorSize)
        return nullptr;
    const auto* andBits = static_cast<const std::uint8_t*>(andPlane);
    const auto* xorBits = static_cast<const std::uint8_t*>(xorPlane);
    const int stride = (width + 15) / 16 * 2;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int byte = y * stride + x / 8;
            const int bit = 7 - x % 8;
            const bool a = ((andBits[byte] >> bit) & 1) != 0;
            const bool b = ((xorBits[byte] >> bit) & 1) != 0;
            std::uint32_t pixel = 0x00000000u; // transparent
            if (!a)
                pixel = b ? 0xFFFFFFFFu : 0xFF000000u;
            else if (b)
                pixel = 0xFF000000u; // colour cursors cannot invert the screen
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                pixel;
        }
    }
    CursorRecord record;
    record.width = width;
    record.height = height;
    record.hotX = std::clamp(hotX, 0, width - 1);
    record.hotY = std::clamp(hotY, 0, height - 1);
    record.pixels = std::move(pixels);
    return AddCursor(std::move(record));
}

BOOL DestroyCursor(HCURSOR cursor)
{
    CursorState& c = C();
    {
        std::lock_guard lock(c.mutex);
        const auto it = c.cursors.find(ToId(cursor));
        if (it == c.cursors.end())
            return FALSE;
        if (it->second.system)
            return TRUE;
        if (it->second.sdl != nullptr)
            c.toFree.push_back(it->second.sdl);
        c.cursors.erase(it);
        if (c.current == cursor)
            c.dirty = true;
    }
    if (Platform::IsVideoThread())
        Platform::Internal::ApplyPendingCursor();
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    CursorState& c = C();
    HCURSOR previous = nullptr;
    {
        std::lock_guard lock(c.mutex);
        previous = c.current;
        if (previous == cursor)
            return previous;
        c.current = cursor;
        c.dirty = true;
    }
    if (Platform::IsVideoThread())
        Platform::Internal::ApplyPendingCursor();
    return previous;
}

HCURSOR GetCursor()
{
    CursorState& c = C();
    std::lock_guard lock(c.mutex);
    return c.current;
}

int ShowCursor(BOOL show)
{
    CursorState& c = C();
    int count = 0;
    {
        std::lock_guard lock(c.mutex);
        c.showCount += show != FALSE ? 1 : -1;
        count = c.showCount;
        c.dirty = true;
    }
    if (Platform::IsVideoThread())
        Platform::Internal::ApplyPendingCursor();
    return count;
}

BOOL GetCursorPos(POINT* point)
{
    if (point == nullptr)
        return FALSE;
    *point = Platform::Internal::CursorScreenPosition();
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    Platform::Internal::SetCursorScreenPosition(POINT{x, y});
    {
        CursorState& c = C();
        std::lock_guard lock(c.mutex);
        c.pendingWarp = POINT{x, y};
    }
    if (Platform::IsVideoThread())
        Platform::Internal::ApplyPendingCursor();
    return TRUE;
}

BOOL ClipCursor(const RECT* rect)
{
    {
        CursorState& c = C();
        std::lock_guard lock(c.mutex);
        c.pendingClip = rect != nullptr ? std::optional<RECT>(*rect) : std::optional<RECT>();
    }
    if (Platform::IsVideoThread())
        Platform::Internal::ApplyPendingCursor();
    return TRUE;
}

namespace Platform {

HCURSOR CreateCursorFromPixels(const std::uint32_t* pixels, int width, int height, int hotX, int hotY)
{
    if (pixels == nullptr || width <= 0 || height <= 0 || width > kMaxCursorSize || height > kMaxCursorSize)
        return nullptr;
    CursorRecord record;
    record.width = width;
    record.height = height;
    record.hotX = std::clamp(hotX, 0, width - 1);
    record.hotY = std::clamp(hotY, 0, height - 1);
    record.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    return AddCursor(std::move(record));
}

HICON CreateIconFromPixels(const std::uint32_t* pixels, int width, int height)
{
    return CreateCursorFromPixels(pixels, width, height, 0, 0);
}

void SetIconResource(const std::string& name, HICON icon)
{
    CursorState& c = C();
    std::lock_guard lock(c.mutex);
    if (icon == nullptr)
        c.iconResources.erase(name);
    else
        c.iconResources[name] = icon;
}

bool GetIconPixels(HICON icon, std::vector<std::uint32_t>& pixels, int& width, int& height)
{
    CursorState& c = C();
    std::lock_guard lock(c.mutex);
    const auto it = c.cursors.find(ToId(icon));
    if (it == c.cursors.end() || it->second.system)
        return false;
    pixels = it->second.pixels;
    width = it->second.width;
    height = it->second.height;
    return true;
}

bool GetCursorInfoForTesting(HCURSOR cursor, CursorInfo* info)
{
    CursorState& c = C();
    std::lock_guard lock(c.mutex);
    const auto it = c.cursors.find(ToId(cursor));
    if (it == c.cursors.end() || info == nullptr)
        return false;
    const CursorRecord& r = it->second;
    info->system = r.system;
    info->resourceId = r.resourceId;
    info->width = r.width;
    info->height = r.height;
    info->hotX = r.hotX;
    info->hotY = r.hotY;
    info->pixels = r.pixels;
    return true;
}

bool IsCursorShown()
{
    CursorState& c = C();
    std::lock_guard lock(c.mutex);
    return c.current != nullptr && c.showCount >= 0;
}

} // namespace Platform
