#include "tests/support/PictureGolden.h"

#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ImageLib.h"
#include "tests/support/Goldens.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace Kova::Test {

void CheckPictureGolden(const std::string& path, const MemoryImage& frame)
{
    ImageLib::Image file;
    file.width = frame.width;
    file.height = frame.height;
    file.bits = frame.bits.get();
    if (UpdatingGoldens()) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(ImageLib::WritePngImage(path, &file));
        file.bits = nullptr;
        return;
    }
    const std::unique_ptr<ImageLib::Image> golden = ImageLib::ReadPngImage(path);
    int differing = -1;
    if (golden && golden->width == frame.width && golden->height == frame.height) {
        differing = 0;
        for (int i = 0; i < frame.width * frame.height; ++i)
            differing += golden->bits[i] != frame.bits[static_cast<std::size_t>(i)] ? 1 : 0;
    }
    if (differing != 0) {
        const std::string actual =
            std::filesystem::temp_directory_path().string() + "/actual_" + std::filesystem::path(path).filename().string();
        ImageLib::WritePngImage(actual, &file);
        ADD_FAILURE() << "the frame differs from " << path << " in " << differing
                      << " pixels (-1: no picture of its size); this frame is in " << actual;
    }
    file.bits = nullptr;
}

} // namespace Kova::Test
