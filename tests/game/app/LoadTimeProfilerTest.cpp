// The load-time profiler: nothing written unless started, once per start, and
// the source file of the loading-time table in its exact text.

#include "game/app/LoadTimeProfiler.h"

#include "platform/Time.h"
#include "tests/framework/app/AppTestSupport.h"
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Kova {
namespace {

class LoadTimeProfilerTest : public ::testing::Test {
protected:
    LoadTimeProfilerTest() { std::filesystem::current_path(folder.Path()); }
    ~LoadTimeProfilerTest() override { std::filesystem::current_path(mPrevious); }

    Kova::Test::TempFolder folder{"kova-loadtime"};
    AppTest::FakeClock clock;

private:
    std::filesystem::path mPrevious = std::filesystem::current_path();
};

TEST_F(LoadTimeProfilerTest, TheTableHoldsACasePerStampAsAShareOfTheWholeTime)
{
    LoadTimeProfiler profiler;
    profiler.Start();
    for (const DWORD step : {10u, 30u, 60u}) {
        clock.now += step;
        profiler.AddTimeStamp();
    }
    clock.now += 100;
    profiler.WriteHeaderFile();
    EXPECT_EQ(Kova::Test::ReadWholeFile("LoadTime.h"), "#ifndef __LOADTIME_H__\n"
                                                 "#define __LOADTIME_H__\n"
                                                 "float GetLoadTime(int theNumLoaded)\n"
                                                 "{\n"
                                                 "\tswitch(theNumLoaded)\n"
                                                 "\t{\n"
                                                 "\tcase 0: return 0.0f;\n"
                                                 "\tcase 1: return 0.050f;\n"
                                                 "\tcase 2: return 0.200f;\n"
                                                 "\tcase 3: return 0.500f;\n"
                                                 "\tdefault: return 1.0f;\n"
                                                 "\t}\n"
                                                 "}\n"
                                                 "#endif\n");
    EXPECT_FALSE(profiler.IsRunning());

    std::filesystem::remove("LoadTime.h");
    profiler.WriteHeaderFile();
    EXPECT_FALSE(std::filesystem::exists("LoadTime.h")) << "a second write after a write does nothing";
}

TEST_F(LoadTimeProfilerTest, NeverStartedItWritesNothing)
{
    LoadTimeProfiler profiler;
    profiler.AddTimeStamp();
    profiler.WriteHeaderFile();
    EXPECT_FALSE(std::filesystem::exists("LoadTime.h"));
}

TEST_F(LoadTimeProfilerTest, AClockThatDidNotMoveGivesWholeSharesNotADivisionByZero)
{
    EXPECT_NE(LoadTimeProfiler::HeaderText({500, 500}, 500, 500).find("\tcase 2: return 1.000f;\n"),
              std::string::npos);
}

} // namespace
} // namespace Kova
