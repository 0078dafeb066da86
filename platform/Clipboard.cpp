#include "platform/Clipboard.h"

#include "platform/FileSystem.h"
#include "platform/Window.h"

#include <SDL.h>

namespace Platform {

namespace {

bool ClipboardReachable()
{
    return EnsureVideo() && IsVideoThread();
}

} // namespace

bool SetClipboardText(const std::string& text)
{
    if (!ClipboardReachable())
        return false;
    const std::string utf8 = NarrowToUtf8(std::string(text.c_str()));
    return SDL_SetClipboardText(utf8.c_str()) == 0;
}

std::string GetClipboardText()
{
    if (!ClipboardReachable() || SDL_HasClipboardText() != SDL_TRUE)
        return std::string();
    char* const utf8 = SDL_GetClipboardText();
    if (utf8 == nullptr)
        return std::string();
    std::string text = Utf8ToNarrow(utf8);
    SDL_free(utf8);
    return text;
}

} // namespace Platform
