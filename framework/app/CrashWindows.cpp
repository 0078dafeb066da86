#include "framework/app/CrashWindows.h"

#include "platform/Controls.h"
#include "platform/Cursor.h"
#include "platform/Gdi.h"
#include "platform/MessageBox.h"

#include <atomic>
#include <cstdint>
#include <thread>
#include <utility>

namespace Kova {
namespace {

constexpr UINT_PTR PollTimer = 0;
constexpr UINT_PTR SecondTimer = 1;
constexpr DWORD FrameStyle = WS_POPUPWINDOW | WS_DLGFRAME | WS_CLIPCHILDREN | WS_MINIMIZEBOX;

// What the three windows share while the dialog is up.
struct CrashDialog {
    CrashReport* report = nullptr;
    HTTPTransfer* transfer = nullptr;
    bool done = false;
    int progressCounter = 0;
    bool askingRetry = false;
    HFONT tahoma = nullptr;
    HFONT tahomaBold = nullptr;
    HFONT arialBold = nullptr;
    HFONT courier = nullptr;
    HFONT helpArialBold = nullptr;
    HWND crashWindow = nullptr;
    HWND submitWindow = nullptr;
    HWND progressWindow = nullptr;
    // Builds the request and starts the transfer; polling waits for it.
    std::thread sender;
    std::atomic<bool> senderRunning{false};
};

// The dialog being shown; its windows live on the thread that shows it.
CrashDialog* gDialog = nullptr;

// Point sizes at 96 dots an inch, as negative character heights.
HFONT MakeFont(int height, int weight, const char* face)
{
    return CreateFontA(-height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

void RegisterFrameClass(const char* name, WNDPROC procedure)
{
    WNDCLASSA frame;
    frame.lpfnWndProc = procedure;
    frame.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    frame.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    frame.lpszClassName = name;
    // A second dialog in the same process finds it registered.
    RegisterClassA(&frame);
}

HWND MakeFrame(const char* className, const char* caption, int clientWidth, int clientHeight, int x, int y)
{
    RECT rect{0, 0, clientWidth, clientHeight};
    AdjustWindowRect(&rect, FrameStyle, FALSE);
    return CreateWindowExA(0, className, caption, FrameStyle, x, y, rect.right - rect.left, rect.bottom - rect.top,
                           nullptr, nullptr, nullptr, nullptr);
}

HWND MakeControl(HWND parent, const char* className, const std::string& text, DWORD style, int x, int y, int width,
                 int height, int id, HFONT font)
{
    HWND control = CreateWindowExA(0, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                                   parent, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

bool Clicked(WPARAM wParam, int id)
{
    return LOWORD(wParam) == id && HIWORD(wParam) == BN_CLICKED;
}

void StartSender(CrashDialog& dialog)
{
    if (dialog.sender.joinable())
        dialog.sender.join();
    dialog.senderRunning = true;
    dialog.sender = std::thread([&dialog] {
        SendCrashReport(*dialog.report, *dialog.transfer);
        dialog.senderRunning = false;
    });
}

void PollTransfer(HWND window, CrashDialog& dialog)
{
    if (dialog.askingRetry || dialog.senderRunning)
        return;
    if (dialog.sender.joinable())
        dialog.sender.join();
    const int state = dialog.transfer->GetResultState();
    if (state == HTTPTransfer::ResultIdle || state == HTTPTransfer::ResultInProgress)
        return;
    if (state == HTTPTransfer::ResultFinished || state == HTTPTransfer::ResultAborted) {
        dialog.done = true;
        return;
    }
    dialog.transfer->Reset();
    dialog.askingRetry = true;
    const int answer = MessageBoxA(window, dialog.report->connectFailedText.c_str(), "Connection Failed",
                                   MB_RETRYCANCEL | MB_ICONERROR);
    dialog.askingRetry = false;
    if (answer == IDRETRY)
        StartSender(dialog);
    else
        dialog.done = true;
}

LRESULT ProgressWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CrashDialog& dialog = *gDialog;
    switch (message) {
    case WM_CLOSE:
        // The next poll sees the aborted transfer and ends the dialog.
        dialog.transfer->Abort();
        return 0;
    case WM_COMMAND:
        if (Clicked(wParam, CrashProgressAbortButtonId))
            dialog.transfer->Abort();
        return 0;
    case WM_TIMER:
        if (wParam == PollTimer) {
            PollTransfer(window, dialog);
        } else if (wParam == SecondTimer) {
            ++dialog.progressCounter;
            SetWindowTextA(GetDlgItem(window, CrashProgressEditId), ProgressText(dialog.progressCounter).c_str());
        }
        return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

void ShowProgressWindow(CrashDialog& dialog)
{
    HWND window = MakeFrame("SEHProgressWindow", "Submitting Report", 240, 64, 64, 64);
    dialog.progressWindow = window;
    SetTimer(window, PollTimer, 20, nullptr);
    SetTimer(window, SecondTimer, 1000, nullptr);
    MakeControl(window, "Edit", ProgressText(0), ES_READONLY, 24, 10, 224, 24, CrashProgressEditId,
                dialog.tahomaBold);
    MakeControl(window, "Button", "Abort", BS_DEFPUSHBUTTON, 72, 36, 96, 22, CrashProgressAbortButtonId,
                dialog.tahoma);
    ShowWindow(window, SW_SHOW);
}

LRESULT SubmitInfoProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CrashDialog& dialog = *gDialog;
    switch (message) {
    case WM_CLOSE: dialog.done = true; return 0;
    case WM_COMMAND:
        if (Clicked(wParam, CrashContinueButtonId)) {
            ShowWindow(window, SW_HIDE);
            char words[MaxUserText + 1] = {};
            GetWindowTextA(GetDlgItem(window, CrashUserEditId), words, sizeof words);
            dialog.report->userText = words;
            ShowProgressWindow(dialog);
            StartSender(dialog);
        } else if (Clicked(wParam, CrashAbortButtonId)) {
            dialog.done = true;
        }
        return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

void ShowSubmitInfoWindow(CrashDialog& dialog)
{
    HWND window = MakeFrame("SubmitInfoWindow", "Error Details", 400, 300, 80, 80);
    dialog.submitWindow = window;
    dialog.helpArialBold = MakeFont(12, FW_BOLD, "Arial");
    MakeControl(window, "Edit", dialog.report->helpText, ES_MULTILINE | ES_READONLY, 8, 8, 384, 84, CrashHelpEditId,
                dialog.helpArialBold);
    HWND entry = MakeControl(window, "Edit", "", ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_BORDER | WS_VSCROLL,
                             8, 92, 384, 168, CrashUserEditId, dialog.tahoma);
    HWND proceed = MakeControl(window, "Button", "Continue", BS_DEFPUSHBUTTON, 8, 268, 188, 24, CrashContinueButtonId,
                               dialog.helpArialBold);
    EnableWindow(proceed, dialog.report->hasApplication ? TRUE : FALSE);
    MakeControl(window, "Button", "Abort", BS_DEFPUSHBUTTON, 204, 268, 188, 24, CrashAbortButtonId,
                dialog.helpArialBold);
    ShowWindow(window, SW_SHOW);
    SetFocus(entry);
}

LRESULT CrashDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CrashDialog& dialog = *gDialog;
    switch (message) {
    case WM_CLOSE: dialog.done = true; return 0;
    case WM_COMMAND:
        if (Clicked(wParam, CrashSendButtonId)) {
            ShowWindow(window, SW_HIDE);
            ShowSubmitInfoWindow(dialog);
        } else if (Clicked(wParam, CrashCloseButtonId)) {
            dialog.done = true;
        }
        return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

void ShowCrashDialog(CrashReport& report, HTTPTransfer& transfer)
{
    CrashDialog dialog;
    dialog.report = &report;
    dialog.transfer = &transfer;
    CrashDialog* const outer = std::exchange(gDialog, &dialog);
    dialog.tahoma = MakeFont(11, FW_NORMAL, "Tahoma");
    dialog.tahomaBold = MakeFont(13, FW_BOLD, "Tahoma");
    dialog.arialBold = MakeFont(12, FW_BOLD, "Arial");
    dialog.courier = MakeFont(11, FW_NORMAL, "Courier New");
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    RegisterFrameClass("SEHWindow", CrashDialogProc);
    RegisterFrameClass("SubmitInfoWindow", SubmitInfoProc);
    RegisterFrameClass("SEHProgressWindow", ProgressWindowProc);

    HWND window = MakeFrame("SEHWindow", "Fatal Error!", 400, 300, 64, 64);
    dialog.crashWindow = window;
    MakeControl(window, "Edit", report.headerText, ES_MULTILINE | ES_READONLY, 8, 8, 384, 84, CrashHeaderEditId,
                dialog.arialBold);
    MakeControl(window, "Edit", report.errorText, ES_MULTILINE | ES_READONLY | WS_BORDER | WS_VSCROLL, 8, 92, 384,
                168, CrashTextEditId, dialog.courier);
    if (!report.serverHost.empty()) {
        HWND send = MakeControl(window, "Button", "Send Report", BS_DEFPUSHBUTTON, 8, 268, 188, 24, CrashSendButtonId,
                                dialog.arialBold);
        EnableWindow(send, report.hasApplication ? TRUE : FALSE);
        MakeControl(window, "Button", "Close Now", BS_DEFPUSHBUTTON, 204, 268, 188, 24, CrashCloseButtonId,
                    dialog.arialBold);
    } else {
        MakeControl(window, "Button", "Close Now", BS_DEFPUSHBUTTON, 8, 268, 384, 24, CrashCloseButtonId,
                    dialog.arialBold);
    }
    ShowWindow(window, SW_SHOW);

    MSG message;
    while (!dialog.done && GetMessageA(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }

    for (HWND* made : {&dialog.progressWindow, &dialog.submitWindow, &dialog.crashWindow}) {
        if (*made != nullptr)
            DestroyWindow(std::exchange(*made, nullptr));
    }
    if (dialog.sender.joinable())
        dialog.sender.join();
    for (HFONT font : {dialog.tahoma, dialog.tahomaBold, dialog.arialBold, dialog.courier, dialog.helpArialBold}) {
        if (font != nullptr)
            DeleteObject(font);
    }
    gDialog = outer;
}

} // namespace Kova
