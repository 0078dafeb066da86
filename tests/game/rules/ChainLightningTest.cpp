// The chain lightning on a fake board: the pegs a strike takes toward the
// lightning rod, its bolts, its style shot and the rod's zap, and the preview.

#include "game/rules/LogicMgr.h"

#include "framework/core/MersenneTwister.h"
#include "framework/graphics/Graphics.h"
#include "game/content/ResourceIds.h"
#include "game/physics/Brick.h"
#include "tests/support/RecordingImage.h"
#include "tests/support/RulesFakeBoard.h"
#include "tests/support/RulesTestSeam.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Kova {
namespace {

constexpr int ShockItToMe = 23;

// A level with an orange kept out of the way, the struck peg, the bucket and
// the rod's tip at (400, 512).
struct ChainFixture {
    explicit ChainFixture(float strikeX = 400, float strikeY = 200)
    {
        SeedRandomNumbers(1);
        board.maxLevelIndex = 0;
        board.playingFurthest = true;
        board.AddPeg(40, 40, PegTypeOrange, false);
        struck = board.AddPeg(strikeX, strikeY, PegTypeOrange, false);
        bucket = board.AddHole("freeball", 400, 560, 0);
        bucket->mBaseObj = true;
    }

    PhysObj* Peg(float x, float y, int type = PegTypeBlue) { return board.AddPeg(x, y, type, false); }

    void Start()
    {
        rules.StartLevel();
        rules.logic->SkipIntro();
        rules.RunIntro();
        rules.logic->SetState(RulesBallInPlay);
        ball = board.AddBall(400, 100, 0);
        rod().mX = 400;
        rod().mY = 512;
    }

    // The charged ball hits the struck peg.
    void Strike()
    {
        ball->mElectrified = true;
        std::vector<BallContact> contacts{{RefPtr<Ball>(ball), RefPtr<PhysObj>(struck)}};
        rules.logic->HandleCollisions(contacts);
    }

    static bool IsHit(const PhysObj* peg) { return peg->mPegInfo->mHit; }
    LightningRod& rod() { return *rules.logic->GetLightningRod(); }
    int StyleCount(int id) const { return rules.logic->GetLevel().mPlayerStats[0].mStyleCounts[static_cast<std::size_t>(id)]; }

    RulesOnFake rules;
    RulesFakeBoard& board = *rules.board;
    PhysObj* struck = nullptr;
    Hole* bucket = nullptr;
    Ball* ball = nullptr;
};

TEST(ChainLightning, CapShrinksAsTheBandWidens)
{
    const struct {
        float band;
        int cap;
    } table[] = {{0.25f, 17}, {10, 11}, {25, 5}, {50, 2}};
    for (const auto& row : table)
        EXPECT_EQ(LogicMgr::ChainLightningCap(row.band), row.cap) << row.band;
}

TEST(ChainLightning, NoPegNearGivesTheSoundAndTheShakeOnly)
{
    ChainFixture chain;
    PhysObj* aside = chain.Peg(100, 300);
    chain.Start();
    chain.rod().mState = LightningRod::Hovering;
    chain.Strike();
    EXPECT_FALSE(chain.ball->mElectrified);
    EXPECT_EQ(chain.board.CountSounds(SOUND_POWERUP_LIGHTNING_HIT), 1);
    EXPECT_EQ(chain.board.CountSounds(SOUND_PEGSPARK), 0);
    EXPECT_EQ(chain.board.shakeTicks, 40);
    EXPECT_TRUE(chain.board.bolts.empty());
    EXPECT_FALSE(ChainFixture::IsHit(aside));
    EXPECT_EQ(chain.rod().mState, LightningRod::Hovering);
    EXPECT_EQ(chain.rod().mX, 400);
}

TEST(ChainLightning, PegsOnTheBoltAreHitNearestFirstWithSpreadDelays)
{
    // Twelve pegs on the line to the rod, added farthest first.
    ChainFixture chain;
    std::vector<PhysObj*> line;
    for (int i = 12; i >= 1; --i)
        line.push_back(chain.Peg(400, 200.0f + 20.0f * static_cast<float>(i)));
    chain.Start();
    chain.ball->mFireball = true;
    chain.bucket->SetPos(430, 560);
    chain.Strike();

    EXPECT_TRUE(std::all_of(line.begin(), line.end(), ChainFixture::IsHit));
    ASSERT_EQ(chain.board.bolts.size(), 13u);
    const int delays[] = {0, 2, 5, 7, 10, 12, 15, 17, 20, 22, 25, 27, 30};
    float fromY = 200;
    for (std::size_t i = 0; i < 13; ++i) {
        const RulesFakeBoard::Bolt& bolt = chain.board.bolts[i];
        EXPECT_EQ(bolt.delay, delays[i]) << i;
        EXPECT_FLOAT_EQ(bolt.fromY, fromY) << i;
        EXPECT_EQ(bolt.fireball, i < 12) << i;
        EXPECT_EQ(bolt.toRod, i == 12) << i;
        fromY = bolt.toY;
    }
    // The last bolt ends at the rod's tip, from the nearest peg to it.
    EXPECT_FLOAT_EQ(chain.board.bolts.back().fromX, 400);
    EXPECT_FLOAT_EQ(chain.board.bolts.back().fromY, 440);
    // The spark sounds rise with the shot's hits: the struck peg was the first.
    ASSERT_EQ(chain.board.CountSounds(SOUND_PEGSPARK), 12);
    EXPECT_FLOAT_EQ(chain.board.played.back().pitch, 12.0f - 12.0f);
    EXPECT_EQ(chain.StyleCount(ShockItToMe), 1);
    // The rod zaps below the bucket.
    EXPECT_EQ(chain.rod().mState, LightningRod::Zap);
    EXPECT_EQ(chain.rod().mStateTicks, 0);
    EXPECT_EQ(chain.rod().mX, 430);
}

TEST(ChainLightning, ElevenPegsAwardNoStyleShot)
{
    ChainFixture chain;
    for (int i = 1; i <= 11; ++i)
        chain.Peg(400, 200.0f + 20.0f * static_cast<float>(i));
    chain.Start();
    chain.Strike();
    EXPECT_EQ(chain.board.bolts.size(), 12u);
    EXPECT_EQ(chain.StyleCount(ShockItToMe), 0);
}

TEST(ChainLightning, TheBandWidensOnlyWhileFewPegsQualify)
{
    // Right of the bolt, 20 below the struck peg: about 24.5 and 44.5 from its line.
    const struct {
        int onLine;
        bool nearTaken;
        bool farTaken;
    } table[] = {{0, true, true}, {5, true, false}};
    for (const auto& row : table) {
        ChainFixture chain;
        for (int i = 1; i <= row.onLine; ++i)
            chain.Peg(400, 300.0f + 20.0f * static_cast<float>(i));
        PhysObj* near = chain.Peg(425, 220);
        PhysObj* far = chain.Peg(445, 220);
        PhysObj* beyond = chain.Peg(470, 220); // more than radius + 50 away: never a candidate
        chain.Start();
        chain.Strike();
        EXPECT_EQ(ChainFixture::IsHit(near), row.nearTaken) << row.onLine;
        EXPECT_EQ(ChainFixture::IsHit(far), row.farTaken) << row.onLine;
        EXPECT_FALSE(ChainFixture::IsHit(beyond));
    }
}

TEST(ChainLightning, ABrickIsCaughtByAnEdgeCentre)
{
    // The struck peg lies just below the brick's centre: the centre is behind
    // it, the brick's lower edges lie toward the rod.
    const struct {
        bool brick;
        bool caught;
    } table[] = {{true, true}, {false, false}};
    for (const auto& row : table) {
        ChainFixture chain(400, 303);
        PhysObj* target = nullptr;
        if (row.brick) {
            RefPtr<Brick> brick = new Brick;
            brick->SetPos(400, 300);
            brick->BuildOutline();
            brick->SetHasPegInfo(true);
            brick->mPegInfo->mPegType = PegTypeBlue;
            brick->mPegInfo->mVariable = false;
            chain.board.world.AddObject(brick.Get());
            target = brick.Get();
        } else {
            target = chain.Peg(400, 300);
        }
        ASSERT_FLOAT_EQ(target->GetCenterY(), 300);
        chain.Start();
        chain.Strike();
        EXPECT_EQ(ChainFixture::IsHit(target), row.caught) << row.brick;
    }
}

TEST(ChainLightning, APegLevelWithTheTipComparesX)
{
    ChainFixture chain(200, 512);
    PhysObj* between = chain.Peg(300, 512);
    PhysObj* behind = chain.Peg(150, 512);
    chain.Start();
    chain.Strike();
    EXPECT_TRUE(ChainFixture::IsHit(between));
    EXPECT_FALSE(ChainFixture::IsHit(behind));
    ASSERT_EQ(chain.board.bolts.size(), 2u);
    EXPECT_FLOAT_EQ(chain.board.bolts[0].toX, 300);
}

TEST(ChainLightning, ABoltLineOfLengthZeroTakesNothing)
{
    // The tip 7 right of the struck peg, level with it: one bolt line has no length.
    ChainFixture chain(393, 512);
    PhysObj* close = chain.Peg(396, 512);
    chain.Start();
    chain.Strike();
    EXPECT_FALSE(ChainFixture::IsHit(close));
    EXPECT_TRUE(chain.board.bolts.empty());
    EXPECT_EQ(chain.board.shakeTicks, 40);
    EXPECT_EQ(chain.rod().mState, LightningRod::Idle);
}

TEST(ChainLightning, PreviewGlowsThePegsAStrikeWouldTake)
{
    ChainFixture chain;
    PhysObj* onLine = chain.Peg(400, 300); // between the lines, 2.243 from each
    PhysObj* aside = chain.Peg(415, 220);  // 14.548 from the right-hand line
    PhysObj* far = chain.Peg(430, 220);
    chain.Start();
    RulesTestSeam::LevelOf(*chain.rules.logic).mChainTarget = chain.struck;
    Kova::Test::RecordingImage image;
    Graphics g(&image);
    chain.rules.logic->DrawHints(g);
    EXPECT_FLOAT_EQ(chain.struck->mPegInfo->mGlowTarget, 2.0f);
    // Weight 1 - distance from the nearer bolt line / (radius + 15).
    EXPECT_NEAR(onLine->mPegInfo->mGlowTarget, 1.0f - 2.243f / 25.0f, 0.001f);
    EXPECT_NEAR(aside->mPegInfo->mGlowTarget, 1.0f - 14.548f / 25.0f, 0.001f);
    EXPECT_FLOAT_EQ(far->mPegInfo->mGlowTarget, 0);

    // Without the bucket nothing glows.
    chain.bucket->mBaseObj = false;
    chain.rules.logic->DrawHints(g);
    EXPECT_FLOAT_EQ(chain.struck->mPegInfo->mGlowTarget, 0);
    EXPECT_FLOAT_EQ(onLine->mPegInfo->mGlowTarget, 0);
}

} // namespace
} // namespace Kova
