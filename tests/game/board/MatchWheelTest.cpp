// The lucky spin's wheel as the match holds it, on a board with scripted
// rules: the quadrant, segment and prize of an angle, the spin's hold,
// slowing and stop, the stopped wheel's blink and way out with its prize,
// the wheel states its stream refuses, and a match that turns its wheel with
// no board at all.

#include "tests/game/board/BoardTestSupport.h"

#include "framework/core/MersenneTwister.h"
#include "game/board/SlotMachineDialog.h"
#include "game/match/MatchWheel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>

namespace Kova::Test {
namespace {

class MatchWheelTest : public SpinFixture {};

TEST(MatchWheelGeometry, AnAngleGivesItsSegmentQuadrantAndPrize)
{
    const struct {
        float angle;
        int segment;
        int quadrant;
        int prize;
    } cases[] = {
        {0.0f, 0, 0, 2},
        {1.5707964f, 10, 1, 1},
        {3.0f, 19, 2, 0},
        {6.0f, 38, 0, 2},
        // Exactly 7 pi / 4 already belongs to the top quadrant; a step below it does not.
        {5.4977875f, 35, 0, 2},
        {std::nextafter(5.4977875f, 0.0f), 35, 3, 3},
        {4.5f, 29, 3, 3},
        // A turn just past the top, before the angle is wrapped.
        {-1.0f, 35, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(MatchWheel::SegmentOf(c.angle), c.segment);
        EXPECT_EQ(MatchWheel::QuadrantOf(c.angle), c.quadrant);
        EXPECT_EQ(MatchWheel::PrizeOfQuadrant(c.quadrant), c.prize);
    }
    EXPECT_EQ(MatchWheel::PrizeOfQuadrant(4), -1);
    EXPECT_EQ(MatchWheel::PrizeOfQuadrant(-1), -1);
    // Far outside the circle the segment still lies on the rim.
    EXPECT_EQ(MatchWheel::SegmentOf(1e30f), MatchWheel::SegmentOf(1e30f) % 40);
}

TEST_F(MatchWheelTest, TheWheelHoldsThenTurnsAndTheFastForwardRunsFourUpdates)
{
    SeedRandomNumbers(11);
    board->ShowSlotMachine(ball.Get(), peg.Get());
    MatchWheel& wheel = Wheel();
    EXPECT_EQ(wheel.GetHold(), MatchWheel::HoldSteps);
    EXPECT_EQ(wheel.GetSpeed(), MatchWheel::StartSpeed);
    EXPECT_LT(wheel.GetSlowDownDelay(), 100);
    const float start = wheel.GetAngle();
    const float degrees = start * 180.0f / 3.1415927f;
    EXPECT_NEAR(degrees, std::round(degrees), 1e-3) << "a whole degree";
    EXPECT_EQ(wheel.GetGlows()[static_cast<std::size_t>(wheel.GetSegment())], MatchWheel::GlowLit);

    for (int i = 0; i < MatchWheel::HoldSteps - 4; ++i)
        board->Update();
    EXPECT_EQ(wheel.GetAngle(), start) << "the hold keeps the arrow still";
    EXPECT_EQ(wheel.GetHold(), 4);
    EXPECT_FALSE(wheel.IsQuadrantLit());

    // The right button held away from the replay button: four updates of the wheel in one.
    SetMouse(400, 300);
    HoldRightButton(true);
    board->Update();
    HoldRightButton(false);
    EXPECT_EQ(wheel.GetHold(), 0);
    EXPECT_EQ(wheel.GetAngle(), start);
    board->Update();
    EXPECT_TRUE(wheel.IsQuadrantLit());
    const float turned = start - MatchWheel::StartSpeed;
    EXPECT_FLOAT_EQ(wheel.GetAngle(), turned < 0 ? turned + 6.2831855f : turned);
    EXPECT_EQ(rules->updates, 0) << "the wheel holds the sub-steps";
}

TEST_F(MatchWheelTest, AStoppedWheelBlinksItsQuadrantThenGoesAwayAndPaysAtTheBallOnce)
{
    SeedRandomNumbers(3);
    board->ShowSlotMachine(ball.Get(), peg.Get());
    MatchWheel& wheel = Wheel();
    rules->calls.clear();
    wheel.FinishSpin();
    const std::string grant = "GrantSpinBonus " + std::to_string(MatchWheel::PrizeOfQuadrant(wheel.GetQuadrant()));
    EXPECT_EQ(rules->calls, std::vector<std::string>{grant});
    EXPECT_EQ(wheel.GetStopCounter(), 1);

    // The winning quadrant blinks in its odd 20-update periods.
    for (int i = 0; i < 19; ++i)
        board->Update();
    EXPECT_EQ(wheel.GetStopCounter(), 20);
    EXPECT_TRUE(wheel.IsQuadrantLit());
    const int lit = static_cast<int>(std::count(wheel.GetGlows().begin(), wheel.GetGlows().end(), MatchWheel::GlowLit));
    EXPECT_EQ(lit, 11) << "the quadrant's ten segments and its two dividers";
    for (int i = 0; i < 20; ++i)
        board->Update();
    EXPECT_FALSE(wheel.IsQuadrantLit());

    // Up until past PutAwayAfter; the prize at the ball comes as it goes.
    while (wheel.GetStopCounter() < MatchWheel::PutAwayAfter)
        board->Update();
    EXPECT_TRUE(board->mMatch.GetDialogs().slotMachineShown);
    EXPECT_EQ(Count("AwardLuckySpinPrize"), 0);
    board->Update();
    EXPECT_FALSE(board->mMatch.GetDialogs().slotMachineShown);
    EXPECT_EQ(Count("AwardLuckySpinPrize"), 1);
    EXPECT_EQ(Count(grant), 1);
    EXPECT_FALSE(wheel.IsSpinOpen());
}

TEST_F(MatchWheelTest, SeededSpinsNeverStopBySlowingOnADividerAndClickOrWaitStopAlike)
{
    std::set<int> quadrants;
    std::set<int> segments;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        SeedRandomNumbers(seed);
        board->ShowSlotMachine(ball.Get(), peg.Get());
        Wheel().FinishSpin();
        const int segment = Wheel().GetSegment();
        EXPECT_NE(segment % 10, 5);
        EXPECT_EQ(Wheel().GetQuadrant(), MatchWheel::QuadrantOf(Wheel().GetAngle()));
        quadrants.insert(Wheel().GetQuadrant());
        segments.insert(segment);
        if (seed <= 5) {
            // The same spin left to the updates stops on the same segment.
            const float angle = Wheel().GetAngle();
            SeedRandomNumbers(seed);
            board->ShowSlotMachine(ball.Get(), peg.Get());
            while (Wheel().IsSpinning())
                board->Update();
            EXPECT_EQ(Wheel().GetSegment(), segment);
            EXPECT_EQ(Wheel().GetAngle(), angle);
        }
        board->HideSlotMachine();
    }
    EXPECT_EQ(quadrants.size(), 4u);
    EXPECT_GE(segments.size(), 20u);
}

TEST_F(MatchWheelTest, EveryDingTicksTheCounterAndTheGlowsFade)
{
    SeedRandomNumbers(21);
    board->ShowSlotMachine(ball.Get(), peg.Get());
    MatchWheel& wheel = Wheel();
    int arrivals = 0;
    int last = wheel.GetSegment();
    while (wheel.GetHold() > 0)
        board->Update();
    for (int i = 0; i < 100 && wheel.IsSpinning(); ++i) {
        const std::array<int, 40> glows = wheel.GetGlows();
        board->Update();
        if (wheel.GetSegment() != last && wheel.GetSegment() % 10 == 6)
            ++arrivals;
        last = wheel.GetSegment();
        for (std::size_t s = 0; s < glows.size(); ++s) {
            if (static_cast<int>(s) != wheel.GetSegment()) {
                EXPECT_EQ(wheel.GetGlows()[s], std::max(0, glows[s] - 1)) << s;
            }
        }
        EXPECT_EQ(wheel.GetGlows()[static_cast<std::size_t>(wheel.GetSegment())], MatchWheel::GlowLit);
    }
    EXPECT_GT(arrivals, 0);
    EXPECT_EQ(wheel.GetTickCounter(), arrivals % 4);
}

// The wheel's stream, as the match writes it (its dialog's place after it), with one field replaced, read back.
TEST_F(MatchWheelTest, TheStreamRefusesAWheelThatTurnsByNoNumberOrPointsOffTheRim)
{
    const auto written = [this](int version) {
        DataSync sync;
        DataWriter& writer = sync.OpenWriteMemory(64);
        sync.SetVersion(version);
        Wheel().Sync(sync);
        board->mSlotMachineDialog->SyncPlace(sync);
        sync.ResolvePointerFixups();
        writer.FlushBits();
        return BytesOf(writer);
    };
    const auto read = [this](const std::vector<std::uint8_t>& bytes, int version = 61) {
        DataSync sync;
        sync.OpenReadMemory(bytes.data(), bytes.size(), false);
        sync.SetVersion(version);
        Wheel().Sync(sync);
        board->mSlotMachineDialog->SyncPlace(sync);
        sync.ResolvePointerFixups();
    };
    SeedRandomNumbers(8);
    board->ShowSlotMachine(nullptr, nullptr);
    const std::vector<std::uint8_t> good = written(61);
    ASSERT_NO_THROW(read(good));
    SaveFuzzSeed("SlotMachine", "spinning", 61, good);

    // Quadrant and stop counter, the two empty object references, then angle, speed and segment.
    constexpr std::size_t QuadrantAt = 0, AngleAt = 16, SpeedAt = 20, SegmentAt = 24;
    const auto withInt = [&good](std::size_t at, std::int32_t value) {
        std::vector<std::uint8_t> bytes = good;
        std::memcpy(bytes.data() + at, &value, sizeof value);
        return bytes;
    };
    const auto withFloat = [&good](std::size_t at, float value) {
        std::vector<std::uint8_t> bytes = good;
        std::memcpy(bytes.data() + at, &value, sizeof value);
        return bytes;
    };
    float readAngle = 0;
    std::memcpy(&readAngle, good.data() + AngleAt, sizeof readAngle);
    ASSERT_EQ(readAngle, Wheel().GetAngle()) << "the layout the cases patch";

    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } bad[] = {
        {"angle NaN", withFloat(AngleAt, std::numeric_limits<float>::quiet_NaN())},
        {"angle infinite", withFloat(AngleAt, std::numeric_limits<float>::infinity())},
        {"speed NaN", withFloat(SpeedAt, std::numeric_limits<float>::quiet_NaN())},
        {"speed infinite", withFloat(SpeedAt, -std::numeric_limits<float>::infinity())},
        {"quadrant -1", withInt(QuadrantAt, -1)},
        {"quadrant 4", withInt(QuadrantAt, 4)},
        {"segment -1", withInt(SegmentAt, -1)},
        {"segment 40", withInt(SegmentAt, 40)},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(read(c.bytes), DataReaderException);
    }
    // The ends of the ranges read.
    EXPECT_NO_THROW(read(withInt(SegmentAt, 39)));
    EXPECT_NO_THROW(read(withInt(SegmentAt, 0)));
    EXPECT_NO_THROW(read(withInt(QuadrantAt, 3)));

    // A stopped wheel with its ball and peg, at the newest version, reads back as written.
    board->ShowSlotMachine(ball.Get(), peg.Get());
    Wheel().FinishSpin();
    const std::vector<std::uint8_t> stopped = written(82);
    SaveFuzzSeed("SlotMachine", "stopped_with_ball", 82, stopped);
    read(stopped, 82);
    ASSERT_NE(Wheel().GetBall(), nullptr);
    EXPECT_NE(Wheel().GetBall(), ball.Get()) << "a ball of its own, read from the stream";
    EXPECT_FALSE(Wheel().IsSpinning());
    EXPECT_EQ(written(82), stopped);
    // The oldest stream with the wheel writes its ball in that version's form.
    const std::vector<std::uint8_t> oldest = written(61);
    SaveFuzzSeed("SlotMachine", "stopped_with_ball_v61", 61, oldest);
    read(oldest, 61);
    EXPECT_EQ(written(61), oldest);
}

// A match with no board under it: only the wheel's passes, its slide away and its putting away reach the presentation.
class WheelOnlyPresentation final : public FailingPresentation {
public:
    void SlotMachineOpened() override { ++opened; }
    void SlotMachineStepped() override { ++passes; }
    void SlotMachineSlidesAway() override { slideAwayAt.push_back(wheel->GetStopCounter()); }
    void SlotMachinePutAway() override { ++putAway; }

    const MatchWheel* wheel = nullptr;
    int opened = 0;
    int passes = 0;
    int putAway = 0;
    std::vector<int> slideAwayAt;
};

TEST_F(MatchWheelTest, TheMatchTurnsStopsAndPutsAwayItsWheelWithoutABoard)
{
    WheelOnlyPresentation presentation;
    Match match(host, presentation);
    // The scripted rules only record the wheel's calls; the board they were made for stays out of it.
    auto made = std::make_unique<ScriptedRules>(*board);
    ScriptedRules& wheelRules = *made;
    match.SetRules(std::move(made));
    MatchWheel& wheel = match.GetWheel();
    presentation.wheel = &wheel;

    SeedRandomNumbers(11);
    match.OpenSlotMachine(ball.Get(), peg.Get());
    EXPECT_TRUE(match.GetDialogs().slotMachineShown);
    EXPECT_EQ(presentation.opened, 1);
    EXPECT_EQ(wheel.GetHold(), MatchWheel::HoldSteps);

    // A paused match holds the wheel; the fast forward away from the replay button runs four passes, over it one.
    match.HoldPause();
    match.input.rightDown = true;
    match.Step({});
    EXPECT_EQ(presentation.passes, 0);
    EXPECT_EQ(wheel.GetHold(), MatchWheel::HoldSteps);
    match.ReleasePause();
    match.Step({});
    EXPECT_EQ(presentation.passes, 4);
    match.Step({.onReplayButton = true});
    EXPECT_EQ(presentation.passes, 5);
    EXPECT_EQ(wheel.GetHold(), MatchWheel::HoldSteps - 5);
    match.input.rightDown = false;

    int steps = 0;
    while (match.GetDialogs().slotMachineShown && steps < 5000) {
        match.Step({});
        ++steps;
    }
    ASSERT_FALSE(match.GetDialogs().slotMachineShown);
    EXPECT_EQ(presentation.slideAwayAt, std::vector<int>{MatchWheel::SlideAwayAt});
    EXPECT_EQ(presentation.putAway, 1);
    const std::string grant = "GrantSpinBonus " + std::to_string(MatchWheel::PrizeOfQuadrant(wheel.GetQuadrant()));
    EXPECT_EQ(wheelRules.calls, (std::vector<std::string>{grant, "AwardLuckySpinPrize"}));
    EXPECT_FALSE(wheel.IsSpinOpen());

    // The same spin on the board stops at the same angle after as many updates.
    SeedRandomNumbers(11);
    board->ShowSlotMachine(ball.Get(), peg.Get());
    board->mMatch.input.rightDown = true;
    board->mMatch.Step({});
    board->mMatch.Step({.onReplayButton = true});
    board->mMatch.input.rightDown = false;
    int boardSteps = 0;
    while (board->mMatch.GetDialogs().slotMachineShown && boardSteps < 5000) {
        board->mMatch.Step({});
        ++boardSteps;
    }
    EXPECT_EQ(boardSteps, steps);
    EXPECT_EQ(board->mMatch.GetWheel().GetAngle(), wheel.GetAngle());
}

} // namespace
} // namespace Kova::Test
