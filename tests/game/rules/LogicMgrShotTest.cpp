// The ball in play, the coin flip, the penalty, the tally's pace and the clear bonus on a fake board.

#include "game/rules/LogicMgr.h"

#include "game/content/ResourceIds.h"
#include "game/match/BoardHost.h"
#include "game/physics/Ball.h"
#include "game/catalogue/TrophyMgr.h"
#include "tests/support/RulesFakeBoard.h"
#include "tests/support/RulesTestSeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Kova {
namespace {

TEST(LogicMgrShot, StuckFlagAtFifteenHundredThenEveryThousand)
{
    RulesOnFake rules;
    rules.logic->SetState(RulesBallInPlay);
    std::vector<int> stuckAt;
    for (int tick = 1; tick <= 3600; ++tick) {
        RulesTestSeam::ShotOf(*rules.logic).mBallStuck = false;
        rules.logic->UpdateBallInPlay();
        if (rules.logic->GetShot().mBallStuck)
            stuckAt.push_back(tick);
    }
    EXPECT_EQ(stuckAt, (std::vector<int>{1500, 2500, 3500}));
}

TEST(LogicMgrShot, NudgeLiftsTheBallsWhileTheButtonIsHeld)
{
    RulesOnFake rules;
    rules.logic->SetState(RulesBallInPlay);
    Ball* ball = rules.board->AddBall(300, 300);
    ball->SetVelocity(0, 1);
    RulesTestSeam::ShotOf(*rules.logic).mNudgeTicks = 2;
    RulesTestSeam::AimOf(*rules.logic).mButtonHeld = true;
    for (int i = 0; i < 3; ++i)
        rules.logic->UpdateBallInPlay();
    EXPECT_FLOAT_EQ(ball->mVel.y, 1 - 4 * rules.board->world.GetGravity());
    EXPECT_EQ(rules.logic->GetShot().mNudgeTicks, 0);
}

TEST(LogicMgrShot, CoinFlipOutcomes)
{
    const struct {
        bool firstFlip;
        int randomB;
        int balls;
        bool wins;
    } cases[] = {
        {true, 99, 5, true},   // a profile's first flip always wins
        {false, 160, 5, true}, // 60 wins
        {false, 61, 5, false},
        {false, 61, 0, true}, // up to 80 with no ball left
        {false, 80, 0, true},
        {false, 181, 0, false},
    };
    for (const auto& c : cases) {
        RulesOnFake rules;
        rules.board->firstCoinFlip = c.firstFlip;
        RulesTestSeam::ShotOf(*rules.logic).mShotRandomB = c.randomB;
        rules.logic->mPlayers.mBallsLeft = {c.balls, 0};
        EXPECT_EQ(rules.logic->CoinFlipWins(), c.wins) << c.randomB << " " << c.balls;
    }
    RulesOnFake duel;
    duel.board->firstCoinFlip = true;
    duel.logic->mPlayers.mDuel = true;
    RulesTestSeam::ShotOf(*duel.logic).mShotRandomB = 99;
    duel.logic->mPlayers.mBallsLeft = {5, 5};
    EXPECT_FALSE(duel.logic->CoinFlipWins()) << "the first-flip gift is not for duels";
}

TEST(LogicMgrShot, NoOrangePenaltyInDuelsAndPenalisingChallenges)
{
    RulesOnFake rules;
    EXPECT_FALSE(rules.logic->ShouldPenalizeNoOrange());
    rules.board->level.mTrophy = new TrophyInfo();
    rules.board->level.mTrophy->mScorePenaltyForNoOrange = -50;
    EXPECT_TRUE(rules.logic->ShouldPenalizeNoOrange());
    RulesTestSeam::ShotOf(*rules.logic).mOrangeHitThisShot = true;
    EXPECT_FALSE(rules.logic->ShouldPenalizeNoOrange());
    rules.board->level.mTrophy = nullptr;
    RulesTestSeam::ShotOf(*rules.logic).mOrangeHitThisShot = false;
    rules.logic->mPlayers.mDuel = true;
    EXPECT_TRUE(rules.logic->ShouldPenalizeNoOrange());
}

TEST(LogicMgrShot, TallyStepsAcrossTheGapBounds)
{
    const struct {
        int gap;
        int step;
    } cases[] = {{7, 7},       {100, 10},     {101, 100},    {1000, 100},   {1001, 200},
                 {10000, 200}, {10001, 1000}, {100000, 1000}, {100001, 5000}, {4000000, 5000}};
    for (const auto& c : cases)
        EXPECT_EQ(LogicMgr::TallyStep(c.gap), c.step) << c.gap;
}

TEST(LogicMgrShot, ClearBonusByRetries)
{
    RulesOnFake rules;
    const int bonus[] = {100000, 50000, 25000, 0, 0};
    for (int retries = 0; retries < 5; ++retries) {
        RulesTestSeam::LevelOf(*rules.logic).mLevelRetries = retries;
        EXPECT_EQ(rules.logic->GetClearBonus(), bonus[retries]) << retries;
    }
}

TEST(LogicMgrShot, LevelResultRibbons)
{
    const struct {
        int kind;
        int mode;
        bool beaten;
        bool allClear;
        LevelMark shown;
    } cases[] = {
        {0, GameModeAdventure, true, true, LevelMark::ScoreBeatenAllClear},
        {0, GameModeAdventure, true, false, LevelMark::ScoreBeaten},
        {1, GameModeQuickPlay, false, true, LevelMark::AllClear},
        {0, GameModeAdventure, false, false, LevelMark::None}, // below the reference score
        {6, GameModeChallenge, false, false, LevelMark::MasterBadge}, // a completed challenge
        {0, GameModeChallenge, true, true, LevelMark::None},
        {0, GameModeDemonstration, true, true, LevelMark::None},
        {2, GameModeAdventure, true, true, LevelMark::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogicMgr::ChooseLevelResult(static_cast<EndLevelResult>(c.kind), c.mode, c.beaten, c.allClear), c.shown)
            << c.kind << " " << c.mode << " " << c.beaten << " " << c.allClear;
}

TEST(LogicMgrShot, TurnBannerTexts)
{
    const struct {
        bool duel;
        int player;
        int balls;
        const char* text; // null: no banner
    } cases[] = {
        {false, 0, 4, nullptr},          {false, 0, 3, "3 Balls Left"}, {false, 0, 2, "2 Balls Left"},
        {false, 0, 1, "Last Ball!"},     {true, 1, 1, "Bo's Last Ball!"},
        {true, 0, 9, "Al's Turn"},
    };
    for (const auto& c : cases) {
        RulesOnFake rules;
        rules.board->hasProfile = false; // no tip takes the banner's place
        rules.logic->mPlayers.mDuel = c.duel;
        rules.logic->mPlayers.mCurPlayer = c.player;
        rules.logic->mPlayers.mPlayerNames = {"Al", "Bo"};
        rules.logic->mPlayers.mBallsLeft = {c.balls, c.balls};
        rules.logic->StartTurn(false);
        const std::vector<std::string> lines = rules.board->TextLines();
        const bool shown = std::find(lines.begin(), lines.end(), c.text ? c.text : "") != lines.end();
        EXPECT_EQ(shown, c.text != nullptr) << c.balls;
        EXPECT_EQ(rules.logic->GetPresentation().mBannerTextId != 0, c.text != nullptr) << c.balls;
    }
}

TEST(LogicMgrShot, DuelTurnEndWaitsAHundredFiftySubSteps)
{
    RulesOnFake rules;
    rules.board->AddPeg(100, 100);
    rules.StartLevel();
    rules.logic->mPlayers.mDuel = true;
    rules.logic->mPlayers.mBallsLeft = {5, 5};
    rules.logic->SetState(RulesTurnEnd);
    RulesTestSeam::FlowOf(*rules.logic).mStateSteps = 148;
    rules.logic->UpdateTurnEnd();
    RulesTestSeam::FlowOf(*rules.logic).mStateSteps = 149;
    rules.logic->UpdateTurnEnd();
    EXPECT_EQ(rules.logic->GetFlow().mState, RulesTurnEnd);
    rules.board->ballCounterIdle = false;
    RulesTestSeam::FlowOf(*rules.logic).mStateSteps = 150;
    rules.logic->UpdateTurnEnd();
    EXPECT_EQ(rules.logic->GetFlow().mState, RulesTurnEnd) << "the counter is still moving";
    rules.board->ballCounterIdle = true;
    rules.logic->UpdateTurnEnd();
    EXPECT_NE(rules.logic->GetFlow().mState, RulesTurnEnd);
}

TEST(LogicMgrShot, CoinIsThrownOnlyAfterATotalMissOutsideDuelsAndNoFreeballs)
{
    enum Setup { Plain, Duel, NoFreeballs, Scored, PegHit, Caught };
    const struct {
        Setup setup;
        bool flips;
    } cases[] = {{Plain, true}, {Duel, false}, {NoFreeballs, false}, {Scored, false}, {PegHit, false}, {Caught, false}};
    for (const auto& c : cases) {
        RulesOnFake rules;
        rules.logic->mPlayers.mDuel = c.setup == Duel;
        if (c.setup == NoFreeballs) {
            rules.board->level.mTrophy = new TrophyInfo();
            rules.board->level.mTrophy->mNoFreeballs = true;
        }
        RulesTestSeam::ShotOf(*rules.logic).mShotScore = c.setup == Scored ? 10 : 0;
        RulesTestSeam::ShotOf(*rules.logic).mPegsHitThisShot = c.setup == PegHit ? 1 : 0;
        RulesTestSeam::ShotOf(*rules.logic).mCaughtThisShot = c.setup == Caught;
        EXPECT_EQ(rules.logic->ShouldFlipCoin(), c.flips) << c.setup;
    }
}

TEST(LogicMgrShot, CoinFlipWaitsForTheCoinThenGivesTheBallOrTheTurn)
{
    for (const bool wins : {true, false}) {
        RulesOnFake rules;
        rules.board->AddPeg(100, 100);
        rules.StartLevel();
        rules.logic->mPlayers.mBallsLeft = {5, 0};
        RulesTestSeam::ShotOf(*rules.logic).mShotRandomB = wins ? 10 : 90;
        rules.logic->StartCoinFlip();
        EXPECT_EQ(rules.board->CountCalls(wins ? "coin win" : "coin lose"), 1);
        EXPECT_EQ(rules.logic->GetFlow().mState, RulesCoinFlip);
        EXPECT_TRUE(rules.logic->GetShot().mCoinFlipped);
        rules.board->coinSpinning = true;
        rules.logic->UpdateCoinFlip();
        EXPECT_EQ(rules.logic->GetFlow().mState, RulesCoinFlip);
        rules.board->coinSpinning = false;
        rules.logic->UpdateCoinFlip();
        if (wins) {
            EXPECT_EQ(rules.board->CountSounds(SOUND_FREEBALL), 1);
            EXPECT_EQ(rules.logic->mPlayers.mBallsLeft[0], 6);
            EXPECT_EQ(rules.logic->GetFlow().mState, RulesTurnEnd);
        } else {
            EXPECT_EQ(rules.board->CountSounds(SOUND_COINSPIN_NO), 1);
            EXPECT_EQ(rules.logic->mPlayers.mBallsLeft[0], 5);
            EXPECT_EQ(rules.logic->GetFlow().mState, RulesAiming);
        }
    }
}

TEST(LogicMgrShot, SuperThenTripleOnTheShotScore)
{
    RulesOnFake rules;
    rules.board->AddPeg(100, 100);
    rules.StartLevel();
    rules.logic->SetState(RulesShotEnd);
    FloatingText* upper = rules.logic->AddFloatingText(-1, "upper", 100, 100);
    FloatingText* lower = rules.logic->AddFloatingText(-1, "lower", 100, 120);
    upper->life = lower->life = 0;
    RulesTestSeam::PresentationOf(*rules.logic).mScoreTextId = upper->id;
    RulesTestSeam::PresentationOf(*rules.logic).mSummaryTextId = lower->id;
    RulesTestSeam::ShotOf(*rules.logic).mShotScore = 40000;
    RulesTestSeam::ShotOf(*rules.logic).mOrangeHitThisShot = true;
    RulesTestSeam::PowersOf(*rules.logic).mSuperShot = RulesTestSeam::PowersOf(*rules.logic).mTripleScore = true;
    std::vector<int> seen;
    for (int i = 0; i < 300 && rules.logic->GetFlow().mState == RulesShotEnd; ++i) {
        rules.logic->UpdateShotEnd();
        if (seen.empty() || seen.back() != rules.logic->GetShot().mShotScore)
            seen.push_back(rules.logic->GetShot().mShotScore);
    }
    EXPECT_EQ(seen, (std::vector<int>{40000, 50000, 150000}));
    EXPECT_EQ(rules.logic->GetFlow().mState, RulesTurnEnd);
    EXPECT_EQ(rules.logic->mPlayers.mScores[0], 150000);
    EXPECT_EQ(rules.board->lastShotScore, 150000);
    EXPECT_EQ(rules.logic->GetLevel().mPlayerStats[0].mBestShot, 150000);
    EXPECT_EQ(rules.board->CountSounds(SOUND_AAH), 2);
}

TEST(LogicMgrShot, DuelShotWithoutAnOrangeLosesAQuarter)
{
    RulesOnFake rules;
    rules.board->AddPeg(100, 100);
    rules.StartLevel();
    rules.logic->mPlayers.mDuel = true;
    rules.logic->mPlayers.mCurPlayer = 0;
    rules.logic->mPlayers.mScores = {1000003, 0};
    RulesTestSeam::ShotOf(*rules.logic).mShotScore = 5000;
    RulesTestSeam::ShotOf(*rules.logic).mPegsHitThisShot = 3;
    rules.logic->SetState(RulesShotEnd);
    rules.logic->UpdateShotEnd();
    EXPECT_EQ(rules.logic->mPlayers.mScores[0], 1000003 - 250000);
    EXPECT_EQ(rules.logic->GetShot().mShotScore, 0);
    EXPECT_EQ(rules.board->CountSounds(SOUND_PENALTY), 1);
    EXPECT_EQ(rules.logic->GetFlow().mState, RulesTurnEnd);
}

TEST(LogicMgrShot, ClearingGapsByWaitingPegs)
{
    const struct {
        int waiting;
        int gap;
    } cases[] = {{36, 5}, {46, 4}, {56, 3}, {66, 2}, {76, 1}, {2, 5}};
    for (const auto& c : cases) {
        RulesOnFake rules;
        for (int i = 0; i < c.waiting; ++i)
            RulesTestSeam::LevelOf(*rules.logic).mHitPegs.push_back(RefPtr<PhysObj>(rules.board->AddPeg(10.0f + i, 100)));
        rules.logic->ClearNextPeg();
        EXPECT_EQ(rules.logic->GetTally().mClearStepTimer, c.gap) << c.waiting;
        EXPECT_EQ(static_cast<int>(rules.logic->GetLevel().mHitPegs.size()), c.waiting - 1);
        EXPECT_EQ(rules.board->CountSounds(SOUND_PEGPOP), 1);
    }
}

TEST(LogicMgrShot, ShotEndWaitsFiftySubStepsOrTwentyFiveWithThePenalty)
{
    for (const bool duel : {false, true}) {
        RulesOnFake rules;
        for (int i = 0; i < 4; ++i)
            rules.board->AddPeg(40.0f + 40 * i, 100);
        rules.StartLevel();
        rules.logic->mPlayers.mDuel = duel;
        rules.logic->SetState(RulesBallInPlay);
        RulesTestSeam::ShotOf(*rules.logic).mPegsHitThisShot = 2;
        RulesTestSeam::ShotOf(*rules.logic).mShotPegPoints = 10;
        RulesTestSeam::ShotOf(*rules.logic).mShotScore = 20;
        ASSERT_GE(rules.logic->GetLevel().mLevelPegs.size(), 2u);
        auto it = rules.logic->GetLevel().mLevelPegs.begin();
        RulesTestSeam::LevelOf(*rules.logic).mHitPegs.push_back(*it++);
        RulesTestSeam::LevelOf(*rules.logic).mHitPegs.push_back(*it);
        rules.logic->EndShot();
        EXPECT_EQ(rules.logic->GetFlow().mState, RulesShotEnd);
        EXPECT_EQ(rules.logic->GetTally().mClearStepTimer, duel ? 25 : 50);
        const std::vector<std::string> lines = rules.board->TextLines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "No Orange"), duel ? 1 : 0);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "-25%"), duel ? 1 : 0);
    }
}

TEST(LogicMgrShot, StuckBallWithNoLitPegIsTakenOff)
{
    RulesOnFake rules;
    rules.logic->SetState(RulesBallInPlay);
    Ball* ball = rules.board->AddBall(300, 300);
    ball->mStuckCounter = 50;
    rules.logic->CheckStuckBalls();
    EXPECT_EQ(rules.board->CountCalls("removeballs"), 1);
    EXPECT_TRUE(rules.board->world.GetBalls().empty());
    StepRules(*rules.logic);
    EXPECT_EQ(rules.logic->GetFlow().mState, RulesShotEnd) << "no ball left ends the shot";
}

TEST(LogicMgrShot, SummaryLinesFlyToTheShootersScore)
{
    const struct {
        int player;
        bool style;
        int hold;
        float targetX;
    } cases[] = {{0, false, 100, 170}, {0, true, 130, 170}, {1, true, 130, 530}};
    for (const auto& c : cases) {
        RulesOnFake rules;
        LogicMgr& logic = *rules.logic;
        logic.mPlayers.mDuel = c.player == 1;
        logic.mPlayers.mCurPlayer = c.player;
        RulesTestSeam::ShotOf(logic).mOrangeHitThisShot = true;
        RulesTestSeam::ShotOf(logic).mShotScore = 2000;
        RulesTestSeam::ShotOf(logic).mShotStylePoints = c.style ? 500 : 0;
        logic.SetState(RulesShotEnd);
        FloatingText* upper = logic.AddFloatingText(14, "20 x 100 Pegs", 330, 150);
        FloatingText* lower = logic.AddFloatingText(60, "2,000", 330, 170);
        RulesTestSeam::PresentationOf(logic).mScoreTextId = upper->id;
        RulesTestSeam::PresentationOf(logic).mSummaryTextId = lower->id;
        logic.ShowStylePointsText(330, 170);
        logic.UpdateShotEnd();
        ASSERT_EQ(logic.GetFlow().mState, RulesTurnEnd);
        ASSERT_FALSE(lower->moveKeys.empty());
        EXPECT_EQ(lower->moveKeys.back().x, c.targetX);
        EXPECT_EQ(lower->moveKeys.back().y, -60);
        EXPECT_EQ(lower->moveKeys.back().tick, c.hold + 10);
        EXPECT_EQ(lower->life, c.hold + 10);
        EXPECT_EQ(upper->life, c.hold);
        EXPECT_EQ(rules.board->CountCalls("holdrollup " + std::to_string(c.hold + 10)), 1);
        EXPECT_EQ(rules.board->CountCalls("feverstop"), 1);
        EXPECT_EQ(logic.mPlayers.mScores[c.player], 2000 + (c.style ? 500 : 0));
        FloatingText* style = rules.board->texts.FindText(logic.GetPresentation().mBonusTextId);
        EXPECT_EQ(style != nullptr, c.style);
        if (style != nullptr) {
            EXPECT_EQ(style->age, -20);
            EXPECT_EQ(style->life, c.hold - 10);
            EXPECT_EQ(style->moveKeys.back().x, c.targetX);
        }
    }
}

TEST(LogicMgrShot, ShotEndFlashesTheFeverMeterAndHidesTheStyleLine)
{
    for (const bool duel : {false, true}) {
        RulesOnFake rules;
        LogicMgr& logic = *rules.logic;
        logic.mPlayers.mDuel = duel;
        logic.SetState(RulesBallInPlay);
        RulesTestSeam::ShotOf(logic).mShotPegPoints = 100;
        RulesTestSeam::ShotOf(logic).mShotStylePoints = 1500;
        logic.EndShot();
        EXPECT_EQ(rules.board->CountCalls("feverflash"), 1);
        const FloatingText* style = rules.board->texts.FindText(logic.GetPresentation().mBonusTextId);
        EXPECT_EQ(style != nullptr, !duel) << "a duel shot without an orange shows no style points";
        if (style != nullptr) {
            EXPECT_EQ(rules.board->TextLines().back(), "+1,500 Style Points");
            EXPECT_EQ(style->age, -10000) << "hidden until the shot end times it";
            EXPECT_EQ(style->y, 200);
            EXPECT_EQ(style->color, 0x88FF88);
        }
    }
}

TEST(LogicMgrShot, PenalisedShotShowsNoStylePoints)
{
    RulesOnFake rules;
    LogicMgr& logic = *rules.logic;
    rules.board->level.mTrophy = new TrophyInfo();
    rules.board->level.mTrophy->mScorePenaltyForNoOrange = -50;
    logic.mPlayers.mScores = {10000, 0};
    logic.SetState(RulesBallInPlay);
    RulesTestSeam::ShotOf(logic).mPegsHitThisShot = 1;
    RulesTestSeam::ShotOf(logic).mShotPegPoints = 10;
    RulesTestSeam::ShotOf(logic).mShotScore = 10;
    RulesTestSeam::ShotOf(logic).mShotStylePoints = 2500;
    logic.EndShot();
    ASSERT_NE(rules.board->texts.FindText(logic.GetPresentation().mBonusTextId), nullptr);
    RulesTestSeam::TallyOf(logic).mClearStepTimer = 0;
    logic.UpdateShotEnd();
    EXPECT_EQ(logic.GetFlow().mState, RulesTurnEnd);
    EXPECT_EQ(logic.mPlayers.mScores[0], 5000) << "half the score for no orange";
    EXPECT_EQ(logic.GetPresentation().mBonusTextId, 0);
    const std::vector<std::string> lines = rules.board->TextLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "+2,500 Style Points"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "-50%"), 1);
}

} // namespace
} // namespace Kova
