// Reads arbitrary bytes as "characters/characters.cfg" with a fake image
// loader: errors must leave one default character, never a crash or a leak;
// look-ups and selection work on whatever was read.

#include "fuzz/CatalogueFuzzHost.h"
#include "game/rules/CharacterMgr.h"

#include <climits>

using namespace Kova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = Fuzz::WriteInput(data, size);
    if (path.empty())
        return 0;
    Fuzz::CatalogueFuzzHost host;
    CharacterMgr characters(&host);
    host.characters = &characters;
    const bool read = characters.ReadFile(path);
    if (!read && characters.GetCharacterCount() != 1)
        __builtin_trap();
    for (const int index : {INT_MIN, -1, 0, 1, INT_MAX}) {
        characters.SelectCharacter(index, 0);
        characters.GetQuote(index, index);
        characters.GetCharacterWrapped(index);
    }
    characters.FindCharacter("Name");
    characters.ResetState(true);
    return 0;
}
