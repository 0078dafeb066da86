#include "framework/resman/ImageReadAhead.h"

#include "tests/framework/resources/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kova;
using namespace ImageTest;

namespace {

Bytes PalettePng(std::uint8_t shade)
{
    PngLayout layout;
    layout.width = 3;
    layout.height = 2;
    layout.colorType = PNG_COLOR_TYPE_PALETTE;
    layout.palette = {{shade, 0, 0}, {0, shade, 0}};
    layout.transparency = {shade};
    layout.rows = {{0, 1, 0}, {1, 1, 0}};
    return MakePng(layout);
}

// What a load would have given: the pixels, or the palette looked up.
Pixels Looked(const ImageLib::Image& image)
{
    if (image.bits)
        return PixelsOf(image);
    Pixels pixels;
    for (int i = 0; i < image.width * image.height; ++i)
        pixels.push_back(image.palette[image.indices[std::size_t(i)]]);
    return pixels;
}

} // namespace

TEST(ImageReadAhead, EveryJobIsTakenOnceAsItsFileReads)
{
    TempFolder folder;
    using ImageLib::PictureForm;
    std::vector<ImageReadAhead::Job> jobs;
    for (int i = 0; i < 40; ++i) {
        const std::string path = folder / ("p" + std::to_string(i) + ".png");
        WriteFile(path, PalettePng(static_cast<std::uint8_t>(i * 5)));
        jobs.push_back({path, i % 2 ? PictureForm::PaletteWhenStored : PictureForm::Pixels, 0xFFFFFF});
    }
    // An alpha companion alone takes the job's colour.
    WriteFile(folder / "_alone.png", PalettePng(200));
    jobs.push_back({folder / "alone.png", PictureForm::Pixels, 0x123456});
    jobs.push_back({folder / "missing.png", PictureForm::Pixels, 0xFFFFFF});
    const std::vector<ImageReadAhead::Job> asked = jobs;

    // Taken in order, backwards and while the readers run: each as LoadImage reads it.
    for (const bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "backwards" : "in order");
        ImageReadAhead readAhead(jobs, 3);
        for (std::size_t k = 0; k < asked.size(); ++k) {
            const ImageReadAhead::Job& job = asked[backwards ? asked.size() - 1 - k : k];
            std::optional<std::unique_ptr<ImageLib::Image>> taken = readAhead.Take(job.path, job.form, job.alphaColor);
            ASSERT_TRUE(taken.has_value()) << job.path;
            const std::unique_ptr<ImageLib::Image> loaded =
                ImageLib::LoadImage(job.path, true, job.form, job.alphaColor);
            ASSERT_EQ(*taken == nullptr, loaded == nullptr) << job.path;
            if (!loaded)
                continue;
            EXPECT_EQ(bool((*taken)->indices), bool(loaded->indices)) << job.path;
            EXPECT_EQ(Looked(**taken), Looked(*loaded)) << job.path;
            EXPECT_FALSE(readAhead.Take(job.path, job.form, job.alphaColor).has_value()) << "taken once";
        }
    }

    ImageReadAhead readAhead(jobs, 1);
    // Asked in another form or colour, or for another file, it has nothing.
    EXPECT_FALSE(readAhead.Take(jobs[1].path, PictureForm::Pixels, 0xFFFFFF).has_value());
    EXPECT_FALSE(readAhead.Take(folder / "alone.png", PictureForm::Pixels, 0xFFFFFF).has_value());
    EXPECT_FALSE(readAhead.Take(folder / "other.png", PictureForm::Pixels, 0xFFFFFF).has_value());
    EXPECT_TRUE(readAhead.Take(jobs[1].path, jobs[1].form, 0xFFFFFF).has_value());
    // What is never taken goes with it.
}
