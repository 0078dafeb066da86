// Mounts arbitrary bytes as an archive. A damaged directory must be refused
// without reading outside the bytes; an accepted one must only name data
// inside them, and every entry must read, seek and read by lines within it.

#include "framework/core/TextUtils.h"
#include "framework/resources/PakInterface.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Kova;

namespace {

const std::string& ArchivePath()
{
    static const std::string path = "/tmp/kova-fuzz-pak-" + std::to_string(getpid()) + ".pak";
    return path;
}

void ReadEntry(PakInterface& pak, const std::string& name)
{
    // Only names that look themselves up; others would reach the real file system.
    std::string key;
    if (!NormalizePakPath(name, key) || key != StringToUpper(name))
        return;
    PakFileHandle* h = pak.Open(name, "rb");
    if (!h || !h->IsEntry())
        std::abort();
    const std::uint32_t size = h->entrySize;
    char buffer[64];
    std::size_t total = 0;
    while (std::size_t n = pak.Read(buffer, 3, 7, h))
        total += n * 3;
    if (pak.Tell(h) < 0 || static_cast<std::uint64_t>(pak.Tell(h)) > size)
        std::abort();
    // Positions stay within the entry whatever the request.
    for (const long offset : {LONG_MIN, -5L, 0L, 7L, LONG_MAX}) {
        for (int origin = 0; origin < 4; ++origin) {
            pak.Seek(h, offset, origin);
            if (pak.Tell(h) < 0 || static_cast<std::uint64_t>(pak.Tell(h)) > size)
                std::abort();
        }
    }
    pak.Seek(h, -5, SEEK_END);
    while (pak.GetLine(buffer, sizeof(buffer), h)) {
    }
    pak.Seek(h, 0, SEEK_SET);
    while (pak.GetChar(h) != -1) {
    }
    if (!pak.AtEof(h))
        std::abort();
    pak.Close(h);
    (void)total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<PakDirectoryEntry> entries;
    const bool accepted = PakInterface::ReadDirectory(data, size, entries);
    if (!accepted)
        return 0;
    for (const auto& entry : entries)
        if (static_cast<std::uint64_t>(entry.offset) + entry.size > size)
            std::abort();

    // The whole path: mount the bytes from a file and read every entry.
    std::FILE* file = std::fopen(ArchivePath().c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    {
        PakInterface pak;
        if (!pak.Mount(ArchivePath()))
            std::abort(); // the same bytes were accepted above
        for (const auto& entry : entries)
            ReadEntry(pak, entry.name);
        WIN32_FIND_DATAA found;
        const PakFindHandle find = pak.FindFirst("*", &found);
        if (find != InvalidPakFind) {
            for (int i = 0; i < 64 && pak.FindNext(find, &found); ++i) {
            }
            pak.FindClose(find);
        }
    }
    std::remove(ArchivePath().c_str());
    return 0;
}
