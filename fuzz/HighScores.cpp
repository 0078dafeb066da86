// The high-score file read from arbitrary bytes: damaged data ends in
// DataReaderException and leaves the tables in memory as they were; tables
// that read write back a version 3 file that reads again to the same bytes.

#include "fuzz/StoreFuzz.h"
#include "game/players/HighScoreMgr.h"

#include <cstdlib>

using namespace Kova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    HighScoreMgr scores;
    scores.GetTable("kept");
    const std::vector<std::uint8_t> before = Fuzz::WriteStore(scores);
    if (!Fuzz::ReadStore(data, size, scores)) {
        if (Fuzz::WriteStore(scores) != before)
            std::abort();
        return 0;
    }
    if (!Fuzz::RoundTrips(scores))
        std::abort();
    return 0;
}
