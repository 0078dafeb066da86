#pragma once
// The clipboard, for text: what the application's copy and paste need of it.
// Narrow text is Windows-1252 and crosses to the system clipboard (SDL) as
// UTF-8; characters Windows-1252 lacks come back as '?'. Main thread only,
// like every SDL video call: on any other thread both calls do nothing.

#include <string>

namespace Platform {

// Answers whether the text is on the clipboard. Text stops at a zero byte.
bool SetClipboardText(const std::string& text);
// Empty when the clipboard holds no text.
std::string GetClipboardText();

} // namespace Platform
