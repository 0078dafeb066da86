#include "platform/window/WindowState.h"

#include <algorithm>

namespace Platform::WindowImpl {

State& S()
{
    static State* state = new State;
    return *state;
}

WindowRecord* Find(State& s, HWND window)
{
    const auto it = s.windows.find(ToId(window));
    return it == s.windows.end() ? nullptr : it->second.get();
}

std::string LowerAscii(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

namespace {

RECT FrameOf(DWORD style, DWORD exStyle)
{
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    return frame; // left and top are zero or negative
}

} // namespace

int ClientWidth(const WindowRecord& r)
{
    const RECT f = FrameOf(r.style, r.exStyle);
    return std::max(0, static_cast<int>(r.rect.right - r.rect.left) - static_cast<int>(f.right - f.left));
}

int ClientHeight(const WindowRecord& r)
{
    const RECT f = FrameOf(r.style, r.exStyle);
    return std::max(0, static_cast<int>(r.rect.bottom - r.rect.top) - static_cast<int>(f.bottom - f.top));
}

POINT ClientOriginLocked(State& s, const WindowRecord& r)
{
    const RECT f = FrameOf(r.style, r.exStyle);
    POINT origin{r.rect.left - f.left, r.rect.top - f.top};
    if (r.parent != nullptr) {
        if (const WindowRecord* parent = Find(s, r.parent)) {
            const POINT p = ClientOriginLocked(s, *parent);
            origin.x += p.x;
            origin.y += p.y;
        }
    }
    return origin;
}

} // namespace Platform::WindowImpl

// ---- What the cursor, single-instance and event files read -----------------

namespace Platform::Internal {

using namespace WindowImpl;

std::vector<HWND> TopLevelWindows()
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    std::vector<HWND> result;
    for (auto& [id, r] : s.windows)
        if (IsTopLevel(*r) && !r->destroying)
            result.push_back(ToHandle(id));
    return result;
}

HWND PreferredTopLevelWindow()
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    HWND first = nullptr;
    for (auto& [id, r] : s.windows) {
        if (!IsTopLevel(*r) || r->destroying)
            continue;
        if ((r->style & WS_VISIBLE) != 0)
            return ToHandle(id);
        if (first == nullptr)
            first = ToHandle(id);
    }
    return first;
}

bool ClientOrigin(HWND window, POINT* origin)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    const WindowRecord* r = Find(s, window);
    if (r == nullptr)
        return false;
    *origin = ClientOriginLocked(s, *r);
    return true;
}

SDL_Window* ExistingSdlWindow(HWND window)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    const WindowRecord* r = Find(s, window);
    return r != nullptr ? r->sdl : nullptr;
}

UINT ClassStyle(HWND window)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    const WindowRecord* r = Find(s, window);
    return r != nullptr ? r->classStyle : 0;
}

HCURSOR ClassCursor(HWND window)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    const WindowRecord* r = Find(s, window);
    return r != nullptr ? r->classCursor : nullptr;
}

HBRUSH ClassBackground(HWND window)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    const WindowRecord* r = Find(s, window);
    if (r == nullptr)
        return nullptr;
    const auto cls = s.classes.find(r->classKey);
    return cls != s.classes.end() ? cls->second.background : nullptr;
}

std::vector<HWND> ChildWindows(HWND parent)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    std::vector<HWND> children;
    for (const auto& [id, r] : s.windows) {
        if (r->parent == parent && !IsTopLevel(*r) && !r->destroying)
            children.push_back(ToHandle(id));
    }
    return children;
}

bool ChildRect(HWND child, RECT* rect)
{
    State& s = S();
    std::lock_guard lock(s.mutex);
    const WindowRecord* r = Find(s, child);
    if (r == nullptr || IsTopLevel(*r))
        return false;
    *rect = r->rect;
    return true;
}

HWND ChildFromPoint(HWND window, POINT* point)
{
    for (;;) {
        HWND hit = nullptr;
        RECT hitRect{};
        // The last made is on top.
        for (HWND child : ChildWindows(window)) {
            RECT rect{};
            if (IsWindowVisible(child) && ChildRect(child, &rect) && point->x >= rect.left && point->x < rect.right &&
                point->y >= rect.top && point->y < rect.bottom) {
                hit = child;
                hitRect = rect;
            }
        }
        if (hit == nullptr)
            return window;
        point->x -= hitRect.left;
        point->y -= hitRect.top;
        window = hit;
    }
}

HWND WindowFromSdlId(Uint32 sdlId)
{
    if (sdlId == 0)
        return nullptr;
    State& s = S();
    std::lock_guard lock(s.mutex);
    for (auto& [id, r] : s.windows)
        if (r->sdlId == sdlId && !r->destroying)
            return ToHandle(id);
    return nullptr;
}

} // namespace Platform::Internal
