// BriskoVelmar recorded and played back as a whole program. Headless: a run
// started with "-record" and ended by the system's request to terminate
// writes its demo; "-play" of that demo runs the same number of updates, ends
// by itself at the recorded close, and leaves the settings as they were; a
// damaged demo is refused with its message. On a virtual display: a run with
// real mouse and key input plays back to the same updates, and the key that
// runs to the end skips the waiting between them.

#include "framework/app/DemoFile.h"

#include "tests/support/ProgramRun.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TimeScale.h"
#include "tests/support/WaitFor.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Kova::Test::ProgramRun;
using Kova::Test::WaitFor;
const auto ProgramPath = Kova::Test::GameProgramPath;
const auto ReadFile = Kova::Test::ReadWholeFile;

// A figure the program reports at its end ("Update Count", "Sleep Count");
// -1 without one.
int Figure(const std::string& log, const std::string& name)
{
    std::smatch match;
    const std::regex line(name + " *= *([0-9]+)");
    return std::regex_search(log, match, line) ? std::stoi(match[1]) : -1;
}

int UpdateCount(const std::string& log) { return Figure(log, "Update Count"); }



class DemoProgramRunTest : public ::testing::Test {
protected:
    DemoProgramRunTest()
    {
        std::filesystem::permissions(base.Folder("runtime"), std::filesystem::perms::owner_all);
        Kova::Test::CopyGameContent(data);
    }

    Kova::Test::TempFolder base{"kova-demo-run"};
    const std::string data = base.Folder("data");
    const std::string demoFile = base / "run.dmo";
    Kova::Test::ScopedEnv config{"XDG_CONFIG_HOME", base.Folder("config")};
    Kova::Test::ScopedEnv share{"XDG_DATA_HOME", base.Folder("share")};
    Kova::Test::ScopedEnv runtime{"XDG_RUNTIME_DIR", base / "runtime"};
    Kova::Test::ScopedEnv video{"SDL_VIDEODRIVER", "offscreen"};
    Kova::Test::ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
    // The run's figures go to standard error.
    Kova::Test::ScopedEnv debugOutput{"KOVA_DEBUG_OUTPUT", "1"};
};

TEST_F(DemoProgramRunTest, ARecordedRunPlaysBackToTheSameUpdatesAndSettings)
{
    ASSERT_TRUE(std::filesystem::exists(ProgramPath())) << "no program at " << ProgramPath();
    const std::string recordLog = base / "record.log";
    {
        ProgramRun record(ProgramPath(), {"-record", "-demofile=" + demoFile}, data, recordLog);
        ASSERT_TRUE(record.Started());
        // Once loading has finished (the program says how long it took), and
        // a few seconds of updates after it, the system asks the program to end.
        ASSERT_TRUE(WaitFor([&] { return ReadFile(recordLog).find("Resource Loading Time") != std::string::npos; },
                            std::chrono::seconds(120)))
            << ReadFile(recordLog);
        std::this_thread::sleep_for(std::chrono::seconds(3));
        record.Terminate();
        ASSERT_EQ(record.Wait(std::chrono::seconds(60)), 0) << ReadFile(recordLog);
    }
    const int recordedUpdates = UpdateCount(ReadFile(recordLog));
    ASSERT_GT(recordedUpdates, 0) << ReadFile(recordLog);

    const std::string bytes = ReadFile(demoFile);
    ASSERT_GT(bytes.size(), 14u);
    // The program's own version, as the header names it.
    const std::string version =
        bytes.substr(14, static_cast<unsigned char>(bytes[12]) | static_cast<unsigned char>(bytes[13]) << 8);
    Kova::DemoFileContents contents;
    std::string error;
    ASSERT_TRUE(Kova::ParseDemoFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), version,
                                    contents, error))
        << error;
    EXPECT_EQ(contents.demoLength, recordedUpdates);
    EXPECT_EQ(contents.formatVersion, Kova::DemoFileVersion);

    // Playback ends by itself at the recorded close and changes no setting.
    const std::filesystem::path settings = base / "config";
    std::vector<std::pair<std::string, std::string>> before;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(settings))
        if (entry.is_regular_file())
            before.emplace_back(entry.path().string(), ReadFile(entry.path()));
    ASSERT_FALSE(before.empty()) << "the recorded run wrote its settings";
    const std::string playLog = base / "play.log";
    {
        ProgramRun play(ProgramPath(), {"-play", "-demofile=" + demoFile}, data, playLog);
        ASSERT_TRUE(play.Started());
        ASSERT_EQ(play.Wait(std::chrono::seconds(120)), 0) << ReadFile(playLog);
    }
    EXPECT_EQ(UpdateCount(ReadFile(playLog)), recordedUpdates) << ReadFile(playLog);
    // The run marker set live at start-up is cleared again at the end.
    for (const auto& [path, text] : before)
        EXPECT_EQ(ReadFile(path), text) << path;
}

TEST_F(DemoProgramRunTest, ADamagedDemoIsRefusedWithItsMessage)
{
    ASSERT_TRUE(std::filesystem::exists(ProgramPath())) << "no program at " << ProgramPath();
    std::ofstream(demoFile, std::ios::binary) << "not a demo at all";
    const std::string log = base / "bad.log";
    ProgramRun play(ProgramPath(), {"-play", "-demofile=" + demoFile}, data, log);
    ASSERT_TRUE(play.Started());
    play.Wait(std::chrono::seconds(60));
    EXPECT_NE(ReadFile(log).find("Invalid demo file."), std::string::npos) << ReadFile(log);
    EXPECT_EQ(UpdateCount(ReadFile(log)), -1) << "no update ran";
}

void RecordAndPlayWithInput()
{
    constexpr const char* Title = "Brisko Velmar Premor 1.0";
    const Kova::Test::TempFolder base("kova-demo-input");
    const std::string data = base.Folder("data");
    Kova::Test::CopyGameContent(data);
    const std::string demoFile = base / "input.dmo";
    const Kova::Test::ScopedEnv config("XDG_CONFIG_HOME", base.Folder("config"));
    const Kova::Test::ScopedEnv share("XDG_DATA_HOME", base.Folder("share"));
    const Kova::Test::ScopedEnv runtime("XDG_RUNTIME_DIR", base.Folder("runtime"));
    const Kova::Test::ScopedEnv debugOutput("KOVA_DEBUG_OUTPUT", "1");
    const Kova::Test::XDisplay x;
    ASSERT_TRUE(x.Open()) << "no X display";

    const std::string recordLog = base / "record.log";
    {
        ProgramRun record(ProgramPath(), {"-record", "-demofile=" + demoFile}, data, recordLog);
        ASSERT_TRUE(record.Started());
        // A loaded machine takes minutes to show a sanitizer-built program's window.
        unsigned long window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = x.FindWindow(Title)) != 0; }, std::chrono::seconds(300)))
            << ReadFile(recordLog);
        ASSERT_TRUE(x.Focus(window));
        int left = 0;
        int top = 0;
        ASSERT_TRUE(x.ScreenPosition(window, &left, &top));
        for (int i = 0; i < 8; ++i) {
            x.MovePointer(left + 40 + i * 60, top + 30 + i * 50);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            x.Click(left + 45 + i * 60, top + 35 + i * 50);
            x.PressKeys({i % 2 == 0 ? "a" : "b"});
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        // A while without input, for the playback to skip. A loaded machine
        // runs fewer updates in it, so it is long enough for well over the
        // count checked below (longer for a slower build).
        std::this_thread::sleep_for(Kova::Test::Scaled(std::chrono::seconds(5)));
        ASSERT_TRUE(x.SendClose(window));
        ASSERT_EQ(record.Wait(std::chrono::seconds(60)), 0) << ReadFile(recordLog);
    }
    const int recordedUpdates = UpdateCount(ReadFile(recordLog));
    ASSERT_GT(recordedUpdates, 150) << ReadFile(recordLog);

    const std::string playLog = base / "play.log";
    {
        ProgramRun play(ProgramPath(), {"-play", "-demofile=" + demoFile}, data, playLog);
        ASSERT_TRUE(play.Started());
        unsigned long window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = x.FindWindow(Title)) != 0; }, std::chrono::seconds(300)))
            << ReadFile(playLog);
        // '0' runs to the end; the recorded close ends the run. A key that
        // comes while the program still loads finds no playback to jump in:
        // press again until the run ends. A loaded machine takes minutes to
        // load and to run the recorded updates (as many as the recording's
        // own loading took).
        const auto deadline = std::chrono::steady_clock::now() + Kova::Test::Scaled(std::chrono::seconds(600));
        int status = -1;
        while (play.Running() && std::chrono::steady_clock::now() < deadline) {
            if (const unsigned long current = x.FindWindow(Title); current != 0) {
                x.Focus(current);
                x.PressKeys({"0"});
            }
            status = play.Wait(std::chrono::seconds(2));
        }
        if (!play.Running())
            status = play.Wait(std::chrono::seconds(0));
        ASSERT_EQ(status, 0) << ReadFile(playLog);
    }
    const std::string played = ReadFile(playLog);
    EXPECT_EQ(UpdateCount(played), recordedUpdates) << played;
    // Fast-forward runs updates back to back: most of them without the
    // sleep that paces a timed update.
    EXPECT_LT(Figure(played, "Sleep Count"), recordedUpdates / 2) << played;
}

TEST(DemoProgramRunXvfb, ARunWithRealInputPlaysBackAndRunsToItsEndOnAKey)
{
    ASSERT_TRUE(std::filesystem::exists(ProgramPath())) << "no program at " << ProgramPath();
    Kova::Test::XvfbOptions options;
    options.timeLimit = std::chrono::seconds(1200);
    Kova::Test::RunUnderXvfb(RecordAndPlayWithInput, options);
}

} // namespace
