#include "game/players/PlayerFiles.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/PathUtils.h"
#include "framework/resources/DataSync.h"
#include "platform/FileSystem.h"

#include <filesystem>

namespace Kova {

std::string UserDataPath(const std::string& name)
{
    return GetAppDataFolder() + "userdata/" + name;
}

PlayerFileRead ReadPlayerRecord(const std::string& path, KnownVersions known,
                                const std::function<void(DataSync&)>& sync, std::vector<std::uint8_t>& bytes)
{
    Platform::RemoveInterruptedWrites(path);
    if (!ReadFileThroughApp(path, bytes))
        return PlayerFileRead::Missing;
    PlayerFileRead read = PlayerFileRead::Read;
    try {
        DataSync reading;
        reading.OpenReadMemory(bytes.data(), bytes.size(), false);
        sync(reading);
        // Every player file begins with its version.
        DataReader head;
        head.OpenMemory(bytes.data(), bytes.size(), false);
        const int version = head.ReadInt32();
        if (version < known.oldest || version > known.newest)
            read = PlayerFileRead::UnknownVersion;
    } catch (const DataReaderException&) {
        read = PlayerFileRead::Damaged;
    }
    // Out of the way before a save of what the record kept can replace it.
    if (read != PlayerFileRead::Read)
        KeepFileAsideThroughApp(path, bytes.data(), bytes.size());
    return read;
}

std::string KeepUserFileAside(const Platform::Utf8Path& path, const void* bytes, std::size_t count)
{
    // ".." never leads out of the folder unnoticed.
    const std::string file = std::filesystem::path(Platform::ResolvePath(path)).lexically_normal().string();
    const std::string folder =
        std::filesystem::path(Platform::ResolvePath(GetAppDataFolder() + "userdata")).lexically_normal().string() + "/";
    if (GetAppDataFolder().empty() || file.compare(0, folder.size(), folder) != 0)
        return {};
    return KeepFileAsideThroughApp(Platform::Utf8ToNarrow(file), bytes, count);
}

bool WritePlayerRecord(const std::string& path, const std::function<void(DataSync&)>& sync)
{
    DataSync writing;
    DataWriter& writer = writing.OpenWriteMemory(32);
    sync(writing);
    return WriteFileThroughApp(path, writer.GetData(), writer.GetDataLength());
}

} // namespace Kova
