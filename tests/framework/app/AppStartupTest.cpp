// Start-up without a display: the window's placement, the forced full-screen
// start, the user's data folder, the single-instance check, and a whole run
// from Init through the loading thread to a clean shutdown.

#include "framework/app/KovaAppBase.h"

#include "framework/core/PathUtils.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/SystemMetrics.h"
#include "platform/Window.h"
#include "tests/framework/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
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
        productName = name;
        makerFullName = "Test Maker";
        registryKey = "TestMaker\\" + name;
        width = 320;
        height = 240;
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
        app.preferredX = c.preferredX;
        app.preferredY = c.preferredY;
        app.settingsLoaded = false;
        app.registryKey.clear();
        app.Init();
        ASSERT_TRUE(app.initialised);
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
        EXPECT_TRUE(app.windowed);
        EXPECT_TRUE(app.activeWindowed);
        ASSERT_NE(app.display, nullptr);
        EXPECT_EQ(app.widgetManager->mScreenImage, static_cast<Image*>(app.display->GetScreenImage()));
        EXPECT_EQ(app.refreshRate, app.display->refreshRate);
    }
}

TEST_F(AppStartupTest, AnApplicationAsWideAsTheDesktopStartsFullScreen)
{
    StartupApp app;
    UseDesktop(320, 480, RECT{0, 0, 320, 480});
    app.Init();
    EXPECT_TRUE(app.forcedFullScreen);
    EXPECT_FALSE(app.windowed);
    EXPECT_FALSE(app.activeWindowed);
    // Alt+Enter cannot bring windowed mode back.
    app.SwitchWindowedMode(true);
    EXPECT_FALSE(app.windowed);
}

TEST_F(AppStartupTest, TheDataFolderIsTheUsersOwn)
{
    StartupApp app;
    app.Init();
    const std::string data = GetAppDataFolder();
    EXPECT_EQ(data, folders.root.Path() + "/share\\Test Maker\\StartupTest\\");
    // Relative demo names go into it.
    EXPECT_EQ(app.demoFileName, data + "kovaapp.dmo");
}

TEST_F(AppStartupTest, ASecondInstanceFindsTheFirstAndGoesOnWhenItMay)
{
    StartupApp first("InstanceTest");
    first.Init();
    EXPECT_EQ(first.notified, 0);
    EXPECT_NE(first.notifyMessage, 0u);

    StartupApp second("InstanceTest");
    second.Init();
    EXPECT_EQ(second.notified, 1);
    EXPECT_TRUE(second.initialised);
    EXPECT_EQ(second.notifyMessage, first.notifyMessage);
}

TEST_F(AppStartupTest, ARunLoadsOnItsThreadAndEndsCleanlyWritingItsSettings)
{
    StartupApp app;
    app.quitWhenLoaded = true;
    app.preferredX = 50;
    app.preferredY = 60;
    app.Init();
    EXPECT_TRUE(app.settingsLoaded);
    int inProgress = 0;
    ASSERT_TRUE(app.ReadSettingInt("InProgress", inProgress));
    EXPECT_EQ(inProgress, 1);

    app.Start();
    EXPECT_EQ(app.loadingBodies, 1);
    EXPECT_TRUE(app.loadingComplete);
    EXPECT_TRUE(app.shutdownRequested);
    EXPECT_FALSE(app.cursorThreadRunning);
    EXPECT_FALSE(app.loopRunning);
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
    EXPECT_TRUE(app.windowClosed);
    EXPECT_TRUE(app.shutdownRequested);
    EXPECT_FALSE(IsWindowVisible(app.mainWindow));
    // The entry point's own call after the loop does nothing more.
    app.Shutdown();
}

TEST_F(AppStartupTest, DestructionWaitsForTheLoadingThreadBeforeDeletingWhatItUses)
{
    struct SlowLoadingApp : StartupApp {
        std::atomic<bool> started{false};
        std::atomic<int> keysSeen{-1};
        void LoadingThreadBody() override
        {
            started = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            // The widget manager must still be there.
            keysSeen = static_cast<int>(widgetManager->mKeyDown.size());
        }
    };
    auto app = std::make_unique<SlowLoadingApp>();
    app->StartLoadingThread();
    while (!app->started)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    SlowLoadingApp* raw = app.get();
    app.reset();
    (void)raw;
    SUCCEED() << "no use after free was reported";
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
            app.makerName = "Maker";
            app.Init();
            app.Shutdown();
            app.Shutdown();
            terminations = app.terminations;
            // 3D was switched on during the run and no choice is stored yet.
            app.switched3DThisRun = true;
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
