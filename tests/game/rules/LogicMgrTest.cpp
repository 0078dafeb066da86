// The rules' level start, peg colouring, intro, turns and queries on a fake board.

#include "game/rules/LogicMgr.h"

#include "framework/core/MersenneTwister.h"
#include "game/match/BoardHost.h"
#include "tests/support/RulesFakeBoard.h"
#include "tests/support/RulesTestSeam.h"

#include <gtest/gtest.h>

#include <map>

namespace Kova {
namespace {

int CountType(const RulesFakeBoard& board, int type)
{
    int count = 0;
    for (const RefPtr<PhysObj>& object : board.world.GetObjects())
        if (object->mPegInfo && object->mPegInfo->mPegType == type)
            ++count;
    return count;
}

std::vector<PhysObj*> PegsOfType(const RulesFakeBoard& board, int type)
{
    std::vector<PhysObj*> pegs;
    for (const RefPtr<PhysObj>& object : board.world.GetObjects())
        if (object->mPegInfo && object->mPegInfo->mPegType == type)
            pegs.push_back(object.Get());
    return pegs;
}

// `count` variable pegs in rows of ten, 40 apart, from (40, 100).
void AddPegGrid(RulesFakeBoard& board, int count)
{
    for (int i = 0; i < count; ++i)
        board.AddPeg(40.0f + static_cast<float>(i % 10) * 40.0f, 100.0f + static_cast<float>(i / 10) * 40.0f);
}

TEST(LogicMgrColouring, OrangeCountByTargetAndCandidates)
{
    const struct {
        int pegs;
        int orangeCount;
        int oranges;
    } cases[] = {{30, 0, 25}, {30, 10, 10}, {8, 0, 8}, {30, 40, 30}};
    for (const auto& c : cases) {
        SeedRandomNumbers(7);
        RulesOnFake rules;
        rules.board->maxLevelIndex = 0; // no greens, no purple
        AddPegGrid(*rules.board, c.pegs);
        rules.logic->mSetup.mNumOrange = c.orangeCount;
        rules.StartLevel();
        EXPECT_EQ(rules.logic->GetOrangePegsLeft(), c.oranges) << c.pegs << " " << c.orangeCount;
        EXPECT_EQ(CountType(*rules.board, PegTypeOrange), c.oranges);
        EXPECT_EQ(rules.logic->GetOtherPegsLeft(), c.pegs - c.oranges);
        EXPECT_EQ(rules.logic->GetLevel().mLevelPegs.size(), static_cast<std::size_t>(c.pegs));
    }
}

TEST(LogicMgrColouring, AuthorColoursTurnBlueExceptOnTheFurthestLevel)
{
    for (const bool furthest : {false, true}) {
        SeedRandomNumbers(3);
        RulesOnFake rules;
        rules.board->maxLevelIndex = 0;
        rules.board->playingFurthest = furthest;
        PhysObj* green = rules.board->AddPeg(100, 100, PegTypeGreen, false);
        PhysObj* purple = rules.board->AddPeg(200, 100, PegTypePurple, false);
        PhysObj* orange = rules.board->AddPeg(300, 100, PegTypeOrange, false);
        rules.StartLevel();
        EXPECT_EQ(green->mPegInfo->mPegType, furthest ? PegTypeGreen : PegTypeBlue);
        EXPECT_EQ(purple->mPegInfo->mPegType, furthest ? PegTypePurple : PegTypeBlue);
        EXPECT_EQ(orange->mPegInfo->mPegType, PegTypeOrange);
        EXPECT_EQ(rules.logic->GetOrangePegsLeft(), 1);
    }
}

TEST(LogicMgrColouring, NoGreensLeavesNoGreenPeg)
{
    SeedRandomNumbers(5);
    RulesOnFake rules;
    rules.board->playingFurthest = true;
    rules.board->level.mTrophy = new TrophyInfo;
    rules.board->level.mTrophy->mNoGreens = true;
    rules.board->AddPeg(100, 100, PegTypeGreen, false);
    AddPegGrid(*rules.board, 40);
    rules.StartLevel();
    EXPECT_EQ(CountType(*rules.board, PegTypeGreen), 0);
    EXPECT_EQ(CountType(*rules.board, PegTypePurple), 1);
}

TEST(LogicMgrColouring, GreensStandApartWhenTheCandidatesAllow)
{
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        SeedRandomNumbers(seed);
        RulesOnFake rules;
        // One row of 30 pegs 20 apart: any two greens could stand close.
        for (int i = 0; i < 30; ++i)
            rules.board->AddPeg(20.0f + static_cast<float>(i) * 20.0f, 200);
        rules.logic->mSetup.mNumOrange = 10;
        rules.StartLevel();
        const std::vector<PhysObj*> greens = PegsOfType(*rules.board, PegTypeGreen);
        ASSERT_EQ(greens.size(), 2u) << seed;
        EXPECT_GE(std::abs(greens[0]->GetCenterX() - greens[1]->GetCenterX()), 150.0f) << seed;
    }
    // Duel play places one green.
    SeedRandomNumbers(1);
    RulesOnFake duel;
    AddPegGrid(*duel.board, 30);
    duel.logic->mPlayers.mDuel = true;
    duel.StartLevel();
    EXPECT_EQ(CountType(*duel.board, PegTypeGreen), 1);
    // Candidates only below y 350: then the variable blue ones anywhere.
    SeedRandomNumbers(1);
    RulesOnFake low;
    for (int i = 0; i < 5; ++i)
        low.board->AddPeg(40.0f + static_cast<float>(i) * 200.0f, 400);
    low.logic->mSetup.mNumOrange = 1;
    low.board->maxLevelIndex = 1; // greens, no purple
    low.StartLevel();
    EXPECT_EQ(CountType(*low.board, PegTypeGreen), 2);
}

TEST(LogicMgrColouring, ThePurpleMovesAfterAShotThatHitPegs)
{
    SeedRandomNumbers(11);
    RulesOnFake rules;
    AddPegGrid(*rules.board, 40);
    rules.StartLevel();
    rules.RunIntro();
    ASSERT_EQ(rules.logic->GetFlow().mState, RulesAiming);
    PhysObj* first = rules.logic->GetLevel().mPurplePeg.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mPegInfo->mPegType, PegTypePurple);

    // A shot without hits keeps it.
    rules.logic->StartTurn(false);
    EXPECT_EQ(rules.logic->GetLevel().mPurplePeg.Get(), first);

    RulesTestSeam::ShotOf(*rules.logic).mPegsHitThisShot = 3;
    rules.logic->StartTurn(false);
    PhysObj* second = rules.logic->GetLevel().mPurplePeg.Get();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(first->mPegInfo->mPegType, PegTypeBlue);
    EXPECT_EQ(second->mPegInfo->mPegType, PegTypePurple);
    EXPECT_EQ(second->mPegInfo->mHighlightKind, PegHighlightDealt);
    EXPECT_EQ(CountType(*rules.board, PegTypePurple), 1);
    EXPECT_EQ(rules.logic->GetShot().mPegsHitThisShot, 0);
}

TEST(LogicMgrColouring, ResumedLevelKeepsTheColours)
{
    SeedRandomNumbers(13);
    RulesOnFake rules;
    AddPegGrid(*rules.board, 40);
    rules.StartLevel();
    std::map<PhysObj*, int> before;
    for (const RefPtr<PhysObj>& object : rules.board->world.GetObjects())
        before[object.Get()] = object->mPegInfo->mPegType;
    const PhysObj* purple = rules.logic->GetLevel().mPurplePeg.Get();

    for (std::uint32_t seed : {1u, 2u, 3u}) {
        SeedRandomNumbers(seed);
        rules.logic->StartResumedLevel();
        for (const RefPtr<PhysObj>& object : rules.board->world.GetObjects())
            EXPECT_EQ(object->mPegInfo->mPegType, before[object.Get()]);
        EXPECT_EQ(rules.logic->GetOrangePegsLeft(), 25);
        EXPECT_EQ(rules.logic->GetLevel().mPurplePeg.Get(), purple);
        EXPECT_EQ(rules.logic->GetFlow().mState, RulesLevelIntro);
    }
}

TEST(LogicMgrColouring, DuelGreenIsPlacedAgainOnceAfterAHit)
{
    SeedRandomNumbers(17);
    RulesOnFake rules;
    AddPegGrid(*rules.board, 40);
    rules.logic->mPlayers.mDuel = true;
    rules.logic->mPlayers.mPlayerPowers = {PowerFireball, PowerPyramid};
    rules.StartLevel();
    rules.logic->SkipIntro();
    rules.RunIntro();
    Ball* ball = rules.board->AddBall(100, 100, 0);
    for (int refill = 1; refill >= 0; --refill) {
        const std::vector<PhysObj*> greens = rules.logic->GetUnhitGreenPegs();
        ASSERT_EQ(greens.size(), 1u);
        rules.logic->SetState(RulesBallInPlay);
        rules.logic->HitPeg(*ball, *greens[0], false);
        EXPECT_TRUE(rules.logic->GetShot().mGreenHitThisShot);
        EXPECT_TRUE(rules.logic->GetLevel().mGreenHitThisLevel);
        EXPECT_EQ(rules.logic->GetShot().mGreensHitThisShot, 1);
        const int player = rules.logic->mPlayers.mCurPlayer;
        EXPECT_GT(rules.logic->PowerTurns(rules.logic->mPlayers.mPlayerPowers[player], player), 0);
        rules.logic->StartTurn(true);
        EXPECT_FALSE(rules.logic->GetShot().mGreenHitThisShot);
        EXPECT_EQ(rules.logic->GetLevel().mDuelGreenRefills, 0);
        EXPECT_EQ(rules.logic->GetUnhitGreenPegs().size(), refill == 1 ? 1u : 0u);
        if (refill == 1) {
            EXPECT_EQ(rules.logic->GetUnhitGreenPegs()[0]->mPegInfo->mHighlightKind, PegHighlightDealt);
        }
    }
}

TEST(LogicMgrTurns, RandomFirstPlayerAlternatesOverDuelLevels)
{
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        SeedRandomNumbers(seed);
        LogicMgr::ResetFirstPlayerMemory();
        RulesOnFake rules;
        AddPegGrid(*rules.board, 10);
        rules.logic->mPlayers.mDuel = true;
        std::vector<int> first;
        for (int level = 0; level < 3; ++level) {
            rules.logic->StartLevel(true, true, false);
            first.push_back(rules.logic->mPlayers.mCurPlayer);
        }
        EXPECT_NE(first[1], first[0]) << seed;
        EXPECT_NE(first[2], first[1]) << seed;
    }
}

TEST(LogicMgrTurns, ADuelPlayerWithoutBallsIsSkipped)
{
    RulesOnFake rules;
    AddPegGrid(*rules.board, 10);
    rules.logic->mPlayers.mDuel = true;
    rules.StartLevel();
    rules.logic->mPlayers.mBallsLeft = {0, 3};
    rules.logic->mPlayers.mCurPlayer = 1;
    rules.logic->StartTurn(true);
    EXPECT_EQ(rules.logic->mPlayers.mCurPlayer, 1);
    EXPECT_EQ(rules.logic->GetFlow().mState, RulesAiming);

    rules.logic->mPlayers.mBallsLeft = {2, 3};
    rules.logic->StartTurn(true);
    EXPECT_EQ(rules.logic->mPlayers.mCurPlayer, 0);
    EXPECT_EQ(rules.board->calls.back(), "dropball");

    rules.logic->mPlayers.mBallsLeft = {0, 0};
    rules.logic->StartTurn(true);
    EXPECT_EQ(rules.logic->GetFlow().mState, RulesLevelOver);
}

TEST(LogicMgrTurns, TurnStartClearsTheShotAndFlipsTheBucketStreak)
{
    RulesOnFake rules;
    AddPegGrid(*rules.board, 10);
    rules.StartLevel();
    RulesTestSeam::ShotOf(*rules.logic).mShotScore = 500;
    RulesTestSeam::LevelOf(*rules.logic).mBucketStreak = 4;
    RulesTestSeam::ShotOf(*rules.logic).mBallX = 10;
    rules.logic->StartTurn(false);
    EXPECT_EQ(rules.logic->GetShot().mShotScore, 0);
    EXPECT_EQ(rules.logic->GetLevel().mBucketStreak, -4);
    EXPECT_EQ(rules.logic->GetShot().mBallX, 320);
    EXPECT_EQ(rules.logic->GetAim().mLoadDelay, 1);
    EXPECT_TRUE(rules.logic->GetFlow().mSlowMotionAllowed);
    rules.logic->StartTurn(false);
    EXPECT_EQ(rules.logic->GetLevel().mBucketStreak, 0);
}

TEST(LogicMgrQueries, HasPlayerWonAndIsLevelDone)
{
    RulesOnFake rules;
    rules.logic->mPlayers.mDuel = true;
    for (const int player : {0, 1}) {
        rules.logic->mPlayers.mCurPlayer = player;
        rules.logic->mPlayers.mScores = {100, 100};
        EXPECT_FALSE(rules.logic->HasPlayerWon());
        rules.logic->mPlayers.mScores = {200, 100};
        EXPECT_TRUE(rules.logic->HasPlayerWon());
        rules.logic->mPlayers.mScores = {100, 200};
        EXPECT_FALSE(rules.logic->HasPlayerWon());
    }

    const struct {
        bool clearMode;
        bool orangeLeft;
        bool otherLeft;
        bool won;
    } cases[] = {
        {false, true, true, false}, {false, false, true, true}, {true, false, true, false}, {true, false, false, true},
    };
    for (const auto& c : cases) {
        RulesOnFake level;
        level.board->maxLevelIndex = 0;
        if (c.orangeLeft)
            level.board->AddPeg(100, 100, PegTypeOrange, false);
        if (c.otherLeft)
            level.board->AddPeg(200, 100, PegTypeBlue, false);
        level.logic->mSetup.mClearMode = c.clearMode;
        level.StartLevel();
        EXPECT_EQ(level.logic->HasPlayerWon(), c.won);
        EXPECT_EQ(level.logic->IsLevelDone(true), c.won);
        EXPECT_EQ(level.logic->GetTargetPegsLeft(), (c.orangeLeft ? 1 : 0) + (c.clearMode && c.otherLeft ? 1 : 0));
    }

    // A challenge whose goal is met ends the level, unless it forbids the forced win.
    RulesOnFake challenge;
    challenge.board->AddPeg(100, 100, PegTypeOrange, false);
    challenge.StartLevel();
    challenge.board->level.mGameMode = GameModeChallenge;
    challenge.board->level.mTrophy = new TrophyInfo;
    challenge.board->challengeGoalMet = true;
    EXPECT_TRUE(challenge.logic->IsLevelDone(true));
    challenge.board->level.mTrophy->mNoForceWin = true;
    EXPECT_FALSE(challenge.logic->IsLevelDone(true));
    EXPECT_TRUE(challenge.logic->IsLevelDone(false));
    EXPECT_FALSE(challenge.logic->HasPlayerWon());
}

TEST(LogicMgrUpdate, SkippedPhysicsLeavesTheStateTicks)
{
    RulesOnFake rules;
    rules.board->AddBall(300, 300); // a shot without a ball would end at once
    rules.logic->SetState(RulesBallInPlay);
    StepRules(*rules.logic);
    EXPECT_EQ(rules.logic->GetFlow().mStateSteps, 1);
    rules.board->slow.mSkipPhysics = true;
    RulesTestSeam::AimOf(*rules.logic).mAimLockTicks = 5;
    StepRules(*rules.logic);
    EXPECT_EQ(rules.logic->GetFlow().mStateSteps, 1);
    EXPECT_EQ(rules.logic->GetAim().mAimLockTicks, 4);
}

TEST(LogicMgrUpdate, IntroRevealsOnePegPerStepThenWaitsAndStarts)
{
    RulesOnFake rules;
    rules.board->AddPeg(100, 100, PegTypeOrange, false);
    rules.board->AddPeg(200, 100, PegTypeBlue, false);
    rules.board->AddPeg(300, 100, PegTypeBlue, false);
    rules.board->maxLevelIndex = 0;
    rules.StartLevel();
    ASSERT_EQ(rules.logic->GetFlow().mState, RulesLevelIntro);
    EXPECT_EQ(rules.board->CountCalls("titlecard"), 1);

    auto visible = [&rules] {
        int count = 0;
        for (const RefPtr<PhysObj>& peg : rules.logic->GetLevel().mLevelPegs)
            count += peg->mVisible ? 1 : 0;
        return count;
    };
    EXPECT_EQ(visible(), 0);
    for (int step = 1; step <= 3; ++step) {
        StepRules(*rules.logic);
        EXPECT_EQ(visible(), step);
    }
    // The orange one lights as it shows; blue ones do not.
    EXPECT_EQ(rules.logic->GetLevel().mLevelPegs.front()->mPegInfo->mHighlightKind, PegHighlightCleared);

    std::vector<int> states;
    for (int i = 0; i < 20 && rules.logic->GetFlow().mState != RulesAiming; ++i) {
        StepRules(*rules.logic);
        if (states.empty() || states.back() != rules.logic->GetFlow().mState)
            states.push_back(rules.logic->GetFlow().mState);
    }
    EXPECT_EQ(states, (std::vector<int>{RulesLevelIntro, RulesWaitForDialogs, RulesAiming}));
    EXPECT_EQ(rules.board->CountCalls("titleexit"), 1);
}

TEST(LogicMgrUpdate, SkipIntroRevealsEveryPegAtOnce)
{
    RulesOnFake rules;
    AddPegGrid(*rules.board, 20);
    rules.StartLevel();
    StepRules(*rules.logic);
    RulesTestSeam::PresentationOf(*rules.logic).mBannerTextId = rules.board->texts.AddText()->id;
    rules.logic->SkipIntro();
    for (const RefPtr<PhysObj>& peg : rules.logic->GetLevel().mLevelPegs) {
        EXPECT_TRUE(peg->mVisible);
        EXPECT_EQ(peg->mPegInfo->mHighlightSteps, 0);
    }
    EXPECT_TRUE(rules.logic->GetLevel().mIntroSkipped);
    EXPECT_EQ(rules.logic->GetPresentation().mBannerTextId, 0);
    EXPECT_TRUE(rules.board->texts.GetTexts().empty());
    EXPECT_EQ(rules.board->calls.back(), "ballcount 10");

    // Outside the intro a click skips nothing.
    RulesOnFake idle;
    idle.logic->SkipIntro();
    EXPECT_FALSE(idle.logic->GetLevel().mIntroSkipped);
}

TEST(LogicMgrUpdate, DuelRulesDialogOnceWithTipsOn)
{
    for (const bool skipped : {false, true}) {
        RulesOnFake rules;
        rules.board->tipsOn = true;
        rules.board->AddPeg(100, 100, PegTypeOrange, false);
        rules.logic->mPlayers.mDuel = true;
        rules.StartLevel();
        if (skipped)
            rules.logic->SkipIntro();
        else
            StepRules(*rules.logic);
        StepRules(*rules.logic);
        EXPECT_EQ(rules.board->CountCalls("dialog Duel Rules|Continue|3|340"), 1);
        EXPECT_EQ(rules.board->CountCalls(skipped ? "dialog Duel Rules|Continue|3|340|still" :
                                                    "dialog Duel Rules|Continue|3|340|slide"),
                  1);
        EXPECT_TRUE(rules.board->dialogs.boardDialogUp);
        EXPECT_EQ(rules.logic->GetFlow().mIntroDelay, 50);
        EXPECT_FALSE(rules.logic->GetLevel().mIntroSkipped);
        // The board's dialog keeps the rules waiting in state 9.
        rules.RunIntro(400);
        EXPECT_EQ(rules.logic->GetFlow().mState, RulesWaitForDialogs);
        EXPECT_EQ(rules.board->CountCalls("dialog"), 1);
        rules.board->dialogs.boardDialogUp = false;
        StepRules(*rules.logic);
        EXPECT_EQ(rules.logic->GetFlow().mState, RulesAiming);
    }
}

TEST(LogicMgrUpdate, FinishIntroPicksTheDialogByMode)
{
    const struct {
        int mode;
        int progress;
        bool stageEntry;
        const char* dialog;
    } cases[] = {
        {GameModeAdventure, 3, false, "stagedialog"},   {GameModeAdventure, 11, false, "characterdialog"},
        {GameModeQuickPlay, 0, false, "characterdialog"}, {GameModeDuel, 0, false, "characterdialog"},
        {GameModeChallenge, 0, false, "characterdialog"}, {GameModeQuickPlay, 0, true, "stagedialog"},
        {GameModeDemonstration, 0, false, nullptr},
    };
    for (const auto& c : cases) {
        RulesOnFake rules;
        rules.board->level.mGameMode = c.mode;
        rules.board->progress = c.progress;
        rules.board->levelStageDialog = c.stageEntry;
        RulesTestSeam::LevelOf(*rules.logic).mProgress = c.progress;
        rules.logic->FinishIntro();
        EXPECT_EQ(rules.board->CountCalls("stagedialog") + rules.board->CountCalls("characterdialog"),
                  c.dialog != nullptr ? 1 : 0);
        if (c.dialog != nullptr) {
            EXPECT_EQ(rules.board->CountCalls(c.dialog), 1) << c.mode;
        }
        EXPECT_EQ(rules.logic->GetFlow().mState, RulesWaitForDialogs);
    }
}

TEST(LogicMgrReset, FullAndLevelResets)
{
    RulesOnFake rules;
    EXPECT_EQ(rules.logic->mPlayers.mPlayerNames[0], "Player1");
    EXPECT_EQ(rules.logic->mPlayers.mPlayerNames[1], "Player2");
    EXPECT_EQ(rules.logic->mPlayers.mPlayerPowers[1], PowerGuide);
    EXPECT_EQ(rules.logic->GetShot().mSpinPrize[0], -1);
    EXPECT_EQ(rules.logic->GetShot().mBallTrack.capacity(), static_cast<std::size_t>(LogicMgr::BallTrackCapacity));
    EXPECT_EQ(rules.logic->GetLevel().mStyleShotCounts.size(), static_cast<std::size_t>(StyleShotCount));

    rules.logic->mPlayers.mScores = {1200, 300};
    rules.logic->mPlayers.mSkill = {1, 10};
    rules.logic->mSetup.mClearMode = true;
    rules.logic->mSetup.mReplay = true;
    RulesTestSeam::FlowOf(*rules.logic).mFever = true;
    RulesTestSeam::LevelOf(*rules.logic).mStyleShotCounts[3] = 2;
    rules.board->world.SetGravity(1);
    rules.logic->Reset(false, false);
    EXPECT_EQ(rules.logic->GetLevel().mLevelStartScores[0], 1200);
    EXPECT_EQ(rules.logic->mPlayers.mScores[0], 1200);
    EXPECT_EQ(rules.logic->mPlayers.mSkill[1], 10);
    EXPECT_TRUE(rules.logic->mSetup.mClearMode);
    EXPECT_TRUE(rules.logic->mSetup.mReplay);
    EXPECT_FALSE(rules.logic->GetFlow().mFever);
    EXPECT_EQ(rules.logic->CountStyleShotKinds(), 0);
    EXPECT_EQ(rules.board->world.GetGravity(), DefaultBallGravity);

    rules.logic->Reset(true, false);
    EXPECT_EQ(rules.logic->mPlayers.mScores[0], 0);
    EXPECT_EQ(rules.logic->GetLevel().mLevelStartScores[0], 0);
    EXPECT_EQ(rules.logic->mPlayers.mSkill[1], 0);
    EXPECT_FALSE(rules.logic->mSetup.mClearMode);
    EXPECT_FALSE(rules.logic->mSetup.mReplay);
}

TEST(LogicMgrLevelStart, PlayersChallengeAndHoles)
{
    RulesOnFake rules;
    AddPegGrid(*rules.board, 10);
    Hole* fever = rules.board->AddHole("fever", 300, 500, 10000);
    rules.logic->mPlayers.mDuel = true;
    rules.board->level.mTrophy = new TrophyInfo;
    rules.board->level.mTrophy->mPowerups[PowerFireball] = 2;
    rules.board->level.mTrophy->mGravityMod = 2;
    rules.board->level.mTrophy->mMagicHat = 1;
    rules.logic->StartLevel(true, true, false);
    EXPECT_EQ(rules.logic->mPlayers.mBallsLeft[0], 6);
    EXPECT_EQ(rules.logic->mPlayers.mBallsLeft[1], 6);
    EXPECT_EQ(fever->mScore, 5000);
    EXPECT_EQ(rules.logic->PowerTurns(PowerFireball, 0), 2);
    EXPECT_EQ(rules.logic->PowerTurns(PowerFireball, 1), 2);
    EXPECT_FLOAT_EQ(rules.board->world.GetGravity(), 2 * DefaultBallGravity);
    EXPECT_EQ(rules.logic->GetPowers().mMagicHatTurns[rules.logic->mPlayers.mCurPlayer], 1);
    EXPECT_EQ(rules.logic->GetLevel().mDuelGreenRefills, 1);
    EXPECT_EQ(rules.logic->GetLevel().mMultiplier, 3); // all ten pegs are orange
    EXPECT_EQ(rules.board->CountCalls("addballs 6"), 1);
}

TEST(LogicMgrLevelStart, BucketCoverAndBumperHoles)
{
    for (const bool covered : {false, true}) {
        RulesOnFake rules;
        AddPegGrid(*rules.board, 10);
        RefPtr<Ball> cover(new Ball(true));
        cover->mId = "freeballcover";
        RefPtr<Ball> bumper(new Ball(true));
        bumper->mId = "bumperhole";
        rules.board->world.AddObject(cover.Get());
        rules.board->world.AddObject(bumper.Get());
        rules.board->level.mTrophy = new TrophyInfo;
        rules.board->level.mTrophy->mFreeballCovered = covered;
        rules.StartLevel();
        EXPECT_EQ(cover->mCollidable, covered);
        EXPECT_EQ(cover->mVisible, covered);

        // The bumper holes collide (undrawn) only for a player with Pyramid turns.
        rules.logic->ReadyShot();
        EXPECT_FALSE(bumper->mCollidable);
        rules.logic->PowerTurns(PowerPyramid, 0) = 1;
        rules.logic->ReadyShot();
        EXPECT_TRUE(bumper->mCollidable);
        EXPECT_FALSE(bumper->mVisible);
    }
}

TEST(LogicMgrReset, LightningRodRestsAndKeepsItsRings)
{
    RulesOnFake rules;
    LightningRod& rod = *rules.logic->GetLightningRod();
    EXPECT_FLOAT_EQ(rod.mY, 586);
    EXPECT_FLOAT_EQ(rod.mTopY, 512);
    rod.mState = 4;
    rod.mY = 520;
    rod.mX = 300;
    rod.mRings = {10, 20};
    rules.logic->Reset(false, false);
    EXPECT_EQ(rod.mState, 0);
    EXPECT_FLOAT_EQ(rod.mY, 586);
    EXPECT_FLOAT_EQ(rod.mRestY, 586);
    EXPECT_EQ(rod.mX, 0);
    EXPECT_EQ(rod.mRings.size(), 2u);
}

} // namespace
} // namespace Kova
