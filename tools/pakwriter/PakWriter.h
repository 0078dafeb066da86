#pragma once
// Packs files into an archive of the layout and scramble the archive reader
// expects: magic, version, the directory (names with '\' separators), the
// files' data in directory order; every byte combined with PakScrambleKey.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Kova {

class PakWriter {
public:
    // `name` is the path inside the archive; '/' is stored as '\'. False when
    // the name does not fit the directory or the file is too large.
    bool AddFile(const std::string& name, std::vector<std::uint8_t> bytes, std::uint64_t fileTime = 0);
    // Every file below `folder`, in name order, with its last-write time.
    // `skip` (when it exists) is left out, so an archive can be written into
    // the folder it packs. False with `error` set when a file cannot be read.
    bool AddFolder(const std::filesystem::path& folder, std::string& error,
                   const std::filesystem::path& skip = {});

    std::size_t GetFileCount() const { return mFiles.size(); }
    // The whole archive; empty when it would be larger than 4 GiB.
    std::vector<std::uint8_t> Build() const;
    // Writes the archive through a temporary file renamed over `path`.
    bool Write(const std::string& path) const;

    // A file-system time as a FILETIME (100 ns ticks since 1601).
    static std::uint64_t ToFileTime(std::filesystem::file_time_type time);

private:
    struct File {
        std::string name;
        std::vector<std::uint8_t> bytes;
        std::uint64_t time = 0;
    };
    std::vector<File> mFiles;
};

} // namespace Kova
