// A recorded session in which the player points at a skinned button, stops
// its blinking, clicks it with either mouse button and presses it only to
// slide off again: played back from the demo file it reaches the same state.
// The recording is also a seed of the demo reader's fuzz target.

#include "game/controls/GlimoraButton.h"

#include "framework/app/DemoFile.h"
#include "tests/framework/app/AppTestSupport.h"
#include "tests/framework/app/DemoTestSupport.h"
#include "tests/support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Kova {
namespace {

constexpr int ButtonId = 7;
const Rect ButtonPlace(200, 150, 120, 40);

class Hash {
public:
    void Mix(std::uint64_t value) { mValue = (mValue ^ value) * 1099511628211ull; }
    std::uint64_t Value() const { return mValue; }

private:
    std::uint64_t mValue = 1469598103934665603ull;
};

class ButtonSession;

// What the button reports, with the update it came on.
class ClickLog : public ButtonListener {
public:
    explicit ClickLog(ButtonSession& session) : mSession(session) {}
    void ButtonPressed(int id) override;
    void ButtonClicked(int id) override;

private:
    ButtonSession& mSession;
};

class ButtonSession : public AppTest::DemoDriverApp {
public:
    Widget panel;
    ClickLog log{*this};
    GlimoraButton button{ButtonId, nullptr, &log};
    int clicks = 0;
    int rightReleases = 0;
    int blinkStoppedAt = -1;
    Hash events;

    ButtonSession()
    {
        product.registryKey = "TestMaker\\ButtonDemoTest";
        AttachTarget(panel);
        button.Resize(ButtonPlace.x, ButtonPlace.y, ButtonPlace.width, ButtonPlace.height);
        button.mStopBlinkingOnHover = true;
        button.StartBlinking(40, false);
        panel.AddChild(&button);
    }
    ~ButtonSession() override { panel.RemoveChild(&button); }

    void RunFrameUpdate() override
    {
        KovaAppBase::RunFrameUpdate();
        if (blinkStoppedAt < 0 && !button.IsBlinking())
            blinkStoppedAt = timing.updateCount;
    }

    std::uint64_t StateHash() const
    {
        Hash hash;
        hash.Mix(events.Value());
        for (const int value : {clicks, rightReleases, blinkStoppedAt, timing.updateCount, button.mBlinkCountdown,
                                static_cast<int>(button.mIsOver), static_cast<int>(button.mIsDown)})
            hash.Mix(static_cast<std::uint64_t>(value));
        hash.Mix(static_cast<std::uint64_t>(RandomNumber()));
        return hash.Value();
    }
};

void ClickLog::ButtonPressed(int id)
{
    mSession.events.Mix(static_cast<std::uint64_t>(id * 100 + mSession.timing.updateCount));
}

void ClickLog::ButtonClicked(int id)
{
    ++mSession.clicks;
    if (mSession.button.mReleasedWithRightButton)
        ++mSession.rightReleases;
    mSession.events.Mix(static_cast<std::uint64_t>(id * 1000 + mSession.timing.updateCount));
}

using AppTest::Position;

std::uint64_t Record(const std::string& demoFile, int& clicks, int& rightReleases, int& blinkStoppedAt)
{
    ButtonSession app;
    app.StartRecordingForTest(demoFile, 20261216);
    const int inX = ButtonPlace.x + 30;
    const int inY = ButtonPlace.y + 20;
    for (int update = 0; update < 300; ++update) {
        if (update == 20)
            app.Queue(WM_MOUSEMOVE, 0, Position(100, 100));
        if (update == 50)
            app.Queue(WM_MOUSEMOVE, 0, Position(inX, inY));
        if (update == 60)
            app.Queue(WM_LBUTTONDOWN, MK_LBUTTON, Position(inX, inY));
        if (update == 63)
            app.Queue(WM_LBUTTONUP, 0, Position(inX, inY));
        if (update == 120)
            app.Queue(WM_RBUTTONDOWN, MK_RBUTTON, Position(inX + 5, inY));
        if (update == 124)
            app.Queue(WM_RBUTTONUP, 0, Position(inX + 5, inY));
        // Pressed, then released off the button: no click.
        if (update == 200)
            app.Queue(WM_LBUTTONDOWN, MK_LBUTTON, Position(inX, inY));
        if (update == 205)
            app.Queue(WM_MOUSEMOVE, MK_LBUTTON, Position(500, 400));
        if (update == 206)
            app.Queue(WM_LBUTTONUP, 0, Position(500, 400));
        EXPECT_TRUE(app.HandleQueueAndUpdate());
    }
    app.FinishRecordingForTest();
    clicks = app.clicks;
    rightReleases = app.rightReleases;
    blinkStoppedAt = app.blinkStoppedAt;
    return app.StateHash();
}

TEST(GlimoraButtonDemo, AClickOnASkinnedButtonReplaysToTheSameState)
{
    AppTest::UserFolders folders;
    const std::string demoFile = folders.root / "button.dmo";
    int clicks = 0;
    int rightReleases = 0;
    int blinkStoppedAt = 0;
    const std::uint64_t recorded = Record(demoFile, clicks, rightReleases, blinkStoppedAt);
    EXPECT_EQ(clicks, 2) << "the left and the right click; the press slid off is none";
    EXPECT_EQ(rightReleases, 1);
    EXPECT_GT(blinkStoppedAt, 0) << "pointing at the button stopped its blinking";

    SeedRandomNumbers(99);
    ButtonSession played;
    played.StartPlaybackForTest(demoFile);
    played.ReplayToEndForTest(2000);
    EXPECT_TRUE(played.run.shutdownRequested);
    EXPECT_EQ(played.clicks, clicks);
    EXPECT_EQ(played.rightReleases, rightReleases);
    EXPECT_EQ(played.blinkStoppedAt, blinkStoppedAt);
    EXPECT_EQ(played.StateHash(), recorded);

    std::ifstream in(demoFile, std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(file.empty());
    DemoFileContents contents;
    std::string error;
    ASSERT_TRUE(ParseDemoFile(file.data(), file.size(), "1.0", contents, error)) << error;
    SaveFuzzSeed("DemoReader", "skinned-button-click.dmo", file);
}

} // namespace
} // namespace Kova
