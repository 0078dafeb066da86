#include "game/app/SavedGameHead.h"

#include "framework/app/KovaAppBase.h"
#include "framework/resources/DataSync.h"

namespace Kova {

bool ReadSavedGameHead(const std::uint8_t* data, std::size_t size, SavedGameHead& head)
{
    DataReader reader;
    reader.OpenMemory(data, size, false);
    head = SavedGameHead();
    head.version = reader.ReadInt32();
    if (!reader.ReadBoolByte())
        return false;
    if (head.version > SavedGameHead::NewestVersion)
        return false;
    head.levelIndex = reader.ReadInt32();
    head.shots = reader.ReadInt32();
    head.score = reader.ReadInt32();
    head.ballsLeft = reader.ReadInt32();
    head.challengeId = reader.ReadInt32();
    reader.ReadString(head.levelName);
    if (head.version >= SavedGameHead::DuelVersion) {
        head.duel = reader.ReadBool();
        reader.ResetBitCounter();
        if (head.duel) {
            head.secondScore = reader.ReadInt32();
            reader.ReadString(head.firstName);
            reader.ReadString(head.secondName);
        }
    }
    return true;
}

bool ReadSavedGameFile(const std::string& path, std::vector<std::uint8_t>& bytes, SavedGameHead& head)
{
    if (!ReadFileThroughApp(path, bytes))
        return false;
    try {
        const bool finished = ReadSavedGameHead(bytes.data(), bytes.size(), head);
        if (head.IsKnownVersion())
            return finished;
    } catch (const DataReaderException&) {
    }
    KeepFileAsideThroughApp(path, bytes.data(), bytes.size());
    return false;
}

} // namespace Kova
