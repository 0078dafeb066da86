// The in-game interface's state on a board with scripted rules: the ball counter's spring and drop, the roll-ups,
// the meters' timers and chase, and its saved form; and the replay cover the board's interface steps beside it.

#include "game/match/MatchInterface.h"

#include "game/board/InterfaceMgr.h"
#include "game/board/Board.h"
#include "game/match/MatchScene.h"
#include "game/content/ResourceIds.h"
#include "game/presentation/SoundMgr.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/support/RulesTestSeam.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Kova {
namespace {

using Test::BoardFixture;

class InterfaceTest : public BoardFixture {
protected:
    MatchInterface& ui() { return board->mMatch.GetInterface(); }

    // Sub-steps of the interface: its state, then the board's part.
    void Run(int updates)
    {
        for (int i = 0; i < updates; ++i) {
            ui().Update();
            board->mInterfaceMgr->Update();
        }
    }

    std::vector<std::uint8_t> Save(MatchInterface& from, int version)
    {
        DataWriter writer;
        writer.OpenMemory(64);
        DataSync sync(writer);
        sync.SetVersion(version);
        from.Sync(sync);
        writer.FlushBits();
        return Kova::Test::BytesOf(writer);
    }

    void Load(MatchInterface& into, const std::vector<std::uint8_t>& bytes, int version)
    {
        DataReader reader;
        reader.OpenMemory(bytes.data(), bytes.size(), false);
        DataSync sync(reader);
        sync.SetVersion(version);
        into.Sync(sync);
    }
};

// ---- Ball counter
// ------------------------------------------------------------------------

TEST_F(InterfaceTest, BallsAtRestSinkTheSpringByThreePixelsEachUpToFifteen)
{
    ui().SetBallCount(20);
    EXPECT_EQ(ui().GetCounterTop(), 410 + 45);
    ASSERT_EQ(ui().GetBallCount(), 20);
    EXPECT_FLOAT_EQ(ui().GetCounterBalls()[0].y, 455.0f);
    EXPECT_FLOAT_EQ(ui().GetCounterBalls()[19].y, 455.0f - 19 * 20);
    EXPECT_EQ(ui().GetTopCounterBallY(), 455 - 19 * 20);
    EXPECT_TRUE(ui().IsBallCounterIdle());

    ui().SetBallCount(30);
    EXPECT_EQ(ui().GetBallCount(), 30);
    EXPECT_EQ(ui().GetTopCounterBallY(), -1) << "beyond the 25 drawn balls";
    float x = 0;
    float y = 0;
    ASSERT_TRUE(ui().GetLastCounterBallPosition(x, y));
    EXPECT_EQ(x, 30.0f);
    EXPECT_EQ(y, 455.0f - 24 * 20) << "the last drawn ball";
}

TEST_F(InterfaceTest, TheDropKicksTheTopBallAndLoadsTheLauncherWhenItHasLeft)
{
    ui().SetBallCount(30);
    ui().DropNextBall();
    EXPECT_TRUE(ui().IsBallDropping());
    Run(18);
    EXPECT_EQ(ui().GetDropTimer(), 19);
    const float restY = ui().GetCounterBalls()[27].y;
    ui().Update();
    EXPECT_EQ(ui().GetDropTimer(), 20);
    EXPECT_FLOAT_EQ(ui().GetCounterBalls()[24].speed, -15.0f + 0.15f) << "kicked, then one step of gravity";
    EXPECT_FLOAT_EQ(ui().GetCounterBalls()[0].speed, -1.5f + 0.15f) << "nudged";
    EXPECT_EQ(ui().GetCounterBalls()[27].speed, 0.0f) << "balls above the 25th do not move";
    EXPECT_EQ(ui().GetCounterBalls()[27].y, restY);
    // The last ball of the list lies far above the exit: the drop ends on the next update.
    ui().Update();
    EXPECT_FALSE(ui().IsBallDropping());
    ASSERT_EQ(ui().GetBallCount(), 29);
    EXPECT_EQ(ui().GetCounterBalls()[24].y, 130.0f);
    EXPECT_EQ(ui().GetCounterBalls()[24].speed, 0.0f);
}

TEST_F(InterfaceTest, ADroppedBallLeavesAndTheStackSettlesOnTheSpring)
{
    ui().SetBallCount(3);
    ui().DropNextBall();
    int updates = 0;
    while (ui().IsBallDropping() && updates < 100) {
        ui().Update();
        ++updates;
    }
    EXPECT_GT(updates, 20);
    EXPECT_LE(updates, 60);
    ASSERT_EQ(ui().GetBallCount(), 2);
    for (int i = 0; i < 1000 && !ui().IsBallCounterIdle(); ++i)
        ui().Update();
    ASSERT_TRUE(ui().IsBallCounterIdle());
    EXPECT_EQ(ui().GetRestingCount(), 2);
    EXPECT_FLOAT_EQ(ui().GetCounterBalls()[0].y, 416.0f);
    EXPECT_FLOAT_EQ(ui().GetCounterBalls()[1].y, 396.0f);
}

TEST_F(InterfaceTest, DroppingFromAnEmptyCounterLoadsAtOnce)
{
    ui().SetBallCount(0);
    ui().DropNextBall();
    EXPECT_FALSE(ui().IsBallDropping());
    EXPECT_TRUE(ui().IsBallCounterIdle());
}

TEST_F(InterfaceTest, AddedBallsFallOntoTheStackWithTheirSound)
{
    SoundMgr& sounds = board->mMatch.GetSounds();
    sounds.StopAll();
    ui().SetBallCount(10);
    ui().AddBallsToCounter(1, false);
    ASSERT_EQ(sounds.GetQueuedCount(), 1);
    EXPECT_EQ(sounds.GetQueue().begin()->first, 20) << "(1 - 10) * 4 + 56 ticks";
    EXPECT_EQ(sounds.GetQueue().begin()->second.soundId, SoundIdOfResource(SOUND_ADD_BALL));
    EXPECT_EQ(ui().GetBallCount(), 11);
    EXPECT_FLOAT_EQ(ui().GetCounterBalls()[10].y, 100.0f);
    EXPECT_FALSE(ui().IsBallCounterIdle());
    for (int i = 0; i < 1000 && !ui().IsBallCounterIdle(); ++i)
        ui().Update();
    ASSERT_TRUE(ui().IsBallCounterIdle());
    EXPECT_EQ(ui().GetRestingCount(), 11);
    EXPECT_FLOAT_EQ(ui().GetCounterBalls()[10].y, 410.0f + 33 - 200);

    sounds.StopAll();
    ui().SetBallCount(20);
    ui().AddBallsToCounter(2, false);
    EXPECT_EQ(sounds.GetQueuedCount(), 0) << "a full counter adds silently";
}

TEST_F(InterfaceTest, ABallInsertedAtTheBottomLiftsTheStack)
{
    ui().SetBallCount(2);
    ui().InsertBallAtBottom();
    ASSERT_EQ(ui().GetBallCount(), 3);
    EXPECT_EQ(ui().GetCounterTop(), 416 + 20);
    EXPECT_FLOAT_EQ(ui().GetCounterBalls()[0].y, 436.0f);
    for (const MatchInterface::CounterBall& ball : ui().GetCounterBalls())
        EXPECT_EQ(ball.speed, -1.0f);
    for (int i = 0; i < 1000 && !ui().IsBallCounterIdle(); ++i)
        ui().Update();
    EXPECT_TRUE(ui().IsBallCounterIdle());
    EXPECT_EQ(ui().GetCounterTop(), 419);
}

// ---- Roll-ups and meters
// -------------------------------------------------------------------

TEST_F(InterfaceTest, TheScoreRollsByTheBandOfItsGap)
{
    struct Case {
        int from, to, after;
    };
    const Case cases[] = {
        {0, 100, 10},      {0, 101, 100}, {0, 1001, 200},    {0, 10000, 200},     {0, 10001, 1000}, {0, 100000, 1000},
        {0, 100001, 5000}, {500, 0, 400}, {20000, 0, 19000}, {300000, 0, 294000}, {1000, 995, 995},
    };
    for (const Case& c : cases) {
        rules->mPlayers.mScores = {c.from, c.from};
        ui().FinishScoreRollup();
        rules->mPlayers.mScores = {c.to, c.to};
        ui().Update();
        EXPECT_EQ(ui().GetShownScore(0), c.after) << c.from << " to " << c.to;
        EXPECT_EQ(ui().GetShownScore(1), c.after) << c.from << " to " << c.to;
    }
    rules->mPlayers.mScores = {0, 0};
    ui().FinishScoreRollup();
    rules->mPlayers.mScores = {50000, 0};
    RulesTestSeam::FlowOf(*rules).mState = RulesLevelOver;
    ui().Update();
    EXPECT_EQ(ui().GetShownScore(0), 5000) << "the level's end rolls fast";
}

TEST_F(InterfaceTest, TheShotMeterJumpsToItsThresholdsAndRollsByItsBands)
{
    RulesTestSeam::FlowOf(*rules).mState = RulesBallInPlay;
    rules->shotScore = 100;
    ui().Update();
    EXPECT_EQ(ui().GetShownShotScore(), 10);
    EXPECT_FALSE(ui().IsMeterLit());

    rules->shotScore = 20000;
    for (int i = 0; i < 200 && ui().GetShownShotScore() < 20000; ++i)
        ui().Update();
    ASSERT_EQ(ui().GetShownShotScore(), 20000);
    rules->shotScore = 80000;
    ui().Update();
    EXPECT_EQ(ui().GetShownShotScore(), 75000) << "the 25,000 step is skipped";
    EXPECT_TRUE(ui().IsMeterLit());
    EXPECT_EQ(ui().GetBestShotScore(), 80000);
    ui().Update();
    EXPECT_EQ(ui().GetShownShotScore(), 75200);

    // Down from above 100,000 by 5000 and 1000 at once.
    ui().SetBallCount(0);
    rules->shotScore = 0;
    RulesTestSeam::FlowOf(*rules).mState = RulesAiming; // only a shot in play moves the target
    ui().StopFeverMeter();
    for (int i = 0; i < 500 && ui().GetShownShotScore() > 0; ++i)
        ui().Update();
    EXPECT_EQ(ui().GetShownShotScore(), 0);
    EXPECT_FALSE(ui().IsMeterLit());
}

TEST_F(InterfaceTest, TheShotMetersThousandStepStartsAtAGapOf25001)
{
    RulesTestSeam::FlowOf(*rules).mState = RulesBallInPlay;
    for (const auto& [score, after] : {std::pair{50001, 26000}, std::pair{50000, 25200}}) {
        ui().Reset();
        rules->shotScore = 25000;
        ui().Update();
        ASSERT_EQ(ui().GetShownShotScore(), 25000);
        rules->shotScore = score;
        ui().Update();
        EXPECT_EQ(ui().GetShownShotScore(), after) << score;
    }
    ui().Reset();
    rules->shotScore = 300000;
    ui().Update();
    EXPECT_EQ(ui().GetShownShotScore(), 125000);
    ui().Update();
    EXPECT_EQ(ui().GetShownShotScore(), 130000);
    RulesTestSeam::FlowOf(*rules).mState = RulesAiming;
    ui().StopFeverMeter();
    ui().Update();
    EXPECT_EQ(ui().GetShownShotScore(), 124000) << "a gap above 100,000 falls by 5000 and 1000";
}

TEST_F(InterfaceTest, TimersRunToTheirLastValue)
{
    struct Case {
        const char* name;
        int last;
        std::function<void()> start;
        std::function<int()> read;
    };
    ui().ResetFeverMeter();
    const Case cases[] = {
        {"timed text", 300, [&] { ui().mTimedTextTimers[1] = 1; }, [&] { return ui().mTimedTextTimers[1]; }},
        {"blink", 119, [&] { ui().mBlinkTimers[0] = 1; }, [&] { return ui().mBlinkTimers[0]; }},
        {"fever flash", 179, [&] { ui().StartFeverMeterFlash(); }, [&] { return ui().GetFeverFlashTimer(); }},
        {"multiplier", 120, [&] { ui().FlashMultiplier(); }, [&] { return ui().GetMultiplierFlashTimer(); }},
        {"shot meter", 399, [&] { ui().StartShotMeter(0); }, [&] { return ui().GetShotMeterTimer(); }},
    };
    for (const Case& c : cases) {
        c.start();
        Run(c.last - 1);
        EXPECT_EQ(c.read(), c.last) << c.name;
        ui().Update();
        EXPECT_EQ(c.read(), 0) << c.name;
    }
}

TEST_F(InterfaceTest, TheChaseRunsFromTheShotsFirstRowAndPausesAtTheCount)
{
    rules->orangePegsLeft = 20;
    ui().ResetFeverMeter();
    EXPECT_EQ(ui().GetFeverStart(), 5);
    Run(10);
    EXPECT_EQ(ui().GetChaseRow(), -1) << "nothing hit in this shot";
    rules->orangePegsLeft = 17; // 8 hit
    Run(10);
    EXPECT_EQ(ui().GetChaseRow(), 5);
    Run(20);
    EXPECT_EQ(ui().GetChaseRow(), 7);
    Run(10);
    EXPECT_EQ(ui().GetChaseRow(), 5) << "back after reaching the count";
    EXPECT_EQ(ui().GetChaseStep(), -30);
    Run(39);
    EXPECT_EQ(ui().GetChaseRow(), 5);
    ui().Update();
    EXPECT_EQ(ui().GetChaseRow(), 6) << "40 updates of pause";
    ui().StopFeverMeter();
    EXPECT_EQ(ui().GetChaseRow(), -1);
    EXPECT_EQ(ui().GetFeverStart(), -1);
}

TEST_F(InterfaceTest, TheFinalesWaveLightsEverySixthRow)
{
    ui().StartFeverMeterChase();
    Run(9);
    for (int row = 0; row < MatchInterface::FeverRows; ++row)
        EXPECT_EQ(ui().GetRowBrightness(row), row % 6 == 1 ? 20 : row % 6 == 0 ? 19 : 0) << row;
    Run(10);
    EXPECT_EQ(ui().GetRowBrightness(0), 9);
    EXPECT_EQ(ui().GetRowBrightness(1), 19);
    EXPECT_EQ(ui().GetRowBrightness(2), 20);
}

TEST_F(InterfaceTest, TheReplayCoverOpensWhileTheButtonIsEnabled)
{
    const InterfaceMgr& shown = *board->mInterfaceMgr;
    EXPECT_EQ(shown.GetReplayCover(), 10);
    board->mReplayButton->SetDisabled(false);
    Run(9);
    EXPECT_EQ(shown.GetReplayCover(), 1);
    EXPECT_FALSE(board->mReplayButton->IsBlinking());
    Run(1);
    EXPECT_EQ(shown.GetReplayCover(), 0);
    EXPECT_EQ(board->mReplayButton->mBlinkCountdown, 59) << "open: one period of blinking, lit at once";
    board->mReplayButton->MouseEnter();
    EXPECT_FALSE(board->mReplayButton->IsBlinking()) << "the mouse on it stops the blink";
    board->mReplayButton->SetDisabled(true);
    Run(15);
    EXPECT_EQ(shown.GetReplayCover(), 10);

    RulesTestSeam::FlowOf(board->GetRules()).mFever = true;
    board->mReplayButton->SetDisabled(false);
    Run(10);
    EXPECT_EQ(board->mReplayButton->mBlinkCountdown, 8 * 60 - 1) << "eight periods in the fever";
}

TEST_F(InterfaceTest, TheCounterFindsItsLastBall)
{
    const RulesHost roles = board->GetRulesRoles();
    ui().SetBallCount(4);
    float x = 0;
    float y = 0;
    ASSERT_TRUE(roles.hud.GetLastCounterBallPosition(x, y));
    EXPECT_EQ(y, static_cast<float>(ui().GetCounterTop() - 3 * 20));
    ui().SetBallCount(0);
    EXPECT_FALSE(roles.hud.GetLastCounterBallPosition(x, y));
}

// ---- Saved form
// ---------------------------------------------------------------------------

TEST_F(InterfaceTest, TheSavedFormRoundTripsAtEveryVersion)
{
    RulesTestSeam::FlowOf(*rules).mState = RulesBallInPlay;
    rules->shotScore = 30000;
    rules->orangePegsLeft = 15;
    rules->mPlayers.mScores = {4000, 300};
    ui().SetBallCount(6);
    ui().AddBallsToCounter(2, false);
    ui().ResetFeverMeter();
    ui().StartShotMeter(0);
    ui().StartFeverMeterFlash();
    ui().StartFeverMeterChase();
    ui().mTimedTextTimers = {4, 0};
    ui().mTimedTexts = {"Ace", ""};
    ui().mBlinkTimers = {3, 9};
    ui().DropNextBall();
    Run(25);
    rules->shotScore = 20000; // the best stays above the shown value
    Run(3);
    ASSERT_NE(ui().GetBestShotScore(), ui().GetShownShotScore());

    for (int version : {5, 7, 8, 9, 27, 34, 41, 42, 54}) {
        const std::vector<std::uint8_t> saved = Save(ui(), version);
        Kova::Test::FakeBoardHost otherHost;
        Board other(otherHost, Kova::Test::MakeScriptedRules(nullptr));
        MatchInterface& read = other.mMatch.GetInterface();
        read.StartFeverMeterChase();
        RulesTestSeam::FlowOf(other.GetRules()).mState = RulesIdle;
        Load(read, saved, version);
        EXPECT_EQ(Save(read, version), saved) << version;
        EXPECT_EQ(read.GetRowBrightness(1), 0) << "reading clears the rows' brightness";
        EXPECT_EQ(read.GetBallCount(), ui().GetBallCount()) << version;
        EXPECT_EQ(read.GetBestShotScore(), version >= 54 ? ui().GetBestShotScore() : ui().GetShownShotScore())
            << version;
        EXPECT_EQ(read.GetChasePatternTimer(), version >= 34 ? ui().GetChasePatternTimer() : 0) << version;
    }
}

TEST_F(InterfaceTest, ABadCounterBallCountThrows)
{
    ui().SetBallCount(2);
    std::vector<std::uint8_t> saved = Save(ui(), 54);
    // The count follows the two flags' byte and nine ints.
    const std::size_t countAt = 1 + 9 * 4;
    for (const std::int32_t count : {-1, 3, 0x7fffffff}) {
        std::vector<std::uint8_t> bad = saved;
        for (std::size_t i = 0; i < 4; ++i)
            bad[countAt + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(count) >> (8 * i));
        // Cut off after the balls, so that three balls cannot be there.
        bad.resize(countAt + 4 + 2 * 8);
        MatchInterface& into = ui();
        EXPECT_THROW(Load(into, bad, 54), DataReaderException) << count;
    }
}

TEST_F(InterfaceTest, ValuesReadBackThatSizeOrIndexDrawingAreKeptInRange)
{
    rules->orangePegsLeft = 10;
    ui().ResetFeverMeter();
    std::vector<std::uint8_t> saved = Save(ui(), 54);
    const auto put = [&](std::size_t at, std::int32_t value) {
        for (std::size_t i = 0; i < 4; ++i)
            saved[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
    };
    put(1 + 3 * 4, -500); // shown shot score
    const std::size_t chaseAt = 1 + 9 * 4 + 4;
    put(chaseAt, 25);     // chase row
    put(chaseAt + 8, -7); // flash value
    Load(ui(), saved, 54);
    EXPECT_EQ(ui().GetShownShotScore(), 0);
    EXPECT_EQ(ui().GetChaseRow(), -1);
    EXPECT_EQ(ui().GetFlashValue(), -1);
}

} // namespace
} // namespace Kova
