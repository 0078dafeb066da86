#pragma once
// The kinds of damage a player's file meets on disk, made from a whole file:
// random bytes, cuts at a few lengths, an empty file, a version above and
// below the known ones, and a count field out of range.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace Kova::Test {

struct Damage {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

struct DamageSpots {
    int oldestVersion;
    int newestVersion;
    // Where a count lies in the file and how wide it is (2 or 4 bytes); none for a file without one.
    std::optional<std::size_t> countAt;
    std::size_t countWidth = 4;
};

inline void PutLittleEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, std::size_t width)
{
    for (std::size_t i = 0; i < width && at + i < bytes.size(); ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Every damage of `whole` (a versioned file of at least eight bytes).
inline std::vector<Damage> DamagesOf(const std::vector<std::uint8_t>& whole, const DamageSpots& spots)
{
    std::vector<Damage> damages;
    std::mt19937 random(66);
    std::vector<std::uint8_t> noise(whole.size());
    for (std::uint8_t& byte : noise)
        byte = static_cast<std::uint8_t>(random());
    // A version that happens to be a known one would not be noise.
    PutLittleEndian(noise, 0, 0x9E3779B9u, 4);
    damages.push_back({"random", noise});
    for (const std::size_t length : {std::size_t{2}, std::size_t{7}, whole.size() / 2, whole.size() - 1})
        damages.push_back({"cut_" + std::to_string(length),
                           std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(length))});
    damages.push_back({"empty", {}});
    for (const int version : {spots.newestVersion + 1, spots.oldestVersion - 1}) {
        std::vector<std::uint8_t> other = whole;
        PutLittleEndian(other, 0, static_cast<std::uint32_t>(version), 4);
        damages.push_back({"version_" + std::to_string(version), other});
    }
    if (spots.countAt) {
        std::vector<std::uint8_t> counted = whole;
        PutLittleEndian(counted, *spots.countAt, spots.countWidth == 2 ? 0xFFFFu : 0x7FFFFFFFu, spots.countWidth);
        damages.push_back({"count", counted});
    }
    return damages;
}

} // namespace Kova::Test
