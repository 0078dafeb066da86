// Peg hits, points, the multiplier, free balls, the bucket, the fever and the
// Spooky Ball on a fake board.

#include "game/rules/LogicMgr.h"

#include "framework/core/MersenneTwister.h"
#include "game/content/ResourceIds.h"
#include "tests/support/RulesFakeBoard.h"
#include "tests/support/RulesTestSeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Kova {
namespace {

// A level of fixed pegs (the author's colours kept), started and in play with ball 0.
struct ShotFixture {
    explicit ShotFixture(int oranges, int blues, int purples = 0, bool duel = false, bool clearMode = false)
    {
        SeedRandomNumbers(1);
        rules.board->maxLevelIndex = 0;
        rules.board->playingFurthest = true;
        for (int i = 0; i < oranges; ++i)
            orange.push_back(rules.board->AddPeg(20.0f + static_cast<float>(i) * 20.0f, 100, PegTypeOrange, false));
        for (int i = 0; i < blues; ++i)
            blue.push_back(rules.board->AddPeg(20.0f + static_cast<float>(i) * 20.0f, 200, PegTypeBlue, false));
        for (int i = 0; i < purples; ++i)
            purple.push_back(rules.board->AddPeg(20.0f + static_cast<float>(i) * 20.0f, 300, PegTypePurple, false));
        rules.logic->mPlayers.mDuel = duel;
        rules.logic->mSetup.mClearMode = clearMode;
        rules.StartLevel();
        rules.logic->SkipIntro();
        rules.RunIntro();
        rules.logic->SetState(RulesBallInPlay);
        ball = rules.board->AddBall(320, 50, 0);
    }

    void Hit(PhysObj* object, Ball* by = nullptr)
    {
        std::vector<BallContact> contacts{{RefPtr<Ball>(by != nullptr ? by : ball), RefPtr<PhysObj>(object)}};
        rules.logic->HandleCollisions(contacts);
        EXPECT_TRUE(contacts.empty());
    }

    bool HasText(const std::string& text) const
    {
        const std::vector<std::string> lines = rules.board->TextLines();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }

    RulesOnFake rules;
    std::vector<PhysObj*> orange;
    std::vector<PhysObj*> blue;
    std::vector<PhysObj*> purple;
    Ball* ball = nullptr;
};

TEST(LogicMgrScoring, ThreeBluesAtTimesOneScoreNinety)
{
    ShotFixture shot(20, 3);
    ASSERT_EQ(shot.rules.logic->GetLevel().mMultiplier, 1);
    for (PhysObj* peg : shot.blue)
        shot.Hit(peg);
    EXPECT_EQ(shot.rules.logic->GetShot().mShotScore, 90);
    EXPECT_EQ(shot.rules.logic->GetShot().mShotPegPoints, 30);
    EXPECT_EQ(shot.rules.logic->GetShot().mPegsHitThisShot, 3);
    EXPECT_EQ(shot.rules.logic->GetLevel().mHitPegs.size(), 3u);
    EXPECT_EQ(shot.rules.logic->GetOtherPegsLeft(), 0);
    EXPECT_TRUE(shot.rules.logic->GetShot().mHadContact);
    // A peg hit again in the shot scores nothing more.
    shot.Hit(shot.blue[0]);
    EXPECT_EQ(shot.rules.logic->GetShot().mShotScore, 90);
    EXPECT_EQ(shot.blue[0]->mPegInfo->mTouches, 2);
    // The rising hit sound: pitch = hits in the shot - 12.
    ASSERT_EQ(shot.rules.board->CountSounds(SOUND_PEGHIT), 3);
    EXPECT_EQ(shot.rules.board->played.back().pitch, -9.0f);
}

TEST(LogicMgrScoring, PurpleAtTimesHundredScoresHundredTimesHundred)
{
    ShotFixture shot(1, 0, 1);
    shot.Hit(shot.orange[0]);
    const int before = shot.rules.logic->GetShot().mShotPegPoints;
    shot.Hit(shot.purple[0]);
    EXPECT_EQ(shot.rules.logic->GetLevel().mMultiplier, 100);
    EXPECT_EQ(shot.rules.logic->GetShot().mShotPegPoints - before, 100 * 100);
    EXPECT_TRUE(shot.HasText("10000"));
    EXPECT_TRUE(shot.HasText("Point Boost!"));
    EXPECT_EQ(shot.rules.board->CountSounds(SOUND_POINTBOOST), 1);

    ShotFixture early(20, 0, 1);
    early.Hit(early.purple[0]);
    EXPECT_EQ(early.rules.logic->GetShot().mShotScore, 500);
}

TEST(LogicMgrScoring, PegsAfterTheLastOrangeScoreTheTopMultiplier)
{
    for (const bool clearMode : {false, true}) {
        ShotFixture shot(1, 2, 0, false, clearMode);
        shot.Hit(shot.orange[0]);
        shot.Hit(shot.blue[0]);
        EXPECT_TRUE(shot.HasText(clearMode ? "100" : "1000")) << clearMode;
        EXPECT_EQ(shot.rules.logic->GetLevel().mMultiplier, clearMode ? 10 : 100);
        // The goal starts the fever in plain play; clear mode waits for every peg.
        EXPECT_EQ(shot.rules.logic->GetFlow().mFever, !clearMode);
    }
}

TEST(LogicMgrScoring, MultiplierAndSongSectionByOrangesLeft)
{
    RulesOnFake rules;
    const struct {
        int left;
        int multiplier;
        int section;
    } cases[] = {{21, 1, 1}, {20, 1, 2}, {16, 1, 2}, {15, 2, 3}, {11, 2, 3}, {10, 3, 4},
                 {7, 3, 4},  {6, 5, 5},  {4, 5, 5},  {3, 10, 6}, {1, 10, 6}, {0, 100, 6}};
    for (const auto& c : cases) {
        rules.logic->mSetup.mClearMode = false;
        EXPECT_EQ(rules.logic->GetScoreMultiplier(c.left), c.multiplier) << c.left;
        EXPECT_EQ(LogicMgr::GetSongSection(c.left), c.section) << c.left;
        rules.logic->mSetup.mClearMode = true;
        EXPECT_EQ(rules.logic->GetScoreMultiplier(c.left), c.left == 0 ? 10 : c.multiplier);
    }

    // Clearing 22 oranges one by one moves the music and flashes the multiplier.
    ShotFixture shot(22, 0);
    for (PhysObj* peg : shot.orange)
        shot.Hit(peg);
    const RulesFakeBoard& board = *shot.rules.board;
    EXPECT_EQ(board.CountCalls("section "), 5);
    EXPECT_EQ(board.CountCalls("section 6"), 1);
    EXPECT_EQ(board.CountCalls("pitch 0"), 2);
    EXPECT_EQ(board.CountCalls("flashmultiplier"), 4);
    EXPECT_EQ(shot.rules.logic->GetLevel().mSongSection, 6);
}

TEST(LogicMgrScoring, FreeBallsByPoints)
{
    const struct {
        const char* name;
        bool duel;
        bool noFreeballs;
        bool goalReached;
        int balls;
        int sounds;
        int megaShots;
    } cases[] = {
        {"plain", false, false, false, 2, 2, 0},
        {"no free balls", false, true, false, 0, 0, 0},
        {"after the goal", false, false, true, 0, 0, 0},
        {"duel", true, false, false, 0, 2, 2},
    };
    for (const auto& c : cases) {
        ShotFixture shot(c.goalReached ? 0 : 5, 5, 0, c.duel);
        if (c.noFreeballs) {
            shot.rules.board->level.mTrophy = new TrophyInfo;
            shot.rules.board->level.mTrophy->mNoFreeballs = true;
        }
        LogicMgr& logic = *shot.rules.logic;
        const int balls = logic.mPlayers.mBallsLeft[logic.mPlayers.mCurPlayer];
        RulesTestSeam::ShotOf(logic).mShotScore = 20000;
        logic.AddShotScore(60000);
        EXPECT_EQ(logic.GetShot().mShotScore, 80000) << c.name;
        EXPECT_EQ(logic.mPlayers.mBallsLeft[logic.mPlayers.mCurPlayer] - balls, c.balls) << c.name;
        EXPECT_EQ(shot.rules.board->CountSounds(SOUND_EXTRABALL) + shot.rules.board->CountSounds(SOUND_EXTRABALL2),
                  c.sounds)
            << c.name;
        EXPECT_EQ(logic.GetLevel().mStyleShotCounts[19], c.megaShots) << c.name;
        EXPECT_EQ(logic.GetShot().mScoreFreeBallThisShot, c.sounds > 0) << c.name;
        if (c.sounds > 0) {
            EXPECT_EQ(logic.GetLevel().mPlayerStats[logic.mPlayers.mCurPlayer].mScoreFreeBalls[0], 1);
            EXPECT_EQ(logic.GetLevel().mPlayerStats[logic.mPlayers.mCurPlayer].mScoreFreeBalls[1], 1);
            EXPECT_EQ(logic.GetLevel().mPlayerStats[logic.mPlayers.mCurPlayer].mScoreFreeBalls[2], 0);
        }
    }
}

TEST(LogicMgrScoring, OrangeAttackRequirement)
{
    const struct {
        int oranges;
        int needed;
    } cases[] = {{40, 15}, {31, 15}, {30, 10}, {25, 10}, {21, 10}, {20, 9}, {16, 9}, {15, 8},
                 {11, 8},  {10, 8},  {8, 6},   {7, 5},   {6, 5},   {5, 4},  {4, 0},  {1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(LogicMgr::GetOrangeAttackRequirement(c.oranges), c.needed) << c.oranges;

    const struct {
        int oranges;
        int hits;
        int awardAfter; // 0 = never
    } shots[] = {{25, 12, 10}, {8, 8, 6}, {6, 6, 5}, {4, 4, 0}};
    for (const auto& s : shots) {
        ShotFixture shot(s.oranges, 1);
        int awardedAt = 0;
        for (int i = 0; i < s.hits; ++i) {
            shot.Hit(shot.orange[static_cast<std::size_t>(i)]);
            if (awardedAt == 0 && shot.rules.logic->GetLevel().mStyleShotCounts[3] > 0)
                awardedAt = i + 1;
        }
        EXPECT_EQ(awardedAt, s.awardAfter) << s.oranges;
        EXPECT_LE(shot.rules.logic->GetLevel().mStyleShotCounts[3], 1);
    }
}

TEST(LogicMgrScoring, BucketCatches)
{
    // Outside duel play: a free ball, its text, sound and tally.
    ShotFixture plain(5, 5);
    Hole* bucket = plain.rules.board->AddHole("freeball", 300, 500, 0);
    LogicMgr& logic = *plain.rules.logic;
    const int balls = logic.mPlayers.mBallsLeft[0];
    plain.Hit(plain.blue[0]);
    plain.Hit(plain.blue[1]);
    RulesTestSeam::FlowOf(*plain.rules.logic).mStateSteps += 100;
    plain.Hit(bucket);
    EXPECT_EQ(logic.mPlayers.mBallsLeft[0], balls + 1);
    EXPECT_TRUE(plain.HasText("Free Ball!"));
    EXPECT_NE(logic.GetPresentation().mFreeBallTextId, 0);
    EXPECT_TRUE(logic.GetShot().mCaughtThisShot);
    EXPECT_EQ(logic.GetLevel().mPlayerStats[0].mBucketFreeBalls, 1);
    EXPECT_EQ(logic.GetLevel().mBucketStreak, 1);
    EXPECT_EQ(plain.rules.board->CountSounds(SOUND_FREEBALL), 1);
    EXPECT_EQ(plain.rules.board->CountCalls("glow 10"), 1);
    EXPECT_EQ(plain.rules.board->CountCalls("removeball"), 1);
    EXPECT_TRUE(plain.rules.board->world.GetBalls().empty());
    EXPECT_EQ(logic.GetShot().mBallY, 500 - 40);

    // A second catch in the shot is Free Ball Frenzy instead of the plain text.
    Ball* second = plain.rules.board->AddBall(300, 490, 1);
    plain.Hit(bucket, second);
    EXPECT_EQ(logic.GetLevel().mStyleShotCounts[8], 1);
    EXPECT_EQ(logic.mPlayers.mBallsLeft[0], balls + 2);

    // Duel play: a total miss gives nothing but its text.
    ShotFixture duel(5, 5, 0, true);
    Hole* duelBucket = duel.rules.board->AddHole("freeball", 300, 500, 0);
    const int duelBalls = duel.rules.logic->mPlayers.mBallsLeft[duel.rules.logic->mPlayers.mCurPlayer];
    duel.Hit(duelBucket);
    EXPECT_TRUE(duel.HasText("Total Miss\nNo Free Ball"));
    EXPECT_FALSE(duel.rules.logic->GetShot().mCaughtThisShot);
    EXPECT_EQ(duel.rules.logic->mPlayers.mBallsLeft[duel.rules.logic->mPlayers.mCurPlayer], duelBalls);
    EXPECT_EQ(duel.rules.board->CountCalls("glow"), 0);
    EXPECT_EQ(duel.rules.logic->GetLevel().mStyleShotCounts[17], 0);
}

TEST(LogicMgrScoring, FeverBucketsAndTheFeverStart)
{
    ShotFixture shot(1, 2, 0, true);
    Hole* fever = shot.rules.board->AddHole("fever", 300, 500, 30000);
    fever->mCollidable = false;
    Hole* bucket = shot.rules.board->AddHole("freeball", 300, 520, 0);
    shot.Hit(shot.orange[0]);
    LogicMgr& logic = *shot.rules.logic;
    EXPECT_TRUE(logic.GetFlow().mFever);
    EXPECT_TRUE(fever->mCollidable);
    EXPECT_FALSE(bucket->mCollidable);
    EXPECT_FALSE(bucket->mVisible); // no mover to carry it away
    EXPECT_EQ(shot.rules.board->CountCalls("slowmotion 100 10000 500 1"), 1);
    EXPECT_EQ(shot.rules.board->CountCalls("song 0"), 1);
    EXPECT_EQ(shot.rules.board->CountCalls("duelfever"), 1);
    EXPECT_EQ(shot.rules.board->CountCalls("feverbanner 10"), 1);
    EXPECT_EQ(shot.rules.board->CountSounds(SOUND_CYMBAL), 1);
    EXPECT_EQ(shot.rules.board->effects.CountEffects(), 8);

    // Duel fever buckets sound by twice their (halved) value.
    shot.Hit(fever);
    EXPECT_EQ(shot.rules.board->CountSounds(SOUND_FIREWORKS2), 1);
    EXPECT_EQ(shot.rules.board->CountCalls("feverburst 2"), 1);
    EXPECT_EQ(shot.rules.board->CountCalls("removeball"), 1);
}

TEST(LogicMgrScoring, SpookyBallComesBackAtTheTop)
{
    ShotFixture shot(5, 5);
    LogicMgr& logic = *shot.rules.logic;
    shot.ball->mSpooky = true;
    shot.ball->SetPos(200, 600);
    shot.ball->SetVelocity(6, 8);
    logic.PowerTurns(PowerSpookyBall, 0) = 2;

    logic.CheckSpookyBalls();
    EXPECT_EQ(shot.rules.board->CountSounds(SOUND_SPOOKYBALL3), 1);
    EXPECT_FLOAT_EQ(shot.ball->mPos.y, 10);
    EXPECT_FLOAT_EQ(shot.ball->mPos.x, 200);
    EXPECT_LE(std::hypot(shot.ball->mVel.x, shot.ball->mVel.y), 3.0001f);
    EXPECT_EQ(logic.PowerTurns(PowerSpookyBall, 0), 1);
    EXPECT_TRUE(shot.ball->mSpooky);
    EXPECT_EQ(shot.rules.board->CountCalls("ghost"), 1);

    // Not yet below the field: stays.
    logic.CheckSpookyBalls();
    EXPECT_EQ(shot.rules.board->CountCalls("ghost"), 1);

    shot.ball->SetPos(200, 600);
    logic.CheckSpookyBalls();
    EXPECT_EQ(shot.rules.board->CountSounds(SOUND_SPOOKYBALL4), 1);
    EXPECT_EQ(logic.PowerTurns(PowerSpookyBall, 0), 0);
    EXPECT_FALSE(shot.ball->mSpooky);
}

TEST(LogicMgrScoring, ScoreNeverBelowZeroAndTheTotalFollows)
{
    RulesOnFake rules;
    rules.logic->mPlayers.mScores = {100, 50};
    rules.logic->AddScore(-300);
    EXPECT_EQ(rules.logic->mPlayers.mScores[0], 0);
    EXPECT_EQ(rules.board->gameTotal, -100);
    rules.logic->AddScore(250);
    EXPECT_EQ(rules.board->gameTotal, 150);
    rules.logic->mPlayers.mCurPlayer = 1;
    rules.logic->AddScore(-10);
    EXPECT_EQ(rules.logic->mPlayers.mScores[1], 40);
    EXPECT_EQ(rules.board->gameTotal, 150);

    rules.logic->mPlayers.mBallsLeft = {1, 1};
    rules.logic->AddBalls(-3, false);
    EXPECT_EQ(rules.logic->mPlayers.mBallsLeft[1], 0);
    rules.logic->AddBalls(2, true);
    EXPECT_EQ(rules.board->CountCalls("addballs 2 instant"), 1);
}

TEST(LogicMgrScoring, ContactBookkeeping)
{
    ShotFixture shot(5, 5);
    RefPtr<Ball> wall(new Ball(true));
    wall->mId = "wall";
    LogicMgr& logic = *shot.rules.logic;
    RulesTestSeam::FlowOf(logic).mStateSteps = 5;
    shot.Hit(wall.Get());
    EXPECT_EQ(shot.ball->mWallFirstTick, 5);
    RulesTestSeam::FlowOf(logic).mStateSteps = 10;
    shot.Hit(wall.Get());
    EXPECT_EQ(shot.ball->mWallCount, 0);
    RulesTestSeam::FlowOf(logic).mStateSteps = 15;
    shot.Hit(wall.Get());
    EXPECT_EQ(shot.ball->mWallCount, 1);

    RefPtr<Ball> flipper(new Ball(true));
    flipper->mId = "flipper";
    RulesTestSeam::ShotOf(logic).mBallInPlayTicks = 900;
    shot.Hit(flipper.Get());
    EXPECT_TRUE(shot.ball->mTouchedFlipper);
    EXPECT_EQ(logic.GetShot().mBallInPlayTicks, 500);

    RefPtr<Ball> rim(new Ball(true));
    rim->mId = "freeball";
    shot.ball->SetPos(10, 500); // too near the side: no rim touch
    shot.Hit(rim.Get());
    EXPECT_EQ(shot.ball->mRimFirstTick, 0);
    shot.ball->SetPos(300, 500);
    shot.Hit(rim.Get());
    EXPECT_EQ(shot.ball->mRimFirstTick, 15);
}

} // namespace
} // namespace Kova
