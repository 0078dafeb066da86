#pragma once

#include <array>

namespace Kova {

// The stages' numbers as the screens spell them ("Stage Three").
inline constexpr std::array<const char*, 12> StageWords = {"One",   "Two",   "Three", "Four", "Five",   "Six",
                                                           "Seven", "Eight", "Nine",  "Ten",  "Eleven", "Twelve"};

} // namespace Kova
