#pragma once
// What the player-data tests share: bytes from hex text, whole files, a
// user's data folder of their own, and a store's stream in memory.

#include "framework/resources/DataSync.h"
#include "tests/support/ScopedDataFolder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Kova::Test {

using Bytes = std::vector<std::uint8_t>;

// "1C000000 0100 4C31" -> the bytes; blanks are ignored.
inline Bytes Hex(const std::string& text)
{
    Bytes bytes;
    std::string digits;
    for (const char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

inline Bytes FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The bytes a record routine writes.
template <class Record>
Bytes StreamBytes(Record& record)
{
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(64);
    record.Sync(sync);
    return Bytes(writer.GetData(), writer.GetData() + writer.GetDataLength());
}

// Reads a record from bytes; throws what the record throws.
template <class Record>
void ReadStream(Record& record, const Bytes& bytes)
{
    DataSync sync;
    sync.OpenReadMemory(bytes.data(), bytes.size(), false);
    record.Sync(sync);
}

// A user's data folder of the test's own ("<temp>/data/").
class PlayerDataFolder : public testing::Test {
public:
    // A path below the data folder.
    std::string DataPath(const std::string& relative) const { return folder / ("data/" + relative); }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(DataPath(relative)); }

    TempFolder folder{"kova-players"};
    ScopedDataFolder dataFolder{folder.Folder("data") + "/"};
};

} // namespace Kova::Test
