#pragma once
// Free helpers the board, the rules, the catalogues and the dialogs share: a
// signed random number, the largest aim angle and the character order.

namespace Kova {

// In [-1.0, 0.998] in steps of 0.002, from the framework's generator.
float RandomSigned();
// The same for a given generator value.
float RandomSignedFrom(int generatorValue);

// The largest aim angle in degrees from straight down.
float GetMaxAimAngle();

inline constexpr int CharacterSlotCount = 12;
// Presentation slot -> character manager id, and back; 0 outside 0..11.
int GetCharacterOrder(int slot);
int GetCharacterSlot(int id);

} // namespace Kova
