#pragma once
// A user of the crash windows on another thread: it waits for a window by
// class, looks at its controls and clicks or types into them through their
// messages, while the test's own thread runs ShowCrashDialog.

#include "framework/app/CrashWindows.h"
#include "platform/Controls.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace Kova::AppTest {

// The visible top-level window of the class; null after about ten seconds.
inline HWND WaitForCrashWindow(const char* className)
{
    for (int i = 0; i < 2000; ++i) {
        HWND window = FindWindowA(className, nullptr);
        if (window != nullptr && IsWindowVisible(window))
            return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return nullptr;
}

inline void ClickControl(HWND window, int id)
{
    PostMessageA(GetDlgItem(window, id), BM_CLICK, 0, 0);
}

// Each character as the keyboard would give it.
inline void TypeInto(HWND window, int id, const std::string& text)
{
    HWND entry = GetDlgItem(window, id);
    for (const char c : text)
        PostMessageA(entry, WM_CHAR, static_cast<unsigned char>(c), 1);
}

inline std::string ControlText(HWND window, int id)
{
    char text[256] = {};
    GetWindowTextA(GetDlgItem(window, id), text, sizeof text);
    return text;
}

// Send Report, the user's words, Continue; false when a window never came.
inline bool SendReportWithWords(const std::string& words)
{
    HWND crash = WaitForCrashWindow("SEHWindow");
    if (crash == nullptr)
        return false;
    ClickControl(crash, CrashSendButtonId);
    HWND details = WaitForCrashWindow("SubmitInfoWindow");
    if (details == nullptr)
        return false;
    TypeInto(details, CrashUserEditId, words);
    ClickControl(details, CrashContinueButtonId);
    return true;
}

} // namespace Kova::AppTest
