#include "game/content/GameHelpers.h"

#include "framework/core/MersenneTwister.h"

namespace Kova {

namespace {

constexpr int CharacterOrder[CharacterSlotCount] = {0, 1, 5, 2, 3, 4, 6, 8, 7, 9, 10, 11};
constexpr int CharacterSlot[CharacterSlotCount] = {0, 1, 3, 4, 5, 2, 6, 8, 7, 9, 10, 11};

constexpr bool AreInverse()
{
    for (int i = 0; i < CharacterSlotCount; ++i) {
        if (CharacterSlot[CharacterOrder[i]] != i)
            return false;
    }
    return true;
}
static_assert(AreInverse());

} // namespace

float RandomSigned()
{
    return RandomSignedFrom(RandomNumber());
}

float RandomSignedFrom(int generatorValue)
{
    const int offset = generatorValue % 1000 - 500;
    return static_cast<float>(static_cast<double>(offset) / 500);
}

float GetMaxAimAngle()
{
    return 83.0f;
}

int GetCharacterOrder(int slot)
{
    return slot >= 0 && slot < CharacterSlotCount ? CharacterOrder[slot] : 0;
}

int GetCharacterSlot(int id)
{
    return id >= 0 && id < CharacterSlotCount ? CharacterSlot[id] : 0;
}

} // namespace Kova
