// The replay hand-over file is written by another start of the game, so its
// bytes come from outside: any bytes give a path of at most one line without
// blanks at its ends, and a forwarded command line of any 16-bit units
// decodes without fault.

#include "game/app/ReplayHandOver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Kova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = ParseHandOverLine(bytes);
    if (path.find('\n') != std::string::npos)
        std::abort();
    if (!path.empty() && (path.front() == ' ' || path.back() == ' ' || path.back() == '\r' || path.front() == '\t'))
        std::abort();

    std::wstring units;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        units += static_cast<wchar_t>(data[i] | data[i + 1] << 8);
    Utf16ToUtf8(units);
    return 0;
}
