#pragma once
// Shared by the resource tests: a temporary folder that is removed with its
// contents, and small file helpers.

#include "tests/support/TempFolder.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace KovaTest {

using Bytes = std::vector<std::uint8_t>;

using Kova::Test::TempFolder;

// Changes into a folder for the lifetime of the object.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& folder);
    ~CurrentFolder();

private:
    std::filesystem::path mPrevious;
};

void WriteBytes(const std::string& path, const Bytes& bytes);
Bytes ReadBytes(const std::string& path);
Bytes ToBytes(const std::string& text);

} // namespace KovaTest
