// A profile file read from arbitrary bytes: damaged data ends in
// DataReaderException; a profile that reads writes back a version 28 file
// that reads again to the same bytes.

#include "fuzz/StoreFuzz.h"
#include "game/players/PlayerInfo.h"

#include <cstdlib>

using namespace Kova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PlayerInfo profile;
    if (!Fuzz::ReadStore(data, size, profile))
        return 0;
    profile.GetNextUnlockNotice();
    profile.CountUnlockedFeatures();
    profile.GetEfficiencyBonus();
    if (!Fuzz::RoundTrips(profile))
        std::abort();
    return 0;
}
