#include "platform/modules/MemoryFile.h"

#include "platform/FileSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Platform {

std::size_t MemoryFile::Read(void* buffer, std::size_t itemSize, std::size_t count)
{
    if (itemSize == 0)
        return 0;
    const std::size_t items = std::min(count, (size - position) / itemSize);
    std::memcpy(buffer, data + position, items * itemSize);
    position += items * itemSize;
    return items;
}

std::int64_t MemoryFile::Seek(std::int64_t offset, int origin)
{
    std::int64_t base = 0;
    if (origin == SEEK_CUR)
        base = static_cast<std::int64_t>(position);
    else if (origin == SEEK_END)
        base = static_cast<std::int64_t>(size);
    else if (origin != SEEK_SET)
        return -1;
    const std::int64_t target = base + offset;
    if (target < 0 || target > static_cast<std::int64_t>(size))
        return -1;
    position = static_cast<std::size_t>(target);
    return target;
}

bool ReadWholeFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    std::FILE* file = OpenFile(path, "rb");
    if (file == nullptr)
        return false;
    std::uint8_t block[65536];
    bool ok = true;
    while (std::size_t got = std::fread(block, 1, sizeof(block), file)) {
        if (bytes.size() + got > maxBytes) {
            ok = false;
            break;
        }
        bytes.insert(bytes.end(), block, block + got);
    }
    ok = ok && std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

namespace {

std::size_t OggRead(void* buffer, std::size_t itemSize, std::size_t count, void* source)
{
    return static_cast<MemoryFile*>(source)->Read(buffer, itemSize, count);
}

int OggSeek(void* source, ogg_int64_t offset, int origin)
{
    return static_cast<MemoryFile*>(source)->Seek(offset, origin) < 0 ? -1 : 0;
}

int OggClose(void*)
{
    return 0;
}

long OggTell(void* source)
{
    return static_cast<long>(static_cast<MemoryFile*>(source)->position);
}

} // namespace

ov_callbacks MemoryFileOggCallbacks()
{
    return ov_callbacks{&OggRead, &OggSeek, &OggClose, &OggTell};
}

} // namespace Platform
