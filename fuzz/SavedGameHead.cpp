// A saved game's head is read before the board sees the file, and the file
// can be anything on disk: any bytes give an answer or DataReaderException,
// and a head that is read has a version of at most 82.

#include "framework/resources/DataSync.h"
#include "game/app/SavedGameHead.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Kova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SavedGameHead head;
    try {
        if (ReadSavedGameHead(data, size, head) && head.version > SavedGameHead::NewestVersion)
            std::abort();
    } catch (const DataReaderException&) {
    }
    return 0;
}
