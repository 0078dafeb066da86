// The command line: the program path cut off, the split into name=value
// parameters and the framework's switches.

#include "framework/app/KovaAppBase.h"

#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "tests/framework/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Kova {
namespace {

using Parameters = std::vector<std::pair<std::string, std::string>>;

// Records the parameters instead of acting on them, unless asked to pass them on.
class CommandLineApp : public KovaAppBase {
public:
    Parameters switches;
    Parameters preParsed;
    bool passOn = false;

    void HandleCommandSwitch(const std::string& name, const std::string& value) override
    {
        switches.emplace_back(name, value);
        if (passOn)
            KovaAppBase::HandleCommandSwitch(name, value);
    }
    void HandlePreParseParam(const std::string& name, const std::string& value) override
    {
        preParsed.emplace_back(name, value);
        KovaAppBase::HandlePreParseParam(name, value);
    }
};

class CommandLineTest : public ::testing::Test {
protected:
    void TearDown() override { Platform::SetCommandLineForTesting(nullptr); }

    AppTest::UserFolders folders;
};

TEST_F(CommandLineTest, TheTextAfterTheProgramPath)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"prog -a -b=1", "-a -b=1"},
        {"\"/opt/my games/prog\" -play", "-play"},
        {"\"/opt/my games/prog\"", ""},
        {"\"/opt/my games/prog\" ", ""},
        {"\"/opt/unclosed -play", ""},
        {"prog", ""},
        {"", ""},
    };
    for (const auto& [line, expected] : cases) {
        Platform::SetCommandLineForTesting(&line);
        CommandLineApp app;
        EXPECT_EQ(app.GetCommandLineText(), expected) << line;
    }
}

TEST_F(CommandLineTest, ParametersSplitAtBlanksOutsideQuotes)
{
    const std::vector<std::pair<std::string, Parameters>> cases = {
        {"-a -b=c", {{"-a", ""}, {"-b", "c"}}},
        {"-a  -b", {{"-a", ""}, {"-b", ""}}},
        {"-demofile=my file.dmo", {{"-demofile", "my"}, {"file.dmo", ""}}},
        {"-demofile=\"my file.dmo\" -play", {{"-demofile", "my file.dmo"}, {"-play", ""}}},
        {"\"-demofile=a=b.dmo\"", {{"-demofile", "ab.dmo"}}},
        {"-x=1=2", {{"-x", "12"}}},
        // No name: nothing is dispatched and the value gathering goes on into what follows.
        {"=carried -a", {}},
        {"\"\" -a", {{"-a", ""}}},
        {"-a\"b c\"d", {{"-ab c", ""}, {"d", ""}}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& [text, expected] : cases) {
        CommandLineApp app;
        app.ParseCommandLineText(text);
        EXPECT_EQ(app.switches, expected) << text;
    }
}

TEST_F(CommandLineTest, ThePrePassOnlyTakesTheWorkingFolder)
{
    const std::string line = "prog -play -changedir=\"/some where\" -demofile=x.dmo";
    Platform::SetCommandLineForTesting(&line);
    CommandLineApp app;
    app.PreParseCommandLine();
    EXPECT_EQ(app.product.changeDirectory, "/some where");
    EXPECT_EQ(app.preParsed.size(), 3u);
    EXPECT_TRUE(app.switches.empty());
    EXPECT_FALSE(app.demo.playingDemo);

    app.ParseCommandLine();
    EXPECT_TRUE(app.run.commandLineParsed);
    EXPECT_EQ(app.switches.size(), 3u);
}

TEST_F(CommandLineTest, TheFrameworkSwitches)
{
    struct Case {
        std::string text;
        bool playing;
        bool recording;
        std::string demoFile;
        bool screenSaver;
    };
    const std::vector<Case> cases = {
        {"-play", true, false, "kovaapp.dmo", false},
        {"-record", false, true, "kovaapp.dmo", false},
        {"-record -play", true, false, "kovaapp.dmo", false},
        {"-demofile=mine.dmo", false, false, "mine.dmo", false},
        {"-play -demofile=\"with blank.dmo\"", true, false, "with blank.dmo", false},
        {"-screensaver", false, false, "kovaapp.dmo", true},
        {"-changedir=/elsewhere", false, false, "kovaapp.dmo", false},
    };
    for (const Case& c : cases) {
        CommandLineApp app;
        app.passOn = true;
        app.ParseCommandLineText(c.text);
        EXPECT_EQ(app.demo.playingDemo, c.playing) << c.text;
        EXPECT_EQ(app.demo.recordingDemo, c.recording) << c.text;
        EXPECT_EQ(app.demo.demoFileName, c.demoFile) << c.text;
        EXPECT_EQ(app.screenSaver.screenSaverMode, c.screenSaver) << c.text;
        EXPECT_TRUE(app.product.changeDirectory != "/elsewhere") << "only the pre-pass sets the folder";
    }
}

// Numbered demos in a folder of their own, made the working folder.
class NumberedDemoTest : public CommandLineTest {
protected:
    void SetUp() override
    {
        mOldFolder = std::filesystem::current_path();
        mFolder = folders.root.Folder("demos");
        std::filesystem::current_path(mFolder);
        Platform::FlushPathCache();
    }
    void TearDown() override
    {
        std::filesystem::current_path(mOldFolder);
        Platform::FlushPathCache();
        CommandLineTest::TearDown();
    }
    void MakeDemos(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            std::ofstream(mFolder + "/" + name) << "demo";
        Platform::FlushPathCache();
    }
    std::set<std::string> Files() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(mFolder))
            names.insert(entry.path().filename().string());
        return names;
    }

    std::string mFolder;
    std::filesystem::path mOldFolder;
};

TEST_F(NumberedDemoTest, RecordingTakesTheNextNumberAndKeepsAtMostTheCountGiven)
{
    struct Case {
        std::vector<std::string> present;
        std::string text;
        std::string recordsInto;
        std::set<std::string> left;
    };
    const std::vector<Case> cases = {
        {{}, "-recnum", "kovaapp1.dmo", {}},
        {{"kovaapp3.dmo", "kovaapp7.dmo"}, "-recnum", "kovaapp8.dmo", {"kovaapp3.dmo", "kovaapp7.dmo"}},
        {{"kovaapp1.dmo", "kovaapp2.dmo", "kovaapp3.dmo", "kovaapp4.dmo", "kovaapp5.dmo"},
         "-recnum",
         "kovaapp6.dmo",
         {"kovaapp2.dmo", "kovaapp3.dmo", "kovaapp4.dmo", "kovaapp5.dmo"}},
        {{"kovaapp2.dmo", "kovaapp9.dmo"}, "-recnum=2", "kovaapp10.dmo", {"kovaapp9.dmo"}},
        {{"kovaapp2.dmo", "kovaapp9.dmo"}, "-recnum=junk", "kovaapp10.dmo", {"kovaapp2.dmo", "kovaapp9.dmo"}},
        // Names that carry no number after the base are not numbered demos.
        {{"kovaapp.dmo", "kovaappx.dmo", "other4.dmo"},
         "-recnum",
         "kovaapp1.dmo",
         {"kovaapp.dmo", "kovaappx.dmo", "other4.dmo"}},
    };
    for (const Case& c : cases) {
        for (const std::string& name : Files())
            std::filesystem::remove(mFolder + "/" + name);
        MakeDemos(c.present);
        CommandLineApp app;
        app.passOn = true;
        app.ParseCommandLineText(c.text);
        EXPECT_TRUE(app.demo.recordingDemo) << c.text;
        EXPECT_FALSE(app.demo.playingDemo) << c.text;
        EXPECT_EQ(app.demo.demoFileName, c.recordsInto) << c.text;
        EXPECT_EQ(Files(), c.left) << c.text;
    }
}

TEST_F(NumberedDemoTest, PlaybackCountsBackFromTheNewest)
{
    MakeDemos({"kovaapp4.dmo", "kovaapp5.dmo", "kovaapp6.dmo", "kovaapp7.dmo", "kovaapp8.dmo", "kovaapp9.dmo"});
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"-playnum", "kovaapp9.dmo"},
        {"-playnum=1", "kovaapp9.dmo"},
        {"-playnum=0", "kovaapp9.dmo"},
        {"-playnum=3", "kovaapp7.dmo"},
    };
    for (const auto& [text, plays] : cases) {
        CommandLineApp app;
        app.passOn = true;
        app.demo.recordingDemo = true;
        app.ParseCommandLineText(text);
        EXPECT_TRUE(app.demo.playingDemo) << text;
        EXPECT_FALSE(app.demo.recordingDemo) << text;
        EXPECT_EQ(app.demo.demoFileName, plays) << text;
    }
    EXPECT_EQ(Files().size(), 6u) << "playback deletes nothing";
}

TEST_F(NumberedDemoTest, TheProductsBaseNameNamesTheFiles)
{
    MakeDemos({"quorin12.dmo", "kovaapp40.dmo"});
    CommandLineApp app;
    app.passOn = true;
    app.demo.demoBaseName = "quorin";
    app.ParseCommandLineText("-recnum");
    EXPECT_EQ(app.demo.demoFileName, "quorin13.dmo");
}

// Without the folders fixture: the child processes end without cleaning up.
TEST(CommandLineDeathTest, AnUnknownSwitchEndsTheProgramAsAFailure)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const std::string text : {"-bogus", "-Play", "-play -x=1", "file.txt"}) {
        EXPECT_EXIT(
            {
                KovaAppBase app;
                // The popup is answered at once; its text goes to standard error.
                Platform::SetMessageBoxResponder([](const Platform::MessageBoxRequest& request) {
                    fprintf(stderr, "popup [%s] %s\n", request.caption.c_str(), request.text.c_str());
                    return IDOK;
                });
                app.ParseCommandLineText(text);
            },
            ::testing::ExitedWithCode(1), "popup \\[FATAL ERROR\\] Invalid command line parameter: ")
            << text;
    }
}

TEST(CommandLineDeathTest, TheNameNotTheValueIsShown)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            KovaAppBase app;
            app.SetStringProperty("INVALID_COMMANDLINE_PARAM", L"Unknown: ");
            Platform::SetMessageBoxResponder([](const Platform::MessageBoxRequest& request) {
                fprintf(stderr, "popup <%s>\n", request.text.c_str());
                return IDOK;
            });
            app.ParseCommandLineText("-wrong=secret");
        },
        ::testing::ExitedWithCode(1), "popup <Unknown: -wrong>");
}

} // namespace
} // namespace Kova
