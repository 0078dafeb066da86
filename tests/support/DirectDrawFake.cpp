#include "tests/support/DirectDrawFake.h"

#include "platform/Library.h"

#include <atomic>
#include <cstdio>

namespace Platform {

namespace {

std::string Hex(DWORD value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%x", static_cast<unsigned>(value));
    return text;
}

// printf-style text for the log.
template <class... Args>
std::string Format(const char* format, Args... args)
{
    char text[160];
    std::snprintf(text, sizeof(text), format, args...);
    return text;
}

struct FakeState {
    FakeDirectDrawSetup setup;
    std::shared_ptr<FakeDirectDrawLog> log;
    std::atomic<int> nextSurface{1};

    // Logs the call and answers the result the test asked for, DD_OK to run it.
    HRESULT Enter(const std::string& call)
    {
        if (log)
            log->Add(call);
        return setup.fail ? setup.fail(call) : DD_OK;
    }
};

class FakeSurface final : public IDirectDrawSurface7, public SurfaceWrapper {
public:
    FakeSurface(std::shared_ptr<FakeState> state, IDirectDrawSurface7* inner)
        : mState(std::move(state)), mInner(inner), mName(Format("#%d", mState->nextSurface++))
    {
    }

    using IDirectDrawSurface7::GetAttachedSurface;
    using IDirectDrawSurface7::GetSurfaceDesc;
    using IDirectDrawSurface7::Lock;

    const std::string& Name() const { return mName; }
    IDirectDrawSurface7* WrappedSurface() const override { return mInner.Get(); }

    static IDirectDrawSurface7* Inner(IDirectDrawSurface7* surface)
    {
        auto* fake = dynamic_cast<FakeSurface*>(surface);
        return fake ? fake->mInner.Get() : surface;
    }
    static std::string NameOf(IDirectDrawSurface7* surface)
    {
        auto* fake = dynamic_cast<FakeSurface*>(surface);
        return fake ? fake->mName : (surface ? "?" : "null");
    }

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr)
            return DDERR_INVALIDPARAMS;
        if (iid == IID_IDirectDrawSurface || iid == IID_IDirectDrawSurface7) {
            if (const HRESULT r = mState->Enter("QueryInterface " + mName); r != DD_OK)
                return r;
            AddRef();
            *out = static_cast<IDirectDrawSurface7*>(this);
            return DD_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }

    HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event) override
    {
        if (const HRESULT r = mState->Enter("Lock " + mName + " " + FakeRectText(rect) + " flags=" + Hex(flags));
            r != DD_OK)
            return r;
        return mInner->Lock(rect, desc, flags, event);
    }

    HRESULT Unlock(RECT* rect) override
    {
        if (const HRESULT r = mState->Enter("Unlock " + mName); r != DD_OK)
            return r;
        return mInner->Unlock(rect);
    }

    HRESULT Blt(RECT* destRect, IDirectDrawSurface7* source, RECT* sourceRect, DWORD flags, DDBLTFX* fx) override
    {
        std::string call = "Blt " + mName + " " + FakeRectText(destRect);
        if (flags & DDBLT_COLORFILL)
            call += " fill=" + Hex(fx ? fx->dwFillColor : 0);
        else
            call += " <- " + NameOf(source) + " " + FakeRectText(sourceRect);
        call += " flags=" + Hex(flags);
        if (const HRESULT r = mState->Enter(call); r != DD_OK)
            return r;
        return mInner->Blt(destRect, Inner(source), sourceRect, flags, fx);
    }

    HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, RECT* sourceRect, DWORD flags) override
    {
        if (const HRESULT r = mState->Enter(Format("BltFast %s %u,%u <- %s %s flags=0x%x", mName.c_str(),
                                                   static_cast<unsigned>(x), static_cast<unsigned>(y),
                                                   NameOf(source).c_str(), FakeRectText(sourceRect).c_str(),
                                                   static_cast<unsigned>(flags)));
            r != DD_OK)
            return r;
        return mInner->BltFast(x, y, Inner(source), sourceRect, flags);
    }

    HRESULT Flip(IDirectDrawSurface7* targetOverride, DWORD flags) override
    {
        if (const HRESULT r = mState->Enter("Flip " + mName + " flags=" + Hex(flags)); r != DD_OK)
            return r;
        return mInner->Flip(Inner(targetOverride), flags);
    }

    HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** out) override
    {
        if (const HRESULT r =
                mState->Enter("GetAttachedSurface " + mName + " caps=" + Hex(caps ? caps->dwCaps : 0));
            r != DD_OK)
            return r;
        IDirectDrawSurface7* inner = nullptr;
        const HRESULT result = mInner->GetAttachedSurface(caps, &inner);
        if (out)
            *out = SUCCEEDED(result) ? new FakeSurface(mState, inner) : nullptr;
        return result;
    }

    HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) override
    {
        if (const HRESULT r = mState->Enter("GetSurfaceDesc " + mName); r != DD_OK)
            return r;
        return mInner->GetSurfaceDesc(desc);
    }

    HRESULT GetPixelFormat(DDPIXELFORMAT* format) override
    {
        if (const HRESULT r = mState->Enter("GetPixelFormat " + mName); r != DD_OK)
            return r;
        return mInner->GetPixelFormat(format);
    }

    HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) override
    {
        std::string call = "SetColorKey " + mName + " flags=" + Hex(flags);
        if (key)
            call += " key=" + Hex(key->dwColorSpaceLowValue) + "-" + Hex(key->dwColorSpaceHighValue);
        if (const HRESULT r = mState->Enter(call); r != DD_OK)
            return r;
        return mInner->SetColorKey(flags, key);
    }

    HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) override
    {
        if (const HRESULT r = mState->Enter("GetColorKey " + mName); r != DD_OK)
            return r;
        return mInner->GetColorKey(flags, key);
    }

    HRESULT SetClipper(IDirectDrawClipper* clipper) override
    {
        if (const HRESULT r = mState->Enter("SetClipper " + mName); r != DD_OK)
            return r;
        return mInner->SetClipper(clipper);
    }

    HRESULT GetClipper(IDirectDrawClipper** clipper) override { return mInner->GetClipper(clipper); }

    HRESULT IsLost() override { return mInner->IsLost(); }

    HRESULT Restore() override
    {
        if (const HRESULT r = mState->Enter("Restore " + mName); r != DD_OK)
            return r;
        return mInner->Restore();
    }

    HRESULT SetPalette(IDirectDrawPalette* palette) override
    {
        if (const HRESULT r = mState->Enter("SetPalette " + mName); r != DD_OK)
            return r;
        return mInner->SetPalette(palette);
    }

    HRESULT GetPalette(IDirectDrawPalette** palette) override { return mInner->GetPalette(palette); }

private:
    std::shared_ptr<FakeState> mState;
    DDRef<IDirectDrawSurface7> mInner;
    std::string mName;
};

class FakeDirectDraw final : public IDirectDraw7 {
public:
    explicit FakeDirectDraw(std::shared_ptr<FakeState> state)
        : mState(std::move(state)), mInner(CreateDirectDraw(mState->setup.screen))
    {
    }

    using IDirectDraw7::CreateSurface;
    using IDirectDraw7::SetDisplayMode;

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr)
            return DDERR_INVALIDPARAMS;
        const char* name = iid == IID_IDirectDraw7  ? "IID_IDirectDraw7"
                           : iid == IID_IDirectDraw ? "IID_IDirectDraw"
                           : iid == IID_IDirect3D7  ? "IID_IDirect3D7"
                                                    : "?";
        if (const HRESULT r = mState->Enter(std::string("QueryInterface ") + name); r != DD_OK) {
            *out = nullptr;
            return r;
        }
        if (iid == IID_IDirectDraw || iid == IID_IDirectDraw7) {
            AddRef();
            *out = static_cast<IDirectDraw7*>(this);
            return DD_OK;
        }
        // Direct3D draws on the stand-in's own surfaces behind the fake ones.
        return mInner->QueryInterface(iid, out);
    }

    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override
    {
        if (const HRESULT r = mState->Enter("SetCooperativeLevel " + Hex(flags)); r != DD_OK)
            return r;
        return mInner->SetCooperativeLevel(window, flags);
    }

    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate, DWORD flags) override
    {
        if (const HRESULT r = mState->Enter(Format("SetDisplayMode %ux%ux%u", static_cast<unsigned>(width),
                                                   static_cast<unsigned>(height), static_cast<unsigned>(bitsPerPixel)));
            r != DD_OK)
            return r;
        return mInner->SetDisplayMode(width, height, bitsPerPixel, refreshRate, flags);
    }

    HRESULT RestoreDisplayMode() override
    {
        if (const HRESULT r = mState->Enter("RestoreDisplayMode"); r != DD_OK)
            return r;
        return mInner->RestoreDisplayMode();
    }

    HRESULT GetDisplayMode(DDSURFACEDESC2* desc) override
    {
        if (const HRESULT r = mState->Enter("GetDisplayMode"); r != DD_OK)
            return r;
        return mInner->GetDisplayMode(desc);
    }

    HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** out, void* outer) override
    {
        if (out)
            *out = nullptr;
        const int next = mState->nextSurface.load();
        std::string call = Format("CreateSurface #%d", next);
        if (desc) {
            call += Format(" caps=0x%x", static_cast<unsigned>(desc->ddsCaps.dwCaps));
            if (desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT))
                call += Format(" %ux%u", static_cast<unsigned>(desc->dwWidth), static_cast<unsigned>(desc->dwHeight));
            if (desc->dwFlags & DDSD_BACKBUFFERCOUNT)
                call += Format(" backbuffers=%u", static_cast<unsigned>(desc->dwBackBufferCount));
        }
        if (const HRESULT r = mState->Enter(call); r != DD_OK)
            return r;
        IDirectDrawSurface7* inner = nullptr;
        const HRESULT result = mInner->CreateSurface(desc, &inner, outer);
        if (SUCCEEDED(result) && out)
            *out = new FakeSurface(mState, inner);
        else if (inner)
            inner->Release();
        return result;
    }

    HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** out, void* outer) override
    {
        if (const HRESULT r = mState->Enter("CreateClipper"); r != DD_OK)
            return r;
        return mInner->CreateClipper(flags, out, outer);
    }

    HRESULT GetMonitorFrequency(DWORD* frequency) override
    {
        if (const HRESULT r = mState->Enter("GetMonitorFrequency"); r != DD_OK)
            return r;
        return mInner->GetMonitorFrequency(frequency);
    }

    HRESULT FlipToGDISurface() override
    {
        if (const HRESULT r = mState->Enter("FlipToGDISurface"); r != DD_OK)
            return r;
        return mInner->FlipToGDISurface();
    }

    HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) override
    {
        return mInner->WaitForVerticalBlank(flags, event);
    }

    HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** out, void* outer) override
    {
        if (const HRESULT r = mState->Enter("CreatePalette"); r != DD_OK)
            return r;
        return mInner->CreatePalette(flags, entries, out, outer);
    }

    HRESULT GetAvailableVidMem(DDSCAPS2* caps, DWORD* total, DWORD* free) override
    {
        if (const HRESULT r = mState->Enter("GetAvailableVidMem"); r != DD_OK)
            return r;
        const HRESULT result = mInner->GetAvailableVidMem(caps, total, free);
        if (SUCCEEDED(result) && mState->setup.videoMemoryBytes != 0) {
            if (total)
                *total = mState->setup.videoMemoryBytes;
            if (free)
                *free = mState->setup.videoMemoryBytes;
        }
        return result;
    }

    HRESULT GetDeviceIdentifier(DDDEVICEIDENTIFIER2* identifier, DWORD flags) override
    {
        if (const HRESULT r = mState->Enter("GetDeviceIdentifier"); r != DD_OK)
            return r;
        return mInner->GetDeviceIdentifier(identifier, flags);
    }

private:
    std::shared_ptr<FakeState> mState;
    DDRef<IDirectDraw7> mInner;
};

std::mutex gInstalledMutex;
std::shared_ptr<FakeState> gInstalled;

// Each object numbers its surfaces from #1; the setup and the log are shared.
std::shared_ptr<FakeState> InstalledState()
{
    std::lock_guard lock(gInstalledMutex);
    if (!gInstalled)
        return nullptr;
    auto state = std::make_shared<FakeState>();
    state->setup = gInstalled->setup;
    state->log = gInstalled->log;
    return state;
}

HRESULT FakeDirectDrawCreateEx(GUID*, void** out, REFIID iid, void*)
{
    if (out == nullptr)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    std::shared_ptr<FakeState> state = InstalledState();
    if (!state)
        return DDERR_NODIRECTDRAWHW;
    if (const HRESULT r = state->Enter("DirectDrawCreateEx"); r != DD_OK)
        return r;
    if (!(iid == IID_IDirectDraw7))
        return DDERR_INVALIDPARAMS;
    *out = static_cast<IDirectDraw7*>(new FakeDirectDraw(state));
    return DD_OK;
}

HRESULT FakeDirectDrawCreate(GUID*, IDirectDraw** out, void*)
{
    if (out == nullptr)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    std::shared_ptr<FakeState> state = InstalledState();
    if (!state)
        return DDERR_NODIRECTDRAWHW;
    if (const HRESULT r = state->Enter("DirectDrawCreate"); r != DD_OK)
        return r;
    *out = new FakeDirectDraw(state);
    return DD_OK;
}

} // namespace

void FakeDirectDrawLog::Add(std::string call)
{
    std::lock_guard lock(mMutex);
    mCalls.push_back(std::move(call));
}

std::vector<std::string> FakeDirectDrawLog::Calls() const
{
    std::lock_guard lock(mMutex);
    return mCalls;
}

std::vector<std::string> FakeDirectDrawLog::CallsStartingWith(const std::string& prefix) const
{
    std::lock_guard lock(mMutex);
    std::vector<std::string> found;
    for (const std::string& call : mCalls)
        if (call.compare(0, prefix.size(), prefix) == 0)
            found.push_back(call);
    return found;
}

void FakeDirectDrawLog::Clear()
{
    std::lock_guard lock(mMutex);
    mCalls.clear();
}

DirectDrawScreen FakeScreen(int width, int height, DWORD bitsPerPixel, DWORD redMask, DWORD greenMask,
                            DWORD blueMask, DWORD frequency)
{
    DirectDrawScreen screen;
    screen.width = width;
    screen.height = height;
    screen.format = RgbPixelFormat(bitsPerPixel, redMask, greenMask, blueMask);
    if (bitsPerPixel == 8)
        screen.format.dwFlags = DDPF_PALETTEINDEXED8;
    screen.frequency = frequency;
    screen.frequencyKnown = true;
    return screen;
}

IDirectDraw7* CreateFakeDirectDraw(const FakeDirectDrawSetup& setup, std::shared_ptr<FakeDirectDrawLog> log)
{
    auto state = std::make_shared<FakeState>();
    state->setup = setup;
    state->log = std::move(log);
    return new FakeDirectDraw(std::move(state));
}

void InstallFakeDirectDrawLibrary(const FakeDirectDrawSetup& setup, std::shared_ptr<FakeDirectDrawLog> log)
{
    auto state = std::make_shared<FakeState>();
    state->setup = setup;
    state->log = std::move(log);
    {
        std::lock_guard lock(gInstalledMutex);
        gInstalled = std::move(state);
    }
    RegisterBuiltinLibrary(FakeDirectDrawLibraryName,
                           {{"DirectDrawCreate", reinterpret_cast<FARPROC>(&FakeDirectDrawCreate)},
                            {"DirectDrawCreateEx", reinterpret_cast<FARPROC>(&FakeDirectDrawCreateEx)}});
}

std::string FakeRectText(const RECT* rect)
{
    if (rect == nullptr)
        return "(all)";
    return Format("(%d,%d,%d,%d)", static_cast<int>(rect->left), static_cast<int>(rect->top),
                  static_cast<int>(rect->right), static_cast<int>(rect->bottom));
}

} // namespace Platform
