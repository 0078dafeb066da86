#include "platform/direct3d/Renderer.h"

#include "platform/DebugOutput.h"
#include "platform/Window.h"

#include <dlfcn.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace Platform::Direct3DImpl {

namespace {

// Renderers that report no limit get this one.
constexpr int FallbackMaxTextureSize = 4096;

std::mutex gPendingMutex;
std::vector<SDL_Texture*> gPendingTextures;

std::uint64_t Fnv1a(const std::string& text, std::uint64_t seed)
{
    std::uint64_t hash = seed;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001B3ull;
    }
    return hash;
}

GUID GuidOf(const std::string& text)
{
    const std::uint64_t a = Fnv1a(text, 0xCBF29CE484222325ull);
    const std::uint64_t b = Fnv1a(text, 0x84222325CBF29CE4ull);
    GUID guid;
    guid.data1 = static_cast<std::uint32_t>(a >> 32);
    guid.data2 = static_cast<std::uint16_t>(a >> 16);
    guid.data3 = static_cast<std::uint16_t>(a);
    for (int i = 0; i < 8; ++i)
        guid.data4[i] = static_cast<std::uint8_t>(b >> (8 * i));
    return guid;
}

std::string LibraryFileOf(const void* symbol)
{
    Dl_info info{};
    if (symbol && dladdr(symbol, &info) != 0 && info.dli_fname)
        return info.dli_fname;
    return {};
}

bool IsOpenGl(const std::string& name)
{
    return name.rfind("opengl", 0) == 0;
}

void Describe(Renderer& r)
{
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r.renderer, &info);
    RendererIdentity& id = r.identity;
    id.name = info.name ? info.name : "unknown";
    id.description = id.name;
    id.driver = LibraryFileOf(reinterpret_cast<const void*>(&SDL_CreateRenderer));
    if (IsOpenGl(id.name) && r.window) {
        using GetString = const unsigned char* (*)(unsigned);
        constexpr unsigned GlVendor = 0x1F00, GlRenderer = 0x1F01;
        auto* getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        if (getString && SDL_GL_GetCurrentContext()) {
            const unsigned char* vendor = getString(GlVendor);
            const unsigned char* renderer = getString(GlRenderer);
            id.description += ":";
            if (vendor)
                id.description += std::string(" ") + reinterpret_cast<const char*>(vendor);
            if (renderer)
                id.description += std::string(" ") + reinterpret_cast<const char*>(renderer);
            if (const std::string file = LibraryFileOf(reinterpret_cast<const void*>(getString)); !file.empty())
                id.driver = file;
        }
    }
    id.deviceGuid = GuidOf(id.description);
    id.maxTextureSize = std::min(info.max_texture_width > 0 ? info.max_texture_width : FallbackMaxTextureSize,
                                 info.max_texture_height > 0 ? info.max_texture_height : FallbackMaxTextureSize);
    id.valid = true;

    // Additive drawing without the source's alpha needs a mode of the renderer's own.
    const SDL_BlendMode add =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    if (SDL_Texture* probe = SDL_CreateTexture(r.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1)) {
        r.addsWithoutAlpha = SDL_SetTextureBlendMode(probe, add) == 0;
        SDL_DestroyTexture(probe);
    }
}

bool Headless()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

Renderer* Start()
{
    auto* r = new Renderer;
    const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool named = hint && *hint;
    // Without a display there is no hardware to speak of: SDL's own rasteriser
    // draws, unless a renderer is named.
    const bool software = named ? SDL_strcasecmp(hint, "software") == 0 : Headless();
    if (!software) {
        r->window = SDL_CreateWindow("Direct3D", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
        if (r->window)
            r->renderer = SDL_CreateRenderer(r->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!r->renderer && r->window) {
            OutputDebugStringA(("Direct3D: no accelerated renderer: " + std::string(SDL_GetError()) + "\r\n").c_str());
            SDL_DestroyWindow(r->window);
            r->window = nullptr;
        }
    }
    if (!r->renderer) {
        r->canvas = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        if (r->canvas)
            r->renderer = SDL_CreateSoftwareRenderer(r->canvas);
    }
    if (!r->renderer) {
        OutputDebugStringA(("Direct3D: no renderer: " + std::string(SDL_GetError()) + "\r\n").c_str());
        if (r->canvas)
            SDL_FreeSurface(r->canvas);
        delete r;
        return nullptr;
    }
    Describe(*r);
    return r;
}

}  // namespace

Renderer* GetRenderer()
{
    // Kept for the process's life: textures and devices may outlast any one owner.
    static Renderer* renderer = nullptr;
    static bool tried = false;
    if (!EnsureVideo() || !IsVideoThread())
        return nullptr;
    if (!tried) {
        tried = true;
        renderer = Start();
    }
    DestroyPendingTextures();
    return renderer;
}

void DestroyTextureLater(SDL_Texture* texture)
{
    if (!texture)
        return;
    if (IsVideoThread()) {
        SDL_DestroyTexture(texture);
        return;
    }
    std::lock_guard lock(gPendingMutex);
    gPendingTextures.push_back(texture);
}

void DestroyPendingTextures()
{
    std::vector<SDL_Texture*> pending;
    {
        std::lock_guard lock(gPendingMutex);
        pending.swap(gPendingTextures);
    }
    for (SDL_Texture* texture : pending)
        SDL_DestroyTexture(texture);
}

namespace {

struct ChannelShape {
    std::uint32_t mask;
    int shift;
    int bits;
};

ChannelShape ShapeOf(std::uint32_t mask)
{
    if (mask == 0)
        return {0, 0, 0};
    const int shift = std::countr_zero(mask);
    return {mask, shift, std::popcount(mask)};
}

// A channel of `bits` bits widened to 8 by repeating its high bits, as hardware does.
std::uint32_t Widen(std::uint32_t value, int bits)
{
    if (bits >= 8)
        return value >> (bits - 8);
    std::uint32_t out = 0;
    for (int filled = 0; filled < 8; filled += bits)
        out = (out << bits) | value;
    const int total = ((8 + bits - 1) / bits) * bits;
    return (out >> (total - 8)) & 0xFF;
}

}  // namespace

bool ReadSurfaceAsArgb(IDirectDrawSurface7* surface, const SurfaceMemory& memory, std::uint32_t* out)
{
    const DDPIXELFORMAT& f = memory.format;
    const int bytes = static_cast<int>(f.dwRGBBitCount / 8);
    if (f.dwFlags & DDPF_PALETTEINDEXED8) {
        PALETTEENTRY entries[256];
        if (!GetSurfacePalette(surface, entries, nullptr))
            return false;
        std::uint32_t colours[256];
        for (int i = 0; i < 256; ++i)
            colours[i] = (std::uint32_t{entries[i].peFlags} << 24) | (std::uint32_t{entries[i].peRed} << 16) |
                         (std::uint32_t{entries[i].peGreen} << 8) | entries[i].peBlue;
        for (int y = 0; y < memory.height; ++y) {
            const std::uint8_t* row = memory.pixels + static_cast<std::ptrdiff_t>(y) * memory.pitch;
            for (int x = 0; x < memory.width; ++x)
                *out++ = colours[row[x]];
        }
        return true;
    }
    if (bytes != 2 && bytes != 4)
        return false;
    const ChannelShape shapes[4] = {ShapeOf(f.dwRGBAlphaBitMask), ShapeOf(f.dwRBitMask), ShapeOf(f.dwGBitMask),
                                    ShapeOf(f.dwBBitMask)};
    const bool plain32 = bytes == 4 && f.dwRBitMask == 0xFF0000 && f.dwGBitMask == 0xFF00 && f.dwBBitMask == 0xFF;
    for (int y = 0; y < memory.height; ++y) {
        const std::uint8_t* row = memory.pixels + static_cast<std::ptrdiff_t>(y) * memory.pitch;
        for (int x = 0; x < memory.width; ++x) {
            std::uint32_t v;
            if (bytes == 4) {
                std::memcpy(&v, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
            } else {
                std::uint16_t h;
                std::memcpy(&h, row + static_cast<std::ptrdiff_t>(x) * 2, 2);
                v = h;
            }
            if (plain32) {
                *out++ = f.dwRGBAlphaBitMask == 0xFF000000u ? v : (v | 0xFF000000u);
                continue;
            }
            std::uint32_t argb = shapes[0].bits ? 0 : 0xFF000000u;
            for (int c = 0; c < 4; ++c) {
                const ChannelShape& s = shapes[c];
                if (s.bits)
                    argb |= Widen((v & s.mask) >> s.shift, s.bits) << (24 - 8 * c);
            }
            *out++ = argb;
        }
    }
    return true;
}

}  // namespace Platform::Direct3DImpl

namespace Platform {

std::string RendererIdentityKey()
{
    if (!EnsureVideo())
        return {};
    SDL_version version{};
    SDL_GetVersion(&version);
    std::string key = "sdl " + std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
                      std::to_string(version.patch);
    const auto add = [&key](const char* label, const char* value) {
        key += "; ";
        key += label;
        key += "=";
        key += value ? value : "";
    };
    add("video", SDL_GetCurrentVideoDriver());
    add("render", SDL_GetHint(SDL_HINT_RENDER_DRIVER));
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0)
            add("driver", info.name);
    }
    add("display", SDL_GetDisplayName(0));
    // Not the display's number: one machine's display is often named differently from start to start.
    for (const char* variable :
         {"LIBGL_ALWAYS_SOFTWARE", "LIBGL_DRIVERS_PATH", "MESA_LOADER_DRIVER_OVERRIDE", "GALLIUM_DRIVER",
          "__GLX_VENDOR_LIBRARY_NAME"})
        add(variable, std::getenv(variable));
    return key;
}

}  // namespace Platform
