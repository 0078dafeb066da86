// The character's part of a saved game or replay snapshot, read at the
// version the input gives. Damaged data ends in DataReaderException; a stream
// that reads writes back, and what it writes reads and writes the same bytes.

#include "RulesStreamFuzz.h"

#include "game/rules/CharacterMgr.h"

#include <cstdlib>

using namespace Kova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    int version = 0;
    if (!Fuzz::SplitVersion(data, size, version))
        return 0;
    CharacterMgr characters(nullptr);
    if (!Fuzz::ReadPass(data, size, version, [&](DataSync& s) { characters.Sync(s); }))
        return 0;
    const std::vector<std::uint8_t> first = Fuzz::WritePass(version, [&](DataSync& s) { characters.Sync(s); });
    CharacterMgr again(nullptr);
    if (!Fuzz::ReadPass(first.data(), first.size(), version, [&](DataSync& s) { again.Sync(s); }) ||
        Fuzz::WritePass(version, [&](DataSync& s) { again.Sync(s); }) != first)
        std::abort();
    return 0;
}
