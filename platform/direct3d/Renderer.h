#pragma once
// The one SDL renderer behind every Direct3D device of the process, and the
// conversions between surface memory and the renderer's textures.

#include "platform/Direct3D.h"

#include <SDL.h>

namespace Platform::Direct3DImpl {

struct Renderer {
    SDL_Window* window = nullptr;   // hidden; for renderers that need a window
    SDL_Surface* canvas = nullptr;  // the software renderer's own target when it has no window
    SDL_Renderer* renderer = nullptr;
    RendererIdentity identity;
    // The renderer takes a custom blend mode of source and destination factors one.
    bool addsWithoutAlpha = false;
};

// The process's renderer, started on the main thread by the first call
// there; null when none starts, and off the main thread until then.
Renderer* GetRenderer();

// Textures may be let go of on any thread; they are destroyed on the main one.
void DestroyTextureLater(SDL_Texture* texture);
void DestroyPendingTextures();

// A surface's memory as 32-bit ARGB rows of its width (palette entries give
// the colours of 8-bit surfaces; layouts without alpha come out opaque).
bool ReadSurfaceAsArgb(IDirectDrawSurface7* surface, const SurfaceMemory& memory, std::uint32_t* out);

}  // namespace Platform::Direct3DImpl
