#pragma once
// Icons. Programs carry no resources here: a program makes its icons from
// pixels and names them as its resources, which LoadIconA then answers. A
// window whose class has an icon shows it (the window manager's icon of its
// SDL window).

#include "platform/Window.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// An icon from 32-bit 0xAARRGGBB pixels (rows top to bottom, straight alpha);
// width and height 1 to 256, null otherwise. Destroyed with DestroyIcon.
HICON CreateIconFromPixels(const std::uint32_t* pixels, int width, int height);
// The program's icon resource of this name (null removes it).
void SetIconResource(const std::string& name, HICON icon);
// An icon's pixels; false for a handle that is no icon made from pixels.
bool GetIconPixels(HICON icon, std::vector<std::uint32_t>& pixels, int& width, int& height);

} // namespace Platform

BOOL DestroyIcon(HICON icon);
