#include "platform/MessageBox.h"

#include "platform/FileSystem.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

std::mutex gResponderMutex;
std::function<int(const Platform::MessageBoxRequest&)> gResponder;

struct Button {
    int id;
    const char* label;
};

std::vector<Button> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "Yes"}, {IDNO, "No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
    }
}

bool VideoDriverIsHeadless(const char* name)
{
    return name != nullptr && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

} // namespace

bool Platform::CanShowNativeDialogs()
{
    if (VideoDriverIsHeadless(std::getenv("SDL_VIDEODRIVER")))
        return false;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return !VideoDriverIsHeadless(SDL_GetCurrentVideoDriver());
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

namespace {

// utf8Text/utf8Caption are what SDL shows; the request carries the narrow forms.
int Show(const Platform::MessageBoxRequest& request, const std::string& utf8Text, const std::string& utf8Caption)
{
    std::function<int(const Platform::MessageBoxRequest&)> responder;
    {
        std::lock_guard lock(gResponderMutex);
        responder = gResponder;
    }
    if (responder)
        return responder(request);

    const int dismissed = Platform::DismissedMessageBoxAnswer(request.type);
    if (Platform::CanShowNativeDialogs()) {
        const std::vector<Button> buttons = ButtonsOf(request.type);
        std::size_t defaultIndex = (request.type & MB_DEFMASK) >> 8;
        if (defaultIndex >= buttons.size())
            defaultIndex = 0;
        std::vector<SDL_MessageBoxButtonData> data;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            Uint32 flags = 0;
            if (i == defaultIndex)
                flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
            if (buttons[i].id == dismissed)
                flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
            data.push_back(SDL_MessageBoxButtonData{flags, buttons[i].id, buttons[i].label});
        }
        Uint32 flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
        switch (request.type & MB_ICONMASK) {
        case MB_ICONERROR: flags |= SDL_MESSAGEBOX_ERROR; break;
        case MB_ICONWARNING: flags |= SDL_MESSAGEBOX_WARNING; break;
        default: flags |= SDL_MESSAGEBOX_INFORMATION; break;
        }
        SDL_MessageBoxData box{};
        box.flags = flags;
        if (Platform::IsVideoThread() && request.owner != nullptr)
            box.window = Platform::GetSDLWindow(request.owner);
        box.title = utf8Caption.c_str();
        box.message = utf8Text.c_str();
        box.numbuttons = static_cast<int>(data.size());
        box.buttons = data.data();
        int chosen = -1;
        if (SDL_ShowMessageBox(&box, &chosen) == 0)
            return chosen >= 0 ? chosen : dismissed;
    }
    std::fprintf(stderr, "[message box] %s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
    return dismissed;
}

std::string WideToUtf8(const wchar_t* text)
{
    std::string out;
    if (text == nullptr)
        return out;
    for (; *text != L'\0'; ++text) {
        auto c = static_cast<std::uint32_t>(*text);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type)
{
    Platform::MessageBoxRequest request;
    request.owner = owner;
    request.text = text != nullptr ? text : "";
    request.caption = caption != nullptr ? caption : "Error";
    request.type = type;
    return Show(request, Platform::NarrowToUtf8(request.text), Platform::NarrowToUtf8(request.caption));
}

int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)
{
    const std::string utf8Text = WideToUtf8(text);
    const std::string utf8Caption = caption != nullptr ? WideToUtf8(caption) : std::string("Error");
    Platform::MessageBoxRequest request;
    request.owner = owner;
    request.text = Platform::Utf8ToNarrow(utf8Text);
    request.caption = Platform::Utf8ToNarrow(utf8Caption);
    request.type = type;
    return Show(request, utf8Text, utf8Caption);
}

namespace Platform {

void SetMessageBoxResponder(std::function<int(const MessageBoxRequest&)> responder)
{
    std::lock_guard lock(gResponderMutex);
    gResponder = std::move(responder);
}

int DismissedMessageBoxAnswer(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    default: return IDOK;
    }
}

} // namespace Platform
