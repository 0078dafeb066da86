// The high-score file read from arbitrary bytes: damaged data ends in
// DataReaderException and leaves the tables in memory as they were; tables
// that read write back a version 3 file that reads again to the same bytes.

#include "framework/resources/DataSync.h"
#include "game/players/HighScoreMgr.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Kova;

namespace {

bool Read(const std::uint8_t* data, std::size_t size, HighScoreMgr& scores)
{
    try {
        DataSync sync;
        sync.OpenReadMemory(data, size, false);
        scores.Sync(sync);
        return true;
    } catch (const DataReaderException&) {
        return false;
    }
}

std::vector<std::uint8_t> Write(HighScoreMgr& scores)
{
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(64);
    scores.Sync(sync);
    return {writer.GetData(), writer.GetData() + writer.GetDataLength()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    HighScoreMgr scores;
    scores.GetTable("kept");
    const std::vector<std::uint8_t> before = Write(scores);
    if (!Read(data, size, scores)) {
        if (Write(scores) != before)
            std::abort();
        return 0;
    }
    const std::vector<std::uint8_t> first = Write(scores);
    HighScoreMgr again;
    if (!Read(first.data(), first.size(), again) || Write(again) != first)
        std::abort();
    return 0;
}
