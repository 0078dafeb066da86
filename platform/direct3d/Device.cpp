// The Direct3D 7 object and device over the process's SDL renderer.

#include "platform/Direct3D.h"

#include "platform/Library.h"
#include "platform/Window.h"
#include "platform/direct3d/Renderer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

const IID IID_IDirect3D7 = {0x4B9F0E71, 0x1D5A, 0x4C6E, {0x9A, 0x31, 0x5E, 0x2D, 0x70, 0x11, 0xC3, 0x07}};
const IID IID_IDirect3DHALDevice = {0x4B9F0E72, 0x1D5A, 0x4C6E, {0x9A, 0x31, 0x5E, 0x2D, 0x70, 0x11, 0xC3, 0x07}};
const IID IID_IDirect3DRGBDevice = {0x4B9F0E73, 0x1D5A, 0x4C6E, {0x9A, 0x31, 0x5E, 0x2D, 0x70, 0x11, 0xC3, 0x07}};

namespace Platform::Direct3DImpl {

namespace {

using Platform::DDRef;

// The renderer's copy of a render target. Drawing goes to the copy; the
// surface's memory is brought up to date before DirectDraw touches it, and
// what DirectDraw wrote goes up before the next draw.
class TargetLink final : public SurfaceAttachment {
public:
    TargetLink(IDirectDrawSurface7* surface, SDL_Texture* texture) : mSurface(surface), mTexture(texture) {}
    ~TargetLink() override { DestroyTextureLater(mTexture); }

    void BeforeMemoryAccess() override
    {
        // The renderer is the main thread's; elsewhere the memory is read as it stands.
        if (!mDrawn.load() || !IsVideoThread())
            return;
        Renderer* r = GetRenderer();
        SurfaceMemory memory;
        if (!r || !GetSurfaceMemory(mSurface, memory))
            return;
        SDL_SetRenderTarget(r->renderer, mTexture);
        SDL_RenderReadPixels(r->renderer, nullptr, memory.layout, memory.pixels, memory.pitch);
        mDrawn = false;
    }

    void MemoryWritten() override { mMemoryNewer = true; }

    // Makes the copy current and the renderer's target.
    bool Bind(Renderer& r)
    {
        if (mMemoryNewer.exchange(false)) {
            SurfaceMemory memory;
            if (!GetSurfaceMemory(mSurface, memory))
                return false;
            std::vector<std::uint32_t> argb(static_cast<std::size_t>(memory.width) *
                                            static_cast<std::size_t>(memory.height));
            if (argb.empty() ||
                SDL_ConvertPixels(memory.width, memory.height, memory.layout, memory.pixels, memory.pitch,
                                  SDL_PIXELFORMAT_ARGB8888, argb.data(), memory.width * 4) != 0)
                return false;
            SDL_UpdateTexture(mTexture, nullptr, argb.data(), memory.width * 4);
        }
        return SDL_SetRenderTarget(r.renderer, mTexture) == 0;
    }

    void Drawn() { mDrawn = true; }

private:
    IDirectDrawSurface7* mSurface;  // owns this link
    SDL_Texture* mTexture;
    std::atomic<bool> mDrawn{false};
    std::atomic<bool> mMemoryNewer{true};
};

// The renderer's copy of a texture surface; the surface's memory is the
// picture, uploaded when drawn after a change.
class TextureLink final : public SurfaceAttachment {
public:
    explicit TextureLink(IDirectDrawSurface7* surface) : mSurface(surface) {}
    ~TextureLink() override { DestroyTextureLater(mTexture); }

    void BeforeMemoryAccess() override {}
    void MemoryWritten() override { mStale = true; }

    SDL_Texture* Bind(Renderer& r)
    {
        SurfaceMemory memory;
        if (!GetSurfaceMemory(mSurface, memory))
            return nullptr;
        if (!mTexture) {
            mTexture = SDL_CreateTexture(r.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, memory.width,
                                         memory.height);
            if (!mTexture)
                return nullptr;
            mStale = true;
        }
        if (memory.format.dwFlags & DDPF_PALETTEINDEXED8) {
            PALETTEENTRY entries[256];
            std::uint64_t version = 0;
            if (GetSurfacePalette(mSurface, entries, &version) && version != mPaletteVersion) {
                mPaletteVersion = version;
                mStale = true;
            }
        }
        if (mStale.exchange(false)) {
            std::vector<std::uint32_t> argb(static_cast<std::size_t>(memory.width) *
                                            static_cast<std::size_t>(memory.height));
            if (ReadSurfaceAsArgb(mSurface, memory, argb.data()))
                SDL_UpdateTexture(mTexture, nullptr, argb.data(), memory.width * 4);
        }
        return mTexture;
    }

private:
    IDirectDrawSurface7* mSurface;  // owns this link
    SDL_Texture* mTexture = nullptr;
    std::atomic<bool> mStale{true};
    std::uint64_t mPaletteVersion = 0;
};

template <class Link>
Link* LinkOf(IDirectDrawSurface7* surface)
{
    return dynamic_cast<Link*>(GetSurfaceAttachment(surface));
}

TargetLink* TargetLinkOf(Renderer& r, IDirectDrawSurface7* surface, const SurfaceMemory& memory)
{
    if (TargetLink* link = LinkOf<TargetLink>(surface))
        return link;
    SDL_Texture* texture =
        SDL_CreateTexture(r.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, memory.width, memory.height);
    if (!texture)
        return nullptr;
    auto link = std::make_unique<TargetLink>(surface, texture);
    TargetLink* raw = link.get();
    SetSurfaceAttachment(surface, std::move(link));
    return raw;
}

// The stand-in's surface behind a surface, and its memory, when it has the capabilities.
HRESULT SurfaceWithCaps(IDirectDrawSurface7* surface, DWORD caps, IDirectDrawSurface7*& ours, SurfaceMemory& memory)
{
    ours = StandInSurface(surface);
    if (!ours || !GetSurfaceMemory(ours, memory))
        return DDERR_INVALIDOBJECT;
    return (memory.caps & caps) == caps ? DD_OK : DDERR_INVALIDCAPS;
}

SDL_BlendFactor FactorOf(DWORD blend)
{
    switch (blend) {
    case D3DBLEND_ZERO:
        return SDL_BLENDFACTOR_ZERO;
    case D3DBLEND_SRCCOLOR:
        return SDL_BLENDFACTOR_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return SDL_BLENDFACTOR_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return SDL_BLENDFACTOR_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return SDL_BLENDFACTOR_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    default:
        return SDL_BLENDFACTOR_ONE;
    }
}

SDL_BlendMode BlendModeOf(const Renderer& r, bool enabled, DWORD source, DWORD dest)
{
    if (!enabled || (source == D3DBLEND_ONE && dest == D3DBLEND_ZERO))
        return SDL_BLENDMODE_NONE;
    if (source == D3DBLEND_SRCALPHA && dest == D3DBLEND_INVSRCALPHA)
        return SDL_BLENDMODE_BLEND;
    if (source == D3DBLEND_SRCALPHA && dest == D3DBLEND_ONE)
        return SDL_BLENDMODE_ADD;
    if (source == D3DBLEND_ONE && dest == D3DBLEND_ONE && !r.addsWithoutAlpha)
        return SDL_BLENDMODE_ADD;  // the same for opaque sources, which is what such draws send
    return SDL_ComposeCustomBlendMode(FactorOf(source), FactorOf(dest), SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
}

SDL_Color ColorOf(D3DCOLOR c)
{
    return SDL_Color{static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c),
                     static_cast<Uint8>(c >> 24)};
}

class Device final : public IDirect3DDevice7 {
public:
    Device(Renderer& renderer, IDirectDrawSurface7* target, TargetLink* link, int width, int height)
        : mRenderer(renderer), mLink(link)
    {
        target->AddRef();
        mTarget = DDRef<IDirectDrawSurface7>(target);
        mViewport.dwWidth = static_cast<DWORD>(width);
        mViewport.dwHeight = static_cast<DWORD>(height);
        mRender.fill(0);
        mStage.fill(0);
        mRender[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
        mRender[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
        mRender[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
        mRender[D3DRENDERSTATE_LIGHTING] = TRUE;
        mRender[D3DRENDERSTATE_ZENABLE] = TRUE;
        mRender[D3DRENDERSTATE_ZWRITEENABLE] = TRUE;
        mStage[D3DTSS_COLOROP] = D3DTOP_MODULATE;
        mStage[D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
        mStage[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
        mStage[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        mStage[D3DTSS_MAGFILTER] = D3DTFG_POINT;
        mStage[D3DTSS_MINFILTER] = D3DTFN_POINT;
        mStage[D3DTSS_MIPFILTER] = D3DTFP_NONE;
    }

    HRESULT GetCaps(D3DDEVICEDESC7* desc) override
    {
        if (desc == nullptr)
            return DDERR_INVALIDPARAMS;
        *desc = D3DDEVICEDESC7{};
        const auto max = static_cast<DWORD>(mRenderer.identity.maxTextureSize);
        desc->dpcTriCaps.dwTextureCaps =
            D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_ALPHAPALETTE;
        desc->dwMinTextureWidth = 1;
        desc->dwMinTextureHeight = 1;
        desc->dwMaxTextureWidth = max;
        desc->dwMaxTextureHeight = max;
        desc->dwMaxTextureRepeat = max;
        desc->dwMaxTextureAspectRatio = max;
        desc->deviceGUID = IID_IDirect3DHALDevice;
        return D3D_OK;
    }

    HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, void* context) override
    {
        if (callback == nullptr)
            return DDERR_INVALIDPARAMS;
        DDPIXELFORMAT formats[4] = {
            RgbPixelFormat(32, 0xFF0000, 0xFF00, 0xFF),
            RgbPixelFormat(16, 0x0F00, 0x00F0, 0x000F),
            RgbPixelFormat(16, 0xF800, 0x07E0, 0x001F),
        };
        formats[0].dwFlags |= DDPF_ALPHAPIXELS;
        formats[0].dwRGBAlphaBitMask = 0xFF000000u;
        formats[1].dwFlags |= DDPF_ALPHAPIXELS;
        formats[1].dwRGBAlphaBitMask = 0xF000;
        formats[3].dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
        formats[3].dwRGBBitCount = 8;
        for (DDPIXELFORMAT& format : formats)
            if (callback(&format, context) == D3DENUMRET_CANCEL)
                break;
        return D3D_OK;
    }

    HRESULT BeginScene() override
    {
        if (mInScene)
            return D3DERR_SCENE_IN_SCENE;
        if (mTarget->IsLost() != DD_OK)
            return DDERR_SURFACELOST;
        mInScene = true;
        return D3D_OK;
    }

    HRESULT EndScene() override
    {
        if (!mInScene)
            return D3DERR_SCENE_NOT_IN_SCENE;
        mInScene = false;
        if (IsVideoThread())
            SDL_RenderFlush(mRenderer.renderer);
        return D3D_OK;
    }

    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float, DWORD) override
    {
        if ((flags & D3DCLEAR_TARGET) == 0)
            return D3D_OK;
        if (const HRESULT r = BindTarget(); r != D3D_OK)
            return r;
        const SDL_Color c = ColorOf(color);
        SDL_SetRenderDrawBlendMode(mRenderer.renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(mRenderer.renderer, c.r, c.g, c.b, c.a);
        const SDL_Rect view = ViewRect();
        if (count == 0 || rects == nullptr) {
            SDL_RenderFillRect(mRenderer.renderer, &view);
        } else {
            for (DWORD i = 0; i < count; ++i) {
                const SDL_Rect asked{rects[i].x1, rects[i].y1, rects[i].x2 - rects[i].x1, rects[i].y2 - rects[i].y1};
                SDL_Rect part;
                if (SDL_IntersectRect(&asked, &view, &part))
                    SDL_RenderFillRect(mRenderer.renderer, &part);
            }
        }
        mLink->Drawn();
        return D3D_OK;
    }

    HRESULT SetViewport(const D3DVIEWPORT7* viewport) override
    {
        if (viewport == nullptr)
            return DDERR_INVALIDPARAMS;
        mViewport = *viewport;
        return D3D_OK;
    }

    HRESULT GetViewport(D3DVIEWPORT7* viewport) override
    {
        if (viewport == nullptr)
            return DDERR_INVALIDPARAMS;
        *viewport = mViewport;
        return D3D_OK;
    }

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override
    {
        if (state >= mRender.size())
            return DDERR_INVALIDPARAMS;
        mRender[state] = value;
        return D3D_OK;
    }

    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override
    {
        if (state >= mRender.size() || value == nullptr)
            return DDERR_INVALIDPARAMS;
        *value = mRender[state];
        return D3D_OK;
    }

    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) override
    {
        if (stage >= 8 || state >= mStage.size())
            return DDERR_INVALIDPARAMS;
        // One stage is drawn with; the others are kept for asking.
        if (stage == 0)
            mStage[state] = value;
        return D3D_OK;
    }

    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD* value) override
    {
        if (stage >= 8 || state >= mStage.size() || value == nullptr)
            return DDERR_INVALIDPARAMS;
        *value = stage == 0 ? mStage[state] : 0;
        return D3D_OK;
    }

    HRESULT SetTexture(DWORD stage, IDirectDrawSurface7* texture) override
    {
        if (stage >= 8)
            return DDERR_INVALIDPARAMS;
        if (stage != 0)
            return D3D_OK;
        if (texture == nullptr) {
            mTexture.Reset();
            return D3D_OK;
        }
        IDirectDrawSurface7* ours = nullptr;
        SurfaceMemory memory;
        if (const HRESULT r = SurfaceWithCaps(texture, DDSCAPS_TEXTURE, ours, memory); r != DD_OK)
            return r;
        if (memory.width > mRenderer.identity.maxTextureSize || memory.height > mRenderer.identity.maxTextureSize)
            return D3DERR_TEXTURE_BADSIZE;
        if (!LinkOf<TextureLink>(ours))
            SetSurfaceAttachment(ours, std::make_unique<TextureLink>(ours));
        ours->AddRef();
        mTexture = DDRef<IDirectDrawSurface7>(ours);
        return D3D_OK;
    }

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD vertexType, const void* vertices, DWORD count, DWORD) override
    {
        if (!mInScene)
            return D3DERR_SCENE_NOT_IN_SCENE;
        if (vertexType != D3DFVF_TLVERTEX)
            return D3DERR_INVALIDVERTEXTYPE;
        if (vertices == nullptr && count > 0)
            return DDERR_INVALIDPARAMS;
        if (type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN)
            return D3DERR_INVALIDPRIMITIVETYPE;
        if (const HRESULT r = BindTarget(); r != D3D_OK)
            return r;
        const auto* in = static_cast<const D3DTLVERTEX*>(vertices);
        const SDL_BlendMode blend = BlendModeOf(mRenderer, mRender[D3DRENDERSTATE_ALPHABLENDENABLE] != FALSE,
                                                mRender[D3DRENDERSTATE_SRCBLEND], mRender[D3DRENDERSTATE_DESTBLEND]);
        const HRESULT result =
            type >= D3DPT_TRIANGLELIST ? DrawTriangles(type, in, count, blend) : DrawLines(type, in, count, blend);
        if (result == D3D_OK)
            mLink->Drawn();
        return result;
    }

    HRESULT SetRenderTarget(IDirectDrawSurface7* target, DWORD) override
    {
        IDirectDrawSurface7* ours = nullptr;
        SurfaceMemory memory;
        if (const HRESULT r = SurfaceWithCaps(target, DDSCAPS_3DDEVICE, ours, memory); r != DD_OK)
            return r;
        if (ours->IsLost() != DD_OK)
            return DDERR_SURFACELOST;
        if (!IsVideoThread())
            return D3DERR_INVALID_DEVICE;
        TargetLink* link = TargetLinkOf(mRenderer, ours, memory);
        if (!link)
            return DDERR_OUTOFMEMORY;
        ours->AddRef();
        mTarget = DDRef<IDirectDrawSurface7>(ours);
        mLink = link;
        return D3D_OK;
    }

    HRESULT GetRenderTarget(IDirectDrawSurface7** target) override
    {
        if (target == nullptr)
            return DDERR_INVALIDPARAMS;
        mTarget->AddRef();
        *target = mTarget.Get();
        return D3D_OK;
    }

private:
    SDL_Rect ViewRect() const
    {
        return SDL_Rect{static_cast<int>(mViewport.dwX), static_cast<int>(mViewport.dwY),
                        static_cast<int>(mViewport.dwWidth), static_cast<int>(mViewport.dwHeight)};
    }

    HRESULT BindTarget()
    {
        if (!IsVideoThread())
            return D3DERR_INVALID_DEVICE;
        if (mTarget->IsLost() != DD_OK)
            return DDERR_SURFACELOST;
        DestroyPendingTextures();
        if (!mLink->Bind(mRenderer))
            return DDERR_GENERIC;
        const SDL_Rect view = ViewRect();
        SDL_RenderSetClipRect(mRenderer.renderer, &view);
        return D3D_OK;
    }

    HRESULT DrawTriangles(D3DPRIMITIVETYPE type, const D3DTLVERTEX* in, DWORD count, SDL_BlendMode blend)
    {
        if (count < 3)
            return D3D_OK;
        SDL_Texture* texture = nullptr;
        if (mTexture) {
            auto* link = LinkOf<TextureLink>(mTexture.Get());
            texture = link ? link->Bind(mRenderer) : nullptr;
            if (!texture)
                return DDERR_GENERIC;
            const bool linear = mStage[D3DTSS_MAGFILTER] == D3DTFG_LINEAR || mStage[D3DTSS_MINFILTER] == D3DTFN_LINEAR;
            SDL_SetTextureScaleMode(texture, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
            if (SDL_SetTextureBlendMode(texture, blend) != 0)
                return D3DERR_UNSUPPORTEDFACTORVALUE;
        } else if (SDL_SetRenderDrawBlendMode(mRenderer.renderer, blend) != 0) {
            return D3DERR_UNSUPPORTEDFACTORVALUE;
        }

        // With the texture's own alpha or colour selected, the vertex adds nothing to it.
        const bool textureAlphaOnly = texture && mStage[D3DTSS_ALPHAOP] == D3DTOP_SELECTARG1;
        const bool textureColourOnly = texture && mStage[D3DTSS_COLOROP] == D3DTOP_SELECTARG1;
        if (count == 4 && type != D3DPT_TRIANGLELIST) {
            const bool linear =
                texture && (mStage[D3DTSS_MAGFILTER] == D3DTFG_LINEAR || mStage[D3DTSS_MINFILTER] == D3DTFN_LINEAR);
            const std::optional<HRESULT> copied =
                DrawAsRectangle(type, in, texture, blend, textureAlphaOnly, textureColourOnly, linear);
            if (copied)
                return *copied;
        }
        mVertices.resize(count);
        for (DWORD i = 0; i < count; ++i) {
            SDL_Vertex& v = mVertices[i];
            // Direct3D puts a pixel's centre at integer coordinates, SDL half a pixel on.
            v.position = SDL_FPoint{in[i].sx + 0.5f, in[i].sy + 0.5f};
            v.color = ColorOf(in[i].color);
            if (textureAlphaOnly)
                v.color.a = 255;
            if (textureColourOnly)
                v.color.r = v.color.g = v.color.b = 255;
            // SDL refuses the whole call for a coordinate a hair outside 0..1,
            // which clipping a textured triangle to its texture's pieces leaves.
            v.tex_coord = SDL_FPoint{std::clamp(in[i].tu, 0.0f, 1.0f), std::clamp(in[i].tv, 0.0f, 1.0f)};
        }
        mIndices.clear();
        for (DWORD i = 0; i + 2 < count; ++i) {
            if (type == D3DPT_TRIANGLELIST) {
                if (i % 3 != 0)
                    continue;
                mIndices.insert(mIndices.end(), {int(i), int(i + 1), int(i + 2)});
            } else if (type == D3DPT_TRIANGLESTRIP) {
                mIndices.insert(mIndices.end(), {int(i), int(i + 1), int(i + 2)});
            } else {
                mIndices.insert(mIndices.end(), {0, int(i + 1), int(i + 2)});
            }
        }
        if (mIndices.empty())
            return D3D_OK;
        if (SDL_RenderGeometry(mRenderer.renderer, texture, mVertices.data(), static_cast<int>(count), mIndices.data(),
                               static_cast<int>(mIndices.size())) != 0)
            return DDERR_GENERIC;
        return D3D_OK;
    }

    // An axis-aligned quad in one colour whose texture runs along with the
    // screen texel for pixel (or is stretched between whole pixels and texels)
    // is a copy, or without a texture a fill: drawn so, it lights exactly the
    // pixels whose centres it covers and shows the texels a rasteriser would
    // sample there, on every renderer (SDL's software triangles round their
    // corners to whole pixels and step their texture coordinates short).
    std::optional<HRESULT> DrawAsRectangle(D3DPRIMITIVETYPE type, const D3DTLVERTEX* in, SDL_Texture* texture,
                                           SDL_BlendMode blend, bool textureAlphaOnly, bool textureColourOnly,
                                           bool linear)
    {
        // Opposite corners: 0-3 and 1-2 in a strip, 0-2 and 1-3 in a fan.
        const bool strip = type == D3DPT_TRIANGLESTRIP;
        const int opposite[4] = {strip ? 3 : 2, strip ? 2 : 3, strip ? 1 : 0, strip ? 0 : 1};
        for (int i = 0; i < 4; ++i) {
            const D3DTLVERTEX& a = in[i];
            const D3DTLVERTEX& b = in[opposite[i]];
            if (a.color != in[0].color || a.sx == b.sx || a.sy == b.sy)
                return std::nullopt;
        }
        const double left = std::min({in[0].sx, in[1].sx, in[2].sx, in[3].sx});
        const double right = std::max({in[0].sx, in[1].sx, in[2].sx, in[3].sx});
        const double top = std::min({in[0].sy, in[1].sy, in[2].sy, in[3].sy});
        const double bottom = std::max({in[0].sy, in[1].sy, in[2].sy, in[3].sy});
        // Every vertex on a corner, its texture coordinates following x and y alone.
        double uAt[2] = {0, 0}, vAt[2] = {0, 0};
        bool uSet[2] = {false, false}, vSet[2] = {false, false};
        for (int i = 0; i < 4; ++i) {
            if ((in[i].sx != left && in[i].sx != right) || (in[i].sy != top && in[i].sy != bottom))
                return std::nullopt;
            const int column = in[i].sx == left ? 0 : 1, row = in[i].sy == top ? 0 : 1;
            if ((uSet[column] && uAt[column] != in[i].tu) || (vSet[row] && vAt[row] != in[i].tv))
                return std::nullopt;
            uAt[column] = in[i].tu;
            vAt[row] = in[i].tv;
            uSet[column] = vSet[row] = true;
        }

        // The pixels whose centres (whole numbers) lie in [left, right) and [top, bottom).
        const int x0 = static_cast<int>(std::ceil(left)), x1 = static_cast<int>(std::ceil(right));
        const int y0 = static_cast<int>(std::ceil(top)), y1 = static_cast<int>(std::ceil(bottom));
        if (x1 <= x0 || y1 <= y0)
            return D3D_OK;
        const SDL_Rect dest{x0, y0, x1 - x0, y1 - y0};
        SDL_Color c = ColorOf(in[0].color);
        if (!texture) {
            if (SDL_SetRenderDrawBlendMode(mRenderer.renderer, blend) != 0)
                return D3DERR_UNSUPPORTEDFACTORVALUE;
            SDL_SetRenderDrawColor(mRenderer.renderer, c.r, c.g, c.b, c.a);
            return SDL_RenderFillRect(mRenderer.renderer, &dest) == 0 ? D3D_OK : DDERR_GENERIC;
        }

        int textureWidth = 0, textureHeight = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight);
        SDL_Rect source;
        const auto span = [linear](double first, double last, double low, double high, int pixel0, int pixels, int size,
                                   int& start, int& count) {
            const double texelsPerPixel = (last - first) * size / (high - low);
            // The texel coordinate at the first pixel's centre.
            const double at = (first + (pixel0 - low) / (high - low) * (last - first)) * size;
            const double whole = std::floor(at);
            if (std::fabs(std::fabs(texelsPerPixel) - 1) < 1e-6) {
                // Filtering between neighbours shows a texel unchanged only at its centre.
                if (linear && std::fabs(at - whole - 0.5) > 1e-4)
                    return false;
                start = texelsPerPixel > 0 ? static_cast<int>(whole) : static_cast<int>(whole) - pixels + 1;
                count = pixels;
            } else {
                // Stretched: only between whole pixels and whole texels.
                const double a = first * size, b = last * size;
                if (low + 0.5 != std::floor(low + 0.5) || high + 0.5 != std::floor(high + 0.5) || a != std::floor(a) ||
                    b != std::floor(b))
                    return false;
                start = static_cast<int>(std::min(a, b));
                count = static_cast<int>(std::fabs(b - a));
            }
            return count > 0 && start >= 0 && start + count <= size;
        };
        if (!span(uAt[0], uAt[1], left, right, x0, dest.w, textureWidth, source.x, source.w) ||
            !span(vAt[0], vAt[1], top, bottom, y0, dest.h, textureHeight, source.y, source.h))
            return std::nullopt;
        if (textureAlphaOnly)
            c.a = 255;
        if (textureColourOnly)
            c.r = c.g = c.b = 255;
        SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(texture, c.a);
        const int flip = (uAt[0] > uAt[1] ? SDL_FLIP_HORIZONTAL : 0) | (vAt[0] > vAt[1] ? SDL_FLIP_VERTICAL : 0);
        const int failed = SDL_RenderCopyEx(mRenderer.renderer, texture, &source, &dest, 0.0, nullptr,
                                            static_cast<SDL_RendererFlip>(flip));
        // Triangles take their colour from the vertices alone.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        return failed == 0 ? D3D_OK : DDERR_GENERIC;
    }

    HRESULT DrawLines(D3DPRIMITIVETYPE type, const D3DTLVERTEX* in, DWORD count, SDL_BlendMode blend)
    {
        if (count == 0)
            return D3D_OK;
        // Untextured, in the first vertex's colour (SDL's lines carry one colour).
        const SDL_Color c = ColorOf(in[0].color);
        if (SDL_SetRenderDrawBlendMode(mRenderer.renderer, blend) != 0)
            return D3DERR_UNSUPPORTEDFACTORVALUE;
        SDL_SetRenderDrawColor(mRenderer.renderer, c.r, c.g, c.b, c.a);
        // SDL's lines and points take pixel indices (a pixel's centre is at
        // whole numbers, as in Direct3D) and light both ends; a Direct3D line
        // leaves its last pixel out, so each segment stops one step short.
        const auto pixel = [](float v) { return std::round(v); };
        const auto segment = [&](const D3DTLVERTEX& a, const D3DTLVERTEX& b) {
            const float dx = b.sx - a.sx, dy = b.sy - a.sy;
            const float steps = std::max(std::fabs(dx), std::fabs(dy));
            if (steps < 1)
                return SDL_RenderDrawPointF(mRenderer.renderer, pixel(a.sx), pixel(a.sy));
            const float endX = b.sx - dx / steps, endY = b.sy - dy / steps;
            return SDL_RenderDrawLineF(mRenderer.renderer, pixel(a.sx), pixel(a.sy), pixel(endX), pixel(endY));
        };
        int failed = 0;
        if (type == D3DPT_POINTLIST) {
            for (DWORD i = 0; i < count && failed == 0; ++i)
                failed = SDL_RenderDrawPointF(mRenderer.renderer, pixel(in[i].sx), pixel(in[i].sy));
        } else {
            const DWORD step = type == D3DPT_LINESTRIP ? 1 : 2;
            for (DWORD i = 0; i + 1 < count && failed == 0; i += step)
                failed = segment(in[i], in[i + 1]);
        }
        return failed == 0 ? D3D_OK : DDERR_GENERIC;
    }

    Renderer& mRenderer;
    DDRef<IDirectDrawSurface7> mTarget;
    TargetLink* mLink;  // the target's
    DDRef<IDirectDrawSurface7> mTexture;
    D3DVIEWPORT7 mViewport;
    bool mInScene = false;
    std::array<DWORD, 256> mRender;
    std::array<DWORD, 32> mStage;
    std::vector<SDL_Vertex> mVertices;
    std::vector<int> mIndices;
};

class Direct3D final : public IDirect3D7 {
public:
    explicit Direct3D(Renderer& renderer) : mRenderer(renderer) {}

    HRESULT CreateDevice(REFIID deviceType, IDirectDrawSurface7* renderTarget, IDirect3DDevice7** out) override
    {
        if (out == nullptr)
            return DDERR_INVALIDPARAMS;
        *out = nullptr;
        if (!(deviceType == IID_IDirect3DHALDevice) && !(deviceType == IID_IDirect3DRGBDevice))
            return D3DERR_INVALID_DEVICE;
        if (!IsVideoThread())
            return D3DERR_INITFAILED;
        IDirectDrawSurface7* ours = nullptr;
        SurfaceMemory memory;
        if (const HRESULT r = SurfaceWithCaps(renderTarget, DDSCAPS_3DDEVICE, ours, memory); r != DD_OK)
            return r;
        if (ours->IsLost() != DD_OK)
            return DDERR_SURFACELOST;
        TargetLink* link = TargetLinkOf(mRenderer, ours, memory);
        if (!link)
            return D3DERR_INITFAILED;
        *out = new Device(mRenderer, ours, link, memory.width, memory.height);
        return D3D_OK;
    }

private:
    Renderer& mRenderer;
};

}  // namespace

}  // namespace Platform::Direct3DImpl

namespace Platform {

IDirect3D7* CreateDirect3D()
{
    Direct3DImpl::Renderer* renderer = Direct3DImpl::GetRenderer();
    return renderer ? new Direct3DImpl::Direct3D(*renderer) : nullptr;
}

RendererIdentity GetRendererIdentity()
{
    const Direct3DImpl::Renderer* renderer = Direct3DImpl::GetRenderer();
    return renderer ? renderer->identity : RendererIdentity{};
}

}  // namespace Platform

namespace {

// LoadLibraryA("d3d8.dll") answers with the entry point of the adapter query.
const bool gDirect3D8Registered = [] {
    Platform::RegisterBuiltinLibrary(Platform::Direct3D8LibraryName,
                                     {{"Direct3DCreate8", reinterpret_cast<FARPROC>(&Direct3DCreate8)}});
    return true;
}();

}  // namespace
