#include "framework/app/CrashHandler.h"

#include "framework/app/CrashReport.h"
#include "framework/core/Debug.h"
#include "framework/resources/Buffer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>
#include <sstream>

namespace Kova {
namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CrashHandlerTest, NamesCodesAndPaths)
{
    EXPECT_STREQ(GetExceptionName(0xC0000005), "Access Violation");
    EXPECT_STREQ(GetExceptionName(0xC00000FD), "Stack Overflow");
    EXPECT_STREQ(GetExceptionName(0x00000000), "Wait 0");
    EXPECT_EQ(GetExceptionName(0x40000015), nullptr);

    EXPECT_EQ(FileNameOfPath("C:\\dir\\game.exe"), "game.exe");
    EXPECT_EQ(FileNameOfPath("/usr/lib/libc.so.6"), "libc.so.6");
    EXPECT_EQ(FileNameOfPath("plain"), "plain");
    EXPECT_EQ(FileNameOfPath("dir/"), "");

    const std::tuple<const char*, bool, std::uint32_t> hex[] = {
        {"", true, 0}, {"0001", true, 1}, {"aBcD", true, 0xABCD}, {"00401000", true, 0x401000}, {"12 4", false, 0},
        {"0x10", false, 0}, {"-1", false, 0},
    };
    for (const auto& [text, ok, value] : hex) {
        std::uint32_t parsed = 99;
        EXPECT_EQ(ParseHexText(text, parsed), ok) << text;
        if (ok) {
            EXPECT_EQ(parsed, value) << text;
        }
    }
}

// Rows laid out as a linker map has them: public symbols with the section
// address at column 1 and the name from column 21; line-number rows of four
// 20-character entries.
const char* const MapText = " 0001:00001000       ?first@@YAXXZ              00401000 f   a.obj\r\n"
                            " 0001:00001300       second                     00401300 f   a.obj\r\n"
                            " 0002:00000000       data_start                 00402000     a.obj\r\n"
                            "Line numbers for c:\\src\\a.cpp(c:\\src\\a.cpp) segment .text\r\n"
                            "    10 0001:00001000    11 0001:00001200    12 0001:00001300    13 0001:00001310\r\n";

TEST(CrashHandlerTest, ResolvesSectionAddressesFromAMapFile)
{
    MapFileSymbols symbols;
    symbols.ReadText(MapText);
    ASSERT_EQ(symbols.publics.size(), 3u);
    EXPECT_EQ(symbols.publics.at({1, 0x1300}), "second");
    ASSERT_EQ(symbols.lines.size(), 4u);
    EXPECT_EQ(symbols.lines.at({1, 0x1200}), (std::pair<std::string, int>{"c:\\src\\a.cpp", 11}));

    const std::tuple<const char*, const char*> cases[] = {
        {"at 0001:00001234 x", "at ?first@@YAXXZ+0x234\r\n    c:\\src\\a.cpp line 11 +0x34 x"},
        {"at 0001:00001300 x", "at second\r\n    c:\\src\\a.cpp line 12 +0x0 x"},
        // Below the section's first symbol: nothing to name it by.
        {"0003:00000010", "0003:00000010"},
        {"0001:00000010", "0001:00000010"},
        {"0002:00000004", "data_start+0x4"},
        {"00G1:00001000 01:2", "00G1:00001000 01:2"},
    };
    for (const auto& [text, expected] : cases) {
        std::string resolved = text;
        symbols.ResolveAddresses(resolved);
        EXPECT_EQ(resolved, expected) << text;
    }
}

TEST(CrashHandlerTest, RecordsRoundTripAndRefuseTruncation)
{
    std::string records;
    AppendCrashRecord(records, "errortext", std::string("a\0b\r\n", 5));
    AppendCrashRecord(records, "empty", "");
    std::map<std::string, std::string> parsed;
    ASSERT_TRUE(ParseCrashRecords(records, parsed));
    EXPECT_EQ(parsed.at("errortext"), std::string("a\0b\r\n", 5));
    EXPECT_EQ(parsed.at("empty"), "");
    // Every cut but the one between the two records ends inside a record.
    const std::size_t firstRecord = 9 + 1 + 4 + 5;
    for (std::size_t cut = 1; cut < records.size(); ++cut) {
        std::map<std::string, std::string> partial;
        EXPECT_EQ(ParseCrashRecords(records.substr(0, cut), partial), cut == firstRecord) << cut;
    }
}

// The crashing child: the handler installed, the application's state kept,
// a demo closer and a reporter that copies its input into a file.
bool CloseFakeDemo(void*, char* fileName, std::size_t size)
{
    const char name[] = "quorin.dmo";
    if (size < sizeof name)
        return false;
    std::memcpy(fileName, name, sizeof name);
    return true;
}

[[noreturn]] void CrashChild(const std::string& folder, bool withApplication, int how)
{
    if (chdir(folder.c_str()) != 0)
        std::_Exit(3);
    InstallCrashHandler();
    if (withApplication) {
        CrashApplicationState state;
        state.infoText = "Product: Crashy\r\nVersion: 1.0\r\n";
        state.productName = "Crashy";
        state.productVersion = "1.0";
        state.reportFields["buildnum"] = "7";
        UpdateCrashApplicationState(state);
        SetCrashDemoCloser(&CloseFakeDemo, nullptr);
    }
    SetCrashReporterCommand({"/bin/dd", "of=" + folder + "/records.bin", "status=none"});
    if (how == SIGSEGV) {
        // Not null itself, so that the sanitizers leave the fault to the handler.
        // Read through a volatile, so that the compiler sees no fixed address to object to.
        const volatile std::uintptr_t address = 64;
        volatile int* nowhere = reinterpret_cast<volatile int*>(address);
        *nowhere = 1;
    }
    std::abort();
}

class CrashHandlerDeathTest : public ::testing::Test {
protected:
    Kova::Test::TempFolder folder{"kova-crash"};

    std::string Folder() const { return folder.Path().string(); }

    // The reporter runs on after the crashed process has ended: its copy is
    // complete once the last record ("demoattached") is in.
    std::map<std::string, std::string> WaitForRecords() const
    {
        std::map<std::string, std::string> records;
        for (int i = 0; i < 1000; ++i) {
            records.clear();
            if (ParseCrashRecords(ReadFile(Folder() + "/records.bin"), records) && records.count("demoattached") != 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return records;
    }
};

TEST_F(CrashHandlerDeathTest, AnAccessViolationLeavesCrashTxtAndStartsTheReporter)
{
    // Forked without exec, so that the child writes into this fixture's folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(CrashChild(Folder(), true, SIGSEGV), ::testing::KilledBySignal(SIGSEGV), "");

    const std::string text = ReadFile(Folder() + "/crash.txt");
    const std::string program = FileNameOfPath(std::filesystem::read_symlink("/proc/self/exe").string());
    const std::regex head("Exception: Access Violation \\(code 0xc0000005\\) at address [0-9A-F]{8,} in thread "
                          "[0-9A-F]+\r\nModule: " +
                          program + "\r\nLogical Address: 0001:[0-9A-F]{8}\r\n\r\n");
    EXPECT_TRUE(std::regex_search(text, head, std::regex_constants::match_continuous)) << text;
    // Trace lines: frame, program counter, section address and module.
    EXPECT_TRUE(std::regex_search(text, std::regex("\n[0-9A-F]{8,} [0-9A-F]{8,} 0001:[0-9A-F]{8} " + program + "\r\n")))
        << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("\nRAX:[0-9A-F]{16} RBX:")));
    EXPECT_TRUE(std::regex_search(text, std::regex("\nRIP:[0-9A-F]{16} RSP:[0-9A-F]{16}  RBP:[0-9A-F]{16}\r\n")));
    EXPECT_TRUE(std::regex_search(text, std::regex("\nFlags:[0-9A-F]{8}\r\n\r\nSystem Ver: ")));
    EXPECT_NE(text.find("\r\n\r\nProduct: Crashy\r\nVersion: 1.0\r\n\r\n"), std::string::npos) << text;

    const std::map<std::string, std::string> records = WaitForRecords();
    ASSERT_EQ(records.count("errortext"), 1u);
    EXPECT_EQ(records.at("errortext") + "\r\n", text);
    EXPECT_EQ(records.at("errortitle").substr(0, 18), "Exception at 0001:");
    const CrashReport report = CrashReport::FromRecords(records);
    EXPECT_TRUE(report.hasApplication);
    EXPECT_TRUE(report.attachFile);
    EXPECT_EQ(report.attachmentPath, "quorin.dmo");
    EXPECT_EQ(report.productName, "Crashy");
    EXPECT_EQ(report.fields, (std::map<std::string, std::string>{{"buildnum", "7"}}));
}

TEST_F(CrashHandlerDeathTest, WithoutAnApplicationTheReportHasNoAppPartsAndTheReporterNamesSymbols)
{
    // Forked without exec, so that the child writes into this fixture's folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(CrashChild(Folder(), false, SIGABRT), ::testing::KilledBySignal(SIGABRT), "");

    const std::string text = ReadFile(Folder() + "/crash.txt");
    EXPECT_EQ(text.rfind("Unknown exception: (code 0x40000015) at address ", 0), 0u) << text;
    EXPECT_EQ(text.find("Product:"), std::string::npos);
    const std::map<std::string, std::string> records = WaitForRecords();
    ASSERT_EQ(records.count("demoattached"), 1u);
    EXPECT_EQ(records.count("app"), 0u);
    EXPECT_EQ(records.at("demoattached"), "0");

    // The reporter (this same program) finds the C library's names.
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    CrashReport report;
    EXPECT_TRUE(PrepareCrashReport(ReadFile("records.bin"), report));
    std::filesystem::current_path(old);
    EXPECT_FALSE(report.hasApplication);
    const std::string resolved = ReadFile(Folder() + "/crash.txt");
    EXPECT_NE(resolved, text);
    EXPECT_TRUE(std::regex_search(resolved, std::regex("\n[0-9A-F]{8,} [0-9A-F]{8,} abort\\+0x[0-9A-F]+ libc")))
        << resolved;
}

// The demo file a crash leaves: the stream as recorded, then the end command
// after the time delta, with fillers bridging gaps of more than 15 updates.
TEST(CrashHandlerTest, ClosesARecordedDemoWithItsEndCommand)
{
    Kova::Test::TempFolder folder("kova-crash-demo");
    const std::string head("\x78\xEF\xBE\x42head", 8);
    struct Case {
        int streamBits;
        int lastCommandTime;
        int updateCount;
    };
    // Whole and partial last bytes; no gap, 40 updates (two fillers), and a
    // gap long enough to fill the writer's buffer more than once.
    for (const Case c : {Case{16, 5, 5}, Case{13, 100, 140}, Case{7, 0, 100000}}) {
        Buffer stream;
        for (int bit = 0; bit < c.streamBits; ++bit)
            stream.WriteBits(static_cast<std::uint32_t>(bit * 7 % 3 == 0), 1);
        Buffer expected = stream;
        int time = c.lastCommandTime;
        while (c.updateCount - time > 15) {
            expected.WriteBits(15, 4);
            expected.WriteBits(0, 1);
            expected.WriteBits(31, 5);
            time += 15;
        }
        expected.WriteBits(static_cast<std::uint32_t>(c.updateCount - time), 4);
        expected.WriteBits(0, 1);
        expected.WriteBits(31, 5);

        CrashDemoImage image;
        image.head = reinterpret_cast<const std::uint8_t*>(head.data());
        image.headSize = head.size();
        image.updateCount = c.updateCount;
        image.stream = stream.GetData();
        image.streamBits = static_cast<std::size_t>(c.streamBits);
        image.lastCommandTime = c.lastCommandTime;
        const std::string path = folder / "crash.dmo";
        ASSERT_TRUE(WriteCrashDemoFile(path.c_str(), image));

        const auto count = static_cast<std::uint32_t>(c.updateCount);
        std::string wanted = head;
        for (int shift = 0; shift < 32; shift += 8)
            wanted += static_cast<char>((count >> shift) & 0xFF);
        wanted.append(reinterpret_cast<const char*>(expected.GetData()), expected.GetDataLength());
        EXPECT_EQ(ReadFile(path), wanted) << c.streamBits << " bits, gap " << c.updateCount - c.lastCommandTime;
    }
}

} // namespace
} // namespace Kova
