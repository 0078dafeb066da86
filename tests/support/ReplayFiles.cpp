#include "tests/support/ReplayFiles.h"

#include "framework/resources/DataSync.h"
#include "game/board/Board.h"

#include <fstream>
#include <memory>

namespace Kova::Test {

std::vector<std::uint8_t> ReplayFileOfBoard(Board& board)
{
    const std::unique_ptr<DataWriter> snapshot = board.CaptureReplaySnapshot();
    const std::uint8_t* bytes = snapshot->GetData();
    const std::size_t size = snapshot->GetDataLength();
    // The file's version is the one its snapshot was written in.
    std::int32_t version = 0;
    if (size >= 4)
        version = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24;
    DataWriter file;
    file.OpenMemory(size + 16);
    file.WriteInt32(version);
    if (version >= 70)
        file.WriteInt32(board.mMatch.GetReplay().lastShotScore);
    file.WriteInt16(1);
    file.WriteInt32(static_cast<std::int32_t>(size));
    file.WriteBytes(bytes, size);
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetDataLength());
}

bool WriteReplayFile(const std::string& fsPath, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(fsPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

} // namespace Kova::Test
