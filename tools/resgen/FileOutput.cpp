#include "tools/resgen/FileOutput.h"

#include "framework/resources/DataSync.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Kova::ResGen {

bool WriteFileBytes(const std::string& path, const void* bytes, std::size_t count, std::string& error)
{
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    DataWriter writer;
    if (!writer.OpenFile(path)) {
        error = "cannot write " + path;
        return false;
    }
    writer.WriteBytes(bytes, count);
    writer.Close();
    if (writer.HasWriteError()) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool WriteFileIfChanged(const std::string& path, const std::string& text, std::string& error)
{
    std::vector<std::uint8_t> old;
    if (ReadFileBytes(path, old) &&
        std::equal(old.begin(), old.end(), text.begin(), text.end(),
                   [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }))
        return true;
    return WriteFileBytes(path, text.data(), text.size(), error);
}

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace Kova::ResGen
