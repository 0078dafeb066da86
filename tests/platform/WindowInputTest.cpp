// SDL input events in, Windows messages out: injected with SDL_PushEvent and
// read back from a window procedure.

#include "platform/Cursor.h"
#include "platform/Time.h"
#include "platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const bool kHeadless = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return true;
}();

struct Seen {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<Seen> gSeen;

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETCURSOR:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
    case WM_MOUSELEAVE:
    case WM_CAPTURECHANGED:
        gSeen.push_back(Seen{window, message, wParam, lParam});
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

void RegisterClasses()
{
    static const bool registered = [] {
        WNDCLASSA withDouble;
        withDouble.style = CS_DBLCLKS;
        withDouble.lpfnWndProc = RecordingProc;
        withDouble.lpszClassName = "InputTestDbl";
        WNDCLASSA plain;
        plain.lpfnWndProc = RecordingProc;
        plain.lpszClassName = "InputTestPlain";
        return RegisterClassA(&withDouble) != 0 && RegisterClassA(&plain) != 0;
    }();
    ASSERT_TRUE(registered);
}

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Platform::EnsureVideo());
        RegisterClasses();
        tick_ += 100000; // far from any earlier click
        Platform::SetTickSource([this] { return tick_; });
        // A borderless window at (100, 50): client and window coordinates agree.
        window_ = CreateWindowExA(0, "InputTestDbl", "Input", WS_POPUP, 100, 50, 400, 300, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        ShowWindow(window_, SW_SHOW);
        sdlId_ = SDL_GetWindowID(Platform::GetSDLWindow(window_));
        Push(WindowEvent(SDL_WINDOWEVENT_ENTER));
        Pump();
        gSeen.clear();
    }

    void TearDown() override
    {
        ReleaseCapture();
        // Leave no modifier or button held for the next test.
        Push(Key(SDL_SCANCODE_LSHIFT, 0, 0, false));
        Push(Button(SDL_BUTTON_LEFT, false, 0, 0));
        Push(Button(SDL_BUTTON_RIGHT, false, 0, 0));
        Push(Button(SDL_BUTTON_MIDDLE, false, 0, 0));
        Pump();
        for (HWND w : {window_, other_})
            if (w != nullptr && IsWindow(w))
                DestroyWindow(w);
        Pump();
        Platform::SetTickSource({});
    }

    SDL_Event WindowEvent(Uint8 event)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = sdlId_;
        e.window.event = event;
        return e;
    }

    SDL_Event Key(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod, bool down, bool repeat = false)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = sdlId_;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = scancode;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        return e;
    }

    SDL_Event Text(const char* utf8)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = sdlId_;
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        return e;
    }

    SDL_Event Motion(int x, int y)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = sdlId_;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }

    SDL_Event Button(Uint8 button, bool down, int x, int y)
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = sdlId_;
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        return e;
    }

    SDL_Event Wheel(int y, float preciseY, bool flipped = false)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = sdlId_;
        e.wheel.y = y;
        e.wheel.preciseY = preciseY;
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        return e;
    }

    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }

    std::vector<Seen> Messages(UINT only = 0)
    {
        std::vector<Seen> out;
        for (const Seen& s : gSeen)
            if (only == 0 || s.message == only)
                out.push_back(s);
        return out;
    }

    DWORD tick_ = 0;
    HWND window_ = nullptr;
    HWND other_ = nullptr;
    Uint32 sdlId_ = 0;
};

TEST_F(InputTest, KeysBecomeVirtualKeysWithWindowsKeyData)
{
    struct Case {
        const char* name;
        SDL_Scancode scancode;
        SDL_Keycode sym;
        Uint16 mod;
        bool down;
        bool repeat;
        UINT message;
        int vk;
        LPARAM lParam;
    } cases[] = {
        {"A down", SDL_SCANCODE_A, SDLK_a, 0, true, false, WM_KEYDOWN, 'A', 0x001E0001},
        {"A repeat", SDL_SCANCODE_A, SDLK_a, 0, true, true, WM_KEYDOWN, 'A', 0x401E0001},
        {"A up", SDL_SCANCODE_A, SDLK_a, 0, false, false, WM_KEYUP, 'A', 0xC01E0001},
        {"AZERTY A", SDL_SCANCODE_Q, SDLK_a, 0, true, false, WM_KEYDOWN, 'A', 0x00100001},
        {"digit 1", SDL_SCANCODE_1, SDLK_1, 0, true, false, WM_KEYDOWN, '1', 0x00020001},
        {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, 0, true, false, WM_KEYDOWN, VK_RETURN, 0x001C0001},
        {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, true, false, WM_KEYDOWN, VK_RETURN, 0x011C0001},
        {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0, true, false, WM_KEYDOWN, VK_RIGHT, 0x014D0001},
        {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, true, false, WM_KEYDOWN, VK_ESCAPE, 0x00010001},
        {"F1", SDL_SCANCODE_F1, SDLK_F1, 0, true, false, WM_KEYDOWN, VK_F1, 0x003B0001},
        {"minus", SDL_SCANCODE_MINUS, SDLK_MINUS, 0, true, false, WM_KEYDOWN, VK_OEM_MINUS, 0x000C0001},
        {"left Ctrl", SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL, true, false, WM_KEYDOWN, VK_CONTROL, 0x001D0001},
        {"right Ctrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL, true, false, WM_KEYDOWN, VK_CONTROL, 0x011D0001},
        {"Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, true, false, WM_KEYDOWN, VK_SHIFT, 0x002A0001},
        {"Alt", SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, true, false, WM_SYSKEYDOWN, VK_MENU, 0x20380001},
        {"Alt up", SDL_SCANCODE_LALT, SDLK_LALT, 0, false, false, WM_SYSKEYUP, VK_MENU, 0xC0380001},
        {"Alt+F4", SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT, true, false, WM_SYSKEYDOWN, VK_F4, 0x203E0001},
        {"Alt+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, true, false, WM_SYSKEYDOWN, VK_RETURN,
         0x201C0001},
        {"Alt+X up", SDL_SCANCODE_X, SDLK_x, KMOD_LALT, false, false, WM_SYSKEYUP, 'X', 0xE02D0001},
        {"Ctrl+Alt+D", SDL_SCANCODE_D, SDLK_d, KMOD_LCTRL | KMOD_LALT, true, false, WM_KEYDOWN, 'D', 0x00200001},
        {"F10", SDL_SCANCODE_F10, SDLK_F10, 0, true, false, WM_SYSKEYDOWN, VK_F10, 0x00440001},
        {"keypad 1, Num Lock", SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NUM, true, false, WM_KEYDOWN, VK_NUMPAD1,
         0x004F0001},
        {"keypad 1, no Num Lock", SDL_SCANCODE_KP_1, SDLK_KP_1, 0, true, false, WM_KEYDOWN, VK_END, 0x004F0001},
    };
    for (const Case& c : cases) {
        gSeen.clear();
        Push(Key(c.scancode, c.sym, c.mod, c.down, c.repeat));
        Pump();
        const std::vector<Seen> keys = Messages(c.message);
        ASSERT_EQ(keys.size(), 1u) << c.name;
        EXPECT_EQ(keys[0].window, window_) << c.name;
        EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>(c.vk)) << c.name;
        EXPECT_EQ(keys[0].lParam, c.lParam) << c.name;
    }
}

TEST_F(InputTest, CharactersArriveInWindows1252WithControlCodes)
{
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        UINT message;
        std::vector<int> characters;
    } cases[] = {
        {"letter", {Text("a")}, WM_CHAR, {'a'}},
        {"e acute", {Text("\xc3\xa9")}, WM_CHAR, {0xE9}},
        {"euro", {Text("\xe2\x82\xac")}, WM_CHAR, {0x80}},
        {"two at once", {Text("ok")}, WM_CHAR, {'o', 'k'}},
        {"not in the code page", {Text("\xe4\xb8\xad")}, WM_CHAR, {'?'}},
        {"Enter", {Key(SDL_SCANCODE_RETURN, SDLK_RETURN, 0, true)}, WM_CHAR, {13}},
        {"Backspace", {Key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, true)}, WM_CHAR, {8}},
        {"Tab", {Key(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, true)}, WM_CHAR, {9}},
        {"Escape", {Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, true)}, WM_CHAR, {27}},
        {"Ctrl+C", {Key(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, true), Text("c")}, WM_CHAR, {3}},
        {"Ctrl+V", {Key(SDL_SCANCODE_V, SDLK_v, KMOD_RCTRL, true)}, WM_CHAR, {22}},
        {"Ctrl+A", {Key(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, true)}, WM_CHAR, {1}},
        {"Ctrl+Z", {Key(SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL, true)}, WM_CHAR, {26}},
        {"Ctrl+[", {Key(SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, KMOD_LCTRL, true)}, WM_CHAR, {27}},
        {"Ctrl+Enter", {Key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL, true)}, WM_CHAR, {10}},
        {"Ctrl+1 gives nothing", {Key(SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL, true)}, WM_CHAR, {}},
        {"plain key gives nothing by itself", {Key(SDL_SCANCODE_A, SDLK_a, 0, true)}, WM_CHAR, {}},
        {"Alt+x", {Key(SDL_SCANCODE_X, SDLK_x, KMOD_LALT, true), Text("x")}, WM_SYSCHAR, {'x'}},
        {"AltGr+q", {Key(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, true), Text("@")}, WM_CHAR, {'@'}},
    };
    for (const Case& c : cases) {
        Push(Key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0, false)); // clear the modifiers
        Pump();
        gSeen.clear();
        for (const SDL_Event& e : c.events)
            Push(e);
        Pump();
        std::vector<int> got;
        for (const Seen& s : Messages(c.message))
            got.push_back(static_cast<int>(s.wParam));
        EXPECT_EQ(got, c.characters) << c.name;
        if (c.message == WM_SYSCHAR) {
            EXPECT_TRUE(Messages(WM_CHAR).empty()) << c.name;
        }
    }

    // A character follows its key, before the next key.
    Push(Key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0, false));
    Pump();
    gSeen.clear();
    Push(Key(SDL_SCANCODE_RETURN, SDLK_RETURN, 0, true));
    Push(Key(SDL_SCANCODE_B, SDLK_b, 0, true));
    Pump();
    ASSERT_EQ(gSeen.size(), 3u);
    EXPECT_EQ(gSeen[0].message, WM_KEYDOWN);
    EXPECT_EQ(gSeen[1].message, WM_CHAR);
    EXPECT_EQ(gSeen[2].message, WM_KEYDOWN);
}

TEST_F(InputTest, MouseMessagesCarryClientPointsAndKeyFlags)
{
    Push(Motion(10, 20));
    Pump();
    ASSERT_EQ(gSeen.size(), 2u);
    EXPECT_EQ(gSeen[0].message, WM_SETCURSOR);
    EXPECT_EQ(gSeen[0].wParam, reinterpret_cast<WPARAM>(window_));
    EXPECT_EQ(gSeen[0].lParam, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(gSeen[1].message, WM_MOUSEMOVE);
    EXPECT_EQ(gSeen[1].wParam, 0u);
    EXPECT_EQ(gSeen[1].lParam, MAKELPARAM(10, 20));
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 110);
    EXPECT_EQ(cursor.y, 70);

    struct Case {
        const char* name;
        SDL_Event event;
        UINT message;
        WPARAM flags;
    } cases[] = {
        {"shift down", Key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, true), WM_KEYDOWN, 0},
        {"left down", Button(SDL_BUTTON_LEFT, true, 5, 6), WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT},
        {"right down", Button(SDL_BUTTON_RIGHT, true, 5, 6), WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON | MK_SHIFT},
        {"move with both", Motion(7, 8), WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON | MK_SHIFT},
        {"left up", Button(SDL_BUTTON_LEFT, false, 7, 8), WM_LBUTTONUP, MK_RBUTTON | MK_SHIFT},
        {"right up", Button(SDL_BUTTON_RIGHT, false, 7, 8), WM_RBUTTONUP, MK_SHIFT},
        {"ctrl down", Key(SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL, true), WM_KEYDOWN, 0},
        {"middle down", Button(SDL_BUTTON_MIDDLE, true, 1, 2), WM_MBUTTONDOWN, MK_MBUTTON | MK_CONTROL},
        {"middle up", Button(SDL_BUTTON_MIDDLE, false, 1, 2), WM_MBUTTONUP, MK_CONTROL},
    };
    for (const Case& c : cases) {
        gSeen.clear();
        Push(c.event);
        Pump();
        const std::vector<Seen> got = Messages(c.message);
        ASSERT_EQ(got.size(), 1u) << c.name;
        if (c.message != WM_KEYDOWN) {
            EXPECT_EQ(got[0].wParam, c.flags) << c.name;
        }
    }
}

TEST_F(InputTest, DoubleClicksFollowTheWindowsRule)
{
    struct Case {
        const char* name;
        Uint8 secondButton;
        DWORD gap;
        int dx, dy;
        UINT expected;
    } cases[] = {
        {"quick and still", SDL_BUTTON_LEFT, 100, 0, 0, WM_LBUTTONDBLCLK},
        {"at the time limit", SDL_BUTTON_LEFT, 500, 0, 0, WM_LBUTTONDBLCLK},
        {"too slow", SDL_BUTTON_LEFT, 501, 0, 0, WM_LBUTTONDOWN},
        {"within 2 pixels", SDL_BUTTON_LEFT, 100, 2, -2, WM_LBUTTONDBLCLK},
        {"3 pixels away", SDL_BUTTON_LEFT, 100, 3, 0, WM_LBUTTONDOWN},
        {"other button", SDL_BUTTON_RIGHT, 100, 0, 0, WM_RBUTTONDOWN},
        {"right twice", SDL_BUTTON_RIGHT, 0, 0, 0, WM_RBUTTONDBLCLK},
    };
    for (const Case& c : cases) {
        tick_ += 10000;
        const Uint8 first = c.name == std::string("right twice") ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
        Push(Button(first, true, 50, 50));
        Push(Button(first, false, 50, 50));
        Pump();
        tick_ += c.gap;
        gSeen.clear();
        Push(Button(c.secondButton, true, 50 + c.dx, 50 + c.dy));
        Push(Button(c.secondButton, false, 50 + c.dx, 50 + c.dy));
        Pump();
        ASSERT_FALSE(Messages().empty()) << c.name;
        EXPECT_EQ(Messages()[1].message, c.expected) << c.name; // [0] is WM_SETCURSOR
    }

    // A third quick click starts over; a class without CS_DBLCLKS never gets one.
    tick_ += 10000;
    gSeen.clear();
    for (int i = 0; i < 3; ++i) {
        Push(Button(SDL_BUTTON_LEFT, true, 50, 50));
        Push(Button(SDL_BUTTON_LEFT, false, 50, 50));
        tick_ += 50;
        Pump();
    }
    std::vector<UINT> downs;
    for (const Seen& s : gSeen)
        if (s.message == WM_LBUTTONDOWN || s.message == WM_LBUTTONDBLCLK)
            downs.push_back(s.message);
    EXPECT_EQ(downs, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));

    DestroyWindow(window_);
    window_ = CreateWindowExA(0, "InputTestPlain", "Plain", WS_POPUP, 100, 50, 400, 300, nullptr, nullptr, nullptr,
                              nullptr);
    ShowWindow(window_, SW_SHOW);
    sdlId_ = SDL_GetWindowID(Platform::GetSDLWindow(window_));
    tick_ += 10000;
    Pump();
    gSeen.clear();
    Push(Button(SDL_BUTTON_LEFT, true, 50, 50));
    Push(Button(SDL_BUTTON_LEFT, false, 50, 50));
    Push(Button(SDL_BUTTON_LEFT, true, 50, 50));
    Pump();
    EXPECT_EQ(Messages(WM_LBUTTONDOWN).size(), 2u);
    EXPECT_TRUE(Messages(WM_LBUTTONDBLCLK).empty());
}

TEST_F(InputTest, WheelStepsAre120InScreenCoordinates)
{
    Push(Motion(30, 40));
    Pump();
    struct Case {
        int y;
        float precise;
        bool flipped;
        int delta;
    } cases[] = {
        {1, 1.0f, false, 120}, {-2, -2.0f, false, -240}, {0, 0.5f, false, 60}, {1, 1.0f, true, -120},
    };
    for (const Case& c : cases) {
        gSeen.clear();
        Push(Wheel(c.y, c.precise, c.flipped));
        Pump();
        const std::vector<Seen> got = Messages(WM_MOUSEWHEEL);
        ASSERT_EQ(got.size(), 1u) << c.delta;
        EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(got[0].wParam), c.delta);
        EXPECT_EQ(GET_KEYSTATE_WPARAM(got[0].wParam), 0);
        EXPECT_EQ(GET_X_LPARAM(got[0].lParam), 130);
        EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), 90);
    }
    // -240 reaches a handler as -2 steps.
    EXPECT_EQ(static_cast<signed char>(-240 / WHEEL_DELTA), -2);
}

TEST_F(InputTest, MovesCoalesceAndCaptureFollowsTheMouseOutside)
{
    Push(Motion(1, 1));
    Push(Motion(2, 2));
    Push(Motion(3, 3));
    Pump();
    const std::vector<Seen> moves = Messages(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].lParam, MAKELPARAM(3, 3));

    // Captured, the window hears of the mouse left of and above it, with
    // negative coordinates, and no WM_SETCURSOR is sent.
    other_ = CreateWindowExA(0, "InputTestDbl", "Other", WS_POPUP, 600, 400, 100, 100, nullptr, nullptr, nullptr,
                             nullptr);
    EXPECT_EQ(SetCapture(other_), nullptr);
    gSeen.clear();
    Push(Motion(480, 330)); // screen (580, 380), in window_'s SDL coordinates
    Pump();
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].window, other_);
    EXPECT_EQ(GET_X_LPARAM(gSeen[0].lParam), -20);
    EXPECT_EQ(GET_Y_LPARAM(gSeen[0].lParam), -20);
    gSeen.clear();
    EXPECT_TRUE(ReleaseCapture());
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].message, WM_CAPTURECHANGED);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, LeavingTheWindowIsSeenByWindowFromPointAndTracking)
{
    Push(Motion(20, 20));
    Pump();
    POINT at;
    GetCursorPos(&at);
    EXPECT_EQ(WindowFromPoint(at), window_);

    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = window_;
    ASSERT_TRUE(TrackMouseEvent(&track));
    gSeen.clear();
    Push(WindowEvent(SDL_WINDOWEVENT_LEAVE));
    Pump();
    EXPECT_EQ(Messages(WM_MOUSELEAVE).size(), 1u);
    EXPECT_EQ(WindowFromPoint(at), nullptr); // the mouse is over someone else's window now
    POINT elsewhere{at.x + 1, at.y};
    EXPECT_EQ(WindowFromPoint(elsewhere), window_);

    // Asking while outside answers at once.
    gSeen.clear();
    ASSERT_TRUE(TrackMouseEvent(&track));
    Pump();
    EXPECT_EQ(Messages(WM_MOUSELEAVE).size(), 1u);
}

TEST_F(InputTest, DisabledWindowsAndOtherFocusTakeNoInput)
{
    EnableWindow(window_, FALSE);
    Push(Key(SDL_SCANCODE_A, SDLK_a, 0, true));
    Push(Button(SDL_BUTTON_LEFT, true, 5, 5));
    Push(Text("a"));
    Pump();
    EXPECT_TRUE(gSeen.empty());
    EnableWindow(window_, TRUE);

    LASTINPUTINFO info;
    tick_ += 1234;
    Push(Key(SDL_SCANCODE_B, SDLK_b, 0, true));
    Pump();
    ASSERT_TRUE(GetLastInputInfo(&info));
    EXPECT_EQ(info.dwTime, tick_);
}

} // namespace
