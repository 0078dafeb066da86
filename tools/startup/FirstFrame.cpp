// The least a program on SDL does before its first frame: opens an 800 by 600
// window, fills its surface and presents it once, then says so on standard
// error as the framework's first-frame trace does, and waits to be closed.
// The start-up measurement runs it beside the real program.

#include <SDL.h>

#include <cstdio>

int main(int, char**)
{
    // The window surface is plain memory, as the framework's present keeps it:
    // no renderer (nor a GL driver) behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "firstframe: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("first frame", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 600, SDL_WINDOW_SHOWN);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) {
        std::fprintf(stderr, "firstframe: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 40, 80, 160));
    SDL_UpdateWindowSurface(window);
    std::fputs("kova: first frame presented\n", stderr);
    std::fflush(stderr);
    SDL_Event event;
    while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
