#pragma once
// Values of the rules that the first game sets differently; its edition reads
// them from here.

namespace Kova::FirstGame {

// Sub-steps of intro left after the duel rules dialog (the later game: 50).
inline constexpr int DuelRulesIntroDelay = 15;
// A brick hit's slide strength, fixed (the later game grows it with slowness).
inline constexpr int SlideStrength = 20;
// ... set only above this squared speed and below this touch count.
inline constexpr float SlideMinSquaredSpeed = 2.5f;
inline constexpr int SlideMaxTouches = 20;
// Style shot ids 0 .. StyleShotCount - 1 exist (no requirements, no per-level counts).
inline constexpr int StyleShotCount = 20;
// The power names of style shot 10 stop at this type (no "Power Surge").
inline constexpr int LastNamedPower = 13;

} // namespace Kova::FirstGame
