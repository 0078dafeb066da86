// A player statistics file read from arbitrary bytes: damaged data ends in
// DataReaderException; a store that reads writes back a version 3 file that
// reads again to the same bytes.

#include "fuzz/StoreFuzz.h"
#include "game/players/PlayerStats.h"

#include <cstdlib>

using namespace Kova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PlayerStats stats;
    if (Fuzz::ReadStore(data, size, stats) && !Fuzz::RoundTrips(stats))
        std::abort();
    return 0;
}
