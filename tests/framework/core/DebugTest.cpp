#include "framework/core/Debug.h"

#include "platform/DebugOutput.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

using namespace Kova;

namespace {

// Runs each test in a fresh temporary current folder with the debugger output captured.
class LeakReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(mFolder.Path());
        Platform::SetDebugOutputSink([this](const std::string& text) { mDebugOutput += text; });
    }

    void TearDown() override
    {
        Platform::SetDebugOutputSink({});
        for (const void* address : mAdded)
            RemoveLeakRecord(address);
        std::filesystem::current_path(mOldFolder);
    }

    void Add(std::uintptr_t address, int size, const char* file, int line)
    {
        const void* block = reinterpret_cast<const void*>(address);
        AddLeakRecord(block, size, file, line);
        mAdded.push_back(block);
    }

    static std::string ReadReport()
    {
        std::ifstream in("mem_leaks.txt", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The header's date varies: check its asctime shape and return the rest.
    static std::string AfterHeader(const std::string& report)
    {
        static const std::regex header(
            R"(Memory Leak Report for [A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}\n\n)");
        std::smatch match;
        if (!std::regex_search(report, match, header, std::regex_constants::match_continuous))
            return "<no header in: " + report + ">";
        return match.suffix();
    }

    std::filesystem::path mOldFolder;
    Kova::Test::TempFolder mFolder{"kova-debug"};
    std::string mDebugOutput;
    std::vector<const void*> mAdded;
};

const std::string kDashes(59, '-');

} // namespace

TEST_F(LeakReportTest, EmptyTable)
{
    DumpMemoryLeaks();
    const std::string report = ReadReport();
    EXPECT_EQ(AfterHeader(report), kDashes + "\nTotal Unfreed: 0 bytes (0KB)\n\n");
    EXPECT_EQ(mDebugOutput, "\n" + report);
}

TEST_F(LeakReportTest, RecordsInAddressOrderAsText)
{
    Add(0x3000, 1, "b.cpp", 20);
    Add(0x1000, 2048, "a.cpp", 10);
    // Percent signs in a file name are text, not formatting.
    Add(0x2000, 2, "%s%n%d.cpp", 7);
    DumpMemoryLeaks();

    const std::string report = ReadReport();
    EXPECT_EQ(AfterHeader(report), "a.cpp(10) : Leak 2048 bytes\n"
                                   "%s%n%d.cpp(7) : Leak 2 bytes\n"
                                   "b.cpp(20) : Leak 1 byte\n" +
                                       kDashes + "\nTotal Unfreed: 2051 bytes (2KB)\n\n");
    EXPECT_EQ(mDebugOutput, "\n" + report);

    // A freed block leaves the next report.
    RemoveLeakRecord(reinterpret_cast<const void*>(0x1000));
    DumpMemoryLeaks();
    EXPECT_EQ(AfterHeader(ReadReport()), "%s%n%d.cpp(7) : Leak 2 bytes\n"
                                         "b.cpp(20) : Leak 1 byte\n" +
                                             kDashes + "\nTotal Unfreed: 3 bytes (0KB)\n\n");
}

TEST_F(LeakReportTest, ReplacesAnOldReport)
{
    std::ofstream("mem_leaks.txt") << std::string(4096, 'x');
    DumpMemoryLeaks();
    EXPECT_EQ(AfterHeader(ReadReport()), kDashes + "\nTotal Unfreed: 0 bytes (0KB)\n\n");
}

TEST_F(LeakReportTest, NothingWhenTheFileCannotBeWritten)
{
    std::filesystem::create_directory("mem_leaks.txt");
    DumpMemoryLeaks();
    EXPECT_TRUE(std::filesystem::is_directory("mem_leaks.txt"));
    EXPECT_EQ(mDebugOutput, "");
}

TEST_F(LeakReportTest, ReportAtExitOnlyWhenSwitchedOn)
{
    EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(std::filesystem::exists("mem_leaks.txt"));

    EXPECT_EXIT(
        {
            ReportMemoryLeaksAtExit();
            ReportMemoryLeaksAtExit();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(AfterHeader(ReadReport()), kDashes + "\nTotal Unfreed: 0 bytes (0KB)\n\n");
}

TEST(DebugPrint, ReachesTheDebugOutput)
{
    std::string captured;
    Platform::SetDebugOutputSink([&](const std::string& text) { captured += text; });
    DebugPrint("Product: %s\r\n", "Brisko");
    DebugPrint("BuildNum: %d\r\n", 1234);
    const std::string longText(1000, 'z');
    DebugPrint("[%s]", longText.c_str());
    Platform::SetDebugOutputSink({});
    EXPECT_EQ(captured, "Product: Brisko\r\nBuildNum: 1234\r\n[" + longText + "]");
}

TEST(StartupGlobals, DefaultTexts)
{
    EXPECT_EQ(DialogButtonYesText, "YES");
    EXPECT_EQ(DialogButtonNoText, "NO");
    EXPECT_EQ(DialogButtonOkText, "OK");
    EXPECT_EQ(DialogButtonCancelText, "CANCEL");
    EXPECT_EQ(CrashHeaderText, L"An unexpected error has occured!");
    EXPECT_EQ(CrashHelpText, L"Please help out by providing as much information as you can about this crash.");
    EXPECT_EQ(CrashConnectFailedText, L"Failed to connect to server.");
    CriticalSectionLock lock(FontLock);
}
