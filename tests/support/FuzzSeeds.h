#pragma once
// With KOVA_FUZZ_SEEDS set to the fuzz corpus folder, the streams a test makes
// become seeds of a fuzz target (fuzz/corpus/<target>/<name>).

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Kova {

inline void SaveFuzzSeed(const std::string& target, const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    const char* root = std::getenv("KOVA_FUZZ_SEEDS");
    if (root == nullptr || *root == '\0')
        return;
    const std::filesystem::path folder = std::filesystem::path(root) / target;
    std::filesystem::create_directories(folder);
    std::ofstream file(folder / name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The form of the targets that read a versioned stream: its version (int32, little-endian), then its bytes.
inline void SaveFuzzSeed(const std::string& target, const std::string& name, int version,
                         const std::vector<std::uint8_t>& bytes)
{
    const auto v = static_cast<std::uint32_t>(version);
    std::vector<std::uint8_t> seed = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                      static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    SaveFuzzSeed(target, name, seed);
}

} // namespace Kova
