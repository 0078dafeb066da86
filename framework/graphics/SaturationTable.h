#pragma once

#include <array>
#include <cstdint>

namespace Kova {

// Additive drawing adds two channel values (0..510) and looks the sum up here:
// entry i is i below 256 and 255 from there on.
inline constexpr std::array<std::uint8_t, 512> SaturationTable = [] {
    std::array<std::uint8_t, 512> table{};
    for (int i = 0; i < 512; ++i)
        table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i < 256 ? i : 255);
    return table;
}();

} // namespace Kova
