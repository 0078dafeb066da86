// Every image reader on the same bytes: the input is stored once and reached
// through one name per extension, so each reader sees it as its own format.

#include "framework/resources/ImageLib.h"
#include "platform/Library.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr const char* kExtensions[] = {".tga", ".jpg", ".png", ".gif", ".j2k", ".jp2"};

std::filesystem::path gFolder;

void RemoveFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kova-fuzz-image-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    gFolder = pattern;
    std::atexit(RemoveFolder);
    for (const char* extension : kExtensions)
        std::filesystem::create_symlink("input", gFolder / (std::string("image") + extension));
    // The JPEG 2000 codec module of this build, when it was built beside us.
    Platform::SetLibraryFolder(Platform::ProgramFolder() + "/../modules");
    Kova::LoadJ2kCodecLibrary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input = (gFolder / "input").string();
    std::FILE* file = std::fopen(input.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);

    for (const char* extension : kExtensions) {
        const std::unique_ptr<Kova::ImageLib::Image> image =
            Kova::ImageLib::LoadImage((gFolder / (std::string("image") + extension)).string(), false);
        if (image && (image->width <= 0 || image->height <= 0 || image->bits == nullptr))
            std::abort();
    }
    return 0;
}
