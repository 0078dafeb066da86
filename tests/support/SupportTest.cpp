// The shared test helpers: a missing tool skips a test, but fails it under CI;
// temporary folders go away with what is in them.

#include "tests/support/ProgramRun.h"
#include "tests/support/Programs.h"
#include "tests/support/RecordingImage.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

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

TEST(ProgramRun, APausedProgramStandsStillUntilResumedAndItsEndIsStillTold)
{
    const TempFolder folder("kova-support");
    // Spins until "go" exists, then leaves "done" and ends with 3.
    ProgramRun program("/bin/sh", {"-c", "while [ ! -e go ]; do :; done; : > done; exit 3"}, folder.Path().string(),
                       folder / "log");
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.Pause());
    std::ofstream(folder.File("go")) << "";
    // A stopped program cannot move on, however long it is given.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "done"));
    EXPECT_TRUE(program.Running());
    program.Resume();
    EXPECT_EQ(program.Wait(std::chrono::seconds(60)), 3);
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "done"));
    EXPECT_FALSE(program.Pause());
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
