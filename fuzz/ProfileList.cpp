// The profile list read from arbitrary bytes: damaged data ends in
// DataReaderException; a list that reads writes back a version 2 file that
// reads again to the same bytes. The entries a damaged list still holds are
// read without an exception.

#include "fuzz/StoreFuzz.h"
#include "game/players/ProfileMgr.h"

#include <cstdlib>
#include <vector>

using namespace Kova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<ProfileMgr::ListEntry> salvaged = ProfileMgr::SalvageEntries({data, data + size});
    ProfileMgr list;
    if (!Fuzz::ReadStore(data, size, list))
        return 0;
    // A list that reads whole salvages every entry it holds.
    if (salvaged.size() < list.GetProfiles().size())
        std::abort();
    if (list.GetNextId() < 1 || list.GetNextStamp() < 1 || !Fuzz::RoundTrips(list))
        std::abort();
    return 0;
}
