// Screen modes without a display: which mode changes rebuild the window, 3D
// switched on and off with its fallbacks, drawing on a video surface, the
// preparation for a crash report, and an exit that ends the framework's
// threads before the static destructors run.

#include "framework/app/KovaAppBase.h"

#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Threads.h"
#include "tests/framework/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace Kova {
namespace {

class ModeApp : public KovaAppBase {
public:
    ModeApp()
    {
        product.productName = "ModeTest";
        product.makerFullName = "Test Maker";
        screen.width = 320;
        screen.height = 240;
    }

    // The mode of each window made.
    std::vector<bool> windowsMade;

    bool ChangeDirHook(const std::string&) override { return true; }
    void CreateMainWindow() override
    {
        windowsMade.push_back(screen.windowed);
        KovaAppBase::CreateMainWindow();
    }
};

// The DirectDraw entry point of the display, failing while `failing` says so.
DirectDrawCreateExFunction gRealCreateEx = nullptr;
std::function<bool()> gFailing;

HRESULT FailingCreateEx(GUID* guid, void** out, REFIID iid, void* outer)
{
    if (gFailing && gFailing())
        return DDERR_GENERIC;
    return gRealCreateEx(guid, out, iid, outer);
}

class AppScreenModesTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::SetCommandLineForTesting(&mCommandLine); }
    void TearDown() override
    {
        if (gRealCreateEx != nullptr)
            DDInterface::directDrawCreateEx = gRealCreateEx;
        gRealCreateEx = nullptr;
        gFailing = {};
        Platform::SetCommandLineForTesting(nullptr);
    }

    // Later re-creations of the display go through FailingCreateEx.
    void FailDisplayWhen(std::function<bool()> failing)
    {
        gRealCreateEx = DDInterface::directDrawCreateEx;
        ASSERT_NE(gRealCreateEx, nullptr);
        gFailing = std::move(failing);
        DDInterface::directDrawCreateEx = &FailingCreateEx;
    }

    AppTest::UserFolders folders;
    const std::string mCommandLine = "screen-modes-test";
};

TEST_F(AppScreenModesTest, OnlyAChangeOfModeOrAForcedOneRebuildsTheWindow)
{
    struct Case {
        bool windowed;
        bool forcedFullScreen;
        bool wantWindowed;
        bool force;
        bool rebuilds;
        bool windowedAfter;
    };
    const Case cases[] = {
        {true, false, true, false, false, true},   {true, false, false, false, true, false},
        {false, false, true, false, true, true},   {true, false, true, true, true, true},
        {false, true, true, false, false, false},  {false, true, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "windowed " << c.windowed << " forced " << c.forcedFullScreen << " want "
                                        << c.wantWindowed << " force " << c.force);
        ModeApp app;
        app.screen.windowed = c.windowed;
        app.Init();
        ASSERT_TRUE(app.run.initialised);
        app.screen.forcedFullScreen = c.forcedFullScreen;
        app.windowsMade.clear();
        app.ChangeScreenMode(c.wantWindowed, false, c.force);
        EXPECT_EQ(app.windowsMade, c.rebuilds ? std::vector<bool>{c.windowedAfter} : std::vector<bool>{});
        EXPECT_EQ(app.screen.windowed, c.windowedAfter);
        EXPECT_EQ(app.screen.activeWindowed, c.windowedAfter);
        EXPECT_FALSE(app.screen.switched3DThisRun);
        EXPECT_EQ(app.widgetManager->mScreenImage, app.display->GetScreenImage());
    }
}

TEST_F(AppScreenModesTest, ASameModeChangeOnlySwitches3D)
{
    ModeApp app;
    app.Init();
    app.windowsMade.clear();
    app.ChangeScreenMode(true, app.Is3DAccelerated(), false);
    EXPECT_FALSE(app.screen.switched3DThisRun) << "3D as it was: nothing to do";
    app.ChangeScreenMode(true, !app.Is3DAccelerated(), false);
    EXPECT_TRUE(app.screen.switched3DThisRun);
    EXPECT_TRUE(app.windowsMade.empty());
    EXPECT_TRUE(app.display->initialised);
}

TEST_F(AppScreenModesTest, A3DDisplayThatCannotBeMadeFallsBackTo2D)
{
    ModeApp app;
    app.Init();
    ASSERT_FALSE(app.Is3DAccelerated());
    FailDisplayWhen([&app] { return app.display->is3D; });
    app.Set3DAccelerated(true, true);
    EXPECT_FALSE(app.Is3DAccelerated());
    EXPECT_TRUE(app.screen.switched3DThisRun);
    EXPECT_TRUE(app.display->initialised);
    EXPECT_EQ(app.widgetManager->mScreenImage, app.display->GetScreenImage());
}

TEST_F(AppScreenModesTest, A2DDisplayThatCannotBeMadeEndsTheProgramWithItsReason)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ModeApp app;
            app.Init();
            app.display->is3D = true;
            FailDisplayWhen([] { return true; });
            Platform::SetMessageBoxResponder([](const Platform::MessageBoxRequest& request) {
                std::fprintf(stderr, "popup [%s] %s\n", request.caption.c_str(), request.text.c_str());
                return IDOK;
            });
            app.Set3DAccelerated(false, true);
        },
        ::testing::ExitedWithCode(1),
        "popup \\[FATAL ERROR\\] Failed to initialize DirectDraw: RESULT_DD_CREATE_FAIL DirectDrawCreateEx");
}

TEST_F(AppScreenModesTest, DrawingOnAVideoSurfaceRepaintsEverythingOnTheNewScreenImage)
{
    ModeApp app;
    app.Init();
    app.widgetManager->mDirty = false;
    app.SetDrawToVideoSurface(true);
    EXPECT_TRUE(app.screen.drawToVideoSurface);
    EXPECT_EQ(app.display->videoOnly, true);
    EXPECT_EQ(app.widgetManager->mScreenImage, app.display->GetScreenImage());
    EXPECT_TRUE(app.widgetManager->mDirty);
    app.SetDrawToVideoSurface(false);
    EXPECT_FALSE(app.display->videoOnly);
    EXPECT_EQ(app.widgetManager->mScreenImage, app.display->GetScreenImage());
}

TEST_F(AppScreenModesTest, ACrashReportFindsTheMusicSilentAndTheWindowHidden)
{
    ModeApp app;
    app.Init();
    ShowWindow(app.mainWindow, SW_SHOW);
    app.PrepareForCrashReport();
    EXPECT_EQ(app.GetMusicVolume(), 0.0);
    EXPECT_FALSE(IsWindowVisible(app.mainWindow));
    EXPECT_TRUE(app.run.hiddenForCrash);
}

// What exit handlers see of the framework's threads.
ModeApp* gExiting = nullptr;

void ReportThreadsAtExit()
{
    std::fprintf(stderr, "at exit: loading %s, cursor %s\n",
                 gExiting->loading.loadingThreadDone ? "ended" : "running",
                 gExiting->cursors.cursorThreadRunning ? "running" : "ended");
}

class BusyLoadingApp : public ModeApp {
public:
    std::atomic<bool> started{false};

    void LoadingThreadBody() override
    {
        started = true;
        while (!loading.stopRequested)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

TEST_F(AppScreenModesTest, AnExitEndsTheLoadingAndCursorThreadsBeforeStaticDestructorsRun)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto* app = new BusyLoadingApp;
            gExiting = app;
            app->Init();
            app->StartCursorThread();
            app->StartLoadingThread();
            while (!app->started)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::atexit(ReportThreadsAtExit);
            app->ExitProgram(3);
        },
        ::testing::ExitedWithCode(3), "at exit: loading ended, cursor ended");
}

} // namespace
} // namespace Kova
