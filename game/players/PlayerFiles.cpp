#include "game/players/PlayerFiles.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/PathUtils.h"
#include "framework/resources/DataSync.h"
#include "platform/FileSystem.h"

namespace Kova {

std::string UserDataPath(const std::string& name)
{
    return GetAppDataFolder() + "userdata/" + name;
}

PlayerFileRead ReadPlayerRecord(const std::string& path, const std::function<void(DataSync&)>& sync,
                                std::vector<std::uint8_t>& bytes)
{
    Platform::RemoveInterruptedWrites(path);
    if (!ReadFileThroughApp(path, bytes))
        return PlayerFileRead::Missing;
    try {
        DataSync reading;
        reading.OpenReadMemory(bytes.data(), bytes.size(), false);
        sync(reading);
    } catch (const DataReaderException&) {
        return PlayerFileRead::Damaged;
    }
    return PlayerFileRead::Read;
}

bool WritePlayerRecord(const std::string& path, const std::function<void(DataSync&)>& sync)
{
    DataSync writing;
    DataWriter& writer = writing.OpenWriteMemory(32);
    sync(writing);
    return WriteFileThroughApp(path, writer.GetData(), writer.GetDataLength());
}

} // namespace Kova
