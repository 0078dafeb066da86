// The game's application object headless, on a copy of the game's content,
// with plain widgets for its screens: its managers' order, start-up without
// profiles or as a screen saver, shutdown once, the window size it insists
// on, the loading thread's steps, the colour-blind switch, its settings and
// command line, and the hand-over of a replay from a second start.

#include "game/app/OrbwrightApp.h"

#include "framework/core/PathUtils.h"
#include "framework/resman/ResourceManager.h"
#include "framework/resources/DataSync.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameScreens.h"
#include "game/app/PostLoadImages.h"
#include "game/app/ReplayHandOver.h"
#include "game/catalogue/StageMgr.h"
#include "game/content/ResourceIds.h"
#include "game/players/PlayerInfo.h"
#include "game/players/PlayerStats.h"
#include "game/players/ProfileMgr.h"
#include "game/presentation/ImageMgr.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/SystemMetrics.h"
#include "tests/framework/app/AppTestSupport.h"
#include "tests/support/PlainScreens.h"
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Kova {
namespace {

const char* const SettingsKey = "SOFTWARE\\Quorin\\BriskoVelmar";

std::unique_ptr<OrbwrightApp> MakeApp()
{
    return std::make_unique<OrbwrightApp>(std::make_unique<Test::PlainScreens>());
}

bool ReadIntSetting(const std::string& name, int& value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = REG_NONE;
    BYTE bytes[4] = {};
    DWORD size = sizeof bytes;
    const bool ok = RegQueryValueExA(key, name.c_str(), nullptr, &type, bytes, &size) == ERROR_SUCCESS &&
                    type == REG_DWORD;
    RegCloseKey(key);
    if (ok)
        value = static_cast<int>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
    return ok;
}

void WriteIntSetting(const std::string& name, int value)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, SettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const auto word = static_cast<std::uint32_t>(value);
    const BYTE bytes[4] = {static_cast<BYTE>(word), static_cast<BYTE>(word >> 8), static_cast<BYTE>(word >> 16),
                           static_cast<BYTE>(word >> 24)};
    RegSetValueExA(key, name.c_str(), 0, REG_DWORD, bytes, 4);
    RegCloseKey(key);
}

std::string ReadStringSetting(const std::string& keyPath, const std::string& name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "(no key)";
    char text[512] = {};
    DWORD type = REG_NONE;
    DWORD size = sizeof text - 1;
    const bool ok = RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text), &size) ==
                    ERROR_SUCCESS;
    RegCloseKey(key);
    return ok ? std::string(text, size) : "(no value)";
}

class OrbwrightAppTest : public ::testing::Test {
protected:
    OrbwrightAppTest()
    {
        Kova::Test::CopyGameContent(content);
        std::filesystem::current_path(content);
        SetCommandLine("BriskoVelmar");
        Platform::SetMessageBoxResponder([this](const Platform::MessageBoxRequest& request) {
            popups.push_back(request.text);
            return IDOK;
        });
    }
    ~OrbwrightAppTest() override
    {
        app.reset();
        Platform::SetMessageBoxResponder({});
        Platform::SetCommandLineForTesting(nullptr);
        std::filesystem::current_path(mPrevious);
    }

    void SetCommandLine(const std::string& line)
    {
        mCommandLine = line;
        Platform::SetCommandLineForTesting(&mCommandLine);
    }

    std::string DataFolder() const { return folders.root / "share/Quorin Games/BriskoVelmar/"; }

    AppTest::UserFolders folders;
    const std::string content = folders.root.Folder("content");
    std::vector<std::string> popups;
    std::unique_ptr<OrbwrightApp> app;

private:
    std::string mCommandLine;
    std::filesystem::path mPrevious = std::filesystem::current_path();
};

TEST_F(OrbwrightAppTest, TheManagersAreMadeAndFreedInTheGamesOrder)
{
    std::vector<std::string> trace;
    OrbwrightApp::SetManagerTrace([&](std::string_view event) { trace.emplace_back(event); });
    app = MakeApp();
    EXPECT_EQ(GetImageMgr(), app->GetImageMgr()) << "the level objects load through the application's cache";
    app.reset();
    OrbwrightApp::SetManagerTrace({});
    const std::vector<std::string> order = {"CharacterMgr", "HighScoreMgr", "ImageMgr",
                                            "ProfileMgr",   "StageMgr",     "PlayerStats",
                                            "developer PlayerStats",        "TrophyMgr",
                                            "WidgetMover",  "SoundMgr"};
    std::vector<std::string> expected;
    for (const char* verb : {"make ", "free "})
        for (const std::string& manager : order)
            expected.push_back(verb + manager);
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(GetImageMgr(), nullptr);
}

TEST_F(OrbwrightAppTest, StartUpCompletesWithoutProfilesAndShowsTheLoadingScreen)
{
    app = MakeApp();
    app->Init();
    ASSERT_TRUE(app->run.initialised);
    EXPECT_FALSE(app->run.shutdownRequested);
    EXPECT_EQ(app->GetProfile(), nullptr);
    ASSERT_NE(app->GetLoadingScreen(), nullptr);
    EXPECT_TRUE(app->widgetManager->HasChild(app->GetLoadingScreen()));
    EXPECT_EQ(app->product.windowTitle, "Brisko Velmar Premor 1.0");
    EXPECT_NE(Res::IMAGE_LOAD_LIGHTS, nullptr) << "the start-up groups are in";
    EXPECT_NE(app->GetStageMgr()->GetStage(0), nullptr) << "the catalogues are loaded";
    EXPECT_TRUE(app->Music().IsPreloadPending());
    EXPECT_EQ(ReadStringSetting("Software\\Quorin\\BriskoVelmar", "RunPath"), std::filesystem::current_path().string());
    EXPECT_TRUE(popups.empty()) << popups.front();

    app->SetWindowTitle("level7");
    EXPECT_EQ(app->product.windowTitle, "Brisko Velmar Premor 1.0 - level7");
}

TEST_F(OrbwrightAppTest, AScreenSaverWithoutAProfileWritesWhyAndStops)
{
    SetCommandLine("BriskoVelmar -screensaver");
    app = MakeApp();
    app->Init();
    EXPECT_TRUE(app->run.shutdownRequested);
    EXPECT_EQ(app->GetLoadingScreen(), nullptr);
    const std::string errors = Kova::Test::ReadWholeFile(DataFolder() + "ScrError.txt");
    EXPECT_NE(errors.find("No User Profile"), std::string::npos) << errors;
}

TEST_F(OrbwrightAppTest, TheSavedProfileIsPickedAndASecondShutdownDoesNothing)
{
    SetAppDataFolder(DataFolder());
    {
        ProfileMgr profiles;
        profiles.AddProfile("Alpha")->Save();
        profiles.AddProfile("Tester")->Save();
        ASSERT_TRUE(profiles.Save());
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, SettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "CurUser", 0, REG_SZ, reinterpret_cast<const BYTE*>("Tester"), 6);
    RegCloseKey(key);

    app = MakeApp();
    app->Init();
    ASSERT_NE(app->GetProfile(), nullptr);
    EXPECT_EQ(app->GetProfile()->GetName(), "Tester");
    EXPECT_EQ(app->Scores().GetPlayerStats()->mName, "Tester") << "the statistics store takes the profile's name";

    // A profile with changes is written with the settings.
    const std::string profileFile = DataFolder() + "userdata/user2.dat";
    ASSERT_TRUE(std::filesystem::remove(profileFile));
    app->GetProfile()->MarkChanged();
    app->Shutdown();
    EXPECT_TRUE(std::filesystem::exists(profileFile));
    EXPECT_EQ(ReadStringSetting(SettingsKey, "CurUser"), "Tester");
    EXPECT_EQ(app->GetLoadingScreen(), nullptr) << "the screens are gone";
    int stage = 0;
    EXPECT_TRUE(ReadIntSetting("MaxStage", stage)) << "the settings were written";
    const std::string settings = Platform::RegistryFilePath(HKEY_CURRENT_USER, SettingsKey);
    std::filesystem::remove(settings);
    app->Shutdown();
    EXPECT_FALSE(std::filesystem::exists(settings)) << "nothing written again";
}

TEST_F(OrbwrightAppTest, AWindowNeedsADesktopLargerThanItself)
{
    Platform::ScreenGeometry geometry;
    geometry.width = 800;
    geometry.height = 600;
    geometry.workArea = RECT{0, 0, 1600, 1200};
    Platform::SetScreenGeometryForTesting(&geometry);
    app = MakeApp();
    app->Init();
    app->ChangeScreenMode(true, false, true);
    EXPECT_FALSE(app->screen.windowed) << "exactly the window's size: full screen";
    EXPECT_TRUE(app->screen.waitForVSync);

    geometry.width = 1024;
    geometry.height = 768;
    Platform::SetScreenGeometryForTesting(&geometry);
    app.reset();
    app = MakeApp();
    app->Init();
    app->ChangeScreenMode(true, false, true);
    EXPECT_TRUE(app->screen.windowed);
    EXPECT_FALSE(app->screen.waitForVSync);
    Platform::SetScreenGeometryForTesting(nullptr);
}

TEST_F(OrbwrightAppTest, AShutdownWhileLoadingSkipsTheExtractionAndTheImageSteps)
{
    app = MakeApp();
    app->Init();
    Res::IMAGE_BALLPEG = nullptr;
    PostLoadImages::FreeImages();
    app->loading.stopRequested = true;
    app->LoadingThreadBody();
    EXPECT_GT(app->loading.loadingTotal, 300) << "every group counted first";
    EXPECT_EQ(app->loading.loadingDone, 0) << "the resource in progress is not counted";
    EXPECT_EQ(Res::IMAGE_BALLPEG, nullptr) << "nothing extracted";
    EXPECT_EQ(PostLoadImages::GetBrickImage(0), nullptr) << "no image step";
    EXPECT_EQ(app->GetExitCode(), 0);
}

TEST_F(OrbwrightAppTest, TheLoadingThreadLoadsEveryGroupAndBuildsTheImages)
{
    app = MakeApp();
    app->Init();
    app->LoadingThreadBody();
    EXPECT_EQ(app->loading.loadingDone.load(), app->loading.loadingTotal.load());
    EXPECT_EQ(app->GetExitCode(), 0);
    ASSERT_NE(Res::IMAGE_BALLPEG, nullptr);
    EXPECT_EQ(Res::IMAGE_BALLPEG->GetWidth(), 22) << "the padded peg strip";
    EXPECT_NE(PostLoadImages::GetBrickImage(7), nullptr);
    EXPECT_NE(PostLoadImages::GetScaledStarImage(3, 2), nullptr);

    // The colour-blind switch waits for the main loop to see the loading end.
    EXPECT_FALSE(app->SetColorBlindMode(true));
    app->loading.loadingComplete = true;
    EXPECT_TRUE(app->SetColorBlindMode(true));
    EXPECT_TRUE(app->SetColorBlindMode(false));
    EXPECT_FALSE(app->SetColorBlindMode(false));
}

TEST_F(OrbwrightAppTest, AResourceThatFailsOnTheLoadingThreadIsShownAndEndsTheRunAsAFailure)
{
    // A picture of the game group that is not there.
    std::filesystem::remove(std::filesystem::path(content) / "images/game/ballpeg.png");
    app = MakeApp();
    app->Init();
    std::thread loading([&] { app->LoadingThreadBody(); });
    loading.join();
    EXPECT_EQ(app->GetExitCode(), OrbwrightApp::ExitFailure);
    EXPECT_TRUE(app->run.shutdownFromOtherThread) << "the body asked the main loop to shut down";
    EXPECT_FALSE(app->run.shutdownRequested);
    EXPECT_TRUE(popups.empty()) << "no box from the loading thread";

    // What the main loop does next.
    app->Shutdown();
    EXPECT_TRUE(app->run.shutdownRequested);
    ASSERT_EQ(popups.size(), 1u) << "the error is shown once, by the main thread";
    EXPECT_NE(popups.front().find("ballpeg"), std::string::npos) << popups.front();
}

TEST_F(OrbwrightAppTest, TheGameSettingsReadAndWriteTheirValues)
{
    WriteIntSetting("FeverVolume", 85);
    app = MakeApp();
    app->Init();
    EXPECT_DOUBLE_EQ(app->Music().GetFeverVolume(), 0.85);
    EXPECT_EQ(app->GetMaxStage(), 1) << "no MaxStage: the stored 0 is below the first stage";
    EXPECT_EQ(app->GetMaxLevel(), 0);

    PlayerInfo profile;
    profile.mFurthestStage = 3;
    profile.mFurthestLevel = 2;
    app->SetProfile(&profile);
    app->UpdateMaxProgress();
    EXPECT_EQ(app->GetMaxStage(), 3);
    EXPECT_EQ(app->GetMaxLevel(), 2);
    app->SetProfile(nullptr);

    const struct {
        double volume;
        int stored;
    } volumes[] = {{0.57, 57}, {0.855, 85}, {1.0, 100}, {0.0, 0}};
    for (const auto& v : volumes) {
        app->Music().SetFeverVolume(v.volume);
        app->SaveSettings();
        int stored = -1;
        EXPECT_TRUE(ReadIntSetting("FeverVolume", stored));
        EXPECT_EQ(stored, v.stored) << v.volume;
    }
}

TEST_F(OrbwrightAppTest, AStoredProgressHighPointMergesWithTheOneAtHand)
{
    const struct {
        int stage, level, maxStage, maxLevel;
    } cases[] = {{0, 3, 1, 3}, {1, 2, 1, 5}, {1, 7, 1, 7}, {4, 1, 4, 1}};
    for (const auto& c : cases) {
        WriteIntSetting("MaxStage", c.stage);
        WriteIntSetting("MaxLevel", c.level);
        app = MakeApp();
        app->LoadSettings();
        EXPECT_EQ(app->GetMaxStage(), c.maxStage) << c.stage << "," << c.level;
        EXPECT_EQ(app->GetMaxLevel(), c.maxLevel) << c.stage << "," << c.level;
        app.reset();
    }
}

TEST_F(OrbwrightAppTest, ReplayFilesOnTheCommandLineBecomeThePendingReplay)
{
    const struct {
        const char* line;
        const char* pending;
    } cases[] = {
        {"BriskoVelmar -replay=/tmp/a.vodr", "/tmp/a.vodr"},
        {"BriskoVelmar \"/home/me/my shots/b.vodr\"", "/home/me/my shots/b.vodr"},
        {"BriskoVelmar -replay=c.txt", "c.txt"},
    };
    for (const auto& c : cases) {
        SetCommandLine(c.line);
        app = MakeApp();
        app->ParseCommandLine();
        EXPECT_EQ(app->GetPendingReplayPath(), c.pending) << c.line;
        app.reset();
    }
    // The extension in capitals is not a replay: an unknown switch ends the program.
    SetCommandLine("BriskoVelmar /tmp/D.VODR");
    EXPECT_EXIT(
        {
            auto other = MakeApp();
            other->ParseCommandLine();
        },
        ::testing::ExitedWithCode(OrbwrightApp::ExitFailure), "");
}

TEST_F(OrbwrightAppTest, AForwardedCommandLineKeepsItsCharactersAndIgnoresOtherSwitches)
{
    app = MakeApp();
    // "-record", then a path with an e-acute and the euro sign, in 16-bit units.
    app->HandleForwardedCommandLine(L"-record \"/tmp/caf\u00e9 \u20ac.vodr\"");
    EXPECT_EQ(app->GetPendingReplayPath(), "/tmp/caf\xc3\xa9 \xe2\x82\xac.vodr") << "UTF-8, never narrowed";
    EXPECT_FALSE(app->demo.recordingDemo) << "another start's switches are not this run's";
}

TEST_F(OrbwrightAppTest, TheHandOverFileGivesItsPathAndGoes)
{
    SetAppDataFolder(DataFolder());
    app = MakeApp();
    ASSERT_TRUE(WriteHandOverFile("/tmp/caf\xc3\xa9.vodr"));
    EXPECT_EQ(Kova::Test::ReadWholeFile(HandOverFilePath()), "/tmp/caf\xc3\xa9.vodr\n");
    app->HandleInstanceMessage(ReplayHandOverCode, 0);
    EXPECT_EQ(app->GetPendingReplayPath(), "/tmp/caf\xc3\xa9.vodr");
    EXPECT_FALSE(std::filesystem::exists(HandOverFilePath()));
}

TEST(ReplayHandOver, TheLineIsTrimmedToTheBarePath)
{
    const struct {
        std::string bytes;
        std::string path;
    } cases[] = {
        {"  \t/tmp/x.vodr \t\r\n", "/tmp/x.vodr"},
        {"/tmp/a b.vodr\nsecond line\n", "/tmp/a b.vodr"},
        {"\r\n", ""},
        {"", ""},
        {"/tmp/\xce\xb2\xe5\xbd\xb1.vodr\r\n", "/tmp/\xce\xb2\xe5\xbd\xb1.vodr"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseHandOverLine(c.bytes), c.path) << c.bytes;
    EXPECT_EQ(Utf16ToUtf8(std::wstring{L'a', static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00), L'b',
                                       static_cast<wchar_t>(0xDC00)}),
              "a\xf0\x9f\x98\x80" "b?")
        << "a surrogate pair is one character, a lone surrogate none";
}

} // namespace
} // namespace Kova
