// The shared test helpers: a missing tool skips a test, but fails it under CI;
// temporary folders go away with what is in them.

#include "tests/support/ProgramRun.h"
#include "tests/support/Programs.h"
#include "tests/support/RecordingImage.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace Kova::Test {
namespace {

constexpr const char* Missing = "kova-no-such-program";

// The results RequireProgram records, kept away from this test's own.
std::vector<::testing::TestPartResult> ResultsOfRequire(const char* program, bool* answer)
{
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        *answer = RequireProgram(program);
    }
    std::vector<::testing::TestPartResult> list;
    for (int i = 0; i < results.size(); ++i)
        list.push_back(results.GetTestPartResult(i));
    return list;
}

TEST(RequireProgram, AMissingToolSkipsButFailsUnderCi)
{
    bool answer = true;
    {
        const ScopedEnv ci("CI", std::nullopt);
        const auto results = ResultsOfRequire(Missing, &answer);
        EXPECT_FALSE(answer);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_TRUE(results[0].skipped());
    }
    for (const char* value : {"1", "true"}) {
        const ScopedEnv ci("CI", value);
        const auto results = ResultsOfRequire(Missing, &answer);
        EXPECT_FALSE(answer);
        ASSERT_EQ(results.size(), 1u) << value;
        EXPECT_TRUE(results[0].nonfatally_failed()) << value;
    }
    for (const char* value : {"", "0", "false"}) {
        const ScopedEnv ci("CI", value);
        EXPECT_FALSE(RunningInCi()) << value;
    }

    const ScopedEnv ci("CI", "1");
    EXPECT_TRUE(ResultsOfRequire("sh", &answer).empty());
    EXPECT_TRUE(answer);
}

TEST(TempFolder, IsPrivateAndGoesWithItsContents)
{
    std::filesystem::path path;
    {
        const TempFolder folder("kova-support");
        path = folder.Path();
        EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_all);
        std::ofstream(folder.File("a/b/c.txt")) << "x";
        EXPECT_TRUE(std::filesystem::is_regular_file(path / "a/b/c.txt"));
        EXPECT_TRUE(std::filesystem::is_directory(folder.Folder("d/e")));
        EXPECT_EQ(folder / "f", (path / "f").string());
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    // Gone already (another process cleaned up first) is no error.
    EXPECT_TRUE(RemoveTree(path));
}

TEST(ProgramRun, RunsInItsFolderWithItsOutputLoggedAndTellsItsEnd)
{
    const TempFolder folder("kova-support");
    // Waits until "go" exists in its folder, then says so and ends with 3.
    ProgramRun program("/bin/sh", {"-c", "while [ ! -e go ]; do sleep 0.01; done; echo went; exit 3"},
                       folder.Path().string(), folder / "log");
    ASSERT_TRUE(program.Started());
    EXPECT_TRUE(program.Running());
    std::ofstream(folder.File("go")) << "";
    EXPECT_EQ(program.Wait(std::chrono::seconds(60)), 3);
    EXPECT_FALSE(program.Running());
    EXPECT_EQ(ReadWholeFile(folder / "log"), "went\n");

    ProgramRun endless("/bin/sh", {"-c", "exec sleep 600"}, folder.Path().string(), folder / "log2");
    endless.Terminate();
    EXPECT_EQ(endless.Wait(std::chrono::seconds(60)), -1) << "ended by a signal";
}

} // namespace
} // namespace Kova::Test

TEST(RecordingImage, LogsWhereEachPrimitiveLands)
{
    Kova::Test::RecordingImage screen;
    screen.is3D = [] { return true; };
    Kova::Image source;
    source.width = 40;
    source.height = 20;
    screen.BlitAt(&source, 12, 34, {0, 0, 20, 20}, {255, 255, 255, 128}, Kova::DrawMode::Additive);
    screen.FillRect({1, 2, 3, 4}, {10, 20, 30}, Kova::DrawMode::Normal);
    ASSERT_EQ(screen.calls.size(), 2u);
    const auto blits = screen.BlitsOf(&source);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].x, 12);
    EXPECT_EQ(blits[0].y, 34);
    EXPECT_EQ(blits[0].sourceRect.width, 20);
    EXPECT_EQ(blits[0].Alpha(), 128);
    EXPECT_EQ(blits[0].drawMode, Kova::DrawMode::Additive);
    EXPECT_TRUE(blits[0].is3D);
    EXPECT_EQ(screen.calls[1].destRect.height, 4);
    EXPECT_FALSE(screen.calls[1].IsBlit());
}

TEST(ScreenDriver, MatchImageComparesOnlyPixelsInsideTheOpaqueArea)
{
    using Kova::Test::ContentImage;
    using Kova::Test::Screenshot;
    // A red picture with one transparent pixel: the pixels beside it and on the source's edge are not compared.
    ContentImage image{5, 4, std::vector<std::uint32_t>(20, 0xFFFF0000u)};
    image.pixels[1 * 5 + 1] = 0x00000000u;
    Screenshot shot{40, 40, {}};
    shot.pixels.assign(1600, 0x000000u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            shot.pixels[static_cast<std::size_t>((20 + y) * 40 + 10 + x)] = 0xFF0000u;
    const Kova::Rect whole(0, 0, 5, 4);
    // Under the transparent pixel, beside it and on the edge: ignored.
    shot.pixels[21 * 40 + 11] = 0x00FF00u;
    shot.pixels[22 * 40 + 12] = 0x00FF00u;
    shot.pixels[20 * 40 + 14] = 0x00FF00u;
    EXPECT_DOUBLE_EQ(Kova::Test::ScreenDriver::MatchImage(shot, image, whole, 10, 20, 24, 0), 1.0);
    // One of the two inner pixels differs; a shift of a pixel would find a better place.
    shot.pixels[21 * 40 + 13] = 0x00FF00u;
    EXPECT_DOUBLE_EQ(Kova::Test::ScreenDriver::MatchImage(shot, image, whole, 10, 20, 24, 0), 0.5);
    // Nothing inside: no match.
    EXPECT_DOUBLE_EQ(Kova::Test::ScreenDriver::MatchImage(shot, image, Kova::Rect(0, 0, 2, 4), 10, 20, 24, 0), 0.0);
}
