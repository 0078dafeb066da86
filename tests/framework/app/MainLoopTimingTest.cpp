// The main loop's timing on a fake millisecond clock: update rates, the
// catch-up limits, pausing, vsync-driven timing and its failure detection,
// and the pacing of draws while the loading thread works.

#include "framework/app/KovaAppBase.h"

#include "framework/graphics/DDInterface.h"
#include "framework/graphics/MemoryImage.h"
#include "platform/Cursor.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/Threads.h"
#include "platform/Time.h"
#include "tests/framework/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace Kova {
namespace {

using AppTest::FakeClock;

// Updates and presents are recorded; how long each takes is up to the test.
class TimingApp : public KovaAppBase {
public:
    explicit TimingApp(FakeClock& clock) : mClock(clock)
    {
        run.mainThreadId = GetCurrentThreadId();
        input.lastInputTime = clock.now;
    }

    // 'U' an update, 'D' a present.
    std::string events;
    std::vector<DWORD> presentTimes;
    std::vector<float> fractions;
    int updateWork = 0;
    std::function<void()> onPresent;
    int loadingCompletions = 0;

    void RunFrameUpdate() override
    {
        KovaAppBase::RunFrameUpdate();
        events += 'U';
        mClock.now += static_cast<DWORD>(updateWork);
        // Something changed on the screen, so the frame is drawn.
        timing.forceRedraw = true;
    }
    void RunFrameUpdateFraction(float fraction) override
    {
        fractions.push_back(fraction);
        KovaAppBase::RunFrameUpdateFraction(fraction);
    }
    void Redraw(const Rect*) override
    {
        events += 'D';
        presentTimes.push_back(mClock.now);
        if (onPresent)
            onPresent();
    }
    void OnLoadingComplete() override { ++loadingCompletions; }

private:
    FakeClock& mClock;
};

// Runs loop steps for the given fake time. A step that waits without
// sleeping (a busy wait on a real clock) lets a millisecond pass.
void RunAppFor(FakeClock& clock, TimingApp& target, int ms)
{
    const DWORD end = clock.now + static_cast<DWORD>(ms);
    int still = 0;
    while (static_cast<std::int32_t>(clock.now - end) < 0) {
        const DWORD before = clock.now;
        ASSERT_TRUE(target.LoopStep());
        if (clock.now == before && ++still >= 8) {
            ++clock.now;
            still = 0;
        } else if (clock.now != before) {
            still = 0;
        }
    }
}

class MainLoopTimingTest : public ::testing::Test {
protected:
    void RunFor(int ms) { RunAppFor(clock, app, ms); }
    int UpdatesDuring(int ms)
    {
        const int before = app.timing.updateCount;
        RunFor(ms);
        return app.timing.updateCount - before;
    }
    // Runs until the loop next sleeps; answers the events seen on the way.
    std::string RunUntilSleep()
    {
        const std::size_t sleeps = clock.sleeps.size();
        const std::size_t start = app.events.size();
        for (int i = 0; i < 10000 && clock.sleeps.size() == sleeps; ++i)
            app.LoopStep();
        return app.events.substr(start);
    }
    static int LongestRunOfUpdates(const std::string& events)
    {
        int longest = 0;
        int run = 0;
        for (const char e : events) {
            run = e == 'U' ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return longest;
    }
    // Presents wait for the next vertical blank of a display at this rate.
    void PresentsWaitForVsync(double hz)
    {
        const DWORD base = clock.now;
        app.onPresent = [this, hz, base] {
            const double period = 1000.0 / hz;
            const double since = static_cast<double>(clock.now - base);
            // The next blank strictly after now (a blank lies on whole milliseconds now and then).
            const double next = (std::floor(since / period + 1e-9) + 1) * period;
            clock.now = base + static_cast<DWORD>(std::ceil(next));
        };
    }

    AppTest::UserFolders folders;
    FakeClock clock;
    TimingApp app{clock};
};

TEST_F(MainLoopTimingTest, TheDefaultsGiveOneHundredUpdatesASecond)
{
    app.loading.loadingComplete = true;
    RunFor(500);
    EXPECT_EQ(UpdatesDuring(1000), 100);
    EXPECT_EQ(UpdatesDuring(3000), 300);
    // Each update is paid for with a sleep until the next one is due.
    EXPECT_EQ(clock.sleeps.back(), 10u);
}

TEST_F(MainLoopTimingTest, AWindowDrawsAtTheDisplaysRefreshAndNeverMoreOftenThanItUpdates)
{
    // 60 Hz (also what a display reporting no rate gets), 100 Hz, 144 Hz.
    for (const int period : {16, 10, 6}) {
        TimingApp windowed(clock);
        windowed.display = std::make_unique<DDInterface>(&windowed);
        windowed.display->refreshPeriod = period;
        windowed.screen.activeWindowed = true;
        windowed.loading.loadingComplete = true;
        RunAppFor(clock, windowed, 200);
        const std::size_t first = windowed.presentTimes.size();
        const int updates = windowed.timing.updateCount;
        RunAppFor(clock, windowed, 1000);
        EXPECT_NEAR(windowed.timing.updateCount - updates, 100, 1) << period;
        const std::vector<DWORD> presents(windowed.presentTimes.begin() + static_cast<std::ptrdiff_t>(first),
                                          windowed.presentTimes.end());
        EXPECT_GE(presents.size(), static_cast<std::size_t>(1000 / std::max(period, 10) - 2)) << period;
        EXPECT_LE(presents.size(), static_cast<std::size_t>(1000 / std::max(period, 10) + 1)) << period;
        for (std::size_t i = 1; i < presents.size(); ++i)
            EXPECT_GE(presents[i] - presents[i - 1], static_cast<DWORD>(period)) << period << " at " << i;
        windowed.display.reset();
    }
}

TEST_F(MainLoopTimingTest, AnUpdateIsDueWhenExactlyOnePeriodHasPassed)
{
    app.loading.loadingComplete = true;
    for (const auto& [elapsed, runs] : std::vector<std::pair<int, bool>>{{9, false}, {10, true}, {11, true}}) {
        app.timing.updateAccumulator = 0;
        app.timing.lastTime = clock.now;
        clock.now += static_cast<DWORD>(elapsed);
        app.timing.loopState = KovaAppBase::LoopDecide;
        app.timing.updatesInRow = 0;
        const int before = app.timing.updateCount;
        ASSERT_TRUE(app.TimedUpdateStep(true));
        EXPECT_EQ(app.timing.updateCount - before, runs ? 1 : 0) << elapsed;
    }
}

TEST_F(MainLoopTimingTest, AStallIsMadeUpForAtMostTwoHundredMillisecondsWithDrawsBetweenRuns)
{
    app.loading.loadingComplete = true;
    RunFor(200);
    RunUntilSleep();
    clock.now += 1500;
    const std::string catchUp = RunUntilSleep();
    EXPECT_EQ(std::count(catchUp.begin(), catchUp.end(), 'U'), 20) << catchUp;
    // A run ends when the count of updates in a row reaches the limit of 10.
    EXPECT_EQ(LongestRunOfUpdates(catchUp), 9) << catchUp;
    EXPECT_EQ(catchUp.substr(0, 10), "UUUUUUUUUD");
}

TEST_F(MainLoopTimingTest, BeforeLoadingIsCompleteTheCatchUpRunsWithoutADraw)
{
    app.loading.loadingComplete = false;
    RunFor(200);
    RunUntilSleep();
    clock.now += 150;
    const std::string catchUp = RunUntilSleep();
    // The 10 ms slept just before the stall count too.
    EXPECT_EQ(LongestRunOfUpdates(catchUp), 16) << catchUp;
    EXPECT_EQ(std::count(catchUp.begin(), catchUp.end(), 'U'), 16) << catchUp;
}

TEST_F(MainLoopTimingTest, TheUpdateMultiplierScalesTheRateAndTheCatchUpLimit)
{
    struct Case {
        double multiplier;
        int perSecond;
        int longestRun; // the limit ceil(10 x multiplier), less the deciding step
    };
    for (const Case& c : {Case{1.5, 150, 14}, Case{0.5, 50, 4}, Case{2.0, 200, 19}}) {
        TimingApp scaled(clock);
        scaled.loading.loadingComplete = true;
        scaled.timing.updateMultiplier = c.multiplier;
        const auto run = [&](int ms) {
            const DWORD end = clock.now + static_cast<DWORD>(ms);
            int still = 0;
            while (static_cast<std::int32_t>(clock.now - end) < 0) {
                const DWORD before = clock.now;
                scaled.LoopStep();
                if (clock.now == before && ++still >= 8) {
                    ++clock.now;
                    still = 0;
                }
            }
        };
        run(500);
        const int before = scaled.timing.updateCount;
        run(2000);
        EXPECT_NEAR(scaled.timing.updateCount - before, 2 * c.perSecond, 2) << c.multiplier;

        clock.now += 1000;
        const std::size_t start = scaled.events.size();
        run(400);
        EXPECT_EQ(LongestRunOfUpdates(scaled.events.substr(start)), c.longestRun) << c.multiplier;
    }
}

TEST_F(MainLoopTimingTest, WhilePausedMessagesAreHandledButNothingIsUpdatedOrDrawn)
{
    app.loading.loadingComplete = true;
    RunFor(100);
    for (const bool byMultiplier : {false, true}) {
        app.demo.demoPaused = !byMultiplier;
        app.timing.updateMultiplier = byMultiplier ? 0.0 : 1.0;
        const std::size_t events = app.events.size();
        MSG key;
        key.hwnd = nullptr;
        key.message = WM_KEYDOWN;
        key.wParam = 'P';
        app.input.messageQueue.push_back(key);
        RunFor(1000);
        EXPECT_EQ(app.events.size(), events) << "nothing updated or drawn";
        EXPECT_TRUE(app.input.messageQueue.empty());
        EXPECT_TRUE(app.widgetManager->mKeyDown['P']);
        app.widgetManager->mKeyDown['P'] = false;
    }
    app.demo.demoPaused = false;
    app.timing.updateMultiplier = 1.0;
    EXPECT_GT(UpdatesDuring(200), 15);
}

TEST_F(MainLoopTimingTest, VsyncDrivenTimingCarriesOneUpdateAndAFractionPerPresent)
{
    app.loading.loadingComplete = true;
    app.timing.vsyncTiming = true;
    app.screen.activeWindowed = false;
    app.screen.refreshRate = 60;
    PresentsWaitForVsync(60);
    RunFor(500);
    const std::size_t presents = app.presentTimes.size();
    EXPECT_NEAR(UpdatesDuring(3000), 300, 3);
    EXPECT_NEAR(static_cast<double>(app.presentTimes.size() - presents), 180, 3);
    ASSERT_FALSE(app.fractions.empty());
    EXPECT_EQ(app.fractions.back(), static_cast<float>(1000.0 / 600));
    EXPECT_FALSE(app.timing.vsyncBroken);
}

TEST_F(MainLoopTimingTest, AFastOrUnknownRefreshRateFallsBackToTheFixedStep)
{
    for (const int rate : {144, 240, 0, -60}) {
        TimingApp fast(clock);
        fast.loading.loadingComplete = true;
        fast.timing.vsyncTiming = true;
        fast.screen.activeWindowed = false;
        fast.screen.refreshRate = rate;
        if (rate > 0) {
            const DWORD base = clock.now;
            fast.onPresent = [this, rate, base] {
                const double period = 1000.0 / rate;
                const double next = (std::floor((clock.now - base) / period + 1e-9) + 1) * period;
                clock.now = base + static_cast<DWORD>(std::ceil(next));
            };
        }
        int still = 0;
        const auto run = [&](int ms) {
            const DWORD end = clock.now + static_cast<DWORD>(ms);
            while (static_cast<std::int32_t>(clock.now - end) < 0) {
                const DWORD before = clock.now;
                fast.LoopStep();
                if (clock.now == before && ++still >= 8) {
                    ++clock.now;
                    still = 0;
                }
            }
        };
        run(500);
        const int before = fast.timing.updateCount;
        run(2000);
        EXPECT_NEAR(fast.timing.updateCount - before, 200, 2) << rate << " Hz";
        for (const float fraction : fast.fractions)
            ASSERT_EQ(fraction, 1.0f) << rate << " Hz";
    }
}

TEST_F(MainLoopTimingTest, VsyncThatRunsTooFastThreeBatchesInARowIsSwitchedOff)
{
    app.loading.loadingComplete = true;
    app.timing.vsyncTiming = true;
    app.screen.activeWindowed = false;
    app.screen.refreshRate = 100;
    // Presents that do not wait for the display: 100 updates take 700 ms.
    int presentMs = 7;
    bool slowedOnce = false;
    std::vector<int> strikes{0};
    app.onPresent = [&] {
        if (app.timing.vsyncStrikes != strikes.back())
            strikes.push_back(app.timing.vsyncStrikes);
        // One slow batch after two fast ones starts the count again.
        if (app.timing.vsyncStrikes == 2 && !slowedOnce) {
            presentMs = 9;
            slowedOnce = true;
        } else if (slowedOnce && app.timing.vsyncStrikes == 0) {
            presentMs = 7;
        }
        clock.now += static_cast<DWORD>(presentMs);
    };
    for (int i = 0; i < 100 && !app.timing.vsyncBroken; ++i)
        RunFor(100);
    ASSERT_TRUE(app.timing.vsyncBroken);
    EXPECT_EQ(strikes, (std::vector<int>{0, 1, 2, 0, 1, 2, 3}));
    EXPECT_EQ(app.timing.vsyncStrikes, 3);

    // From now on the fixed step runs whatever the presents do.
    app.onPresent = [&] { clock.now += 1; };
    RunFor(300);
    EXPECT_EQ(UpdatesDuring(1000), 100);
}

TEST_F(MainLoopTimingTest, WhileLoadingDrawsArePacedAndTheMainThreadYields)
{
    app.loading.loadingThreadStarted = true;
    app.loading.loadingThreadDone = false;
    // At most one frame per (own draw time, at least 15 ms) + 35 ms: the k-th
    // frame after the second comes k such spans later, less the one loop step
    // by which a frame may be late. (The first follows the start-up time.)
    const auto expectPaced = [this](int span) {
        const std::vector<DWORD>& times = app.presentTimes;
        ASSERT_GT(times.size(), 10u);
        for (std::size_t k = 2; k < times.size(); ++k)
            EXPECT_GE(static_cast<int>(times[k] - times[1]), static_cast<int>(k - 1) * span - 10) << k;
        const double average = static_cast<double>(times.back() - times[1]) / (times.size() - 2);
        EXPECT_LE(average, span + 5.0);
    };
    RunFor(2000);
    expectPaced(50);

    app.onPresent = [this] { clock.now += 30; };
    app.presentTimes.clear();
    RunFor(2000);
    expectPaced(65);

    // Once loading is over the frames follow the updates again.
    app.onPresent = nullptr;
    app.loading.loadingThreadDone = true;
    RunFor(100);
    app.presentTimes.clear();
    RunFor(1000);
    EXPECT_GE(app.presentTimes.size(), 90u);

    // The main thread sleeps twice its busy time, at most 250 ms.
    app.onPresent = nullptr;
    app.loading.yieldToLoading = true;
    for (const auto& [work, yield] : std::vector<std::pair<int, DWORD>>{{5, 10}, {40, 80}, {200, 250}}) {
        app.updateWork = work;
        app.timing.updateAccumulator = 0;
        app.timing.lastTime = clock.now;
        clock.now += 10;
        app.timing.loopState = KovaAppBase::LoopDecide;
        app.timing.updatesInRow = 0;
        ASSERT_TRUE(app.TimedUpdateStep(true));
        ASSERT_FALSE(clock.sleeps.empty());
        EXPECT_EQ(clock.sleeps.back(), yield) << work;
    }
    // Without sleeping allowed the yield is refused.
    app.timing.updateAccumulator = 0;
    app.timing.lastTime = clock.now;
    clock.now += 10;
    app.timing.loopState = KovaAppBase::LoopDecide;
    const std::size_t sleeps = clock.sleeps.size();
    EXPECT_FALSE(app.TimedUpdateStep(false));
    EXPECT_EQ(clock.sleeps.size(), sleeps);
}

TEST_F(MainLoopTimingTest, TheEndOfLoadingIsHandledOnceOnTheMainThread)
{
    SetCurrentThreadPriority(THREAD_PRIORITY_ABOVE_NORMAL);
    app.loading.loadingThreadStarted = true;
    app.loading.yieldToLoading = true;
    RunFor(100);
    EXPECT_EQ(app.loadingCompletions, 0);
    EXPECT_DOUBLE_EQ(app.GetLoadingThreadProgress(), 0.0);
    app.loading.loadingTotal = 4;
    app.loading.loadingDone = 3;
    EXPECT_DOUBLE_EQ(app.GetLoadingThreadProgress(), 0.75);

    app.loading.loadingThreadDone = true;
    RunFor(100);
    EXPECT_TRUE(app.loading.loadingComplete);
    EXPECT_FALSE(app.loading.yieldToLoading);
    EXPECT_EQ(app.loadingCompletions, 1);
    EXPECT_EQ(GetCurrentThreadPriority(), THREAD_PRIORITY_NORMAL);
    EXPECT_DOUBLE_EQ(app.GetLoadingThreadProgress(), 1.0);
    RunFor(100);
    EXPECT_EQ(app.loadingCompletions, 1);
}

TEST_F(MainLoopTimingTest, AShutdownAskedForOnAnotherThreadHappensOnTheMainThread)
{
    RunFor(50);
    std::thread([this] { app.Shutdown(); }).join();
    EXPECT_TRUE(app.run.shutdownFromOtherThread);
    EXPECT_FALSE(app.run.shutdownRequested);
    app.MainLoop();
    EXPECT_TRUE(app.run.shutdownRequested);
    EXPECT_FALSE(app.LoopStep());
}

TEST_F(MainLoopTimingTest, LoadingThreadAndCursorThreadStartOnce)
{
    struct LoadingApp : TimingApp {
        using TimingApp::TimingApp;
        std::atomic<int> bodies{0};
        void LoadingThreadBody() override { ++bodies; }
    };
    // Real sleeps for the threads.
    Platform::SetSleepHandler({});
    LoadingApp loading(clock);
    loading.StartLoadingThread();
    loading.StartLoadingThread();
    loading.WaitForLoadingThread();
    EXPECT_TRUE(loading.loading.loadingThreadDone);
    EXPECT_EQ(loading.bodies, 1);

    loading.StartCursorThread();
    loading.StartCursorThread();
    EXPECT_TRUE(loading.cursors.cursorThreadRunning);
    loading.Shutdown();
    EXPECT_FALSE(loading.cursors.cursorThreadRunning);
}

// The cursor thread moves the drawn cursor itself only while the main loop
// is late (or the next draw lies ahead); otherwise the next frame takes it.
TEST(CursorChoiceTest, TheCursorThreadMovesTheCursorOnlyWhenNoFrameBringsIt)
{
    struct Case {
        bool displayLost;
        int sinceDue;
        bool movesAtOnce;
    };
    const Case cases[] = {{true, 500, false}, {true, -50, false}, {false, -1, true}, {false, 0, false},
                          {false, 21, false}, {false, 22, true},   {false, 1000, true}};
    for (const Case& c : cases)
        EXPECT_EQ(KovaAppBase::CursorMovesAtOnce(c.displayLost, c.sinceDue, 16), c.movesAtOnce)
            << c.displayLost << " " << c.sinceDue;
}

LRESULT PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// Which cursor shows: the system cursor of the id, a drawn image where one is
// set and custom cursors are on (always for id 12, and during playback, when
// the real mouse shows "no" over the window).
TEST(CursorChoiceTest, TheCursorFollowsItsIdImageAndSwitches)
{
    AppTest::UserFolders folders;
    KovaAppBase app;
    app.display = std::make_unique<DDInterface>(&app);
    app.cursors.mouseInWindow = true;
    std::uint8_t andPlane[128];
    std::uint8_t xorPlane[128] = {};
    std::fill(std::begin(andPlane), std::end(andPlane), 0xFF);
    app.cursors.handCursor = CreateCursor(nullptr, 11, 4, 32, 32, andPlane, xorPlane);
    app.cursors.dragCursor = CreateCursor(nullptr, 15, 10, 32, 32, andPlane, xorPlane);
    MemoryImage image;
    const auto system = [](const char* id) { return LoadCursorA(nullptr, id); };
    const HCURSOR hand = app.cursors.handCursor;
    const HCURSOR drag = app.cursors.dragCursor;

    struct Case {
        int id;
        bool custom;
        bool withImage;
        HCURSOR shown;
        bool drawn;
    };
    const Case cases[] = {
        {0, false, false, system(IDC_ARROW), false},   {1, false, false, hand, false},
        {2, false, false, drag, false},                {3, false, false, system(IDC_IBEAM), false},
        {4, false, false, system(IDC_NO), false},      {5, false, false, system(IDC_SIZEALL), false},
        {6, false, false, system(IDC_SIZENESW), false}, {7, false, false, system(IDC_SIZENS), false},
        {8, false, false, system(IDC_SIZENWSE), false}, {9, false, false, system(IDC_SIZEWE), false},
        {10, false, false, system(IDC_WAIT), false},   {11, false, false, nullptr, false},
        {12, false, false, nullptr, false},            {13, false, false, system(IDC_ARROW), false},
        // An image is drawn only with custom cursors on, but always for id 12.
        {1, false, true, hand, false},                 {1, true, true, nullptr, true},
        {4, true, false, system(IDC_NO), false},       {12, false, true, nullptr, true},
        {11, true, true, nullptr, true},
    };
    for (const Case& c : cases) {
        for (int id = 0; id < KovaAppBase::CursorCount; ++id)
            app.SetCursorImage(id, c.withImage ? &image : nullptr);
        app.SetCustomCursors(c.custom);
        app.SetCursor(c.id);
        EXPECT_EQ(GetCursor(), c.shown) << c.id << " " << c.custom << " " << c.withImage;
        EXPECT_EQ(app.display->cursorImage, c.drawn ? &image : nullptr) << c.id;
        EXPECT_EQ(app.cursors.systemCursorInUse, !c.drawn) << c.id;
    }

    // Outside the window, or hidden for a crash report: the arrow.
    app.SetCursorImage(1, &image);
    app.SetCustomCursors(true);
    app.SetCursor(1);
    for (const bool crashed : {false, true}) {
        app.cursors.mouseInWindow = crashed;
        app.run.hiddenForCrash = crashed;
        app.UpdateCursor();
        EXPECT_EQ(GetCursor(), system(IDC_ARROW)) << crashed;
    }
    app.run.hiddenForCrash = false;
    app.cursors.mouseInWindow = true;

    // During playback the recorded cursor is drawn; the real one shows "no"
    // over the application's area only.
    WNDCLASSA plain;
    plain.lpfnWndProc = PlainWindowProc;
    plain.lpszClassName = "CursorChoiceWindow";
    RegisterClassA(&plain);
    HWND window = CreateWindowExA(0, "CursorChoiceWindow", "", WS_POPUP, 0, 0, 320, 240, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(window, nullptr);
    app.mainWindow = window;
    app.screen.width = 320;
    app.screen.height = 240;
    app.demo.playingDemo = true;
    app.SetCustomCursors(false);
    for (const auto& [x, shown] : {std::pair{10, IDC_NO}, std::pair{319, IDC_NO}, std::pair{320, IDC_ARROW}}) {
        SetCursorPos(x, 10);
        app.UpdateCursor();
        EXPECT_EQ(GetCursor(), system(shown)) << x;
        EXPECT_EQ(app.display->cursorImage, &image);
    }
    app.demo.playingDemo = false;
    app.mainWindow = nullptr;
    DestroyWindow(window);
    app.display.reset();
    DestroyCursor(hand);
    DestroyCursor(drag);
}

// ---------------------------------------------------------------------------
// The 32-bit millisecond clock wraps every 49.7 days and passes 2^31 (where a
// signed reading turns negative) halfway; a program may start anywhere on it.

// Clock readings to start at: ordinary, past 2^31, and shortly before the
// wrap so that the run crosses it.
constexpr DWORD kWrapStarts[] = {100000u, 0x80000000u + 5000u, 0xFFFFFFFFu - 1500u};

// Every present from the given one on follows its predecessor by least to most ms.
void ExpectPresentGaps(const std::vector<DWORD>& times, std::size_t from, int least, int most, DWORD start)
{
    for (std::size_t i = std::max<std::size_t>(from, 1); i < times.size(); ++i) {
        const auto gap = static_cast<std::int32_t>(times[i] - times[i - 1]);
        EXPECT_GE(gap, least) << std::hex << start << " at " << times[i];
        EXPECT_LE(gap, most) << std::hex << start << " at " << times[i];
    }
}

TEST_F(MainLoopTimingTest, TheFixedStepRunsEvenlyAcrossTheTickWrap)
{
    for (const DWORD start : kWrapStarts) {
        clock.now = start;
        TimingApp wrapped(clock);
        wrapped.loading.loadingComplete = true;
        RunAppFor(clock, wrapped, 500);
        const int before = wrapped.timing.updateCount;
        const std::size_t presents = wrapped.presentTimes.size();
        RunAppFor(clock, wrapped, 3000);
        EXPECT_EQ(wrapped.timing.updateCount - before, 300) << std::hex << start;
        // A frame follows every update: no stall and no burst at the wrap.
        ASSERT_GT(wrapped.presentTimes.size(), presents + 290) << std::hex << start;
        ExpectPresentGaps(wrapped.presentTimes, presents + 1, 9, 11, start);
        EXPECT_LE(LongestRunOfUpdates(wrapped.events.substr(wrapped.events.size() / 2)), 1) << std::hex << start;
    }
}

TEST_F(MainLoopTimingTest, DrawsWhileLoadingArePacedAcrossTheTickWrap)
{
    for (const DWORD start : kWrapStarts) {
        clock.now = start;
        TimingApp paced(clock);
        paced.loading.loadingThreadStarted = true;
        RunAppFor(clock, paced, 2000);
        // One frame per 50 ms (15 ms drawing at least, plus 35), never more often.
        const std::vector<DWORD>& times = paced.presentTimes;
        ASSERT_GT(times.size(), 30u) << std::hex << start;
        ExpectPresentGaps(times, 2, 40, 60, start);
    }
}

TEST_F(MainLoopTimingTest, VsyncBatchesAreTimedAcrossTheTickWrap)
{
    // A display that really runs at 60 Hz never earns a strike, wherever the
    // clock stands; the first batch has nothing before it to be compared with.
    for (const DWORD start : {100000u, 0x80000000u + 5000u, 0xFFFFFFFFu - 5000u}) {
        clock.now = start;
        TimingApp vsync(clock);
        vsync.loading.loadingComplete = true;
        vsync.timing.vsyncTiming = true;
        vsync.screen.activeWindowed = false;
        vsync.screen.refreshRate = 60;
        int mostStrikes = 0;
        vsync.onPresent = [&] {
            mostStrikes = std::max(mostStrikes, vsync.timing.vsyncStrikes);
            const double period = 1000.0 / 60;
            const double since = static_cast<double>(clock.now - start);
            clock.now = start + static_cast<DWORD>(std::ceil((std::floor(since / period + 1e-9) + 1) * period));
        };
        const int before = vsync.timing.updateCount;
        RunAppFor(clock, vsync, 10000);
        mostStrikes = std::max(mostStrikes, vsync.timing.vsyncStrikes);
        EXPECT_NEAR(vsync.timing.updateCount - before, 1000, 5) << std::hex << start;
        EXPECT_EQ(mostStrikes, 0) << std::hex << start;
        EXPECT_FALSE(vsync.timing.vsyncBroken) << std::hex << start;
    }
}

TEST_F(MainLoopTimingTest, TheScreensaverFollowUpRunsWhateverTheClockReads)
{
    // Idle with input just now: the first follow-up (at most a second away)
    // wakes the application, whose updates and frames then resume.
    for (const DWORD start : kWrapStarts) {
        clock.now = start;
        TimingApp idle(clock);
        idle.loading.loadingComplete = true;
        idle.screen.activeWindowed = true;
        idle.screenSaver.screenSaverIdle = true;
        idle.input.lastInputTime = clock.now;
        RunAppFor(clock, idle, 1500);
        EXPECT_FALSE(idle.screenSaver.screenSaverIdle) << std::hex << start;
        const int before = idle.timing.updateCount;
        RunAppFor(clock, idle, 1000);
        EXPECT_GE(idle.timing.updateCount - before, 99) << std::hex << start;
    }
}

TEST_F(MainLoopTimingTest, ALostDisplayIsResetOnceASecondWhateverTheClockReads)
{
    struct ResetCountingApp : TimingApp {
        using TimingApp::TimingApp;
        int resets = 0;
        void BeforeDisplayReset() override { ++resets; }
    };
    for (const DWORD start : kWrapStarts) {
        clock.now = start;
        ResetCountingApp lost(clock);
        // Never set up, so every present fails.
        lost.display = std::make_unique<DDInterface>(&lost);
        lost.focus.activated = false;
        lost.screen.activeWindowed = true;
        for (int ms = 0; ms < 3500; ms += 100) {
            lost.KovaAppBase::Redraw();
            clock.now += 100;
        }
        EXPECT_TRUE(lost.screen.displayLost) << std::hex << start;
        // Tries at 0, 1100, 2200 and 3300 ms after the start.
        EXPECT_EQ(lost.resets, 4) << std::hex << start;
    }
}

} // namespace
} // namespace Kova
