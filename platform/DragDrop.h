#pragma once
// Files dropped on a window. A drop (its begin, each file, its end) reaches
// the window's registered handler as one file-list block of the clipboard's
// file-drop format (15): a 20-byte header (the list's offset, the drop point,
// a non-client flag, a wide-character flag) followed by the names, each ending
// in a zero, and a second zero after the last. The names are UTF-8 and the
// wide flag is off. There is no drag image on this platform.

#include "platform/Window.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Platform {

constexpr int FileDropFormat = 15;
constexpr std::size_t FileDropHeaderSize = 20;

using FileDropHandler = std::function<void(const std::vector<std::uint8_t>& block)>;

// One handler per window; registering again replaces it.
void RegisterFileDrop(HWND window, FileDropHandler handler);
void RevokeFileDrop(HWND window);

std::vector<std::uint8_t> MakeFileDropBlock(const std::vector<std::string>& names, int x, int y);

} // namespace Platform
