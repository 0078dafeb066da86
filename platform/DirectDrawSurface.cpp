#include "platform/DirectDrawSurface.h"

#include <bit>

namespace DirectDrawInternal {

bool IsEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (IsEmpty(r))
        return RECT{};
    return r;
}

RECT Union(const RECT& a, const RECT& b)
{
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::uint32_t ReadPixel(const std::uint8_t* p, int bytes)
{
    switch (bytes) {
    case 1:
        return p[0];
    case 2: {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case 3:
        return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
    default: {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

void WritePixel(std::uint8_t* p, int bytes, std::uint32_t value)
{
    switch (bytes) {
    case 1:
        p[0] = static_cast<std::uint8_t>(value);
        break;
    case 2: {
        const auto v = static_cast<std::uint16_t>(value);
        std::memcpy(p, &v, 2);
        break;
    }
    case 3:
        p[0] = static_cast<std::uint8_t>(value);
        p[1] = static_cast<std::uint8_t>(value >> 8);
        p[2] = static_cast<std::uint8_t>(value >> 16);
        break;
    default:
        std::memcpy(p, &value, 4);
        break;
    }
}

std::atomic<std::uint32_t> gWakeEvent{0};

void RegisterWakeEvent()
{
    if (gWakeEvent.load() != 0 || SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return;
    const Uint32 type = SDL_RegisterEvents(1);
    if (type != static_cast<Uint32>(-1))
        gWakeEvent.store(type);
}

void PushWakeEvent()
{
    const std::uint32_t type = gWakeEvent.load();
    if (type == 0 || SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return;
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

std::mutex gPendingMutex;
std::map<Surface*, RECT> gPending;
std::mutex gHoldMutex;
WindowHold gHold;

// Pixels of a source rectangle, possibly from a copy taken before an
// overlapping blit within one surface.
struct SourceView {
    const std::uint8_t* base;
    std::ptrdiff_t pitch;
    LONG originX;
    LONG originY;
    int bytes;

    const std::uint8_t* At(LONG x, LONG y) const
    {
        return base + static_cast<std::ptrdiff_t>(y - originY) * pitch + static_cast<std::ptrdiff_t>(x - originX) * bytes;
    }
};

struct ChannelMask {
    std::uint32_t mask;
    int shift;
};

std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t weight256)
{
    return (a * (256 - weight256) + b * weight256) >> 8;
}

// Bilinear sample of an RGB pixel format, used when the screen smooths stretches.
std::uint32_t SmoothSample(const SourceView& view, const RECT& s, double fx, double fy, const DDPIXELFORMAT& format)
{
    fx = std::clamp(fx, static_cast<double>(s.left), static_cast<double>(s.right - 1));
    fy = std::clamp(fy, static_cast<double>(s.top), static_cast<double>(s.bottom - 1));
    const LONG x0 = static_cast<LONG>(fx), y0 = static_cast<LONG>(fy);
    const LONG x1 = std::min(x0 + 1, s.right - 1), y1 = std::min(y0 + 1, s.bottom - 1);
    const auto wx = static_cast<std::uint32_t>((fx - x0) * 256), wy = static_cast<std::uint32_t>((fy - y0) * 256);
    const std::uint32_t p00 = ReadPixel(view.At(x0, y0), view.bytes), p10 = ReadPixel(view.At(x1, y0), view.bytes);
    const std::uint32_t p01 = ReadPixel(view.At(x0, y1), view.bytes), p11 = ReadPixel(view.At(x1, y1), view.bytes);
    std::uint32_t out = 0;
    for (const std::uint32_t mask : {format.dwRBitMask, format.dwGBitMask, format.dwBBitMask}) {
        if (mask == 0)
            continue;
        const int shift = std::countr_zero(mask);
        const auto c = [&](std::uint32_t p) { return (p & mask) >> shift; };
        const std::uint32_t top = Lerp(c(p00), c(p10), wx), bottom = Lerp(c(p01), c(p11), wx);
        out |= (Lerp(top, bottom, wy) << shift) & mask;
    }
    return out;
}

// One Blt, BltFast or colour fill onto a surface. `visible` is the part of
// `dest` that is written; the source position follows from `dest`.
HRESULT Surface::Transfer(const RECT* destRect, Surface* source, const RECT* sourceRect, const DDCOLORKEY* key,
                          bool fill, DWORD fillColor, bool useClipper)
{
    if (Lost() || (source && source->Lost()))
        return DDERR_SURFACELOST;
    if (source && !SameFormat(*source))
        return DDERR_INVALIDPIXELFORMAT;

    const RECT dest = destRect ? *destRect : Bounds();
    if (IsEmpty(dest))
        return DDERR_INVALIDRECT;
    RECT src{};
    if (source) {
        src = sourceRect ? *sourceRect : source->Bounds();
        if (IsEmpty(src) || !Inside(src, source->Bounds()))
            return DDERR_INVALIDRECT;
    }

    if (source)
        source->SyncBeforeAccess();
    if (source != this)
        SyncBeforeAccess();

    RECT visible = dest;
    const Platform::DDRef<Clipper> clipper = useClipper ? ClipperOf() : Platform::DDRef<Clipper>();
    if (clipper) {
        RECT client;
        if (!clipper->ClientArea(client))
            return DDERR_NOCLIPLIST;
        visible = Intersect(Intersect(dest, client), Bounds());
    } else if (!Inside(dest, Bounds())) {
        return DDERR_INVALIDRECT;
    }

    // A plain copy onto a primary shown now goes on to the window row by row
    // while the row is still in the cache, rather than in a second pass.
    // (Only for a copy that goes ahead: a busy surface fails below and must
    // not make the window take a surface.)
    const auto busy = [&] {
        if (source == this) {
            std::lock_guard lock(mMutex);
            return mLocked;
        }
        std::scoped_lock lock(mMutex, source->mMutex);
        return mLocked || source->mLocked;
    };
    WindowView windowView;
    const bool mayShow = IsPrimary() && source && !key && !IsEmpty(visible) && mDevice->OnMainThread() && !busy() &&
                         FindWindowView(windowView) && !windowView.scaled;
    bool shown = false;
    const bool stretch =
        source && (dest.right - dest.left != src.right - src.left || dest.bottom - dest.top != src.bottom - src.top);
    // A plain copy that lands wholly in the window goes only there (see WindowHold).
    const bool holdInWindow = mayShow && !stretch && source != this && Inside(visible, windowView.shown) &&
                              RowCopyTo(windowView.target) == RowCopy::Same;
    // (SDL's lock of its event watchers is taken before gHoldMutex.)
    if (holdInWindow)
        WatchWindowSizes();
    std::unique_lock<std::mutex> holdLock;
    if (IsPrimary() || (source && source->IsPrimary())) {
        holdLock = std::unique_lock(gHoldMutex);
        // What this copy covers needs no giving back.
        const bool covered = holdInWindow && gHold.owner == this && gHold.window == windowView.window &&
                             gHold.target == windowView.target && gHold.left == windowView.left &&
                             gHold.top == windowView.top && Inside(gHold.rect, visible);
        if (!covered)
            ReturnHeldPixels();
    }

    {
        // Both surfaces' states are read and their pixels touched under their locks.
        std::unique_lock<std::mutex> destLock(mMutex, std::defer_lock);
        std::unique_lock<std::mutex> sourceLock;
        if (source && source != this) {
            sourceLock = std::unique_lock<std::mutex>(source->mMutex, std::defer_lock);
            std::lock(destLock, sourceLock);
        } else {
            destLock.lock();
        }
        if (mLocked || (source && source->mLocked))
            return DDERR_SURFACEBUSY;
        if (IsEmpty(visible))
            return DD_OK;

        const LONG visibleWidth = visible.right - visible.left;
        if (fill) {
            for (LONG y = visible.top; y < visible.bottom; ++y) {
                std::uint8_t* out = PixelAt(visible.left, y);
                for (LONG x = 0; x < visibleWidth; ++x)
                    WritePixel(out + static_cast<std::ptrdiff_t>(x) * mBytes, mBytes, fillColor);
            }
        } else {
            // Key values arrive as the same-size pixel value of the source.
            const std::uint32_t keyLow = key ? key->dwColorSpaceLowValue : 0;
            const std::uint32_t keyHigh = key ? std::max(key->dwColorSpaceHighValue, keyLow) : 0;
            std::vector<std::uint8_t> copy;
            SourceView view{static_cast<const std::uint8_t*>(source->mStorage->pixels), source->mStorage->pitch, 0, 0,
                            mBytes};
            if (source == this && !IsEmpty(Intersect(src, dest))) {
                const LONG w = src.right - src.left, h = src.bottom - src.top;
                copy.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * static_cast<std::size_t>(mBytes));
                for (LONG y = 0; y < h; ++y)
                    std::memcpy(copy.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w * mBytes),
                                PixelAt(src.left, src.top + y), static_cast<std::size_t>(w * mBytes));
                view = SourceView{copy.data(), w * mBytes, src.left, src.top, mBytes};
            }

            const std::int64_t dw = dest.right - dest.left, dh = dest.bottom - dest.top;
            const std::int64_t sw = src.right - src.left, sh = src.bottom - src.top;
            const bool smooth = stretch && !key && mDevice->mode.smoothStretch && (mBytes == 2 || mBytes == 4);
            const RowCopy rowCopy = mayShow && !stretch ? RowCopyTo(windowView.target) : RowCopy::BySdl;
            const RECT onWindow = Intersect(visible, windowView.shown);
            shown = rowCopy != RowCopy::BySdl && !IsEmpty(onWindow);
            if (holdInWindow) {
                // The whole copy lands in the window: straight there, in one run
                // where the rows lie end to end on both sides.
                CopyBlockToWindow(windowView, visible, view.At(src.left + (visible.left - dest.left),
                                                                src.top + (visible.top - dest.top)),
                                  view.pitch, mBytes);
            }
            for (LONG y = holdInWindow ? visible.bottom : visible.top; y < visible.bottom; ++y) {
                std::uint8_t* out = PixelAt(visible.left, y);
                const auto sy = stretch ? static_cast<LONG>(src.top + ((y - dest.top) * sh) / dh) : src.top + (y - dest.top);
                if (!stretch && !key) {
                    const std::uint8_t* in = view.At(src.left + (visible.left - dest.left), sy);
                    const std::size_t rowBytes = static_cast<std::size_t>(visibleWidth) * static_cast<std::size_t>(mBytes);
                    std::memmove(out, in, rowBytes);
                    if (shown && y >= onWindow.top && y < onWindow.bottom)
                        CopyRowToWindow(windowView, rowCopy, y, onWindow.left, onWindow.right,
                                        in + static_cast<std::ptrdiff_t>(onWindow.left - visible.left) * mBytes, mBytes);
                    continue;
                }
                for (LONG x = visible.left; x < visible.right; ++x, out += mBytes) {
                    std::uint32_t value;
                    if (smooth) {
                        const double fx = src.left + ((x - dest.left) + 0.5) * static_cast<double>(sw) / dw - 0.5;
                        const double fy = src.top + ((y - dest.top) + 0.5) * static_cast<double>(sh) / dh - 0.5;
                        value = SmoothSample(view, src, fx, fy, mFormat);
                    } else {
                        const auto sx = static_cast<LONG>(src.left + ((x - dest.left) * sw) / dw);
                        value = ReadPixel(view.At(sx, sy), mBytes);
                        if (key && value >= keyLow && value <= keyHigh)
                            continue;
                    }
                    WritePixel(out, mBytes, value);
                }
            }
            if (holdInWindow) {
                gHold = WindowHold{this, visible, windowView.window, SDL_GetWindowID(windowView.window),
                                   windowView.target, windowView.left, windowView.top};
            }
            if (shown) {
                Platform::PresentRows::FinishCopies();
                SDL_Rect to{onWindow.left - windowView.left, onWindow.top - windowView.top,
                            onWindow.right - onWindow.left, onWindow.bottom - onWindow.top};
                SDL_UpdateWindowSurfaceRects(windowView.window, &to, 1);
                Platform::NoteFramePresented();
            }
        }
    }
    if (holdLock.owns_lock())
        holdLock.unlock();
    SyncAfterWrite();
    if (!shown)
        NoteWrite(visible);
    return DD_OK;
}

HRESULT Surface::Blt(RECT* destRect, IDirectDrawSurface7* source, RECT* sourceRect, DWORD flags, DDBLTFX* fx)
{
    if (flags & DDBLT_COLORFILL) {
        if (fx == nullptr || fx->dwSize != sizeof(DDBLTFX))
            return DDERR_INVALIDPARAMS;
        return Transfer(destRect, nullptr, nullptr, nullptr, true, fx->dwFillColor, true);
    }
    auto* ours = dynamic_cast<Surface*>(source);
    if (ours == nullptr)
        return source ? DDERR_INVALIDOBJECT : DDERR_INVALIDPARAMS;

    DDCOLORKEY key;
    const DDCOLORKEY* useKey = nullptr;
    if (flags & DDBLT_KEYSRCOVERRIDE) {
        if (fx == nullptr || fx->dwSize != sizeof(DDBLTFX))
            return DDERR_INVALIDPARAMS;
        key = fx->ddckSrcColorkey;
        useKey = &key;
    } else if (flags & DDBLT_KEYSRC) {
        if (ours->GetColorKey(DDCKEY_SRCBLT, &key) != DD_OK)
            return DDERR_NOCOLORKEY;
        useKey = &key;
    }
    return Transfer(destRect, ours, sourceRect, useKey, false, 0, true);
}

HRESULT Surface::BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, RECT* sourceRect, DWORD flags)
{
    auto* ours = dynamic_cast<Surface*>(source);
    if (ours == nullptr)
        return source ? DDERR_INVALIDOBJECT : DDERR_INVALIDPARAMS;
    if (ClipperOf())
        return DDERR_BLTFASTCANTCLIP;
    const RECT src = sourceRect ? *sourceRect : ours->Bounds();
    if (IsEmpty(src) || x > static_cast<DWORD>(MaxSurfaceSide) || y > static_cast<DWORD>(MaxSurfaceSide))
        return DDERR_INVALIDRECT;
    const RECT dest{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x) + (src.right - src.left),
                    static_cast<LONG>(y) + (src.bottom - src.top)};
    DDCOLORKEY key;
    const DDCOLORKEY* useKey = nullptr;
    if (flags & DDBLTFAST_SRCCOLORKEY) {
        if (ours->GetColorKey(DDCKEY_SRCBLT, &key) != DD_OK)
            return DDERR_NOCOLORKEY;
        useKey = &key;
    }
    return Transfer(&dest, ours, &src, useKey, false, 0, false);
}

HRESULT Surface::Flip(IDirectDrawSurface7* targetOverride, DWORD)
{
    if (!IsPrimary() || !mAttached)
        return DDERR_NOTFLIPPABLE;
    if (targetOverride != nullptr && dynamic_cast<Surface*>(targetOverride) != mAttached.Get())
        return DDERR_INVALIDPARAMS;
    if (Lost())
        return DDERR_SURFACELOST;
    std::unique_lock hold(gHoldMutex);
    ReturnHeldPixels();
    std::vector<Surface*> chain{this};
    for (Surface* s = mAttached.Get(); s; s = s->mAttached.Get())
        chain.push_back(s);
    for (Surface* s : chain)
        s->SyncBeforeAccess();
    {
        // The chain's memory moves one place towards the front.
        std::vector<std::unique_lock<std::mutex>> locks;
        for (Surface* s : chain)
            locks.emplace_back(s->mMutex);
        for (Surface* s : chain)
            if (s->mLocked)
                return DDERR_SURFACEBUSY;
        SDL_Surface* front = mStorage;
        for (std::size_t i = 0; i + 1 < chain.size(); ++i)
            chain[i]->mStorage = chain[i + 1]->mStorage;
        chain.back()->mStorage = front;
    }
    hold.unlock();
    for (Surface* s : chain)
        s->SyncAfterWrite();
    NoteWrite(Bounds());
    return DD_OK;
}

bool Surface::FindWindowView(WindowView& view)
{
    const HWND handle = PresentWindow();
    view.window = handle ? Platform::GetSDLWindow(handle) : nullptr;
    if (!view.window)
        return false;
    // The window surface is plain memory copied to the window; a renderer
    // behind it would only add a texture upload per present.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    view.target = SDL_GetWindowSurface(view.window);
    if (!view.target)
        return false;
    if (mDevice->Exclusive()) {
        // Full screen: the primary is the whole screen, scaled when the window's size differs.
        std::lock_guard lock(mMutex);
        view.scaled = view.target->w != mStorage->w || view.target->h != mStorage->h;
        view.shown = Bounds();
        return true;
    }
    // Windowed: the primary is the desktop; the window shows its client area.
    RECT client;
    if (!Clipper::ClientAreaOf(handle, client))
        return false;
    client.right = std::min<LONG>(client.right, client.left + view.target->w);
    client.bottom = std::min<LONG>(client.bottom, client.top + view.target->h);
    view.shown = client;
    view.left = client.left;
    view.top = client.top;
    return true;
}

Surface::RowCopy Surface::RowCopyTo(const SDL_Surface* target) const
{
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    if (SDL_MUSTLOCK(target) || SDL_GetSurfaceBlendMode(mStorage, &blend) != 0 || blend != SDL_BLENDMODE_NONE ||
        SDL_HasColorKey(mStorage))
        return RowCopy::BySdl;
    const Uint32 to = target->format->format;
    if (to == mStorage->format->format && mStorage->format->BytesPerPixel >= 2)
        return RowCopy::Same;
    if (mStorage->format->format == SDL_PIXELFORMAT_RGB565 &&
        (to == SDL_PIXELFORMAT_RGB888 || to == SDL_PIXELFORMAT_ARGB8888))
        return RowCopy::Widen565;
    return RowCopy::BySdl;
}

void Surface::CopyRowToWindow(const WindowView& view, RowCopy kind, LONG y, LONG left, LONG right,
                              const std::uint8_t* from, int bytes)
{
    std::uint8_t* to = static_cast<std::uint8_t*>(view.target->pixels) +
                       static_cast<std::ptrdiff_t>(y - view.top) * view.target->pitch +
                       static_cast<std::ptrdiff_t>(left - view.left) * view.target->format->BytesPerPixel;
    const int count = static_cast<int>(right - left);
    if (kind == RowCopy::Same)
        Platform::PresentRows::Best().copy(to, from, static_cast<std::size_t>(count) * static_cast<std::size_t>(bytes));
    else
        Platform::PresentRows::Best().widen565(reinterpret_cast<std::uint32_t*>(to),
                                               reinterpret_cast<const std::uint16_t*>(from), count);
}

void Surface::CopyBlockToWindow(const WindowView& view, const RECT& r, const std::uint8_t* from,
                                std::ptrdiff_t fromPitch, int bytes)
{
    const std::size_t rowBytes = static_cast<std::size_t>(r.right - r.left) * static_cast<std::size_t>(bytes);
    std::uint8_t* to = static_cast<std::uint8_t*>(view.target->pixels) +
                       static_cast<std::ptrdiff_t>(r.top - view.top) * view.target->pitch +
                       static_cast<std::ptrdiff_t>(r.left - view.left) * bytes;
    const auto rows = static_cast<std::size_t>(r.bottom - r.top);
    const Platform::PresentRows::CopyKernel copy = Platform::PresentRows::Best().copy;
    if (fromPitch == static_cast<std::ptrdiff_t>(rowBytes) && view.target->pitch == static_cast<int>(rowBytes)) {
        copy(to, from, rowBytes * rows);
        return;
    }
    for (std::size_t y = 0; y < rows; ++y, to += view.target->pitch, from += fromPitch)
        copy(to, from, rowBytes);
}

void Surface::TakeBackHeldPixels()
{
    std::lock_guard lock(mMutex);
    const WindowHold held = gHold;
    gHold = WindowHold{};
    const RECT r = Intersect(held.rect, Bounds());
    const int windowBytes = held.target->format->BytesPerPixel;
    for (LONG y = r.top; y < r.bottom; ++y)
        std::memcpy(PixelAt(r.left, y),
                    static_cast<const std::uint8_t*>(held.target->pixels) +
                        static_cast<std::ptrdiff_t>(y - held.top) * held.target->pitch +
                        static_cast<std::ptrdiff_t>(r.left - held.left) * windowBytes,
                    static_cast<std::size_t>(r.right - r.left) * static_cast<std::size_t>(mBytes));
}

void ReturnHeldPixels()
{
    if (Surface* owner = gHold.owner)
        owner->TakeBackHeldPixels();
}

// A window resized loses its surface at the next look-up: held pixels go back at once.
int ReturnHeldPixelsOnResize(void*, SDL_Event* event)
{
    if (event->type != SDL_WINDOWEVENT ||
        (event->window.event != SDL_WINDOWEVENT_SIZE_CHANGED && event->window.event != SDL_WINDOWEVENT_RESIZED))
        return 1;
    std::lock_guard lock(gHoldMutex);
    if (gHold.owner && gHold.windowId == event->window.windowID)
        ReturnHeldPixels();
    return 1;
}

void WatchWindowSizes()
{
    static std::once_flag watching;
    std::call_once(watching, [] { SDL_AddEventWatch(ReturnHeldPixelsOnResize, nullptr); });
}

void Surface::ShowRegion(const RECT& region)
{
    WindowView view;
    if (!FindWindowView(view))
        return;
    // Whatever a window holds goes back before it is written or read.
    const std::unique_lock hold(gHoldMutex);
    ReturnHeldPixels();
    std::lock_guard lock(mMutex);
    if (view.scaled) {
        SDL_BlitScaled(mStorage, nullptr, view.target, nullptr);
        SDL_UpdateWindowSurface(view.window);
        Platform::NoteFramePresented();
        return;
    }
    const RECT r = Intersect(Intersect(region, view.shown), Bounds());
    if (IsEmpty(r))
        return;
    SDL_Rect to{r.left - view.left, r.top - view.top, r.right - r.left, r.bottom - r.top};
    const RowCopy kind = RowCopyTo(view.target);
    if (kind == RowCopy::BySdl) {
        SDL_Rect from{r.left, r.top, to.w, to.h};
        SDL_BlitSurface(mStorage, &from, view.target, &to);
    } else {
        for (LONG y = r.top; y < r.bottom; ++y)
            CopyRowToWindow(view, kind, y, r.left, r.right, PixelAt(r.left, y), mBytes);
        Platform::PresentRows::FinishCopies();
    }
    SDL_UpdateWindowSurfaceRects(view.window, &to, 1);
    Platform::NoteFramePresented();
}

SDL_Surface* MakeStorage(int width, int height, const DDPIXELFORMAT& format)
{
    if (format.dwRGBBitCount == 8)
        return SDL_CreateRGBSurfaceWithFormat(0, width, height, 8, SDL_PIXELFORMAT_INDEX8);
    if (SDL_Surface* s = SDL_CreateRGBSurface(0, width, height, static_cast<int>(format.dwRGBBitCount),
                                              format.dwRBitMask, format.dwGBitMask, format.dwBBitMask, 0))
        return s;
    // Narrow layouts (4-4-4 in 16 bits) are known to SDL by the bits their masks span.
    const DWORD spanned = format.dwRBitMask | format.dwGBitMask | format.dwBBitMask;
    const int depth = spanned ? 32 - std::countl_zero(spanned) : 0;
    if (depth <= 0 || depth > static_cast<int>(format.dwRGBBitCount))
        return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurface(0, width, height, depth, format.dwRBitMask, format.dwGBitMask,
                                          format.dwBBitMask, 0);
    if (s && s->format->BytesPerPixel * 8 != static_cast<int>(format.dwRGBBitCount)) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool SupportedOffscreenFormat(const DDPIXELFORMAT& format)
{
    return (format.dwFlags & DDPF_RGB) && (format.dwRGBBitCount == 16 || format.dwRGBBitCount == 32) &&
           format.dwRBitMask && format.dwGBitMask && format.dwBBitMask;
}

// Textures may also hold 8-bit palette indices.
bool SupportedTextureFormat(const DDPIXELFORMAT& format)
{
    if (format.dwFlags & DDPF_PALETTEINDEXED8)
        return format.dwRGBBitCount == 8;
    return SupportedOffscreenFormat(format);
}
} // namespace DirectDrawInternal
