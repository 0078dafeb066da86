// The application's system services: handing a URL to the browser and
// deciding whether it took over, the crash report's information text, the
// product version, the colour conversion, the volume key and image copies.

#include "framework/app/KovaAppBase.h"

#include "framework/graphics/DDImage.h"
#include "platform/Threads.h"
#include "platform/Url.h"
#include "platform/VersionInfo.h"
#include "tests/framework/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Kova {
namespace {

enum class Verdict { None, Opened, Failed };

class ServiceApp : public KovaAppBase {
public:
    std::vector<Verdict> verdicts;
    int terminations = 0;

    void OnUrlOpenSucceeded(const std::string& url) override
    {
        verdicts.push_back(Verdict::Opened);
        KovaAppBase::OnUrlOpenSucceeded(url);
    }
    void OnUrlOpenFailed(const std::string& url) override
    {
        verdicts.push_back(Verdict::Failed);
        KovaAppBase::OnUrlOpenFailed(url);
    }
    void BeforeTerminate() override { ++terminations; }
};

class AppSystemServicesTest : public ::testing::Test {
protected:
    AppSystemServicesTest()
    {
        Platform::SetUrlLauncherForTesting([this](const std::vector<std::string>& arguments) {
            launches.push_back(arguments);
            return launcherStarts;
        });
    }
    ~AppSystemServicesTest() override { Platform::SetUrlLauncherForTesting({}); }

    // Timer messages every 100 ms for the given time, as the loop handles them.
    void Tick(int ms)
    {
        for (int elapsed = 0; elapsed < ms; elapsed += 100) {
            clock.now += 100;
            MSG timer;
            timer.message = WM_TIMER;
            timer.wParam = KovaAppBase::FrameTimerId;
            app.input.messageQueue.push_back(timer);
            app.HandleQueuedMessage();
        }
    }

    AppTest::UserFolders folders;
    AppTest::FakeClock clock;
    ServiceApp app;
    std::vector<std::vector<std::string>> launches;
    bool launcherStarts = true;
};

TEST_F(AppSystemServicesTest, OnlyWebAddressesReachTheBrowserAsOneArgument)
{
    struct Case {
        const char* url;
        bool handedOver;
    };
    const Case cases[] = {
        {"http://example.com/", true},
        {"HTTPS://example.com/a?b=1;rm -rf", false}, // a blank is no part of a URL
        {"https://example.com/a?b=1;$(reboot)&c=`x`", true},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"--help", false},
        {"javascript:alert(1)", false},
        {"http://", false},
        {"http://example.com/\nsecond", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        launches.clear();
        app.verdicts.clear();
        EXPECT_EQ(app.OpenURL(c.url, false), c.handedOver);
        if (c.handedOver) {
            EXPECT_EQ(launches, (std::vector<std::vector<std::string>>{{"xdg-open", c.url}}));
            EXPECT_TRUE(app.urlHandOver.urlPending);
            EXPECT_TRUE(app.verdicts.empty());
            app.OnUrlOpenFailed(c.url);
        } else {
            EXPECT_TRUE(launches.empty());
            EXPECT_FALSE(app.urlHandOver.urlPending);
            EXPECT_EQ(app.verdicts, std::vector<Verdict>{Verdict::Failed});
        }
    }
}

TEST_F(AppSystemServicesTest, AUrlStillPendingIsNotHandedOverAgainAndAFailedStartClearsIt)
{
    EXPECT_TRUE(app.OpenURL("https://example.com/", true));
    EXPECT_TRUE(app.OpenURL("https://example.com/", false));
    EXPECT_EQ(launches.size(), 1u);
    EXPECT_TRUE(app.urlHandOver.shutdownAfterUrl) << "the pending hand-over keeps its own wish";
    EXPECT_TRUE(app.OpenURL("https://example.org/", false));
    EXPECT_EQ(launches.size(), 2u);
    EXPECT_EQ(app.urlHandOver.pendingUrl, "https://example.org/");

    launcherStarts = false;
    EXPECT_FALSE(app.OpenURL("https://example.net/", false));
    EXPECT_FALSE(app.urlHandOver.urlPending);
}

TEST_F(AppSystemServicesTest, TheBrowserHandOverIsJudgedOnlyAfterAnUnbrokenRunOfTimerMessages)
{
    app.run.loopRunning = true;
    struct Case {
        int sinceOpen;      // ms from the hand-over to the last timer message
        int unbrokenRun;    // ms of timer messages without a gap before it
        bool active;
        Verdict verdict;
    };
    const Case cases[] = {
        {8100, 5100, false, Verdict::Opened}, {8000, 5100, false, Verdict::None},
        {12100, 5100, true, Verdict::Failed}, {12000, 5100, true, Verdict::None},
        {9000, 5100, true, Verdict::None},    {20000, 5000, true, Verdict::None},
        {20000, 5000, false, Verdict::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sinceOpen << " ms since, run " << c.unbrokenRun << ", active "
                                        << c.active);
        app.verdicts.clear();
        app.focus.active = c.active;
        // A stall ends any run, then the run of this case leads up to the last message.
        clock.now += 1000;
        Tick(100);
        app.urlHandOver = {};
        ASSERT_TRUE(app.OpenURL("https://example.com/", false));
        app.urlHandOver.urlOpenTime = clock.now + static_cast<DWORD>(c.unbrokenRun) - static_cast<DWORD>(c.sinceOpen);
        Tick(c.unbrokenRun);
        EXPECT_EQ(app.verdicts, c.verdict == Verdict::None ? std::vector<Verdict>{} : std::vector<Verdict>{c.verdict});
        EXPECT_EQ(app.urlHandOver.urlPending, c.verdict == Verdict::None);
    }
}

TEST_F(AppSystemServicesTest, LosingTheFocusMeansTheBrowserTookOverAndMayEndTheRun)
{
    app.run.mainThreadId = GetCurrentThreadId();
    ASSERT_TRUE(app.OpenURL("https://example.com/", true));
    app.focus.activated = false;
    MSG deactivated;
    deactivated.hwnd = app.mainWindow;
    deactivated.message = WM_ACTIVATEAPP;
    app.input.messageQueue.push_back(deactivated);
    app.HandleQueuedMessage();
    EXPECT_EQ(app.verdicts, std::vector<Verdict>{Verdict::Opened});
    EXPECT_FALSE(app.urlHandOver.urlPending);
    EXPECT_TRUE(app.run.shutdownRequested);
    EXPECT_EQ(app.terminations, 1);
}

TEST_F(AppSystemServicesTest, TheCrashInformationText)
{
    app.product.productName = "Brisko";
    app.product.productVersion = "1.2";
    app.run.loadTime = clock.now - (3 * 3600 + 25 * 60 + 7) * 1000 - 999;
    app.run.mainThreadId = 0x1a2b;
    EXPECT_EQ(app.GetCrashInfoText(), "Product: Brisko\r\nVersion: 1.2\r\nTime Loaded: 03:25:07\r\nFullscreen: No\r\n"
                                      "Primary ThreadId: 1A2B\r\n");
    app.screen.windowed = false;
    app.run.loadTime = clock.now - 59 * 1000;
    EXPECT_EQ(app.GetCrashInfoText(), "Product: Brisko\r\nVersion: 1.2\r\nTime Loaded: 00:00:59\r\nFullscreen: Yes\r\n"
                                      "Primary ThreadId: 1A2B\r\n");
}

TEST_F(AppSystemServicesTest, TheProductVersionIsTheProgramsOwnAndNoOtherFilesHasOne)
{
    EXPECT_FALSE(Platform::ProgramProductVersion().empty());
    EXPECT_EQ(app.product.productVersion, Platform::ProgramProductVersion());
    EXPECT_EQ(app.GetProductVersion(folders.root.Folder("elsewhere") + "/program"), "");
    EXPECT_EQ(app.GetProductVersion(""), "");
}

TEST(AppColourTest, HueSaturationLightnessToPackedColour)
{
    struct Case {
        int h, s, l;
        std::uint32_t argb;
    };
    const Case cases[] = {
        {0, 255, 127, 0xFFFE0000},   {0, 255, 128, 0xFFFF0101},   {85, 255, 127, 0xFF00FE00},
        {170, 255, 128, 0xFF0103FF}, {0, 0, 77, 0xFF4D4D4D},      {200, 0, 255, 0xFFFFFFFF},
        {255, 255, 127, 0xFFFE0002}, {43, 255, 127, 0xFFF8FE00}, {0, 0, 0, 0xFF000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KovaAppBase::HSLToRGB(c.h, c.s, c.l), c.argb) << c.h << "," << c.s << "," << c.l;
}

TEST_F(AppSystemServicesTest, TheVolumeKeySilencesBothAndBringsBackWhatItSilenced)
{
    app.SetMusicVolume(0.6);
    app.SetSfxVolume(0.3);
    app.ToggleMute();
    EXPECT_EQ(app.GetMusicVolume(), 0.0);
    EXPECT_EQ(app.GetSfxVolume(), 0.0);
    app.ToggleMute();
    EXPECT_EQ(app.GetMusicVolume(), 0.6);
    EXPECT_EQ(app.GetSfxVolume(), 0.3);
    // Each volume on its own: a silent one comes back to what was kept.
    app.SetSfxVolume(0);
    app.ToggleMute();
    EXPECT_EQ(app.GetMusicVolume(), 0.0);
    EXPECT_EQ(app.GetSfxVolume(), 0.3);
}

TEST_F(AppSystemServicesTest, ACopyOfARectangleHoldsItsPixelsCelsAndAnimation)
{
    DDImage source;
    source.CreateBlank(4, 3);
    std::uint32_t* bits = source.GetBits();
    for (int i = 0; i < 12; ++i)
        bits[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 16 * 0x10101);
    source.RecordBitsChange();
    source.celRows = 3;
    source.celColumns = 2;
    // An opaque pixel drawn on the blank copy: each channel c becomes c * 255 / 256.
    const auto drawn = [&](int i) { return 0xFF000000u | static_cast<std::uint32_t>((i * 16 * 255 >> 8) * 0x10101); };

    const std::unique_ptr<DDImage> part = app.CopyImageRect(&source, Rect(1, 1, 2, 2));
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->width, 2);
    ASSERT_EQ(part->height, 2);
    const std::uint32_t* copied = part->GetBits();
    EXPECT_EQ(copied[0], drawn(5));
    EXPECT_EQ(copied[1], drawn(6));
    EXPECT_EQ(copied[2], drawn(9));
    EXPECT_EQ(copied[3], drawn(10));
    EXPECT_EQ(part->celRows, 3);
    EXPECT_EQ(part->celColumns, 2);

    const std::unique_ptr<DDImage> whole = app.CopyImage(&source);
    ASSERT_EQ(whole->width, 4);
    ASSERT_EQ(whole->height, 3);
    EXPECT_EQ(whole->GetBits()[11], drawn(11));
}

} // namespace
} // namespace Kova
