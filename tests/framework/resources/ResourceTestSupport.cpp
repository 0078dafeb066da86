#include "tests/framework/resources/ResourceTestSupport.h"

#include "platform/FileSystem.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace KovaTest {

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kova-res-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    mPath = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(mPath, ec);
    Platform::FlushPathCache();
}

std::string TempFolder::File(const std::string& relative) const
{
    const std::filesystem::path path = mPath / relative;
    std::filesystem::create_directories(path.parent_path());
    return path.string();
}

CurrentFolder::CurrentFolder(const std::filesystem::path& folder) : mPrevious(std::filesystem::current_path())
{
    std::filesystem::current_path(folder);
}

CurrentFolder::~CurrentFolder()
{
    std::filesystem::current_path(mPrevious);
}

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Platform::FlushPathCache();
}

Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Bytes ToBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

} // namespace KovaTest
