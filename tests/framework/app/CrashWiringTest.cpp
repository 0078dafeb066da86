// A crash of the whole application: the program started with "-crash" leaves
// "crash.txt" with its own lines, closes the demo it records and starts its
// reporter; and the report of a crashed product application, with the demo it
// recorded, reaches a report server through the reporter.

#include "framework/app/CrashHandler.h"
#include "framework/app/CrashReport.h"
#include "framework/app/DemoFile.h"
#include "framework/app/KovaApp.h"
#include "framework/core/Debug.h"
#include "tests/framework/app/AppTestSupport.h"
#include "tests/framework/app/CrashDialogTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/WaitFor.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

namespace Kova {
namespace {

using Test::WaitFor;

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sanitizers' own fault handlers stay out of the crashing child's way.
std::string WithOption(const char* name, const std::string& option)
{
    const char* old = std::getenv(name);
    return old != nullptr && *old != '\0' ? std::string(old) + ":" + option : option;
}

// Test programs sit in the build's tests/ folder, the program at the build's top.
std::filesystem::path ProgramPath()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path().parent_path() / "BriskoVelmar";
}

std::filesystem::path FindFile(const std::filesystem::path& folder, const std::string& name)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        if (entry.path().filename() == name)
            return entry.path();
    }
    return {};
}

// The demo a crash leaves, parsed for the version the crash text names.
DemoFileContents ParseCrashDemo(const std::string& bytes, const std::string& crashText)
{
    std::smatch version;
    EXPECT_TRUE(std::regex_search(crashText, version, std::regex("\r\nVersion: ([^\r]*)\r\n"))) << crashText;
    DemoFileContents contents;
    std::string error;
    EXPECT_TRUE(ParseDemoFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), version[1],
                              contents, error))
        << error;
    return contents;
}

TEST(CrashWiringTest, TheProgramsCrashSwitchLeavesItsReportAndDemoAndStartsTheReporter)
{
    const std::string program = ProgramPath().string();
    ASSERT_TRUE(std::filesystem::exists(program)) << "no program at " << program;
    AppTest::UserFolders folders;
    const std::string data = folders.root.Folder("data");
    const std::string log = folders.root / "program.log";
    const std::string asan = WithOption("ASAN_OPTIONS", "handle_segv=0:detect_leaks=0");
    const std::string tsan = WithOption("TSAN_OPTIONS", "handle_segv=0");

    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (chdir(data.c_str()) != 0 || fd < 0)
            _exit(126);
        dup2(fd, 1);
        dup2(fd, 2);
        close(fd);
        setenv("ASAN_OPTIONS", asan.c_str(), 1);
        setenv("TSAN_OPTIONS", tsan.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(program.c_str(), program.c_str(), "-record", "-crash", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status << "\n" << ReadFile(log);
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    // The reporter resolves the program's own names into "crash.txt" and
    // shows the crash dialog, which without a display goes to its output.
    const std::filesystem::path crashFile = std::filesystem::path(data) / "crash.txt";
    std::string text;
    EXPECT_TRUE(WaitFor([&] {
        text = ReadFile(crashFile);
        return text.find("HandleCommandSwitch") != std::string::npos &&
               ReadFile(log).find("Fatal Error!") != std::string::npos;
    })) << text << "\n" << ReadFile(log);
    const std::regex head("Exception: Access Violation \\(code 0xc0000005\\) at address [0-9A-F]{8,} in thread "
                          "[0-9A-F]+\r\nModule: BriskoVelmar\r\nLogical Address: 0001:[0-9A-F]{8}\r\n\r\n");
    EXPECT_TRUE(std::regex_search(text, head, std::regex_constants::match_continuous)) << text;
    // The product layer's own lines, as they stood when the switch was read.
    EXPECT_TRUE(std::regex_search(text, std::regex("\r\n\r\nProduct: [^\r]+\r\nVersion: [^\r]*\r\nTime Loaded: "
                                                   "00:00:0[0-9]\r\nFullscreen: (No|Yes)\r\nPrimary ThreadId: "
                                                   "[1-9A-F][0-9A-F]*\r\nBuild Num: 0\r\nBuild Date: \r\n")))
        << text;

    // The demo being recorded, closed with its end command at update 0.
    const std::filesystem::path demo = FindFile(folders.root.Path(), "quorin.dmo");
    ASSERT_FALSE(demo.empty()) << "no demo written";
    const DemoFileContents contents = ParseCrashDemo(ReadFile(demo), text);
    EXPECT_EQ(contents.demoLength, 0);
    // Delta 0 (4 bits), not a mouse command (1 bit), command 31 (5 bits).
    EXPECT_EQ(contents.stream, (std::vector<std::uint8_t>{0xE0, 0x03}));
}

// A product application of the test's own, recording a demo.
class CrashingApp : public KovaApp {
public:
    CrashingApp()
    {
        product.productName = "Crashy";
        product.productVersion = "2.5";
        product.registryKey = "TestMaker\\Crashy";
        referId = "R-7";
    }
};

// Runs in the forked child: the application records, then faults.
[[noreturn]] void RecordAndCrash(const std::string& folder, int port)
{
    if (chdir(folder.c_str()) != 0)
        std::_Exit(3);
    InstallCrashHandler();
    SetCrashReporterCommand({"/bin/dd", "of=" + folder + "/records.bin", "status=none"});
    CrashServerHost = "127.0.0.1:" + std::to_string(port);
    auto* app = new CrashingApp;
    app->demo.recordingDemo = true;
    app->demo.demoFileName = folder + "/recorded.dmo";
    app->run.randomSeed = 1234;
    app->timing.updateCount = 3;
    int kept = 77;
    app->DemoSyncInt(kept);
    app->PublishCrashState();
    // The fault comes 40 updates after the last command.
    app->timing.updateCount = 43;
    // Read through a volatile, so that the compiler sees no fixed address to object to.
    const volatile std::uintptr_t address = 16;
    volatile int* nowhere = reinterpret_cast<volatile int*>(address);
    *nowhere = 1;
    std::abort();
}

TEST(CrashWiringTest, AProductApplicationsReportAndDemoReachTheServer)
{
    AppTest::UserFolders folders;
    const std::string folder = folders.root.Folder("run");
    Kova::Test::LoopbackServer server;
    server.Push({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"});

    // Forked without exec, so that the child uses this test's server and folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(RecordAndCrash(folder, server.Port()), ::testing::KilledBySignal(SIGSEGV), "");

    std::map<std::string, std::string> records;
    ASSERT_TRUE(WaitFor([&] {
        records.clear();
        return ParseCrashRecords(ReadFile(folder + "/records.bin"), records) && records.count("demoattached") != 0;
    }));
    EXPECT_EQ(records.at("demoattached"), "1");
    const std::string demoPath = records.at("demo");
    EXPECT_EQ(demoPath, folder + "/recorded.dmo");
    const std::string demoBytes = ReadFile(demoPath);
    const DemoFileContents contents = ParseCrashDemo(demoBytes, records.at("errortext"));
    EXPECT_EQ(contents.randomSeed, 1234);
    EXPECT_EQ(contents.demoLength, 43);
    // The kept value's command at update 3, then two fillers and the end
    // command bridging the 40 updates to the fault.
    Buffer stream;
    stream.SetData(contents.stream.data(), contents.stream.size());
    EXPECT_EQ(stream.ReadBits(4, false), 3);
    EXPECT_EQ(stream.ReadBits(1, false), 0);
    EXPECT_EQ(stream.ReadBits(5, false), 18);
    EXPECT_EQ(stream.ReadInt32(), 4);
    EXPECT_EQ(stream.ReadInt32(), 77);
    for (const int delta : {15, 15, 10}) {
        EXPECT_EQ(stream.ReadBits(4, false), delta);
        EXPECT_EQ(stream.ReadBits(1, false), 0);
        EXPECT_EQ(stream.ReadBits(5, false), 31);
    }

    // The reporter, run here over the child's records, sends the form.
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    CrashReport report;
    ASSERT_TRUE(PrepareCrashReport(ReadFile(folder + "/records.bin"), report));
    EXPECT_TRUE(report.hasApplication);
    std::thread user([] { EXPECT_TRUE(AppTest::SendReportWithWords("It fell over.")); });
    ShowCrashDialog(report, CrashReportTransfer);
    user.join();
    std::filesystem::current_path(old);
    ASSERT_TRUE(server.WaitForRequests(1));
    const std::string request = server.Requests().at(0);
    const std::string boundary = CrashFormBoundary;
    const auto part = [&](const std::string& name, const std::string& value) {
        return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    };
    const std::string fields = part("builddate", "") + part("buildnum", "0") + part("referid", "R-7") +
                               part("prod", "Crashy") + part("version", "2.5") + part("usertext", "It fell over.");
    const std::size_t bodyStart = request.find("\r\n\r\n");
    ASSERT_NE(bodyStart, std::string::npos);
    EXPECT_EQ(request.compare(bodyStart + 4, fields.size(), fields), 0) << request;
    const std::string demoPart = "--" + boundary +
                                 "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"quorin.dmo\"\r\n"
                                 "Content-Type: application/octet-stream\r\n\r\n" +
                                 demoBytes + "\r\n--" + boundary + "--\r\n";
    ASSERT_GE(request.size(), demoPart.size());
    EXPECT_EQ(request.substr(request.size() - demoPart.size()), demoPart);
    EXPECT_NE(request.find("\r\nBuild Num: 0\r\nBuild Date: \r\nReferId: R-7\r\n"), std::string::npos);
}

// ---- The reporter on a real display, answered with real input --------------

// Starts the program in the folder with standard input from a file (none: the
// null device) and its output into the log.
pid_t StartProgram(const std::vector<std::string>& arguments, const std::string& folder, const std::string& input,
                   const std::string& log)
{
    const std::string program = ProgramPath().string();
    const std::string asan = WithOption("ASAN_OPTIONS", "handle_segv=0:detect_leaks=0");
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        const int in = open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
        if (chdir(folder.c_str()) != 0 || out < 0 || in < 0)
            _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        setenv("ASAN_OPTIONS", asan.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return child;
}

// The top-left corner of a shown window's client area (there is no window
// manager: it sits at the window's position).
bool WaitForWindow(const Test::XDisplay& x, const std::string& title, int* left, int* top,
                   std::chrono::seconds limit = std::chrono::seconds(60))
{
    return WaitFor([&] {
        const unsigned long window = x.FindWindow(title);
        return window != 0 && x.ScreenPosition(window, left, top);
    }, limit);
}

// Clicks a point of a window's client area, with the focus given first as a
// window manager would.
bool ClickAt(const Test::XDisplay& x, const std::string& title, int clientX, int clientY)
{
    int left = 0;
    int top = 0;
    if (!WaitForWindow(x, title, &left, &top))
        return false;
    x.Focus(x.FindWindow(title));
    x.MovePointer(left + clientX, top + clientY);
    // Let the move arrive before the press, as a hand would.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return x.Click(left + clientX, top + clientY);
}

// Clicks a point of a window until `done` holds, again while it does not: a window that has only just
// shown may not take a click yet on a loaded machine.
bool ClickUntil(const Test::XDisplay& x, const std::string& title, int clientX, int clientY,
                const std::function<bool()>& done)
{
    return WaitFor([&] {
        if (done())
            return true;
        int left = 0;
        int top = 0;
        const unsigned long window = x.FindWindow(title);
        if (window != 0 && x.ScreenPosition(window, &left, &top)) {
            x.Focus(window);
            x.MovePointer(left + clientX, top + clientY);
            x.Click(left + clientX, top + clientY);
        }
        return WaitFor(done, std::chrono::seconds(2));
    }, std::chrono::seconds(120));
}

void TypeKeys(const Test::XDisplay& x, const std::string& text)
{
    for (const char c : text) {
        x.PressKeys({c == ' ' ? std::string("space") : std::string(1, c)});
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
}

// Send Report, a description typed into the entry, Continue.
void DescribeAndContinue(const Test::XDisplay& x, const std::string& words)
{
    ASSERT_TRUE(ClickUntil(x, "Fatal Error!", 8 + 94, 268 + 12, [&] { return x.FindWindow("Error Details") != 0; }));
    ASSERT_TRUE(ClickAt(x, "Error Details", 8 + 100, 92 + 40));
    TypeKeys(x, words);
    ASSERT_TRUE(ClickUntil(x, "Error Details", 8 + 94, 268 + 12, [&] { return x.FindWindow("Error Details") == 0; }));
}

bool Ended(pid_t child, std::chrono::seconds limit, int* status)
{
    return WaitFor([&] { return waitpid(child, status, WNOHANG) == child; }, limit);
}

// Processes whose working folder is this one (the reporter outlives the
// program that crashed, and is no child of ours).
bool AnyProcessIn(const std::string& folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::error_code ignored;
        if (std::filesystem::read_symlink(entry.path() / "cwd", ignored) == std::filesystem::path(folder))
            return true;
    }
    return false;
}

void CrashOnTheDisplayAndGiveUp()
{
    AppTest::UserFolders folders;
    const std::string data = folders.root.Folder("data");
    const std::string log = folders.root / "program.log";
    const Test::XDisplay x;
    ASSERT_TRUE(x.Open());
    const pid_t child = StartProgram({"-crash"}, data, "", log);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_TRUE(Ended(child, std::chrono::seconds(120), &status)) << ReadFile(log);
    ASSERT_TRUE(WIFSIGNALED(status)) << ReadFile(log);

    // The report's placeholder server never answers: the failure box, and
    // Cancel ends the reporter.
    DescribeAndContinue(x, "hi");
    int left = 0;
    int top = 0;
    ASSERT_TRUE(WaitForWindow(x, "Connection Failed", &left, &top, std::chrono::seconds(90))) << ReadFile(log);
    EXPECT_TRUE(WaitFor([&] {
        const unsigned long box = x.FindWindow("Connection Failed");
        if (box == 0)
            return true;
        x.Focus(box);
        x.PressKeys({"Escape"});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return false;
    }, std::chrono::seconds(30)));
    EXPECT_TRUE(WaitFor([&] { return !AnyProcessIn(data); }, std::chrono::seconds(30))) << ReadFile(log);
    EXPECT_NE(ReadFile(std::filesystem::path(data) / "crash.txt").find("HandleCommandSwitch"), std::string::npos);
}

void ReportToAStalledServerAndAbort()
{
    AppTest::UserFolders folders;
    const std::string data = folders.root.Folder("data");
    const std::string log = folders.root / "reporter.log";
    Test::LoopbackServer server;
    Test::ScriptedReply stall;
    stall.hang = true;
    server.Push(stall);
    std::string records;
    AppendCrashRecord(records, "app", "1");
    AppendCrashRecord(records, "host", "127.0.0.1:" + std::to_string(server.Port()));
    AppendCrashRecord(records, "prod", "BriskoVelmar");
    AppendCrashRecord(records, "errortitle", "Exception at 0001:00001234");
    AppendCrashRecord(records, "errortext", "Exception: Access Violation\r\n");
    const std::string input = folders.root / "records.bin";
    std::ofstream(input, std::ios::binary) << records;

    const Test::XDisplay x;
    ASSERT_TRUE(x.Open());
    const pid_t reporter = StartProgram({CrashReporterSwitch}, data, input, log);
    ASSERT_GT(reporter, 0);
    DescribeAndContinue(x, "it hung");
    ASSERT_TRUE(server.WaitForRequests(1)) << ReadFile(log);
    EXPECT_NE(server.Requests()[0].find("name=\"usertext\"\r\n\r\nit hung\r\n"), std::string::npos)
        << server.Requests()[0];

    int left = 0;
    int top = 0;
    ASSERT_TRUE(WaitForWindow(x, "Submitting Report", &left, &top));
    // Abort ends the stalled transfer: the window goes although the server never answers.
    EXPECT_TRUE(ClickUntil(x, "Submitting Report", 72 + 48, 36 + 11,
                           [&] { return x.FindWindow("Submitting Report") == 0; }));
    int status = 0;
    ASSERT_TRUE(Ended(reporter, std::chrono::seconds(30), &status)) << ReadFile(log);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << ReadFile(log);
}

TEST(CrashWiringTest, OnARealDisplayTheReporterTakesAReportAndEnds)
{
    Kova::Test::XvfbOptions options;
    options.timeLimit = std::chrono::seconds(400);
    Kova::Test::RunUnderXvfb([] {
        CrashOnTheDisplayAndGiveUp();
        ReportToAStalledServerAndAbort();
    }, options);
}

} // namespace
} // namespace Kova
