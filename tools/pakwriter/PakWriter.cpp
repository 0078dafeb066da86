#include "tools/pakwriter/PakWriter.h"

#include "framework/resources/PakInterface.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

namespace Kova {

namespace {

void PutNumber(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

constexpr std::uint64_t FileTimeUnixEpoch = 116444736000000000ull;

} // namespace

bool PakWriter::AddFile(const std::string& name, std::vector<std::uint8_t> bytes, std::uint64_t fileTime)
{
    if (name.empty() || name.size() > PakMaxNameLength || bytes.size() > UINT32_MAX)
        return false;
    std::string stored = name;
    std::replace(stored.begin(), stored.end(), '/', '\\');
    mFiles.push_back({std::move(stored), std::move(bytes), fileTime});
    return true;
}

bool PakWriter::AddFolder(const std::filesystem::path& folder, std::string& error, const std::filesystem::path& skip)
{
    std::error_code ec;
    std::vector<std::filesystem::path> paths;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec))
            paths.push_back(it->path());
    }
    if (ec) {
        error = "cannot list " + folder.string() + ": " + ec.message();
        return false;
    }
    std::sort(paths.begin(), paths.end());

    for (const auto& path : paths) {
        if (!skip.empty() && std::filesystem::equivalent(path, skip, ec))
            continue;
        const std::string name = path.lexically_relative(folder).generic_string();
        std::ifstream in(path, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            error = "cannot read " + path.string();
            return false;
        }
        const auto time = std::filesystem::last_write_time(path, ec);
        if (!AddFile(name, std::move(bytes), ec ? 0 : ToFileTime(time))) {
            error = "cannot store " + name + " (name longer than 255 bytes or file over 4 GiB)";
            return false;
        }
    }
    return true;
}

std::vector<std::uint8_t> PakWriter::Build() const
{
    std::vector<std::uint8_t> out;
    PutNumber(out, PakMagic, 4);
    PutNumber(out, PakFormatVersion, 4);
    for (const File& file : mFiles) {
        out.push_back(0);
        out.push_back(static_cast<std::uint8_t>(file.name.size()));
        out.insert(out.end(), file.name.begin(), file.name.end());
        PutNumber(out, file.bytes.size(), 4);
        PutNumber(out, file.time, 8);
    }
    out.push_back(0x80);
    for (const File& file : mFiles) {
        if (out.size() + file.bytes.size() > UINT32_MAX)
            return {};
        out.insert(out.end(), file.bytes.begin(), file.bytes.end());
    }
    for (std::uint8_t& byte : out)
        byte ^= PakScrambleKey;
    return out;
}

bool PakWriter::Write(const std::string& path) const
{
    const std::vector<std::uint8_t> archive = Build();
    return !archive.empty() && Platform::WriteFileAtomically(path, archive.data(), archive.size());
}

std::uint64_t PakWriter::ToFileTime(std::filesystem::file_time_type time)
{
    using namespace std::chrono;
    const auto sinceUnix = duration_cast<nanoseconds>(file_clock::to_sys(time).time_since_epoch()).count() / 100;
    return sinceUnix < -static_cast<std::int64_t>(FileTimeUnixEpoch)
               ? 0
               : static_cast<std::uint64_t>(sinceUnix + static_cast<std::int64_t>(FileTimeUnixEpoch));
}

} // namespace Kova
