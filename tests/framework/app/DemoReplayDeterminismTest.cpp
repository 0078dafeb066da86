// One scripted session recorded to a demo file and played back from it: the
// playback reaches the very state the recording did, and both reach the one
// golden value in every build (the sanitizer build and the optimised one),
// so a change that makes the simulation or the replay depend on the build or
// the machine shows here.

#include "framework/app/KovaAppBase.h"

#include "framework/core/MersenneTwister.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "tests/framework/app/AppTestSupport.h"
#include "tests/framework/app/DemoTestSupport.h"
#include "tests/support/Goldens.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>

namespace Kova {
namespace {

class Hash {
public:
    void Mix(std::uint64_t value) { mValue = (mValue ^ value) * 1099511628211ull; }
    void Mix(float value) { Mix(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(value))); }
    std::uint64_t Value() const { return mValue; }

private:
    std::uint64_t mValue = 1469598103934665603ull;
};

// A ball in a box, pushed about by the input, in single precision as the
// game's physics is.
class BallWidget : public Widget {
public:
    float x = 320;
    float y = 100;
    float vx = 0;
    float vy = 0;
    float gravity = 0.25f;
    float drag = 0.995f;
    Hash input;

    void MouseButtonDown(int mouseX, int mouseY, int button, int clickCount) override
    {
        vx += (static_cast<float>(mouseX) - x) * 0.01f;
        vy += (static_cast<float>(mouseY) - y) * 0.01f;
        input.Mix(static_cast<std::uint64_t>(button * 10 + clickCount));
    }
    void MouseDrag(int mouseX, int mouseY) override
    {
        input.Mix(static_cast<std::uint64_t>(mouseX * 4096 + mouseY));
    }
    void KeyDown(int key) override
    {
        gravity = -gravity;
        input.Mix(static_cast<std::uint64_t>(key));
    }
    void KeyChar(char ch) override { drag = 0.99f + static_cast<float>(static_cast<unsigned char>(ch) % 10) / 1000.0f; }
    void MouseWheel(int delta) override { vy -= static_cast<float>(delta) * 1.5f; }

    void Step(float jitter)
    {
        vy += gravity;
        vx = vx * drag + jitter;
        vy *= drag;
        x += vx;
        y += vy;
        if (x < 0 || x > 640) {
            x = x < 0 ? -x : 1280 - x;
            vx = -vx * 0.8f;
        }
        if (y < 0 || y > 480) {
            y = y < 0 ? -y : 960 - y;
            vy = -vy * 0.8f;
        }
        // A speed cap as the board's: the length of the velocity through a square root.
        const float speed = std::sqrt(vx * vx + vy * vy);
        if (speed > 20) {
            vx = vx / speed * 20;
            vy = vy / speed * 20;
        }
    }
};

class SessionApp : public AppTest::DemoDriverApp {
public:
    BallWidget ball;
    std::string dataFile;
    Hash outside;

    SessionApp()
    {
        product.registryKey = "TestMaker\\DeterminismTest";
        AttachTarget(ball);
    }

    void RunFrameUpdate() override
    {
        KovaAppBase::RunFrameUpdate();
        ball.Step(static_cast<float>(RandomNumber() % 1001) / 10000.0f - 0.05f);
        if (timing.updateCount % 11 == 0) {
            const Outside read = ReadOutsideState(dataFile, "Bounces");
            outside.Mix(read.fileSize);
            outside.Mix(static_cast<std::uint64_t>(read.stored));
        }
        if (timing.updateCount == 40) {
            int answer = 7;
            DemoSyncInt(answer);
            outside.Mix(static_cast<std::uint64_t>(answer));
        }
    }
    std::uint64_t StateHash() const
    {
        Hash hash;
        for (const float value : {ball.x, ball.y, ball.vx, ball.vy, ball.gravity, ball.drag})
            hash.Mix(value);
        hash.Mix(ball.input.Value());
        hash.Mix(outside.Value());
        hash.Mix(static_cast<std::uint64_t>(timing.updateCount));
        hash.Mix(static_cast<std::uint64_t>(RandomNumber()));
        return hash.Value();
    }
};

using AppTest::Position;

std::uint64_t Record(const std::string& demoFile, const std::string& dataFile)
{
    SessionApp app;
    app.dataFile = dataFile;
    app.StartRecordingForTest(demoFile, 20261214);
    for (int update = 0; update < 600; ++update) {
        if (update % 23 == 0)
            app.Queue(WM_MOUSEMOVE, 0, Position((update * 7) % 640, (update * 13) % 480));
        if (update % 37 == 5) {
            // Released a little further on: a release where the mouse already
            // is drags the captured widget live, which no command records.
            app.Queue(WM_LBUTTONDOWN, 0, Position(600 - update % 600, 50 + update % 400));
            app.Queue(WM_LBUTTONUP, 0, Position(603 - update % 600, 51 + update % 400));
        }
        if (update % 101 == 17) {
            app.Queue(WM_KEYDOWN, 'G', 0);
            app.Queue(WM_CHAR, 'g' + update % 7, 0);
            app.Queue(WM_KEYUP, 'G', 0);
        }
        if (update == 333)
            app.Queue(WM_MOUSEWHEEL, static_cast<WPARAM>(240u << 16), Position(10, 10));
        EXPECT_TRUE(app.HandleQueueAndUpdate());
    }
    app.FinishRecordingForTest();
    return app.StateHash();
}

std::uint64_t Play(const std::string& demoFile, const std::string& dataFile)
{
    SessionApp app;
    app.dataFile = dataFile;
    app.StartPlaybackForTest(demoFile);
    app.ReplayToEndForTest(2000);
    EXPECT_TRUE(app.run.shutdownRequested);
    EXPECT_EQ(app.timing.updateCount, 600);
    return app.StateHash();
}

TEST(DemoReplayDeterminismTest, ARecordedSessionReplaysToTheSameConstantInEveryBuild)
{
    AppTest::UserFolders folders;
    const std::string demoFile = folders.root / "session.dmo";
    const std::string dataFile = folders.root.File("level.dat");
    std::ofstream(dataFile) << "the level as recorded";
    const std::uint64_t recorded = Record(demoFile, dataFile);

    // Played on a machine whose file and settings differ, from another seed.
    std::ofstream(dataFile) << "changed";
    SeedRandomNumbers(99);
    const std::uint64_t played = Play(demoFile, dataFile);
    EXPECT_EQ(played, recorded);
    std::ostringstream hex;
    hex << std::hex << std::setw(16) << std::setfill('0') << recorded;
    Kova::Test::CheckDeterminismGolden("app.demo_session.state", hex.str());
}

} // namespace
} // namespace Kova
