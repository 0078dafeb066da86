// The simulated ball of the shot search on a fake board: its collision
// filter, the computer's scoring of pegs, partners, the time-bomb check and
// the greens' powers simulated on the ball's own tally.

#include "game/rules/AIBall.h"

#include "framework/resources/DataSync.h"
#include "game/physics/CollisionMgr.h"
#include "game/content/Edition.h"
#include "game/physics/Hole.h"
#include "game/physics/PegInfo.h"
#include "game/physics/Poly.h"
#include "game/rules/LogicMgr.h"
#include "game/content/PowerType.h"
#include "tests/support/RulesFakeBoard.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kova {
namespace {

struct FakeSearch : AiSearchHost {
    explicit FakeSearch(LogicMgr& logic) : rules(logic) {}
    const AiSearchValues& GetAiValues() const override { return values; }
    const ShotSearchRules& GetAiRules() const override { return rules; }
    const std::list<RefPtr<PhysObj>>& GetAiPegs() const override { return rules.GetLevel().mLevelPegs; }
    // As the real search: the counter of the board the rules play on.
    int GetAiStepCounter() const override { return rules.GetHost().match.GetMatch().level.mStepCounter; }
    CollisionMgr& GetAiCollision() override { return collision; }
    void AdoptAiChild(const RefPtr<AIBall>& child) override { adopted.push_back(child); }

    AiSearchValues values;
    LogicMgr& rules;
    CollisionMgr collision;
    std::vector<RefPtr<AIBall>> adopted;
};

// The rules on a fake board with an orange far out of the way; pegs are
// added before Start, which makes the search the ball belongs to.
struct AiFixture {
    AiFixture() { board.AddPeg(40, 40, PegTypeOrange, false); }
    ~AiFixture()
    {
        for (const RefPtr<AIBall>& child : search->adopted)
            child->ClearPartner();
        ball->ClearPartner();
    }

    PhysObj* Peg(float x, float y, int type = PegTypeBlue)
    {
        PhysObj* peg = board.AddPeg(x, y, type, false);
        placed.emplace_back(peg, type);
        return peg;
    }

    // Starts the level; `computer` lets the computer play the current player.
    void Start(bool computer = false, bool duel = false, int skill = 0)
    {
        rules.StartLevel();
        rules.logic->SkipIntro();
        rules.RunIntro();
        // The level start deals purple and greens among the blues: keep the pegs as placed.
        for (const auto& [peg, type] : placed)
            peg->SetPegType(type);
        rules.logic->mPlayers.mDuel = duel;
        rules.logic->mPlayers.mComputer[static_cast<std::size_t>(rules.logic->mPlayers.mCurPlayer)] = computer;
        search = std::make_unique<FakeSearch>(*rules.logic);
        search->values.skill = skill;
        ball->SetSearch(search.get());
        ball->SetPos(300, 100);
        ball->mOrangesLeft = 20;
    }

    void Step(int step) { search->values.step = step; }
    void Hit(PhysObj* peg, int step)
    {
        Step(step);
        ball->OnCollision(peg);
    }

    bool Counted(const PhysObj* peg) const { return ball->mHitPegs.contains(peg->mPegInfo.Get()); }

    RulesOnFake rules;
    RulesFakeBoard& board = *rules.board;
    std::unique_ptr<FakeSearch> search;
    RefPtr<AIBall> ball{new AIBall(nullptr)};
    std::vector<std::pair<PhysObj*, int>> placed;
};

TEST(AIBall, CrumblingPegCountsOnceAndStaysSolidUntil96StepsAfterItsThirdTouch)
{
    AiFixture ai;
    PhysObj* peg = ai.Peg(300, 200);
    peg->mPegInfo->mCrumble = true;
    ai.Start();

    ai.Hit(peg, 10);
    EXPECT_EQ(ai.ball->mPegPoints, 10);
    EXPECT_EQ(ai.ball->mScore, 10);
    ai.Hit(peg, 20);
    EXPECT_TRUE(ai.ball->CanCollideWith(*peg));
    ai.Hit(peg, 30);
    EXPECT_EQ(ai.ball->mPegPoints, 10) << "later touches do not count";
    EXPECT_EQ(ai.ball->mScore, 10);
    EXPECT_EQ(ai.ball->mPegTickCount, 3);

    ai.Step(30 + AIBall::CrumbleGoneSteps);
    EXPECT_TRUE(ai.ball->CanCollideWith(*peg));
    ai.Step(31 + AIBall::CrumbleGoneSteps);
    EXPECT_FALSE(ai.ball->CanCollideWith(*peg)) << "the crumbled peg is gone";
    EXPECT_FALSE(peg->mPegInfo->mHit) << "the real peg stays untouched";
}

TEST(AIBall, PegsAlreadyHitArePassedByFireballsAndMultiballGreens)
{
    const struct {
        bool fireball;
        int type;
        int power;
        bool solidAfterHit;
    } table[] = {
        {false, PegTypeBlue, PowerNone, true}, // an ordinary peg counts once but stays solid
        {true, PegTypeBlue, PowerNone, false},
        {false, PegTypeGreen, PowerMultiball, false},
        {false, PegTypeGreen, PowerSpookyBall, true},
    };
    for (const auto& row : table) {
        AiFixture ai;
        PhysObj* peg = ai.Peg(300, 200, row.type);
        ai.Start();
        ai.search->values.powerType = row.power;
        if (row.fireball)
            ai.ball->MakeFireball();
        EXPECT_TRUE(ai.ball->CanCollideWith(*peg));
        ai.Hit(peg, 5);
        EXPECT_EQ(ai.ball->CanCollideWith(*peg), row.solidAfterHit)
            << row.fireball << " " << row.type << " " << row.power;
    }
}

TEST(AIBall, ComputersFirstHitOrangeIsWorthMoreNearTheEnd)
{
    // v = 100, first peg (g = 1), skill 0: with one orange left trunc(1.5 v) x 10
    // before the division by g + 2, then by g + left + 2 below three oranges,
    // x4 in duel, then the multiplier (10 below four oranges, 1 from 16).
    const struct {
        int left;
        bool duel;
        int points;
    } table[] = {
        {1, false, 12500}, {1, true, 50000}, {2, false, 6660}, {20, false, 333}, {20, true, 1332},
    };
    for (const auto& row : table) {
        AiFixture ai;
        PhysObj* orange = ai.Peg(300, 200, PegTypeOrange);
        ai.Start(true, row.duel);
        ai.ball->mOrangesLeft = row.left;
        ai.Hit(orange, 7);
        EXPECT_EQ(ai.ball->mPegPoints, row.points) << row.left << " " << row.duel;
        EXPECT_EQ(ai.ball->mScore, row.points);
        EXPECT_EQ(ai.ball->mOrangesLeft, row.left - 1);
        EXPECT_EQ(ai.ball->mOrangesHit, 1);
        EXPECT_EQ(ai.ball->mOrangeTicks[0], 7);
    }
}

TEST(AIBall, ComputerValuesOnlyTheFirstFewDistinctPegsBySkill)
{
    const struct {
        int skill;
        int valued;
    } table[] = {{10, 6}, {5, 5}, {0, 3}, {-1, 2}};
    for (const auto& row : table) {
        AiFixture ai;
        std::vector<PhysObj*> pegs;
        for (int i = 0; i <= row.valued; ++i)
            pegs.push_back(ai.Peg(100.0f + 40.0f * static_cast<float>(i), 250));
        ai.Start(true, false, row.skill);
        for (int i = 0; i < row.valued; ++i) {
            const int before = ai.ball->mPegPoints;
            ai.Hit(pegs[static_cast<std::size_t>(i)], i + 1);
            EXPECT_GT(ai.ball->mPegPoints, before) << "skill " << row.skill << " peg " << i;
        }
        const int points = ai.ball->mPegPoints;
        const int score = ai.ball->mScore;
        ai.Hit(pegs.back(), 50);
        EXPECT_EQ(ai.ball->mPegPoints, points) << "skill " << row.skill;
        EXPECT_EQ(ai.ball->mScore, score + points) << "the running sum is still added";
    }
}

TEST(AIBall, MultiballChildScoresForItsPartner)
{
    AiFixture ai;
    PhysObj* green = ai.Peg(280, 150, PegTypeGreen);
    PhysObj* orange = ai.Peg(200, 300, PegTypeOrange);
    ai.Start();
    ai.search->values.powerType = PowerMultiball;
    ai.Hit(green, 3);
    ASSERT_EQ(ai.search->adopted.size(), 1u);
    AIBall& child = *ai.search->adopted[0];
    EXPECT_TRUE(child.mIsChild);
    EXPECT_EQ(child.mPartner.Get(), ai.ball.Get());
    EXPECT_EQ(ai.ball->mPartner.Get(), &child);
    EXPECT_TRUE(ai.ball->mHasPartner && child.mHasPartner);
    EXPECT_LT(child.mVel.x, 0) << "the green lies left of the ball";
    EXPECT_EQ(child.mVel.y, -3.5f);
    EXPECT_EQ(child.mScore, 0) << "spawned before the green's own points";
    EXPECT_EQ(child.mOrangesLeft, ai.ball->mOrangesLeft);
    EXPECT_TRUE(child.mHitPegs.contains(green->mPegInfo.Get()));

    const int points = ai.ball->mPegPoints;
    const int score = ai.ball->mScore;
    const int childPoints = child.mPegPoints;
    const int childScore = child.mScore;
    ai.Step(9);
    child.OnCollision(orange);
    EXPECT_EQ(ai.ball->mPegPoints - points, child.mPegPoints - childPoints);
    EXPECT_EQ(ai.ball->mScore - score, child.mScore - childScore);
    EXPECT_EQ(ai.ball->mPegPoints, points + 100);
    EXPECT_EQ(ai.ball->mOrangesLeft, 19);
    EXPECT_EQ(ai.ball->mOrangesHit, 1);

    const RefPtr<AIBall> stranger(new AIBall(nullptr));
    EXPECT_FALSE(child.CanCollideWith(*stranger)) << "partners meet only each other";
    EXPECT_TRUE(child.CanCollideWith(*ai.ball));
}

TEST(AIBall, TimeBombCheckKeepsTheBestDetonationWithAnOrange)
{
    AiFixture ai;
    ai.Peg(300, 150, PegTypeOrange); // 50 away
    ai.Peg(350, 100);                // 50 away
    ai.Peg(300, 300, PegTypeOrange); // too far
    ai.Start();
    ai.ball->mBombTick = 0;

    ai.Step(40);
    ai.ball->CheckTimeBomb();
    // Orange first: h = 100, s = 100, p = 100, g = 1; blue: h = 10, s += 100 + 10 + 10.
    EXPECT_EQ(ai.ball->mBombTick, 40);
    EXPECT_EQ(ai.ball->mBombScore, 220);
    EXPECT_EQ(ai.ball->mBombOrangesLeft, 19);

    ai.ball->SetPos(600, 100); // nothing near: no orange, the best stays
    ai.Step(60);
    ai.ball->CheckTimeBomb();
    EXPECT_EQ(ai.ball->mBombTick, 40);
    EXPECT_EQ(ai.ball->mBombScore, 220);
}

TEST(AIBall, GreensAreSimulatedOnTheBallsOwnTally)
{
    const struct {
        int power;
        bool nearOranges; // the two oranges within 100
        bool nearBlue;    // the blue within 100
        int bombTick;
    } table[] = {
        {PowerSpaceBlast, true, true, -1},
        {PowerFlowerPower, true, false, -1}, // ceil(0.2 x 5) raised to 2: the two nearest oranges
        {PowerTimeBomb, false, false, 0},
    };
    for (const auto& row : table) {
        AiFixture ai;
        PhysObj* green = ai.Peg(300, 300, PegTypeGreen);
        PhysObj* orangeA = ai.Peg(350, 300, PegTypeOrange);
        PhysObj* orangeB = ai.Peg(300, 380, PegTypeOrange);
        PhysObj* orangeC = ai.Peg(300, 450, PegTypeOrange);
        PhysObj* blue = ai.Peg(250, 300);
        ai.Peg(600, 600, PegTypeOrange);
        ai.Start();
        ASSERT_EQ(ai.rules.logic->GetOrangePegsLeft(), 5);
        ai.search->values.powerType = row.power;
        ai.Hit(green, 12);
        EXPECT_EQ(ai.Counted(orangeA), row.nearOranges) << row.power;
        EXPECT_EQ(ai.Counted(orangeB), row.nearOranges) << row.power;
        EXPECT_FALSE(ai.Counted(orangeC)) << row.power;
        EXPECT_EQ(ai.Counted(blue), row.nearBlue) << row.power;
        EXPECT_EQ(ai.ball->mBombTick, row.bombTick) << row.power;
        EXPECT_EQ(ai.ball->mOrangesHit, row.nearOranges ? 2 : 0);
        EXPECT_EQ(ai.ball->mGreenTick, 12);
        EXPECT_FALSE(orangeA->mPegInfo->mHit) << "the real board is untouched";
    }
}

TEST(AIBall, ElectrifiedBallSimulatesTheChainTowardTheBucket)
{
    AiFixture ai;
    Hole* bucket = ai.board.AddHole("freeball", 400, 560, 0);
    bucket->mBaseObj = true;
    PhysObj* struck = ai.Peg(400, 200);
    PhysObj* onPath = ai.Peg(400, 320);
    PhysObj* farAway = ai.Peg(100, 300);
    ai.Start();
    ai.ball->mElectrified = true;
    ai.Hit(struck, 4);
    EXPECT_TRUE(ai.Counted(struck));
    EXPECT_TRUE(ai.Counted(onPath));
    EXPECT_FALSE(ai.Counted(farAway));
    EXPECT_FALSE(ai.ball->mElectrified);
    EXPECT_FALSE(onPath->mPegInfo->mHit);
}

TEST(AIBall, WaitsForItsDelayAndStopsAfterItsLife)
{
    AiFixture ai;
    ai.Start();
    ai.ball->mLaunchDelay = 3;
    ai.ball->mLaunchVX = 1.5f;
    ai.ball->mLaunchVY = 2.0f;
    for (int step = 1; step <= 3; ++step) {
        ai.Step(step);
        ai.ball->Update();
        EXPECT_FALSE(ai.ball->mCollidable);
    }
    ai.Step(4);
    ai.ball->Update();
    EXPECT_TRUE(ai.ball->mCollidable);
    EXPECT_EQ(ai.ball->mVel.x, 1.5f);
    EXPECT_EQ(ai.ball->mState, AiBallRunning);

    ai.Step(3 + AIBall::LifeSteps);
    ai.ball->Update();
    EXPECT_EQ(ai.ball->mState, AiBallRunning);
    ai.Step(4 + AIBall::LifeSteps);
    ai.ball->Update();
    EXPECT_EQ(ai.ball->mState, AiBallStopped);
}

TEST(AIBall, StopRulesOfTheBoardsNamedObjects)
{
    const struct {
        const char* id;
        bool hole;
        int skill;
        bool fireball;
        int touches;
        bool stopped;
        int scoreChange;
    } table[] = {
        {"freeball", false, 0, false, 1, true, 0},
        {"freeball", false, 0, true, 1, false, 5000},
        {"freeball", false, 10, false, 1, false, -15000}, // with one orange left
        {"flipper", false, 0, false, 1, true, 0},
        {"freeballcover", false, 0, true, 1, false, 5000},
        {"freeballcover", false, 0, false, 2, true, 0},
        {"bumperhole", false, -1, false, 1, true, 0},
        {"bumperhole", false, 0, false, 1, false, 0},
        {"plainhole", true, 0, false, 1, true, 0}, // a hole that holds no ball ends the path
        {"freeball", true, 10, false, 1, true, 2500},
    };
    for (const auto& row : table) {
        AiFixture ai;
        ai.Start(false, false, row.skill);
        ai.ball->mOrangesLeft = 1;
        ai.ball->mScore = 100;
        if (row.fireball)
            ai.ball->MakeFireball();
        RefPtr<PhysObj> object;
        if (row.hole)
            object = new Hole;
        else
            object = new Poly;
        object->mId = row.id;
        for (int i = 0; i < row.touches; ++i)
            ai.Hit(object.Get(), 20 + i);
        EXPECT_EQ(ai.ball->IsStopped(), row.stopped) << row.id << " " << row.skill << " " << row.fireball;
        EXPECT_EQ(ai.ball->mScore - 100, row.scoreChange) << row.id << " " << row.skill << " " << row.fireball;
        EXPECT_EQ(ai.ball->mContactTicks[0], 20);
    }
}

TEST(AIBall, LinkedHoleHoldsTheBallAndRecordsTheCapture)
{
    AiFixture ai;
    ai.Start();
    const RefPtr<Hole> exit(new Hole);
    const RefPtr<Hole> hole(new Hole);
    hole->mLinked = exit.Get();
    hole->mOutDelay = 30;
    ai.Hit(hole.Get(), 15);
    ai.Hit(hole.Get(), 40);
    EXPECT_EQ(ai.ball->mHoleTick, 15);
    EXPECT_EQ(ai.ball->mHolder.Get(), exit.Get());
    EXPECT_FALSE(ai.ball->IsStopped());
}

TEST(AIBall, PrivateCopiesPairWithTheBallWhileTheyOverlap)
{
    AiFixture ai;
    ai.Start();
    PhysObjList templates{RefPtr<PhysObj>(Poly::PolyFromRect(290, 90, 20, 20).Get())};
    templates[0]->mLogic = "movetoggle";
    DataSync writing;
    DataWriter& writer = writing.OpenWriteMemory(256);
    writing.SetVersion(StreamVersion);
    AIBall::SyncTemplates(writing, templates);
    writer.FlushBits();
    const std::vector<std::uint8_t> bytes(writer.GetData(), writer.GetData() + writer.GetDataLength());

    DataSync reading;
    reading.OpenReadMemory(bytes.data(), bytes.size(), false);
    reading.SetVersion(StreamVersion);
    ai.ball->CopyPrivateObjects(reading);
    ASSERT_EQ(ai.ball->mPrivateObjects.size(), 1u);
    PhysObj* own = ai.ball->mPrivateObjects[0].Get();
    EXPECT_NE(own, templates[0].Get());
    EXPECT_EQ(own->mLogic, "movetoggle");

    const CollisionPair pair = CollisionMgr::OrderedPair(ai.ball.Get(), own);
    ai.Step(1);
    ai.ball->Update();
    EXPECT_TRUE(ai.search->collision.mPairs.contains(pair));
    ai.ball->SetPos(600, 600);
    ai.Step(2);
    ai.ball->Update();
    EXPECT_FALSE(ai.search->collision.mPairs.contains(pair));
}

TEST(AIBall, PartnerBelowZeroOrangesKeepsScoring)
{
    // Children's oranges lower the partner's count without adding to its pegs.
    AiFixture ai;
    PhysObj* peg = ai.Peg(300, 200);
    ai.Start(true);
    ai.ball->mOrangesLeft = -3;
    ai.Hit(peg, 3);
    EXPECT_EQ(ai.ball->mHitPegs.size(), 1u);
    EXPECT_GT(ai.ball->mPegPoints, 0);
}

} // namespace
} // namespace Kova
