// Demo recording and playback: the bits a recording writes for time gaps,
// mouse moves and keys, the results of outside operations replayed in call
// order, the playback keys, and a scripted session that replays to the same
// final state.

#include "framework/app/KovaAppBase.h"

#include "framework/core/MersenneTwister.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/MessageBox.h"
#include "tests/framework/app/AppTestSupport.h"
#include "tests/framework/app/DemoTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace Kova {
namespace {

// Mixes everything it is told into one number.
class HashWidget : public Widget {
public:
    std::uint64_t hash = 1469598103934665603ull;
    int events = 0;

    void Mix(std::int64_t value)
    {
        hash = (hash ^ static_cast<std::uint64_t>(value)) * 1099511628211ull;
        ++events;
    }
    void KeyChar(char ch) override { Mix(1000 + static_cast<unsigned char>(ch)); }
    void KeyDown(int key) override { Mix(2000 + key); }
    void KeyUp(int key) override { Mix(3000 + key); }
    void MouseMove(int x, int y) override { Mix(4000000 + x * 4096 + y); }
    void MouseDrag(int x, int y) override
    {
        Mix(5000000 + x * 4096 + y);
        ++drags;
    }
    int drags = 0;
    void MouseButtonDown(int x, int y, int button, int clickCount) override
    {
        Mix(6000000 + x * 4096 + y);
        Mix(button * 10 + clickCount);
    }
    void MouseButtonUp(int x, int y, int button, int clickCount) override
    {
        Mix(7000000 + x * 4096 + y);
        Mix(button * 10 + clickCount);
    }
    void MouseWheel(int delta) override { Mix(8000 + delta); }
};

class DemoApp : public AppTest::DemoDriverApp {
public:
    HashWidget target;
    std::string dataFile;
    std::uint64_t updateHash = 0;

    DemoApp()
    {
        product.registryKey = "TestMaker\\DemoTest";
        AttachTarget(target);
    }

    // Every update draws random numbers and now and then reads outside state.
    void RunFrameUpdate() override
    {
        KovaAppBase::RunFrameUpdate();
        updateHash = updateHash * 31 + static_cast<std::uint64_t>(RandomNumber());
        if (timing.updateCount % 7 == 0) {
            const Outside outside = ReadOutsideState(dataFile, "Counter");
            updateHash = updateHash * 31 + outside.fileSize;
            updateHash = updateHash * 31 + static_cast<std::uint64_t>(outside.stored);
        }
    }
};

using AppTest::Position;

// Reads a recorded stream back field by field.
class Bits {
public:
    explicit Bits(const Buffer& stream) { mBuffer.SetData(stream.GetData(), stream.GetDataLength()); }
    int operator()(int count, bool sign = false) { return mBuffer.ReadBits(count, sign); }

private:
    Buffer mBuffer;
};

class DemoRecordingTest : public ::testing::Test {
protected:
    AppTest::UserFolders folders;
};

TEST_F(DemoRecordingTest, LongGapsAreBridgedByFillersBeforeTheCommand)
{
    struct Case {
        int gap;
        int fillers;
        int delta;
    };
    for (const Case c : {Case{100, 6, 10}, Case{40, 2, 10}, Case{15, 0, 15}, Case{0, 0, 0}}) {
        SCOPED_TRACE(c.gap);
        DemoApp app;
        app.demo.recordingDemo = true;
        app.timing.updateCount = c.gap;
        app.Queue(WM_KEYDOWN, 'A', 0);
        app.HandleQueuedMessage();
        Bits bits(app.demo.demoBuffer);
        for (int i = 0; i < c.fillers; ++i) {
            EXPECT_EQ(bits(4), 15);
            EXPECT_EQ(bits(1), 0);
            EXPECT_EQ(bits(5), 31);
        }
        EXPECT_EQ(bits(4), c.delta);
        EXPECT_EQ(bits(1), 0);
        EXPECT_EQ(bits(5), 3);
        EXPECT_EQ(bits(8), 'A');
        EXPECT_EQ(app.demo.demoBuffer.GetDataLength(), static_cast<std::size_t>((c.fillers * 10 + 18 + 7) / 8));
    }
}

TEST_F(DemoRecordingTest, MouseMovesAreRelativeBelow32AndAbsoluteHeldTo12Bits)
{
    DemoApp app;
    app.demo.recordingDemo = true;
    // Inside already: no command for the mouse entering.
    app.cursors.mouseInWindow = true;
    app.Queue(WM_MOUSEMOVE, 0, Position(31, -31));
    app.Queue(WM_MOUSEMOVE, 0, Position(31, -31));
    app.Queue(WM_MOUSEMOVE, 0, Position(63, -31));
    app.Queue(WM_LBUTTONDOWN, 0, Position(63, -31));
    app.Queue(WM_RBUTTONDBLCLK, 0, Position(-5000, 9000));
    app.Queue(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<std::uint32_t>(-240) << 16), Position(-5000, 9000));
    while (app.HandleQueuedMessage()) {
    }
    Bits bits(app.demo.demoBuffer);
    // (31, -31) relative; the same position again writes nothing.
    EXPECT_EQ(bits(4), 0);
    EXPECT_EQ(bits(1), 1);
    EXPECT_EQ(bits(1), 0);
    EXPECT_EQ(bits(6, true), 31);
    EXPECT_EQ(bits(6, true), -31);
    // (32, 0) away: the absolute position.
    EXPECT_EQ(bits(4), 0);
    EXPECT_EQ(bits(1), 0);
    EXPECT_EQ(bits(5), 0);
    EXPECT_EQ(bits(12, true), 63);
    EXPECT_EQ(bits(12, true), -31);
    // The left button goes down where the mouse is.
    EXPECT_EQ(bits(4), 0);
    EXPECT_EQ(bits(1), 1);
    EXPECT_EQ(bits(1), 1);
    EXPECT_EQ(bits(1), 1);
    EXPECT_EQ(bits(3, true), 1);
    // Far outside the window the position is held at the field's range, not wrapped.
    EXPECT_EQ(bits(4), 0);
    EXPECT_EQ(bits(1), 0);
    EXPECT_EQ(bits(5), 0);
    EXPECT_EQ(bits(12, true), -2048);
    EXPECT_EQ(bits(12, true), 2047);
    EXPECT_EQ(bits(4), 0);
    EXPECT_EQ(bits(1), 1);
    EXPECT_EQ(bits(1), 1);
    EXPECT_EQ(bits(1), 1);
    EXPECT_EQ(bits(3, true), -2);
    // The wheel in steps of 120; the mouse did not move.
    EXPECT_EQ(bits(4), 0);
    EXPECT_EQ(bits(1), 0);
    EXPECT_EQ(bits(5), 21);
    EXPECT_EQ(bits(8, true), -2);
    EXPECT_EQ(app.demo.demoMouseX, -2048);
}

TEST_F(DemoRecordingTest, OutsideResultsReplayInCallOrderWhateverTheMachineSaysNow)
{
    const std::string file = folders.root.File("data.txt");
    const std::string demoFile = folders.root / "outside.dmo";
    std::ofstream(file) << "recorded";
    {
        DemoApp app;
        app.demo.recordingDemo = true;
        app.demo.demoFileName = demoFile;
        Buffer bytes;
        EXPECT_TRUE(app.ReadBufferFromFile(file, bytes));
        EXPECT_TRUE(app.FileExists(file));
        EXPECT_TRUE(app.WriteSettingString("Name", "recorded"));
        std::string name;
        EXPECT_TRUE(app.ReadSettingString("Name", name));
        std::string kept = "clipboard";
        app.DemoSyncString(kept);
        EXPECT_FALSE(app.FileExists(folders.root / "missing"));
        app.timing.updateCount = 3;
        app.WriteDemoFile();
    }
    // The machine changes; playback sees the recorded run.
    std::ofstream(file) << "changed since";
    {
        DemoApp app;
        app.demo.playingDemo = true;
        app.demo.demoFileName = demoFile;
        std::string error;
        ASSERT_TRUE(app.ReadDemoFile(error)) << error;
        EXPECT_EQ(app.demo.demoLength, 3);
        Buffer bytes;
        ASSERT_TRUE(app.ReadBufferFromFile(file, bytes));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetDataLength()), "recorded");
        EXPECT_TRUE(app.FileExists(file));
        EXPECT_TRUE(app.WriteSettingString("Name", "ignored"));
        std::string name;
        EXPECT_TRUE(app.ReadSettingString("Name", name));
        EXPECT_EQ(name, "recorded");
        std::string kept = "other";
        app.DemoSyncString(kept);
        EXPECT_EQ(kept, "clipboard");
        EXPECT_FALSE(app.FileExists(file)) << "the recorded answer, not the file's";
        // Once the window is closed the operations answer their defaults.
        app.demo.windowClosed = true;
        EXPECT_FALSE(app.ReadBufferFromFile(file, bytes));
        EXPECT_TRUE(app.FileExists(folders.root / "missing"));
    }
}

TEST_F(DemoRecordingTest, ACountLargerThanTheDataLeftReadsOnlyWhatIsThere)
{
    DemoApp app;
    app.demo.playingDemo = true;
    Buffer& stream = app.demo.demoBuffer;
    // A file read of 1000000 bytes of which three are there.
    stream.WriteBits(0, 4);
    stream.WriteBits(0, 1);
    stream.WriteBits(15, 5);
    stream.WriteBits(1, 1);
    stream.WriteInt32(1000000);
    stream.WriteBytes("abc", 3);
    stream.RewindRead();
    Buffer bytes;
    ASSERT_TRUE(app.ReadBufferFromFile("anything", bytes));
    EXPECT_EQ(bytes.GetDataLength(), 3u);
}

TEST_F(DemoRecordingTest, PlaybackKeysSteerTheRun)
{
    DemoApp app;
    app.demo.playingDemo = true;
    app.demo.demoLength = 10000;
    app.timing.updateCount = 42;
    struct Case {
        char key;
        int jumpTarget;
    };
    for (const Case c : {Case{'9', 9500}, Case{'4', -2000}, Case{'0', 10000}, Case{'n', 43}}) {
        SCOPED_TRACE(c.key);
        app.HandleDemoPlaybackCharForTest(c.key);
        EXPECT_EQ(app.demo.demoJumpTarget, c.jumpTarget);
    }
    EXPECT_TRUE(app.demo.demoDrawAfterStep);
    app.HandleDemoPlaybackCharForTest('+');
    app.HandleDemoPlaybackCharForTest('+');
    EXPECT_DOUBLE_EQ(app.timing.updateMultiplier, 2.25);
    app.HandleDemoPlaybackCharForTest('-');
    EXPECT_DOUBLE_EQ(app.timing.updateMultiplier, 1.5);
    app.HandleDemoPlaybackCharForTest('=');
    EXPECT_DOUBLE_EQ(app.timing.updateMultiplier, 1.0);
    app.HandleDemoPlaybackCharForTest('p');
    EXPECT_TRUE(app.demo.demoPaused);
    app.HandleDemoPlaybackCharForTest('P');
    EXPECT_FALSE(app.demo.demoPaused);
    app.HandleDemoPlaybackCharForTest('M');
    EXPECT_TRUE(app.demo.demoFastForwardToEnd);
}

// One scripted session: input at chosen updates, random numbers and outside
// reads in every update. Answers the final state's hash.
std::uint64_t RecordSession(const std::string& demoFile, const std::string& dataFile)
{
    DemoApp app;
    app.dataFile = dataFile;
    app.StartRecordingForTest(demoFile, 4242);
    for (int update = 0; update < 300; ++update) {
        if (update % 13 == 0)
            app.Queue(WM_MOUSEMOVE, 0, Position(update % 97, 200 - update % 51));
        if (update % 29 == 0)
            app.Queue(WM_MOUSEMOVE, 0, Position(600 - update, update));
        if (update % 31 == 0) {
            app.Queue(WM_LBUTTONDOWN, 0, Position(10, 20));
            app.Queue(WM_LBUTTONUP, 0, Position(12, 20));
        }
        if (update % 17 == 0) {
            app.Queue(WM_KEYDOWN, 'A' + update % 26, 0);
            app.Queue(WM_CHAR, 'a' + update % 26, 0);
            app.Queue(WM_KEYUP, 'A' + update % 26, 0);
        }
        if (update == 150)
            app.Queue(WM_MOUSEWHEEL, static_cast<WPARAM>(360u << 16), Position(10, 20));
        EXPECT_TRUE(app.HandleQueueAndUpdate());
    }
    app.FinishRecordingForTest();
    EXPECT_TRUE(app.run.shutdownRequested);
    return app.target.hash ^ app.updateHash ^ static_cast<std::uint64_t>(app.target.events);
}

std::uint64_t PlaySession(const std::string& demoFile, const std::string& dataFile, int* updates)
{
    DemoApp app;
    app.dataFile = dataFile;
    app.StartPlaybackForTest(demoFile);
    EXPECT_EQ(app.screen.refreshRate, 60);
    // Real input during playback is dropped.
    app.Queue(WM_KEYDOWN, 'Z', 0);
    app.Queue(WM_MOUSEMOVE, 0, Position(5, 5));
    while (app.HandleQueuedMessage()) {
    }
    app.ReplayToEndForTest(1000);
    EXPECT_TRUE(app.run.shutdownRequested) << "the recorded close ends the playback";
    *updates = app.timing.updateCount;
    return app.target.hash ^ app.updateHash ^ static_cast<std::uint64_t>(app.target.events);
}

TEST_F(DemoRecordingTest, AScriptedSessionReplaysToTheSameFinalState)
{
    const std::string demoFile = folders.root / "session.dmo";
    const std::string dataFile = folders.root.File("level.dat");
    std::ofstream(dataFile) << "level one";
    const std::uint64_t recorded = RecordSession(demoFile, dataFile);

    // Another machine: another file and other settings; the same run.
    std::ofstream(dataFile) << "a different level";
    SeedRandomNumbers(1);
    int updates = 0;
    const std::uint64_t played = PlaySession(demoFile, dataFile, &updates);
    EXPECT_EQ(updates, 300);
    EXPECT_EQ(played, recorded);
}

// A widget held by the mouse: it is dragged by moves only, never by a button
// event where the mouse already is (which the demo does not carry as a move).
TEST_F(DemoRecordingTest, ACapturedDragReplaysToTheSameState)
{
    const std::string demoFile = folders.root / "drag.dmo";
    const std::string dataFile = folders.root.File("level.dat");
    std::uint64_t recorded = 0;
    int recordedDrags = 0;
    {
        DemoApp app;
        app.dataFile = dataFile;
        app.StartRecordingForTest(demoFile, 77);
        for (int update = 0; update < 60; ++update) {
            if (update == 5)
                app.Queue(WM_LBUTTONDOWN, 0, Position(50, 60));
            if (update == 10)
                app.Queue(WM_MOUSEMOVE, MK_LBUTTON, Position(80, 90));
            if (update == 15) {
                // Released where it already is, then a second press and release in place.
                app.Queue(WM_LBUTTONUP, 0, Position(80, 90));
                app.Queue(WM_RBUTTONDOWN, 0, Position(80, 90));
                app.Queue(WM_LBUTTONDOWN, 0, Position(80, 90));
                app.Queue(WM_LBUTTONUP, 0, Position(80, 90));
                app.Queue(WM_RBUTTONUP, 0, Position(80, 90));
            }
            EXPECT_TRUE(app.HandleQueueAndUpdate());
        }
        app.FinishRecordingForTest();
        recorded = app.target.hash ^ static_cast<std::uint64_t>(app.target.events);
        recordedDrags = app.target.drags;
    }
    EXPECT_EQ(recordedDrags, 1);
    DemoApp app;
    app.dataFile = dataFile;
    app.StartPlaybackForTest(demoFile);
    app.ReplayToEndForTest(200);
    EXPECT_EQ(app.target.hash ^ static_cast<std::uint64_t>(app.target.events), recorded);
    EXPECT_EQ(app.target.drags, 1);
}

TEST_F(DemoRecordingTest, RunningToTheEndThroughTheLoopReplaysEveryCommandOnTheWay)
{
    const std::string demoFile = folders.root / "session.dmo";
    const std::string dataFile = folders.root.File("level.dat");
    std::ofstream(dataFile) << "level one";
    const std::uint64_t recorded = RecordSession(demoFile, dataFile);

    DemoApp app;
    app.demo.playingDemo = true;
    app.demo.demoFileName = demoFile;
    app.dataFile = dataFile;
    std::string error;
    ASSERT_TRUE(app.ReadDemoFile(error)) << error;
    app.ReadFirstDemoCommandForTest();
    // '0': fast-forward to the end; the loop stops at each recorded command.
    app.HandleDemoPlaybackCharForTest('0');
    for (int step = 0; step < 100000 && !app.run.shutdownRequested; ++step)
        app.LoopStep();
    EXPECT_TRUE(app.run.shutdownRequested) << "stuck at update " << app.timing.updateCount;
    EXPECT_EQ(app.timing.updateCount, 300);
    EXPECT_EQ(app.target.hash ^ app.updateHash ^ static_cast<std::uint64_t>(app.target.events), recorded);
}

} // namespace
} // namespace Kova
