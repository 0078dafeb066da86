// A dropped file list comes from another program: any block gives names
// without reading past its end (the sanitizer watches the exact copy).

#include "game/app/DropTarget.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Kova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An exact-size copy, so that a read past the block is caught.
    auto block = std::make_unique<std::uint8_t[]>(size == 0 ? 1 : size);
    if (size != 0)
        std::memcpy(block.get(), data, size);
    std::vector<std::string> names;
    ReadDroppedFileNames(size, names, block.get());
    return 0;
}
