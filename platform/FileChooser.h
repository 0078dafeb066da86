#pragma once
// The common open and save dialogs, GetOpenFileNameA and GetSaveFileNameA.
// The dialog is zenity's file selection, run with an argument vector (no
// shell) when zenity is installed and a display can show it; otherwise, and
// under the offscreen or dummy video driver, the dialog answers cancelled.
// Tests answer it themselves through a responder, so nothing ever waits for a
// person. Texts and paths are Windows-1252; zenity gets UTF-8. zenity runs in
// its own process, so the current folder never changes (OFN_NOCHANGEDIR
// always holds).

#include "platform/Messages.h"
#include "platform/WinTypes.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

// The fields the stand-in reads and writes; the rest of the record is left out.
struct OPENFILENAMEA {
    DWORD lStructSize = 0;
    HWND hwndOwner = nullptr;
    // Pairs of description and pattern ("*.dat;*.txt"), each closed by a
    // zero byte, the list by one more.
    const char* lpstrFilter = nullptr;
    char* lpstrCustomFilter = nullptr;
    // In: the initial file name (may be empty). Out: the chosen path.
    char* lpstrFile = nullptr;
    DWORD nMaxFile = 0;
    char* lpstrFileTitle = nullptr;
    const char* lpstrInitialDir = nullptr;
    const char* lpstrTitle = nullptr;
    DWORD Flags = 0;
    const char* lpstrDefExt = nullptr;
};

// Answer TRUE with the chosen path in lpstrFile, or FALSE when the dialog was
// cancelled or the path does not fit nMaxFile - 1 characters.
BOOL GetOpenFileNameA(OPENFILENAMEA* request);
BOOL GetSaveFileNameA(OPENFILENAMEA* request);

namespace Platform {

struct FileChooserRequest {
    HWND owner = nullptr;
    bool save = false;
    std::string title;
    std::vector<std::pair<std::string, std::string>> filters;  // description, pattern
    std::string initialFolder;
    std::string initialFile;
    DWORD flags = 0;
};

// Answers every file dialog while set: the chosen path, or nothing for a
// cancelled dialog. An empty function restores the normal behaviour.
using FileChooserResponder = std::function<std::optional<std::string>(const FileChooserRequest&)>;
void SetFileChooserResponder(FileChooserResponder responder);

} // namespace Platform
