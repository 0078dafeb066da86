#include "framework/sound/SharedBinding.h"

#include "platform/MessageBox.h"

#include <cstdlib>

namespace Kova {

void FailLibraryBinding(const std::string& text)
{
    MessageBoxA(nullptr, text.c_str(), "Error", MB_OK | MB_ICONERROR);
    // A program that cannot run says so to whoever started it.
    std::exit(EXIT_FAILURE);
}

} // namespace Kova
