// The profile list read from arbitrary bytes: damaged data ends in
// DataReaderException; a list that reads writes back a version 2 file that
// reads again to the same bytes.

#include "fuzz/StoreFuzz.h"
#include "game/players/ProfileMgr.h"

#include <cstdlib>

using namespace Kova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ProfileMgr list;
    if (!Fuzz::ReadStore(data, size, list))
        return 0;
    if (list.GetNextId() < 1 || list.GetNextStamp() < 1 || !Fuzz::RoundTrips(list))
        std::abort();
    return 0;
}
