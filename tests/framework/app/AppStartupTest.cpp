// Start-up without a display: the window's placement, the forced full-screen
// start, the user's data folder, the single-instance check, a whole run from
// Init through the loading thread to a clean shutdown, and a loading thread
// that ends before what it uses goes.

#include "framework/app/KovaAppBase.h"

#include "framework/core/PathUtils.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/Cursor.h"
#include "platform/Icon.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/SystemMetrics.h"
#include "platform/Window.h"
#include "tests/framework/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Kova {
namespace {

constexpr DWORD WindowedStyle = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

class StartupApp : public KovaAppBase {
public:
    explicit StartupApp(const std::string& name = "StartupTest")
    {
        product.productName = name;
        product.makerFullName = "Test Maker";
        product.registryKey = "TestMaker\\" + name;
        screen.width = 320;
        screen.height = 240;
    }
    ~StartupApp() override { Platform::SetScreenGeometryForTesting(nullptr); }

    int notified = 0;
    std::atomic<int> loadingBodies{0};
    bool quitWhenLoaded = false;

    bool ChangeDirHook(const std::string&) override { return true; }
    void NotifyRunningInstance() override
    {
        ++notified;
        KovaAppBase::NotifyRunningInstance();
    }
    void LoadingThreadBody() override { ++loadingBodies; }
    void OnLoadingComplete() override
    {
        if (quitWhenLoaded)
            Shutdown();
    }
};

RECT Outer(int width, int height)
{
    RECT outer{0, 0, width, height};
    AdjustWindowRect(&outer, WindowedStyle, FALSE);
    return outer;
}

class AppStartupTest : public ::testing::Test {
protected:
    // The test program's own arguments are not the application's.
    void SetUp() override { Platform::SetCommandLineForTesting(&mCommandLine); }
    void TearDown() override { Platform::SetCommandLineForTesting(nullptr); }

    void UseDesktop(int width, int height, RECT work)
    {
        geometry.width = width;
        geometry.height = height;
        geometry.workArea = work;
        Platform::SetScreenGeometryForTesting(&geometry);
    }

    AppTest::UserFolders folders;
    Platform::ScreenGeometry geometry;
    const std::string mCommandLine = "startup-test";
};

TEST_F(AppStartupTest, TheWindowIsCentredOrKeptInsideTheWorkArea)
{
    const RECT work{0, 30, 1024, 738};
    const RECT outer = Outer(320, 240);
    const int ow = outer.right - outer.left;
    const int oh = outer.bottom - outer.top;
    struct Case {
        int preferredX;
        int preferredY;
        int x;
        int y;
    };
    const Case cases[] = {
        {-1, -1, (1024 - ow) / 2, 30 + static_cast<int>(std::trunc(0.382 * (708 - oh)))},
        {100, 80, 100, 80},
        {-50, 0, 4, 34},
        {2000, 2000, 1024 - 4 - ow, 738 - 4 - oh},
        {1024 - 4 - ow - 1, 738 - 4 - oh - 1, 1024 - 4 - ow - 1, 738 - 4 - oh - 1},
        {1024 - 4 - ow, 738 - 4 - oh, 1024 - 4 - ow, 738 - 4 - oh},
    };
    for (const Case& c : cases) {
        StartupApp app;
        UseDesktop(1024, 768, work);
        app.screen.preferredX = c.preferredX;
        app.screen.preferredY = c.preferredY;
        app.run.settingsLoaded = false;
        app.product.registryKey.clear();
        app.Init();
        ASSERT_TRUE(app.run.initialised);
        ASSERT_NE(app.mainWindow.load(), nullptr);
        RECT rect;
        ASSERT_TRUE(GetWindowRect(app.mainWindow, &rect));
        EXPECT_EQ(rect.left, c.x) << c.preferredX;
        EXPECT_EQ(rect.top, c.y) << c.preferredY;
        EXPECT_EQ(rect.right - rect.left, ow);
        EXPECT_EQ(rect.bottom - rect.top, oh);
        RECT client;
        GetClientRect(app.mainWindow, &client);
        EXPECT_EQ(client.right, 320);
        EXPECT_EQ(client.bottom, 240);
        EXPECT_TRUE(app.screen.windowed);
        EXPECT_TRUE(app.screen.activeWindowed);
        ASSERT_NE(app.display, nullptr);
        EXPECT_EQ(app.widgetManager->mScreenImage, static_cast<Image*>(app.display->GetScreenImage()));
        EXPECT_EQ(app.screen.refreshRate, app.display->refreshRate);
    }
}

TEST_F(AppStartupTest, AnApplicationAsWideAsTheDesktopStartsFullScreen)
{
    StartupApp app;
    UseDesktop(320, 480, RECT{0, 0, 320, 480});
    app.Init();
    EXPECT_TRUE(app.screen.forcedFullScreen);
    EXPECT_FALSE(app.screen.windowed);
    EXPECT_FALSE(app.screen.activeWindowed);
    // Alt+Enter cannot bring windowed mode back.
    app.SwitchWindowedMode(true);
    EXPECT_FALSE(app.screen.windowed);
}

TEST_F(AppStartupTest, TheDataFolderIsTheUsersOwn)
{
    StartupApp app;
    app.Init();
    const std::string data = GetAppDataFolder();
    EXPECT_EQ(data, (folders.root / "share") + "\\Test Maker\\StartupTest\\");
    // Relative demo names go into it.
    EXPECT_EQ(app.demo.demoFileName, data + "kovaapp.dmo");
}

// The window's icon: the picture its generator draws, in the program's folder.
TEST_F(AppStartupTest, TheMainWindowsIconIsTheGeneratedPicture)
{
    const std::filesystem::path repo = std::filesystem::path(KOVA_TEST_SOURCE_DIR).parent_path();
    const std::string drawn = folders.root / "icon.png";
    const std::string command =
        "python3 '" + (repo / "tools/icongen/make_icon.py").string() + "' '" + drawn + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto bytes = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(bytes(drawn), bytes(repo / "data/icon.png")) << "data/icon.png differs from what tools/icongen draws";

    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(folders.root.Path());
    StartupApp app;
    app.Init();
    std::filesystem::current_path(old);
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(Platform::GetIconPixels(LoadIconA(GetModuleHandleA(nullptr), "IDI_MAIN_ICON"), pixels, width, height));
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 32);
    // Transparent corners, an opaque board.
    EXPECT_EQ(pixels.front() >> 24, 0u);
    EXPECT_EQ(pixels[16 * 32 + 16] >> 24, 0xFFu);
}

TEST_F(AppStartupTest, ASecondInstanceFindsTheFirstAndGoesOnWhenItMay)
{
    StartupApp first("InstanceTest");
    first.Init();
    EXPECT_EQ(first.notified, 0);
    EXPECT_NE(first.instance.notifyMessage, 0u);

    StartupApp second("InstanceTest");
    second.Init();
    EXPECT_EQ(second.notified, 1);
    EXPECT_TRUE(second.run.initialised);
    EXPECT_EQ(second.instance.notifyMessage, first.instance.notifyMessage);
}

TEST_F(AppStartupTest, ARunLoadsOnItsThreadAndEndsCleanlyWritingItsSettings)
{
    StartupApp app;
    app.quitWhenLoaded = true;
    app.screen.preferredX = 50;
    app.screen.preferredY = 60;
    app.Init();
    EXPECT_TRUE(app.run.settingsLoaded);
    int inProgress = 0;
    ASSERT_TRUE(app.ReadSettingInt("InProgress", inProgress));
    EXPECT_EQ(inProgress, 1);

    app.Start();
    EXPECT_EQ(app.loadingBodies, 1);
    EXPECT_TRUE(app.loading.loadingComplete);
    EXPECT_TRUE(app.run.shutdownRequested);
    EXPECT_FALSE(app.cursors.cursorThreadRunning);
    EXPECT_FALSE(app.run.loopRunning);
    ASSERT_TRUE(app.ReadSettingInt("InProgress", inProgress));
    EXPECT_EQ(inProgress, 0);
    int x = 0;
    ASSERT_TRUE(app.ReadSettingInt("PreferredX", x));
    EXPECT_EQ(x, 50);
}

TEST_F(AppStartupTest, ClosingTheWindowEndsTheLoop)
{
    StartupApp app;
    app.Init();
    PostMessageA(app.mainWindow, WM_CLOSE, 0, 0);
    app.Start();
    EXPECT_TRUE(app.demo.windowClosed);
    EXPECT_TRUE(app.run.shutdownRequested);
    EXPECT_FALSE(IsWindowVisible(app.mainWindow));
    // The entry point's own call after the loop does nothing more.
    app.Shutdown();
}

// What a loading thread saw of its application while that was being destroyed.
struct LoadingLog {
    std::atomic<bool> started{false};
    std::atomic<bool> memberDestroyed{false};
    std::atomic<bool> usedAfterDestruction{false};
    std::atomic<bool> stopSeen{false};
    std::atomic<std::size_t> numbersSeen{0};
    std::atomic<std::size_t> keysSeen{0};
    std::atomic<bool> finished{false};
};

// A member of the derived application that tells the log when it goes.
struct LoggedNumbers {
    explicit LoggedNumbers(LoadingLog& log) : log(log) {}
    ~LoggedNumbers() { log.memberDestroyed = true; }
    LoadingLog& log;
    std::vector<int> numbers{1, 2, 3};
};

// Its loading thread works on a member of its own once asked to stop, or
// after half a second: long enough for a destruction that does not wait for
// the thread to get there first.
class MemberLoadingApp : public StartupApp {
public:
    explicit MemberLoadingApp(LoadingLog& log) : log(log), numbers(log) {}

    void LoadingThreadBody() override
    {
        LoadingLog& seen = log;
        std::vector<int>& own = numbers.numbers;
        seen.started = true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (!seen.memberDestroyed && !loading.stopRequested && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        seen.stopSeen = loading.stopRequested.load();
        if (seen.memberDestroyed) {
            // `own` is freed memory now.
            seen.usedAfterDestruction = true;
        } else {
            own.push_back(4);
            seen.numbersSeen = own.size();
            seen.keysSeen = widgetManager->mKeyDown.size();
        }
        seen.finished = true;
    }

    LoadingLog& log;
    LoggedNumbers numbers;
};

void ExpectNoUseAfterDestruction(const LoadingLog& log)
{
    EXPECT_TRUE(log.finished);
    EXPECT_TRUE(log.stopSeen) << "the loading thread was not asked to stop";
    EXPECT_FALSE(log.usedAfterDestruction) << "the loading thread used a member of a destroyed application";
    EXPECT_EQ(log.numbersSeen, 4u);
    EXPECT_EQ(log.keysSeen, static_cast<std::size_t>(WidgetManager::KeyCount));
}

// The entry point's order: Shutdown, then destruction, while loading.
TEST_F(AppStartupTest, ShutdownEndsTheLoadingThreadBeforeTheApplicationIsDestroyed)
{
    LoadingLog log;
    auto app = std::make_unique<MemberLoadingApp>(log);
    app->StartLoadingThread();
    while (!log.started)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    app->Shutdown();
    EXPECT_TRUE(log.finished) << "Shutdown returned while the loading thread still ran";
    app.reset();
    ExpectNoUseAfterDestruction(log);
}

// Destroyed while loading without Shutdown: the derived destructor ends the
// thread, as the base's contract asks, before its members go.
TEST_F(AppStartupTest, ADerivedApplicationDestroyedWhileLoadingEndsTheThreadFirst)
{
    class StoppingApp : public MemberLoadingApp {
    public:
        using MemberLoadingApp::MemberLoadingApp;
        ~StoppingApp() override { StopLoadingThread(); }
    };
    LoadingLog log;
    auto app = std::make_unique<StoppingApp>(log);
    app->StartLoadingThread();
    while (!log.started)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    app.reset();
    ExpectNoUseAfterDestruction(log);
}

TEST_F(AppStartupTest, ShutdownRunsOnceAndTheHardwareAccelerationQuestionDecidesWhatIsStored)
{
    struct ClosingApp : StartupApp {
        int terminations = 0;
        void BeforeTerminate() override { ++terminations; }
    };
    for (const int answer : {IDNO, IDYES}) {
        std::vector<std::string> asked;
        Platform::SetMessageBoxResponder([&](const Platform::MessageBoxRequest& request) {
            asked.push_back(request.caption);
            return answer;
        });
        int terminations = 0;
        {
            ClosingApp app;
            app.product.makerName = "Maker";
            app.Init();
            app.Shutdown();
            app.Shutdown();
            terminations = app.terminations;
            // 3D was switched on during the run and no choice is stored yet.
            app.screen.switched3DThisRun = true;
            app.display->is3D = true;
            app.EraseSetting("Is3D");
            // Destruction asks; ClosingApp's count is gone by then, so it is read here.
            EXPECT_EQ(app.terminations, 1);
        }
        Platform::SetMessageBoxResponder({});
        EXPECT_EQ(terminations, 1);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], "Maker Hardware Acceleration Confirmation");
        StartupApp reader;
        int stored = -1;
        EXPECT_EQ(reader.ReadSettingInt("Is3D", stored), answer == IDYES) << answer;
        if (answer == IDYES) {
            EXPECT_EQ(stored, 1);
        }
    }
}

} // namespace
} // namespace Kova
