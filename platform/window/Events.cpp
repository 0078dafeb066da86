// The translation of SDL events into Windows messages, and TranslateMessage.
// Runs on the main thread only.

#include "platform/FileSystem.h"
#include "platform/SystemMetrics.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "platform/WindowInternal.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

struct KeyEntry {
    SDL_Scancode scancode;
    int vk;
    int scan; // PC set-1 scan code
    bool extended;
};

// SDL scancode -> Windows virtual key and scan code. Letters and digits take
// the layout's key code instead (see VirtualKeyOf).
constexpr KeyEntry kKeys[] = {
    {SDL_SCANCODE_A, 'A', 0x1E, false},
    {SDL_SCANCODE_B, 'B', 0x30, false},
    {SDL_SCANCODE_C, 'C', 0x2E, false},
    {SDL_SCANCODE_D, 'D', 0x20, false},
    {SDL_SCANCODE_E, 'E', 0x12, false},
    {SDL_SCANCODE_F, 'F', 0x21, false},
    {SDL_SCANCODE_G, 'G', 0x22, false},
    {SDL_SCANCODE_H, 'H', 0x23, false},
    {SDL_SCANCODE_I, 'I', 0x17, false},
    {SDL_SCANCODE_J, 'J', 0x24, false},
    {SDL_SCANCODE_K, 'K', 0x25, false},
    {SDL_SCANCODE_L, 'L', 0x26, false},
    {SDL_SCANCODE_M, 'M', 0x32, false},
    {SDL_SCANCODE_N, 'N', 0x31, false},
    {SDL_SCANCODE_O, 'O', 0x18, false},
    {SDL_SCANCODE_P, 'P', 0x19, false},
    {SDL_SCANCODE_Q, 'Q', 0x10, false},
    {SDL_SCANCODE_R, 'R', 0x13, false},
    {SDL_SCANCODE_S, 'S', 0x1F, false},
    {SDL_SCANCODE_T, 'T', 0x14, false},
    {SDL_SCANCODE_U, 'U', 0x16, false},
    {SDL_SCANCODE_V, 'V', 0x2F, false},
    {SDL_SCANCODE_W, 'W', 0x11, false},
    {SDL_SCANCODE_X, 'X', 0x2D, false},
    {SDL_SCANCODE_Y, 'Y', 0x15, false},
    {SDL_SCANCODE_Z, 'Z', 0x2C, false},
    {SDL_SCANCODE_1, '1', 0x02, false},
    {SDL_SCANCODE_2, '2', 0x03, false},
    {SDL_SCANCODE_3, '3', 0x04, false},
    {SDL_SCANCODE_4, '4', 0x05, false},
    {SDL_SCANCODE_5, '5', 0x06, false},
    {SDL_SCANCODE_6, '6', 0x07, false},
    {SDL_SCANCODE_7, '7', 0x08, false},
    {SDL_SCANCODE_8, '8', 0x09, false},
    {SDL_SCANCODE_9, '9', 0x0A, false},
    {SDL_SCANCODE_0, '0', 0x0B, false},
    {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, false},
    {SDL_SCANCODE_TAB, VK_TAB, 0x0F, false},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0x0C, false},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0x0D, false},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0x1B, false},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0x2B, false},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5, 0x2B, false},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0x28, false},
    {SDL_SCANCODE_GRAVE, VK_OEM_3, 0x29, false},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0x33, false},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0x34, false},
    {SDL_SCANCODE_SLASH, VK_OEM_2, 0x35, false},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A, false},
    {SDL_SCANCODE_F1, VK_F1, 0x3B, false},
    {SDL_SCANCODE_F2, VK_F2, 0x3C, false},
    {SDL_SCANCODE_F3, VK_F3, 0x3D, false},
    {SDL_SCANCODE_F4, VK_F4, 0x3E, false},
    {SDL_SCANCODE_F5, VK_F5, 0x3F, false},
    {SDL_SCANCODE_F6, VK_F6, 0x40, false},
    {SDL_SCANCODE_F7, VK_F7, 0x41, false},
    {SDL_SCANCODE_F8, VK_F8, 0x42, false},
    {SDL_SCANCODE_F9, VK_F9, 0x43, false},
    {SDL_SCANCODE_F10, VK_F10, 0x44, false},
    {SDL_SCANCODE_F11, VK_F11, 0x57, false},
    {SDL_SCANCODE_F12, VK_F12, 0x58, false},
    {SDL_SCANCODE_F13, VK_F13, 0x64, false},
    {SDL_SCANCODE_F14, VK_F13 + 1, 0x65, false},
    {SDL_SCANCODE_F15, VK_F13 + 2, 0x66, false},
    {SDL_SCANCODE_F16, VK_F13 + 3, 0x67, false},
    {SDL_SCANCODE_F17, VK_F13 + 4, 0x68, false},
    {SDL_SCANCODE_F18, VK_F13 + 5, 0x69, false},
    {SDL_SCANCODE_F19, VK_F13 + 6, 0x6A, false},
    {SDL_SCANCODE_F20, VK_F13 + 7, 0x6B, false},
    {SDL_SCANCODE_F21, VK_F13 + 8, 0x6C, false},
    {SDL_SCANCODE_F22, VK_F13 + 9, 0x6D, false},
    {SDL_SCANCODE_F23, VK_F13 + 10, 0x6E, false},
    {SDL_SCANCODE_F24, VK_F24, 0x76, false},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0x37, true},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46, false},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45, false},
    {SDL_SCANCODE_INSERT, VK_INSERT, 0x52, true},
    {SDL_SCANCODE_HOME, VK_HOME, 0x47, true},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0x49, true},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0x53, true},
    {SDL_SCANCODE_END, VK_END, 0x4F, true},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0x51, true},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, true},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, true},
    {SDL_SCANCODE_DOWN, VK_DOWN, 0x50, true},
    {SDL_SCANCODE_UP, VK_UP, 0x48, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, true},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0x35, true},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37, false},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A, false},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E, false},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true},
    {SDL_SCANCODE_KP_1, VK_NUMPAD1, 0x4F, false},
    {SDL_SCANCODE_KP_2, VK_NUMPAD2, 0x50, false},
    {SDL_SCANCODE_KP_3, VK_NUMPAD3, 0x51, false},
    {SDL_SCANCODE_KP_4, VK_NUMPAD4, 0x4B, false},
    {SDL_SCANCODE_KP_5, VK_NUMPAD5, 0x4C, false},
    {SDL_SCANCODE_KP_6, VK_NUMPAD6, 0x4D, false},
    {SDL_SCANCODE_KP_7, VK_NUMPAD7, 0x47, false},
    {SDL_SCANCODE_KP_8, VK_NUMPAD8, 0x48, false},
    {SDL_SCANCODE_KP_9, VK_NUMPAD9, 0x49, false},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0, 0x52, false},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, 0x53, false},
    {SDL_SCANCODE_KP_COMMA, VK_SEPARATOR, 0x7E, false},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0x56, false},
    {SDL_SCANCODE_APPLICATION, VK_APPS, 0x5D, true},
    {SDL_SCANCODE_MENU, VK_APPS, 0x5D, true},
    {SDL_SCANCODE_HELP, VK_HELP, 0, false},
    {SDL_SCANCODE_SELECT, VK_SELECT, 0, false},
    {SDL_SCANCODE_EXECUTE, VK_EXECUTE, 0, false},
    {SDL_SCANCODE_SLEEP, VK_SLEEP, 0x5F, true},
    {SDL_SCANCODE_MUTE, VK_VOLUME_MUTE, 0x20, true},
    {SDL_SCANCODE_VOLUMEDOWN, VK_VOLUME_DOWN, 0x2E, true},
    {SDL_SCANCODE_VOLUMEUP, VK_VOLUME_UP, 0x30, true},
    {SDL_SCANCODE_AUDIONEXT, VK_MEDIA_NEXT_TRACK, 0x19, true},
    {SDL_SCANCODE_AUDIOPREV, VK_MEDIA_PREV_TRACK, 0x10, true},
    {SDL_SCANCODE_AUDIOSTOP, VK_MEDIA_STOP, 0x24, true},
    {SDL_SCANCODE_AUDIOPLAY, VK_MEDIA_PLAY_PAUSE, 0x22, true},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D, false},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, true},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false},
    {SDL_SCANCODE_LALT, VK_MENU, 0x38, false},
    {SDL_SCANCODE_RALT, VK_MENU, 0x38, true},
    {SDL_SCANCODE_LGUI, VK_LWIN, 0x5B, true},
    {SDL_SCANCODE_RGUI, VK_RWIN, 0x5C, true},
};

const KeyEntry* FindKey(SDL_Scancode scancode)
{
    static const auto table = [] {
        std::array<const KeyEntry*, SDL_NUM_SCANCODES> lookup{};
        for (const KeyEntry& entry : kKeys)
            if (lookup[entry.scancode] == nullptr)
                lookup[entry.scancode] = &entry;
        return lookup;
    }();
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES)
        return nullptr;
    return table[scancode];
}

// Keypad keys with Num Lock off act as the navigation keys, as on Windows.
int KeypadNavigationKey(SDL_Scancode scancode)
{
    switch (scancode) {
    case SDL_SCANCODE_KP_7: return VK_HOME;
    case SDL_SCANCODE_KP_8: return VK_UP;
    case SDL_SCANCODE_KP_9: return VK_PRIOR;
    case SDL_SCANCODE_KP_4: return VK_LEFT;
    case SDL_SCANCODE_KP_5: return VK_CLEAR;
    case SDL_SCANCODE_KP_6: return VK_RIGHT;
    case SDL_SCANCODE_KP_1: return VK_END;
    case SDL_SCANCODE_KP_2: return VK_DOWN;
    case SDL_SCANCODE_KP_3: return VK_NEXT;
    case SDL_SCANCODE_KP_0: return VK_INSERT;
    case SDL_SCANCODE_KP_PERIOD: return VK_DELETE;
    default: return 0;
    }
}

int VirtualKeyOf(const SDL_Keysym& key)
{
    // Letter keys follow the keyboard layout, as Windows' virtual keys do.
    if (key.sym >= 'a' && key.sym <= 'z')
        return 'A' + static_cast<int>(key.sym - 'a');
    if ((key.mod & KMOD_NUM) == 0)
        if (const int vk = KeypadNavigationKey(key.scancode))
            return vk;
    const KeyEntry* entry = FindKey(key.scancode);
    return entry != nullptr ? entry->vk : 0;
}

struct ClickRecord {
    int button = -1;
    HWND window = nullptr;
    DWORD time = 0;
    POINT position;
};

struct InputState {
    Uint16 mod = 0;
    unsigned buttons = 0; // bit 0 left, 1 right, 2 middle
    ClickRecord lastClick;
};

InputState gInput;

WPARAM MouseKeyFlags()
{
    WPARAM flags = 0;
    if ((gInput.buttons & 1u) != 0)
        flags |= MK_LBUTTON;
    if ((gInput.buttons & 2u) != 0)
        flags |= MK_RBUTTON;
    if ((gInput.buttons & 4u) != 0)
        flags |= MK_MBUTTON;
    if ((gInput.mod & KMOD_SHIFT) != 0)
        flags |= MK_SHIFT;
    if ((gInput.mod & KMOD_CTRL) != 0)
        flags |= MK_CONTROL;
    return flags;
}

bool Enabled(HWND window)
{
    return window != nullptr && IsWindowEnabled(window) != FALSE;
}

HWND KeyboardTarget(Uint32 sdlWindowId)
{
    if (HWND focus = GetFocus())
        return focus;
    if (HWND active = GetActiveWindow())
        return active;
    return Platform::Internal::WindowFromSdlId(sdlWindowId);
}

// Updates the cursor position from an event's window-relative point and
// answers the window the mouse message goes to (the capture window first).
HWND MouseTarget(Uint32 sdlWindowId, int x, int y, POINT* client, POINT* screen)
{
    HWND over = Platform::Internal::WindowFromSdlId(sdlWindowId);
    POINT origin;
    if (over != nullptr && Platform::Internal::ClientOrigin(over, &origin)) {
        *screen = POINT{origin.x + x, origin.y + y};
        Platform::Internal::SetCursorScreenPosition(*screen);
    } else {
        *screen = Platform::Internal::CursorScreenPosition();
    }
    HWND target = GetCapture();
    if (target == nullptr && over != nullptr && Platform::Internal::ClientOrigin(over, &origin)) {
        // Controls take the mouse over their own area.
        POINT point{screen->x - origin.x, screen->y - origin.y};
        target = Platform::Internal::ChildFromPoint(over, &point);
    }
    if (target == nullptr || !Platform::Internal::ClientOrigin(target, &origin))
        return nullptr;
    *client = POINT{screen->x - origin.x, screen->y - origin.y};
    return target;
}

void TranslateKey(const SDL_KeyboardEvent& key)
{
    const bool down = key.type == SDL_KEYDOWN;
    gInput.mod = key.keysym.mod;
    Platform::Internal::NoteInput();
    const int vk = VirtualKeyOf(key.keysym);
    if (vk == 0)
        return;
    HWND target = KeyboardTarget(key.windowID);
    if (!Enabled(target))
        return;

    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    // Alt combinations, Alt itself and F10 are system keys; Ctrl+Alt is not
    // (it is AltGr on Windows).
    const bool system = !ctrl && (alt || vk == VK_MENU || vk == VK_F10);
    UINT message = 0;
    if (system)
        message = down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    else
        message = down ? WM_KEYDOWN : WM_KEYUP;

    const KeyEntry* entry = FindKey(key.keysym.scancode);
    LPARAM lParam = 1;
    if (entry != nullptr) {
        lParam |= static_cast<LPARAM>(entry->scan & 0xFF) << KF_SCANCODE_SHIFT;
        if (entry->extended)
            lParam |= KF_EXTENDED_BIT;
    }
    if (system && alt)
        lParam |= KF_ALTDOWN_BIT;
    if (!down || key.repeat != 0)
        lParam |= KF_REPEAT_BIT;
    if (!down)
        lParam |= KF_UP_BIT;
    Platform::Internal::PostInternal(target, message, static_cast<WPARAM>(vk), lParam);
}

void TranslateText(const SDL_TextInputEvent& text)
{
    const bool ctrl = (gInput.mod & KMOD_CTRL) != 0;
    const bool leftAlt = (gInput.mod & KMOD_LALT) != 0;
    // Ctrl+key characters come from TranslateMessage (control codes), as on Windows.
    if (ctrl && (gInput.mod & KMOD_ALT) == 0)
        return;
    HWND target = KeyboardTarget(text.windowID);
    if (!Enabled(target))
        return;
    Platform::Internal::NoteInput();
    // Right Alt counts as AltGr for typed text; left Alt makes system characters.
    const UINT message = leftAlt && !ctrl ? WM_SYSCHAR : WM_CHAR;
    for (const char c : Platform::Utf8ToNarrow(text.text)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            continue;
        Platform::Internal::PostInternal(target, message, byte, 1);
    }
}

void TranslateMotion(const SDL_MouseMotionEvent& motion)
{
    Platform::Internal::NoteInput();
    POINT client;
    POINT screen;
    HWND target = MouseTarget(motion.windowID, motion.x, motion.y, &client, &screen);
    // Like Windows, only the latest of several waiting moves is reported.
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
        next.type == SDL_MOUSEMOTION && next.motion.windowID == motion.windowID)
        return;
    if (!Enabled(target))
        return;
    if (GetCapture() == nullptr)
        SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    Platform::Internal::PostInternal(target, WM_MOUSEMOVE, MouseKeyFlags(), MAKELPARAM(client.x, client.y));
}

void TranslateButton(const SDL_MouseButtonEvent& button)
{
    int index = -1;
    switch (button.button) {
    case SDL_BUTTON_LEFT: index = 0; break;
    case SDL_BUTTON_RIGHT: index = 1; break;
    case SDL_BUTTON_MIDDLE: index = 2; break;
    default: return;
    }
    Platform::Internal::NoteInput();
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    if (down)
        gInput.buttons |= 1u << index;
    else
        gInput.buttons &= ~(1u << index);
    POINT client;
    POINT screen;
    HWND target = MouseTarget(button.windowID, button.x, button.y, &client, &screen);
    if (!Enabled(target))
        return;

    static constexpr UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static constexpr UINT kUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    static constexpr UINT kDouble[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
    UINT message = down ? kDown[index] : kUp[index];
    if (down) {
        // The Windows rule: the same button again on the same window, within the
        // double-click time and the double-click rectangle around the first press.
        const DWORD now = GetTickCount();
        const ClickRecord& last = gInput.lastClick;
        const bool isDouble = last.button == index && last.window == target &&
                              now - last.time <= GetDoubleClickTime() &&
                              std::abs(screen.x - last.position.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                              std::abs(screen.y - last.position.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        if (isDouble) {
            gInput.lastClick = ClickRecord{};
            if ((Platform::Internal::ClassStyle(target) & CS_DBLCLKS) != 0)
                message = kDouble[index];
        } else {
            gInput.lastClick = ClickRecord{index, target, now, screen};
        }
        if (GetCapture() == nullptr)
            SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                         MAKELPARAM(HTCLIENT, static_cast<int>(message)));
    }
    Platform::Internal::PostInternal(target, message, MouseKeyFlags(), MAKELPARAM(client.x, client.y));
}

void TranslateWheel(const SDL_MouseWheelEvent& wheel)
{
    Platform::Internal::NoteInput();
    float steps = wheel.preciseY;
    if (steps == 0.0f)
        steps = static_cast<float>(wheel.y);
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
        steps = -steps;
    const long delta = std::lround(static_cast<double>(steps) * WHEEL_DELTA);
    if (delta == 0)
        return;
    const int clamped = static_cast<int>(std::clamp<long>(delta, std::numeric_limits<std::int16_t>::min(),
                                                          std::numeric_limits<std::int16_t>::max()));
    // The wheel goes to the window with the keyboard; its lParam is in screen coordinates.
    HWND target = GetCapture();
    if (target == nullptr)
        target = KeyboardTarget(wheel.windowID);
    if (!Enabled(target))
        return;
    const POINT screen = Platform::Internal::CursorScreenPosition();
    Platform::Internal::PostInternal(target, WM_MOUSEWHEEL,
                                     MAKEWPARAM(static_cast<int>(MouseKeyFlags()), clamped),
                                     MAKELPARAM(screen.x, screen.y));
}

void TranslateWindowEvent(const SDL_WindowEvent& event)
{
    HWND window = Platform::Internal::WindowFromSdlId(event.windowID);
    if (window == nullptr)
        return;
    switch (event.event) {
    case SDL_WINDOWEVENT_MOVED:
        Platform::Internal::OnSdlMoved(window, event.data1, event.data2);
        break;
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        Platform::Internal::OnSdlResized(window, event.data1, event.data2);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        Platform::Internal::OnSdlMinimised(window);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        Platform::Internal::OnSdlRestored(window);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        Platform::Internal::OnSdlExposed(window);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Platform::Internal::OnSdlFocus(window, true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        gInput.mod = 0;
        gInput.buttons = 0;
        Platform::Internal::OnSdlFocus(window, false);
        break;
    case SDL_WINDOWEVENT_ENTER:
        Platform::Internal::OnSdlMouseOver(window, true);
        break;
    case SDL_WINDOWEVENT_LEAVE:
        Platform::Internal::OnSdlMouseOver(window, false);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        // The close button is the system menu's close command, as on Windows.
        if (Enabled(window))
            SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    default:
        break;
    }
}

} // namespace

namespace Platform::Internal {

void TranslateEvent(const SDL_Event& event)
{
    if (event.type == WakeEventType()) {
        ClearWakePending();
        return;
    }
    switch (event.type) {
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key);
        break;
    case SDL_TEXTINPUT:
        TranslateText(event.text);
        break;
    case SDL_MOUSEMOTION:
        TranslateMotion(event.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateButton(event.button);
        break;
    case SDL_MOUSEWHEEL:
        TranslateWheel(event.wheel);
        break;
    case SDL_DISPLAYEVENT: {
        SDL_DisplayMode mode{};
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
            break;
        for (HWND window : TopLevelWindows())
            PostInternal(window, WM_DISPLAYCHANGE, SDL_BITSPERPIXEL(mode.format), MAKELPARAM(mode.w, mode.h));
        break;
    }
    case SDL_QUIT:
        // An interrupt or a log-out: ask the shown windows to close.
        for (HWND window : TopLevelWindows())
            if (IsWindowVisible(window))
                PostInternal(window, WM_CLOSE, 0, 0);
        break;
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPCOMPLETE:
        TranslateDrop(event.drop);
        SDL_free(event.drop.file);
        break;
    case SDL_DROPTEXT:
        SDL_free(event.drop.file);
        break;
    default:
        break;
    }
}

} // namespace Platform::Internal

BOOL TranslateMessage(const MSG* message)
{
    if (message == nullptr)
        return FALSE;
    if (message->message == WM_SYSKEYDOWN || message->message == WM_KEYUP || message->message == WM_SYSKEYUP)
        return TRUE;
    if (message->message != WM_KEYDOWN)
        return FALSE;
    const int vk = static_cast<int>(message->wParam);
    const bool ctrl = (gInput.mod & KMOD_CTRL) != 0;
    const bool alt = (gInput.mod & KMOD_ALT) != 0;
    int character = 0;
    if (ctrl && !alt) {
        if (vk >= 'A' && vk <= 'Z')
            character = vk - 'A' + 1; // Ctrl+C = 3, Ctrl+V = 22
        else if (vk == VK_OEM_4)
            character = 27;
        else if (vk == VK_OEM_5)
            character = 28;
        else if (vk == VK_OEM_6)
            character = 29;
        else if (vk == VK_RETURN)
            character = 10;
        else if (vk == VK_BACK)
            character = 127;
        else if (vk == VK_SPACE)
            character = ' ';
    } else if (!ctrl) {
        if (vk == VK_RETURN)
            character = 13;
        else if (vk == VK_BACK)
            character = 8;
        else if (vk == VK_TAB)
            character = 9;
        else if (vk == VK_ESCAPE)
            character = 27;
    }
    if (character != 0)
        Platform::Internal::PostInternal(message->hwnd, WM_CHAR, static_cast<WPARAM>(character),
                                         message->lParam & ~(KF_UP_BIT), true);
    return TRUE;
}
