#pragma once
// Message boxes: the stand-ins of MessageBoxA/W, shown as SDL message boxes.
// Without a display (or with SDL's offscreen or dummy video driver) nothing is
// shown: the text goes to standard error and the call answers as a dismissed
// box would. Tests install a responder that sees every request and answers it.

#include "platform/Window.h"

#include <functional>
#include <string>

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_TYPEMASK = 0x0000000F;

constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x000000F0;

constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFMASK = 0x00000F00;

constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Narrow texts are Windows-1252. A null caption reads "Error", as on Windows.
// Answers the id of the button chosen.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);
int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);

namespace Platform {

struct MessageBoxRequest {
    HWND owner = nullptr;
    std::string text;    // Windows-1252
    std::string caption; // Windows-1252
    UINT type = 0;
};

// Answers every message box while set (nothing is shown or logged); an empty
// function restores the normal behaviour.
void SetMessageBoxResponder(std::function<int(const MessageBoxRequest&)> responder);

// The answer of a box of this type closed without choosing a button: IDOK for
// MB_OK, IDNO for MB_YESNO, IDABORT for MB_ABORTRETRYIGNORE, else IDCANCEL.
int DismissedMessageBoxAnswer(UINT type);

// A native box or dialog can be shown: a real video driver with a display
// (never under the offscreen or dummy driver the tests use).
bool CanShowNativeDialogs();

} // namespace Platform
