// The lucky spin on a fake board: the slot machine's prizes, the two prize
// slots of a shot, and the spins that take their prize without the wheel
// (a paused board, a replay); and the board's wheel on a real board.

#include "game/rules/LogicMgr.h"

#include "framework/core/MersenneTwister.h"
#include "framework/resources/Buffer.h"
#include "framework/resources/DataSync.h"
#include "framework/widgets/WidgetManager.h"
#include "game/content/ResourceIds.h"
#include "game/board/Board.h"
#include "game/board/SlotMachineDialog.h"
#include "game/match/MatchWheel.h"
#include "game/physics/Ball.h"
#include "tests/support/RulesFakeBoard.h"
#include "tests/support/RulesHarness.h"
#include "tests/support/RulesTestSeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <array>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Kova {
namespace {

// A level of fixed pegs with three greens, a LuckySpin character, and ball 0 in play.
struct SpinFixture {
    SpinFixture()
    {
        SeedRandomNumbers(5);
        rules.board->maxLevelIndex = 0;
        rules.board->playingFurthest = true;
        for (int i = 0; i < 10; ++i)
            rules.board->AddPeg(20.0f + static_cast<float>(i) * 20.0f, 100, PegTypeOrange, false);
        for (int i = 0; i < 3; ++i)
            green.push_back(rules.board->AddPeg(100.0f + static_cast<float>(i) * 60.0f, 300, PegTypeGreen, false));
        rules.StartLevel();
        rules.logic->SkipIntro();
        rules.RunIntro();
        rules.logic->mPlayers.mPlayerPowers = {PowerLuckySpin, PowerLuckySpin};
        rules.logic->SetState(RulesBallInPlay);
        ball = rules.board->AddBall(320, 50, 0);
    }

    LogicMgr& Logic() { return *rules.logic; }
    RulesFakeBoard& Board() { return *rules.board; }

    void HitGreen(int index, Ball* by = nullptr)
    {
        Board().calls.clear();
        Logic().HitPeg(by != nullptr ? *by : *ball, *green[static_cast<std::size_t>(index)], false);
    }

    // What the board's wheel does when it stops on the quadrant and is put away.
    void TurnWheel(int quadrant)
    {
        ASSERT_EQ(Board().CountCalls("slotmachine"), 1) << "the wheel was asked for";
        ASSERT_NE(Board().slotBall, nullptr);
        Logic().GrantSpinBonus(MatchWheel::PrizeOfQuadrant(quadrant));
        Logic().AwardLuckySpinPrize(*Board().slotBall, *Board().slotPeg);
    }

    bool HasText(const std::string& text) const
    {
        const std::vector<std::string> lines = rules.board->TextLines();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }

    RulesOnFake rules;
    std::vector<PhysObj*> green;
    Ball* ball = nullptr;
};

TEST(LogicMgrSpin, TheWheelsQuadrantsGiveTheirPrizes)
{
    struct Case {
        int quadrant;
        bool hadTriple;
        int prizeStored;
        int tripleTurns;
        int hatTurns;
        const char* text;
        int sound;
    };
    const Case cases[] = {
        // The shot is tripled now; the counter reaches one more shot, and the text counts both.
        {0, false, LogicMgr::SpinScoreTripler, 1, 0, "Score Tripler\n2 Turns", SOUND_AAH},
        {0, true, LogicMgr::SpinScoreTripler, 2, 0, "Score Tripler\n3 Turns", SOUND_AAH},
        {1, false, LogicMgr::SpinMagicHat, 0, 1, "Magic Hat!\n2 Turns", SOUND_FREEBALL},
        // The fourth quadrant's hat is stored as the first's.
        {3, false, LogicMgr::SpinMagicHat, 0, 1, "Magic Hat!\n2 Turns", SOUND_FREEBALL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quadrant);
        SpinFixture spin;
        RulesTestSeam::PowersOf(spin.Logic()).mTripleScore = c.hadTriple;
        spin.HitGreen(0);
        EXPECT_EQ(spin.Board().CountSounds(SOUND_POWERUP_LUCKYSPIN), 1);
        EXPECT_EQ(spin.Board().slotBall, spin.ball);
        EXPECT_EQ(spin.Board().slotPeg, spin.green[0]);
        EXPECT_EQ(spin.Logic().GetShot().mSpinPrize[0], -1) << "no prize before the wheel stops";
        spin.TurnWheel(c.quadrant);
        EXPECT_EQ(spin.Logic().GetShot().mSpinPrize, (std::array<int, 2>{c.prizeStored, -1}));
        EXPECT_EQ(spin.Logic().GetPowers().mTripleScoreTurns[0], c.tripleTurns);
        EXPECT_EQ(spin.Logic().GetPowers().mMagicHatTurns[0], c.hatTurns);
        EXPECT_EQ(spin.Logic().GetPowers().mTripleScore, c.hadTriple || c.tripleTurns > 0);
        EXPECT_EQ(spin.Logic().GetFlow().mMagicHat, c.hatTurns > 0);
        EXPECT_EQ(static_cast<bool>(spin.ball->mHat), c.hatTurns > 0) << "the ball wears its hat at once";
        EXPECT_TRUE(spin.HasText(c.text));
        EXPECT_EQ(spin.Board().CountSounds(c.sound), 1);
        EXPECT_EQ(spin.Logic().GetPresentation().mStatusText, c.tripleTurns > 0 ? "Triple Score" : "Magic Hat");
    }
}

TEST(LogicMgrSpin, TheRandomPowerupActivatesThePickedPowerWithItsTextEvenInTheFever)
{
    struct Case {
        int firstCharacterPower;
        bool fever;
        int picked;
        const char* text;
    };
    const Case cases[] = {
        {PowerNudge, false, PowerNudge, "Nudge!"},
        {PowerPyramid, true, PowerPyramid, "Pyramid\n5 Turns"},
        // The lucky spin never picks itself: an empty pool gives Guide.
        {PowerLuckySpin, false, PowerGuide, "Super Guide\nNext 3 Turns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SpinFixture spin;
        spin.Board().characterPowers = {c.firstCharacterPower};
        RulesTestSeam::LevelOf(spin.Logic()).mProgress = 0;
        RulesTestSeam::FlowOf(spin.Logic()).mFever = c.fever;
        spin.HitGreen(0);
        ASSERT_EQ(spin.Logic().PickRandomPower(), c.picked);
        spin.TurnWheel(2);
        EXPECT_EQ(spin.Logic().GetShot().mSpinPrize[0], LogicMgr::SpinRandomPower);
        EXPECT_EQ(spin.Board().CountSounds(SOUND_TING), 1);
        EXPECT_EQ(spin.Logic().GetPowers().mTripleScoreTurns[0] + spin.Logic().GetPowers().mMagicHatTurns[0], 0);
        EXPECT_GT(spin.Logic().PowerTurns(c.picked, 0), 0);
        EXPECT_TRUE(spin.HasText(c.text));
    }
}

TEST(LogicMgrSpin, AHatBallsPrizeGoesToItsWearerWhichGetsNoSecondHat)
{
    SpinFixture spin;
    spin.ball->AttachHelperBall(true);
    const RefPtr<Ball> hat = spin.ball->mHat;
    ASSERT_TRUE(hat);
    spin.Board().world.AddObject(hat.Get());
    spin.HitGreen(0, hat.Get());
    EXPECT_EQ(spin.Board().slotBall, spin.ball) << "the prize belongs to the ball that wears the hat";
    spin.TurnWheel(1);
    EXPECT_EQ(spin.ball->mHat.Get(), hat.Get());
    EXPECT_FALSE(hat->mHat);
    EXPECT_EQ(spin.Logic().GetPowers().mMagicHatTurns[0], 1);
}

TEST(LogicMgrSpin, TwoGreensOfAShotUseTheTwoSlots)
{
    SpinFixture spin;
    spin.HitGreen(0);
    spin.TurnWheel(0);
    spin.HitGreen(1);
    spin.TurnWheel(1);
    EXPECT_EQ(spin.Logic().GetShot().mSpinPrize, (std::array<int, 2>{LogicMgr::SpinScoreTripler, LogicMgr::SpinMagicHat}));
    EXPECT_EQ(spin.Logic().GetSpinPrize(), LogicMgr::SpinMagicHat);
    // A third green shares the second slot.
    spin.HitGreen(2);
    spin.TurnWheel(0);
    EXPECT_EQ(spin.Logic().GetShot().mSpinPrize, (std::array<int, 2>{LogicMgr::SpinScoreTripler, LogicMgr::SpinScoreTripler}));
    EXPECT_EQ(spin.Logic().GetPowers().mTripleScoreTurns[0], 3) << "1, then 2 more while tripled";
}

TEST(LogicMgrSpin, APausedBoardDrawsThePrizeAndAppliesItWithoutTheWheel)
{
    // Seeds whose first draw lands on each prize.
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        SpinFixture spin;
        spin.Board().dialogs.pauseCount = 1;
        SeedRandomNumbers(seed);
        const int drawn = RandomNumber() % 4;
        SeedRandomNumbers(seed);
        spin.HitGreen(0);
        EXPECT_EQ(spin.Board().CountCalls("slotmachine"), 0);
        EXPECT_EQ(spin.Board().CountSounds(SOUND_POWERUP_LUCKYSPIN), 0);
        EXPECT_EQ(spin.Logic().GetShot().mSpinPrize[0], drawn == LogicMgr::SpinMagicHat2 ? LogicMgr::SpinMagicHat : drawn);
        const bool hat = drawn == LogicMgr::SpinMagicHat || drawn == LogicMgr::SpinMagicHat2;
        EXPECT_EQ(spin.Logic().GetPowers().mMagicHatTurns[0], hat ? 1 : 0);
        EXPECT_EQ(spin.Logic().GetPowers().mTripleScoreTurns[0], drawn == LogicMgr::SpinScoreTripler ? 1 : 0);
        EXPECT_EQ(spin.Board().CountSounds(SOUND_TING), drawn == LogicMgr::SpinRandomPower ? 1 : 0);
        EXPECT_EQ(static_cast<bool>(spin.ball->mHat), hat);
    }
}

TEST(LogicMgrSpin, AReplayTakesTheStoredPrizeAndAnEmptySlotGivesNothing)
{
    struct Case {
        int stored;
        bool paused;
        int tripleTurns;
    };
    // A paused replay draws nothing either: the stored prize stands.
    for (const Case c : {Case{-1, false, 0}, Case{-1, true, 0}, Case{LogicMgr::SpinScoreTripler, false, 1},
                         Case{LogicMgr::SpinScoreTripler, true, 1}}) {
        SCOPED_TRACE(testing::Message() << c.stored << (c.paused ? " paused" : ""));
        SpinFixture spin;
        spin.Logic().mSetup.mReplay = true;
        spin.Board().dialogs.pauseCount = c.paused ? 1 : 0;
        RulesTestSeam::ShotOf(spin.Logic()).mSpinPrize = {c.stored, -1};
        const std::size_t textsBefore = spin.Board().TextLines().size();
        const auto turnsBefore = spin.Logic().GetPowers().mPowerTurns;
        spin.HitGreen(0);
        EXPECT_EQ(spin.Board().CountCalls("slotmachine"), 0);
        EXPECT_EQ(spin.Logic().GetPowers().mTripleScoreTurns[0], c.tripleTurns);
        EXPECT_EQ(spin.Logic().GetPowers().mMagicHatTurns[0], 0);
        EXPECT_EQ(spin.Logic().GetPowers().mPowerTurns, turnsBefore);
        if (c.stored == -1) {
            // The green's own score text and nothing of a prize.
            EXPECT_EQ(spin.Board().TextLines().size(), textsBefore + 1);
            for (int sound : {SOUND_POWERUP_LUCKYSPIN, SOUND_TING, SOUND_FREEBALL, SOUND_AAH})
                EXPECT_EQ(spin.Board().CountSounds(sound), 0) << sound;
            EXPECT_FALSE(spin.Logic().GetPowers().mTripleScore);
        } else {
            EXPECT_TRUE(spin.HasText("Score Tripler\n2 Turns"));
        }
    }
}

// In a window and without one alike.
TEST(LogicMgrSpin, TheBoardsWheelHoldsThePlayUntilItStopsAndPaysOnce)
{
    for (const bool windowed : {true, false}) {
        SCOPED_TRACE(windowed ? "in a widget manager" : "without a widget manager");
        Kova::Test::RulesHarness harness;
        ASSERT_TRUE(harness.LoadDataLevel("levels/first_light.dat"));
        WidgetManager* manager = windowed ? &harness.WindowManager() : nullptr;
        if (manager != nullptr)
            manager->AddChild(harness.board.get());
        LogicMgr& logic = harness.Logic();
        logic.SkipIntro();
        ASSERT_TRUE(harness.RunUntilState(RulesAiming, 2000));
        logic.mPlayers.mPlayerPowers = {PowerLuckySpin, PowerLuckySpin};
        const std::vector<PhysObj*> greens = logic.GetUnhitGreenPegs();
        ASSERT_FALSE(greens.empty());
        const PhysObj& green = *greens.front();
        harness.PlaceBall(green.GetCenterX(), green.GetCenterY() - 25, 0, 1.5f);
        for (int i = 0; i < 50 && logic.GetShot().mGreensHitThisShot == 0; ++i)
            harness.Step();
        ASSERT_EQ(logic.GetShot().mGreensHitThisShot, 1);

        MatchWheel& wheel = harness.board->mMatch.GetWheel();
        const SlotMachineDialog& dialog = *harness.board->mSlotMachineDialog;
        EXPECT_EQ(manager != nullptr && manager->HasChild(&dialog), windowed);
        EXPECT_TRUE(wheel.IsSpinOpen());
        EXPECT_EQ(logic.GetShot().mSpinPrize[0], -1);
        EXPECT_TRUE(harness.board->mMatch.GetDialogs().slotMachineShown);

        // The board turns the wheel in its updates; the play waits for it.
        const int steps = logic.GetFlow().mStateSteps;
        for (int i = 0; i < 2000 && wheel.IsSpinning(); ++i)
            harness.board->Update();
        ASSERT_FALSE(wheel.IsSpinning());
        EXPECT_EQ(logic.GetFlow().mStateSteps, steps) << "the board waits for the wheel";
        const int prize = MatchWheel::PrizeOfQuadrant(wheel.GetQuadrant());
        EXPECT_EQ(logic.GetShot().mSpinPrize[0], prize == LogicMgr::SpinMagicHat2 ? LogicMgr::SpinMagicHat : prize)
            << "granted as the wheel stops";
        const std::size_t texts = harness.TextLines().size();
        for (int i = 0; i < 200 && harness.board->mMatch.GetDialogs().slotMachineShown; ++i)
            harness.board->Update();
        EXPECT_FALSE(harness.board->mMatch.GetDialogs().slotMachineShown);
        EXPECT_FALSE(manager != nullptr && manager->HasChild(&dialog));
        EXPECT_FALSE(wheel.IsSpinOpen());
        EXPECT_EQ(logic.GetFlow().mStateSteps, steps);
        EXPECT_GT(harness.TextLines().size(), texts) << "the prize shows at the peg once the wheel is away";
        // A wheel put away pays no more.
        const auto turns = std::make_tuple(logic.GetPowers().mTripleScoreTurns, logic.GetPowers().mMagicHatTurns, logic.GetPowers().mPowerTurns);
        wheel.UpdateSpin(false);
        wheel.FinishSpin();
        EXPECT_EQ(std::make_tuple(logic.GetPowers().mTripleScoreTurns, logic.GetPowers().mMagicHatTurns, logic.GetPowers().mPowerTurns), turns);
        if (manager != nullptr)
            manager->RemoveChild(harness.board.get());
    }
}

// What a spin came to: the prize slots, the prize turns, the score, and the
// rules' state and the balls in play after each update that followed.
struct SpinOutcome {
    std::array<int, 2> prize{};
    std::vector<int> turns;
    int score = 0;
    std::vector<std::pair<int, int>> course;
};

SpinOutcome OutcomeOf(Kova::Test::RulesHarness& harness)
{
    const LogicMgr& logic = harness.Logic();
    SpinOutcome outcome{{logic.GetShot().mSpinPrize[0], logic.GetShot().mSpinPrize[1]}, {}, logic.mPlayers.mScores[0], {}};
    for (const auto* turns : {&logic.GetPowers().mTripleScoreTurns, &logic.GetPowers().mMagicHatTurns})
        outcome.turns.insert(outcome.turns.end(), turns->begin(), turns->end());
    outcome.turns.insert(outcome.turns.end(), logic.GetPowers().mPowerTurns.begin(), logic.GetPowers().mPowerTurns.end());
    return outcome;
}

std::vector<std::pair<int, int>> PlayUpdates(Kova::Test::RulesHarness& harness, int updates)
{
    std::vector<std::pair<int, int>> course;
    for (int i = 0; i < updates; ++i) {
        harness.board->Update();
        course.emplace_back(harness.Logic().GetFlow().mState, static_cast<int>(harness.board->mMatch.GetWorld().GetBalls().size()));
    }
    return course;
}

// The wheel's own state and its dialog's place, as a resumed game must have them again.
auto WheelState(const Board& board)
{
    const MatchWheel& wheel = board.mMatch.GetWheel();
    const SlotMachineDialog& dialog = *board.mSlotMachineDialog;
    return std::make_tuple(wheel.GetAngle(), wheel.GetSpeed(), wheel.GetGlows(), wheel.GetStopCounter(),
                           wheel.GetTickCounter(), wheel.GetSlowDownDelay(), wheel.GetHold(), wheel.GetIcon(),
                           wheel.GetQuadrant(), wheel.GetSegment(), dialog.mX, dialog.mY, dialog.mSlideTargetY);
}

TEST(LogicMgrSpin, AGameSavedWhileTheWheelTurnsResumesItsSpinToTheSameOutcome)
{
    // Past the hold, turning and not yet slowed to a stop.
    constexpr int UpdatesBeforeSave = 60;
    constexpr int UpdatesAfterSave = 1500;
    std::optional<decltype(WheelState(std::declval<const Board&>()))> atSave;
    std::vector<std::uint8_t> saved;
    MersenneTwister randomAtSave;
    SpinOutcome continued;
    {
        Kova::Test::RulesHarness harness;
        ASSERT_TRUE(harness.LoadDataLevel("levels/first_light.dat"));
        LogicMgr& logic = harness.Logic();
        logic.SkipIntro();
        ASSERT_TRUE(harness.RunUntilState(RulesAiming, 2000));
        logic.mPlayers.mPlayerPowers = {PowerLuckySpin, PowerLuckySpin};
        const PhysObj& green = *logic.GetUnhitGreenPegs().front();
        harness.PlaceBall(green.GetCenterX(), green.GetCenterY() - 25, 0, 1.5f);
        for (int i = 0; i < 50 && logic.GetShot().mGreensHitThisShot == 0; ++i)
            harness.Step();
        ASSERT_TRUE(harness.board->mMatch.GetWheel().IsSpinOpen());
        // As a resumed game has them: the title's curves at their end.
        harness.board->mMatch.FinishTitleCurves();
        for (int i = 0; i < UpdatesBeforeSave; ++i)
            harness.board->Update();
        ASSERT_TRUE(harness.board->mMatch.GetWheel().IsSpinning());
        ASSERT_EQ(harness.board->mMatch.GetWheel().GetHold(), 0);
        atSave = WheelState(*harness.board);

        DataSync sync;
        DataWriter& writer = sync.OpenWriteMemory(32);
        harness.board->SyncState(sync);
        sync.ResolvePointerFixups();
        writer.FlushBits();
        saved.assign(writer.GetData(), writer.GetData() + writer.GetDataLength());
        randomAtSave = GlobalRandom();
        const std::vector<std::pair<int, int>> course = PlayUpdates(harness, UpdatesAfterSave);
        ASSERT_NE(logic.GetShot().mSpinPrize[0], -1);
        continued = OutcomeOf(harness);
        continued.course = course;
    }

    Kova::Test::RulesHarness harness;
    ASSERT_TRUE(harness.LoadDataLevel("levels/first_light.dat"));
    Buffer buffer;
    buffer.SetData(saved.data(), saved.size());
    ASSERT_TRUE(harness.board->LoadGameFromBuffer(buffer));
    const MatchWheel& wheel = harness.board->mMatch.GetWheel();
    ASSERT_TRUE(harness.board->mMatch.GetDialogs().slotMachineShown);
    ASSERT_TRUE(wheel.IsSpinOpen());
    EXPECT_EQ(wheel.GetBall()->mShapeKind, ShapeKindMovingBall);
    // The wheel holds the game's own ball and peg, not copies of them.
    const auto inWorld = [&harness](const PhysObj* object) {
        const auto& objects = harness.board->mMatch.GetWorld().GetObjects();
        return std::any_of(objects.begin(), objects.end(),
                           [object](const RefPtr<PhysObj>& held) { return held.Get() == object; });
    };
    EXPECT_TRUE(inWorld(wheel.GetBall()));
    EXPECT_TRUE(inWorld(wheel.GetHit()));
    EXPECT_EQ(harness.Logic().GetShot().mSpinPrize[0], -1);
    EXPECT_TRUE(WheelState(*harness.board) == *atSave) << "the same angle, speed, glows and counters";
    // Later draws of the game's random numbers, which the saved game does not hold, stay the same.
    GlobalRandom() = randomAtSave;
    const std::vector<std::pair<int, int>> course = PlayUpdates(harness, UpdatesAfterSave);
    EXPECT_FALSE(harness.board->mMatch.GetDialogs().slotMachineShown);
    const SpinOutcome resumed = OutcomeOf(harness);
    EXPECT_EQ(course, continued.course);
    EXPECT_EQ(resumed.prize, continued.prize);
    EXPECT_EQ(resumed.turns, continued.turns);
    EXPECT_EQ(resumed.score, continued.score);
}

TEST(LogicMgrSpin, AWheelShownWithoutABallTurnsOutAndTheGameGoesOn)
{
    Kova::Test::RulesHarness harness;
    ASSERT_TRUE(harness.LoadDataLevel("levels/first_light.dat"));
    LogicMgr& logic = harness.Logic();
    logic.SkipIntro();
    ASSERT_TRUE(harness.RunUntilState(RulesAiming, 2000));
    harness.board->ShowSlotMachine(nullptr, nullptr);

    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(32);
    harness.board->SyncState(sync);
    sync.ResolvePointerFixups();
    writer.FlushBits();
    Buffer buffer;
    buffer.SetData(writer.GetData(), writer.GetDataLength());
    harness.board->HideSlotMachine();

    Kova::Test::RulesHarness resumed;
    ASSERT_TRUE(resumed.LoadDataLevel("levels/first_light.dat"));
    ASSERT_TRUE(resumed.board->LoadGameFromBuffer(buffer));
    EXPECT_TRUE(resumed.board->mMatch.GetDialogs().slotMachineShown);
    for (int i = 0; i < 2000 && resumed.board->mMatch.GetDialogs().slotMachineShown; ++i)
        resumed.board->Update();
    EXPECT_FALSE(resumed.board->mMatch.GetDialogs().slotMachineShown);
    const int steps = resumed.Logic().GetFlow().mStateSteps;
    resumed.board->Update();
    EXPECT_GT(resumed.Logic().GetFlow().mStateSteps, steps) << "the sub-steps run again";
}

} // namespace
} // namespace Kova
