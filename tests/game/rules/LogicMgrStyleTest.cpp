// Style-shot awards (placement, points, requirements, tallies) and the
// long-shot tests on a fake board.

#include "game/rules/LogicMgr.h"

#include "game/content/ResourceIds.h"
#include "tests/support/RulesFakeBoard.h"
#include "tests/support/RulesTestSeam.h"

#include <gtest/gtest.h>

namespace Kova {
namespace {

struct StyleFixture {
    explicit StyleFixture(bool duel = false)
    {
        rules.logic->mPlayers.mDuel = duel;
        rules.logic->SetState(RulesBallInPlay);
        ball = rules.board->AddBall(100, 100, 0);
    }

    // A peg of the type that the ball hits at (x, y) after `ticks` more sub-steps.
    void HitAt(float x, float y, int type, int ticks = 1)
    {
        RulesTestSeam::FlowOf(*rules.logic).mStateSteps += ticks;
        PhysObj* peg = rules.board->AddPeg(x, y, type, false);
        ball->SetPos(x, y);
        rules.logic->CheckLongShot(*ball, *peg);
    }

    std::vector<int> Awarded() const
    {
        std::vector<int> ids;
        for (int id = 0; id < StyleShotCount; ++id)
            for (int n = 0; n < rules.logic->GetLevel().mStyleShotCounts[static_cast<std::size_t>(id)]; ++n)
                ids.push_back(id);
        return ids;
    }

    const FloatingText* FindText(const std::string& line, int nth = 0) const
    {
        for (const FloatingText& text : rules.board->texts.GetTexts())
            if (!text.lines.empty() && text.lines[0] == line && nth-- == 0)
                return &text;
        return nullptr;
    }

    RulesOnFake rules;
    Ball* ball = nullptr;
};

struct Hit {
    float x;
    float y;
    int type;
    int ticks;
};

TEST(LogicMgrStyle, LongShotTests)
{
    constexpr int O = PegTypeOrange;
    constexpr int G = PegTypeGreen;
    constexpr int B = PegTypeBlue;
    const struct {
        const char* name;
        std::vector<Hit> hits;
        std::vector<int> awarded;
    } cases[] = {
        {"199 apart", {{0, 0, O, 1}, {199, 0, G, 1}}, {}},
        {"201 apart", {{0, 0, O, 1}, {201, 0, G, 1}}, {0}},
        {"451 apart", {{0, 0, O, 1}, {0, 451, O, 1}}, {15}},
        {"to a blue", {{0, 0, O, 1}, {460, 0, B, 1}}, {}},
        {"from a blue", {{0, 0, B, 1}, {460, 0, O, 1}}, {}},
        {"blue graze", {{0, 0, O, 1}, {300, 0, B, 1}, {300, 8, O, 5}}, {0}},
        {"late after a graze", {{0, 0, O, 1}, {300, 0, B, 1}, {300, 8, O, 10}}, {}},
        {"double", {{0, 0, O, 1}, {250, 0, O, 1}, {0, 10, O, 1}}, {0, 21}},
        {"fourth hit", {{0, 0, O, 1}, {10, 0, O, 1}, {20, 0, O, 1}, {600, 0, O, 1}}, {}},
    };
    for (const auto& c : cases) {
        StyleFixture style;
        for (const Hit& hit : c.hits)
            style.HitAt(hit.x, hit.y, hit.type, hit.ticks);
        EXPECT_EQ(style.Awarded(), c.awarded) << c.name;
        EXPECT_EQ(style.rules.logic->GetShot().mShotHits.size(), c.hits.size());
    }
}

TEST(LogicMgrStyle, OffTheWallAndTheArmedFlag)
{
    StyleFixture wall;
    wall.ball->mWallFirstTick = 5;
    RulesTestSeam::FlowOf(*wall.rules.logic).mStateSteps = 46;
    wall.HitAt(200, 200, PegTypeOrange, 0);
    EXPECT_EQ(wall.Awarded(), std::vector<int>{22});

    StyleFixture early;
    early.ball->mWallFirstTick = 5;
    RulesTestSeam::FlowOf(*early.rules.logic).mStateSteps = 45;
    early.HitAt(200, 200, PegTypeOrange, 0);
    EXPECT_TRUE(early.Awarded().empty());

    StyleFixture armed;
    armed.HitAt(0, 0, PegTypeOrange);
    armed.HitAt(300, 0, PegTypeOrange);
    EXPECT_TRUE(armed.rules.logic->GetShot().mLongShotArmed);
    armed.HitAt(310, 0, PegTypeBlue);
    EXPECT_FALSE(armed.rules.logic->GetShot().mLongShotArmed);
}

TEST(LogicMgrStyle, StackedTextsMoveAwayFromTheirSide)
{
    for (const float x : {100.0f, 400.0f}) {
        StyleFixture style;
        for (int i = 0; i < 3; ++i)
            style.rules.logic->AwardStyleShot(x, 300, 9);
        const float side = x > 325 ? -1.0f : 1.0f;
        const float offsets[] = {0, 50, 100};
        for (int i = 0; i < 3; ++i) {
            const FloatingText* text = style.FindText("Free Ball Skills!", i);
            ASSERT_NE(text, nullptr);
            EXPECT_FLOAT_EQ(text->x, x + side * offsets[i]) << x << " " << i;
            EXPECT_FLOAT_EQ(text->y, 300 - offsets[i]) << x << " " << i;
        }
        // Later or elsewhere: a free placement again.
        RulesTestSeam::FlowOf(*style.rules.logic).mStateSteps += 20;
        style.rules.logic->AwardStyleShot(x, 300, 9);
        EXPECT_FLOAT_EQ(style.FindText("Free Ball Skills!", 3)->x, x);
    }
}

TEST(LogicMgrStyle, LongerShotsPayForARequiredLongShot)
{
    for (const int id : {15, 21}) {
        StyleFixture style;
        LogicMgr& logic = *style.rules.logic;
        logic.mSetup.mStyleShotsLeft[0] = 1;
        logic.AwardStyleShot(100, 100, id);
        EXPECT_EQ(logic.mSetup.mStyleShotsLeft[0], 0) << id;
        EXPECT_EQ(logic.CountStyleShotsStillRequired(), 0) << id;
        EXPECT_EQ(logic.CountStyleShotKinds(), 1);

        StyleFixture own;
        own.rules.logic->mSetup.mStyleShotsLeft[0] = 1;
        own.rules.logic->mSetup.mStyleShotsLeft[static_cast<std::size_t>(id)] = 1;
        own.rules.logic->AwardStyleShot(100, 100, id);
        EXPECT_EQ(own.rules.logic->mSetup.mStyleShotsLeft[0], 1);
        EXPECT_EQ(own.rules.logic->CountStyleShotsStillRequired(), 1);
    }
    StyleFixture other;
    other.rules.logic->mSetup.mStyleShotsLeft[0] = 1;
    other.rules.logic->AwardStyleShot(100, 100, 9);
    EXPECT_EQ(other.rules.logic->CountStyleShotsStillRequired(), 1);
}

TEST(LogicMgrStyle, DuelBucketBonusGrows)
{
    StyleFixture style(true);
    LogicMgr& logic = *style.rules.logic;
    for (int n = 1; n <= 3; ++n) {
        const int before = logic.GetShot().mShotStylePoints;
        RulesTestSeam::FlowOf(logic).mStateSteps += 50;
        logic.AwardStyleShot(100, 100, 17);
        EXPECT_EQ(logic.GetShot().mShotStylePoints - before, 2500 * n);
        EXPECT_EQ(logic.GetLevel().mPlayerStats[0].mStyleCounts[18], n * (n - 1) / 2);
        EXPECT_EQ(logic.GetLevel().mPlayerStats[0].mStyleCounts[17], n);
    }
    EXPECT_EQ(logic.GetLevel().mBucketBonusCount, 3);
    EXPECT_NE(style.FindText("+2500"), nullptr);
    EXPECT_NE(style.FindText("+5000"), nullptr);
    EXPECT_NE(style.FindText("+7500"), nullptr);
}

TEST(LogicMgrStyle, PointsLinesAndTallies)
{
    const struct {
        int id;
        bool duel;
        const char* text;
        const char* points; // null: no points line
        int stylePoints;
    } cases[] = {
        {9, false, "Free Ball Skills!", "+5000", 5000},
        {11, false, "Kick the Bucket!", "+25,000", 25000},
        {8, false, "Free Ball Frenzy!", "+100,000", 100000},
        {17, false, "Bucket Bonus!", nullptr, 0},
        {19, false, "Mega Shot Bonus!", nullptr, 0},
        {19, true, "Mega Shot Bonus!", "+2500", 2500},
        {15, true, "Super Long Shot!", "+10,000", 10000},
    };
    for (const auto& c : cases) {
        StyleFixture style(c.duel);
        LogicMgr& logic = *style.rules.logic;
        logic.AwardStyleShot(200, 200, c.id);
        const std::vector<std::string> lines = style.rules.board->TextLines();
        ASSERT_EQ(lines.size(), c.points != nullptr ? 2u : 1u) << c.id;
        EXPECT_EQ(lines[0], c.text);
        if (c.points != nullptr) {
            EXPECT_EQ(lines[1], c.points);
        }
        EXPECT_EQ(logic.GetShot().mShotStylePoints, c.stylePoints) << c.id;
        EXPECT_EQ(logic.GetLevel().mPlayerStats[0].mStyleCounts[c.id], 1);
        EXPECT_EQ(style.rules.board->CountCalls("holdrollup"), c.points != nullptr ? 1 : 0);
        EXPECT_EQ(style.rules.board->CountSounds(SOUND_SKILLSHOT), static_cast<int>(lines.size()));
    }

    // Id 18 only counts.
    StyleFixture silent;
    silent.rules.logic->AwardStyleShot(200, 200, 18);
    EXPECT_TRUE(silent.rules.board->texts.GetTexts().empty());
    EXPECT_EQ(silent.rules.logic->GetLevel().mStyleShotCounts[18], 1);
    EXPECT_EQ(silent.rules.logic->GetLevel().mPlayerStats[0].mStyleCounts[18], 0);

    // The power feat takes its name from the current player's power.
    StyleFixture feat;
    feat.rules.logic->mPlayers.mPlayerPowers[0] = PowerFireball;
    feat.rules.logic->AwardStyleShot(200, 200, 10);
    EXPECT_EQ(feat.rules.board->TextLines()[0], "Great Balls of Fire!");
}

TEST(LogicMgrStyle, BigAwardsLiveLongerAndMayCheer)
{
    StyleFixture big;
    RulesTestSeam::ShotOf(*big.rules.logic).mShotRandomA = 119; // 19 modulo 100
    big.rules.logic->AwardStyleShot(200, 200, 3);
    const FloatingText* text = big.FindText("Orange Attack!");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->life, 250);
    EXPECT_EQ(text->layer, 2);
    EXPECT_EQ(text->color, 0x80FF80);
    EXPECT_EQ(big.rules.board->CountCalls("ring 200 200"), 1);
    EXPECT_EQ(big.rules.board->CountCalls("cheer"), 1);
    EXPECT_TRUE(big.rules.logic->GetLevel().mCheerDone);
    const FloatingText* points = big.FindText("+50,000");
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->age, -15);

    // The big text spins for its first ten ticks, finishes its turn and stays upright.
    for (const FloatingText* spinning : {text, points}) {
        EXPECT_FLOAT_EQ(spinning->spinSpeed, 0.3f);
        EXPECT_EQ(spinning->spinUntil, 10);
        FloatingText& stepped = const_cast<FloatingText&>(*spinning);
        stepped.age = 0;
        bool turned = false;
        for (int tick = 0; tick < 60; ++tick) {
            stepped.Update();
            turned = turned || stepped.rotation != 0;
        }
        EXPECT_TRUE(turned);
        EXPECT_EQ(stepped.rotation, 0) << "upright once its turn is done";
    }

    StyleFixture small;
    RulesTestSeam::ShotOf(*small.rules.logic).mShotRandomA = 20;
    small.rules.logic->AwardStyleShot(200, 200, 3);
    small.rules.logic->AwardStyleShot(200, 200, 0);
    EXPECT_EQ(small.rules.board->CountCalls("cheer"), 0);
    EXPECT_EQ(small.FindText("Long Shot!")->life, 200);
    EXPECT_EQ(small.FindText("Long Shot!")->spinSpeed, 0) << "small awards do not spin";
    EXPECT_EQ(small.rules.board->CountCalls("ring"), 1);
}

} // namespace
} // namespace Kova
