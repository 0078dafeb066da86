// The characters' powers on a fake board: turn texts and counters, the
// flippers and their zones, the powers that act at once and the random pick.

#include "game/rules/LogicMgr.h"

#include "framework/core/MersenneTwister.h"
#include "game/content/ResourceIds.h"
#include "game/physics/Mover.h"
#include "game/physics/Poly.h"
#include "tests/support/RulesFakeBoard.h"
#include "tests/support/RulesHarness.h"
#include "tests/support/RulesTestSeam.h"
#include "tests/support/RulesInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace Kova {
namespace {

using Test::MovePointer;
using Test::Press;
using Test::Release;
using Test::Turn;

// The fake board, also keeping each sound's delay.
class DelayRecordingBoard : public RulesFakeBoard {
public:
    void PlaySound(int soundId, int delay, int minInterval, float pitch, float volume) override
    {
        delays.emplace_back(soundId, delay);
        RulesFakeBoard::PlaySound(soundId, delay, minInterval, pitch, volume);
    }
    std::vector<int> DelaysOf(int soundId) const
    {
        std::vector<int> found;
        for (const auto& [id, delay] : delays)
            if (id == soundId)
                found.push_back(delay);
        return found;
    }
    std::vector<std::pair<int, int>> delays;
};

// A level of author-coloured pegs; Start() plays it to the first turn and puts ball 0 in play.
struct PowerLevel {
    PowerLevel()
    {
        SeedRandomNumbers(1);
        fake = std::make_unique<DelayRecordingBoard>();
        board = fake.get();
        logic = std::make_unique<LogicMgr>(RulesHost(*fake));
        LogicMgr::ResetStylePlacement();
        board->maxLevelIndex = 0;
        board->playingFurthest = true;
    }

    PhysObj* Peg(float x, float y, int type) { return board->AddPeg(x, y, type, false); }

    void Start(int power, float ballX = 320, float ballY = 50)
    {
        logic->mPlayers.mPlayerPowers = {power, power};
        logic->StartLevel(true, false, false);
        logic->SkipIntro();
        for (int i = 0; i < 1000 && (logic->GetFlow().mState == RulesLevelIntro || logic->GetFlow().mState == RulesWaitForDialogs); ++i)
            StepRules(*logic);
        logic->SetState(RulesBallInPlay);
        ball = board->AddBall(ballX, ballY, 0);
    }

    const FloatingText* FindText(const std::string& text) const
    {
        for (const FloatingText& floating : board->texts.GetTexts()) {
            std::string joined;
            for (const std::string& line : floating.lines)
                joined += (joined.empty() ? "" : "\n") + line;
            if (joined == text)
                return &floating;
        }
        return nullptr;
    }

    int CountEffects(EffectType type) const
    {
        int count = 0;
        for (int layer = EffectMgr::LowestLayer; layer <= EffectMgr::HighestLayer; ++layer)
            for (const Effect& effect : board->effects.GetLayer(layer))
                count += effect.type == type ? 1 : 0;
        return count;
    }

    std::unique_ptr<DelayRecordingBoard> fake;
    DelayRecordingBoard* board = nullptr;
    std::unique_ptr<LogicMgr> logic;
    Ball* ball = nullptr;
};

TEST(LogicMgrPowers, FormatPowerTurnsCountsAndForms)
{
    struct Case {
        int count;
        bool next;
        const char* text;
    };
    const Case cases[] = {
        {0, true, ""},
        {-3, false, ""},
        {1, true, "Power\nNext Turn"},
        {1, false, "Power\nNext Turn"},
        {3, true, "Power\nNext 3 Turns"},
        {3, false, "Power\n3 Turns"},
        {999, false, "Power\n999 Turns"},
        {1000, true, "Power\nNext Turn"},
        {1005, false, "Power\nNext Turn"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogicMgr::FormatPowerTurns(c.count, "Power", c.next), c.text) << c.count << " " << c.next;
}

TEST(LogicMgrPowers, GreenPegsGrantTurnsWithTheirTexts)
{
    struct Case {
        int power;
        int turnsAfterFirst;
        const char* firstText;
        int turnsAfterSecond;
        const char* secondText;
    };
    const Case cases[] = {
        {PowerGuide, 4, "Super Guide\nNext 3 Turns", 7, "Super Guide\nNext 6 Turns"},
        {PowerZenBall, 2, "ZenBall\nNext Turn", 3, "ZenBall\nNext 2 Turns"},
        {PowerFireball, 2, "Fireball\nNext Turn", 3, "Fireball\nNext 2 Turns"},
        {PowerChainLightning, 2, "Electrobolt\nNext Turn", 3, "Electrobolt\nNext 2 Turns"},
        {PowerPyramid, 5, "Pyramid\n5 Turns", 10, "Pyramid\n10 Turns"},
        {PowerFlippers, 3, "Flippers\n3 Turns", 6, "Flippers\n6 Turns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        PowerLevel level;
        PhysObj* first = level.Peg(100, 300, PegTypeGreen);
        PhysObj* second = level.Peg(400, 300, PegTypeGreen);
        for (int i = 0; i < 5; ++i)
            level.Peg(100.0f + 40.0f * static_cast<float>(i), 150, PegTypeOrange);
        level.Start(c.power);

        level.logic->HitPeg(*level.ball, *first, false);
        EXPECT_EQ(level.logic->PowerTurns(c.power, 0), c.turnsAfterFirst);
        const FloatingText* text = level.FindText(c.firstText);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->color, 0x88FF88);
        EXPECT_EQ(text->age, -35);
        EXPECT_EQ(text->life, 150);
        EXPECT_FLOAT_EQ(text->y, 300);
        EXPECT_EQ(level.logic->GetLevel().mStyleShotCounts[10], 0);

        // The shot's second green adds again and earns the power's style shot.
        level.logic->HitPeg(*level.ball, *second, false);
        EXPECT_EQ(level.logic->PowerTurns(c.power, 0), c.turnsAfterSecond);
        text = level.FindText(c.secondText);
        ASSERT_NE(text, nullptr);
        EXPECT_FLOAT_EQ(text->y, 260);
        EXPECT_EQ(level.logic->GetLevel().mStyleShotCounts[10], 1);
    }
}

TEST(LogicMgrPowers, TurnsSwitchLastingEffectsAndPermanentPowersShowNextTurn)
{
    PowerLevel level;
    PhysObj* green = level.Peg(100, 300, PegTypeGreen);
    level.Peg(200, 150, PegTypeOrange);
    level.Peg(250, 150, PegTypeOrange);
    level.board->AddGun();
    level.Start(PowerNudge);
    level.logic->HitPeg(*level.ball, *green, false);
    EXPECT_EQ(level.logic->PowerTurns(PowerNudge, 0), 1);
    EXPECT_EQ(level.logic->GetShot().mNudgeTicks, 100);
    // The turn start spends it: active for this turn, off at the next.
    level.logic->SetState(RulesTurnEnd);
    level.logic->StartTurn(false);
    EXPECT_EQ(level.logic->PowerTurns(PowerNudge, 0), 0);
    EXPECT_EQ(level.logic->GetShot().mNudgeTicks, 0);

    RulesTestSeam::PowersOf(*level.logic).mPermanentPower[0] = PowerGuide;
    level.logic->SetState(RulesTurnEnd);
    level.logic->StartTurn(false);
    EXPECT_EQ(level.logic->PowerTurns(PowerGuide, 0), 999);
    EXPECT_TRUE(level.board->gun->mSuperGuide);
    EXPECT_EQ(LogicMgr::FormatPowerTurns(level.logic->PowerTurns(PowerGuide, 0) + 1, "Super Guide", true),
              "Super Guide\nNext Turn");
}

// Flipper parts: one that swings (with a Mover) and one that is only drawn.
struct FlipperLevel : PowerLevel {
    FlipperLevel()
    {
        RefPtr<Poly> swinging(new Poly);
        swinging->mId = "flipper";
        swinging->SetRect(150, 500, 70, 10);
        swinging->SetMover(new Mover);
        RefPtr<Poly> drawn(new Poly);
        drawn->mId = "flipper";
        drawn->SetRect(430, 500, 70, 10);
        board->world.AddObject(swinging.Get());
        board->world.AddObject(drawn.Get());
        moving = swinging.Get();
        still = drawn.Get();
    }
    Poly* moving = nullptr;
    Poly* still = nullptr;
};

TEST(LogicMgrPowers, FlippersComeOutInTheShotAndClearTheirZonesOnce)
{
    FlipperLevel level;
    PhysObj* green = level.Peg(300, 300, PegTypeGreen);
    // Oranges in the left and right zones, and blues elsewhere to take their colour.
    PhysObj* leftOrange = level.Peg(40, 490, PegTypeOrange);
    PhysObj* rightOrange = level.Peg(610, 490, PegTypeOrange);
    PhysObj* zoneBlue = level.Peg(60, 495, PegTypeBlue);
    level.Peg(300, 100, PegTypeOrange);
    for (int i = 0; i < 6; ++i)
        level.Peg(100.0f + 60.0f * static_cast<float>(i), 200, PegTypeBlue);
    level.Start(PowerFlippers);
    ASSERT_EQ(level.logic->GetOrangePegsLeft(), 3);
    // The first turn start switched the flippers off.
    EXPECT_FALSE(level.moving->mCollidable);

    level.logic->HitPeg(*level.ball, *green, false);
    ASSERT_NE(level.FindText("Flippers\n3 Turns"), nullptr);
    EXPECT_TRUE(level.moving->mCollidable);
    EXPECT_TRUE(level.moving->mVisible);
    EXPECT_EQ(level.moving->mFlashCounter, 180);
    EXPECT_FALSE(level.still->mCollidable);
    EXPECT_TRUE(level.still->mVisible);
    EXPECT_EQ(level.logic->GetLevel().mBucketMoverTarget, 130);

    for (PhysObj* peg : {leftOrange, rightOrange, zoneBlue})
        EXPECT_FALSE(peg->mVisible || peg->mCollidable);
    EXPECT_EQ(level.logic->GetOrangePegsLeft(), 3);
    EXPECT_EQ(level.logic->GetLevel().mOrangePegs.count(RefPtr<PhysObj>(leftOrange)), 0u);
    EXPECT_TRUE(level.logic->GetLevel().mFlippersAdded);
    EXPECT_EQ(level.board->CountCalls("frametimer"), 1);

    // Later activations in the level leave the pegs alone.
    const auto orangeList = [&level] {
        std::vector<PhysObj*> pegs;
        for (const RefPtr<PhysObj>& peg : level.logic->GetLevel().mOrangePegs)
            pegs.push_back(peg.Get());
        return pegs;
    };
    const std::vector<PhysObj*> oranges = orangeList();
    level.logic->ClearFlipperZones();
    level.logic->SetPowerActive(PowerFlippers, true);
    EXPECT_EQ(orangeList(), oranges);
    EXPECT_EQ(level.board->CountCalls("frametimer"), 1);
}

TEST(LogicMgrPowers, BaseLevelFlippersSwingUpWhileTheButtonIsHeld)
{
    Kova::Test::RulesHarness harness;
    ASSERT_TRUE(harness.LoadDataLevel("levels/first_light.dat"));
    LogicMgr& logic = harness.Logic();
    std::vector<Poly*> flippers;
    for (const RefPtr<PhysObj>& object : harness.GetBoard().mMatch.GetWorld().GetObjects())
        if (object->mId == "flipper")
            flippers.push_back(static_cast<Poly*>(object.Get()));
    ASSERT_EQ(flippers.size(), 2u);

    harness.PlaceBall(320, 20);
    logic.PowerTurns(PowerFlippers, logic.mPlayers.mCurPlayer) = 3;
    logic.SetPowerActive(PowerFlippers, true);
    harness.Run(2);
    // At rest the tips hang down: the left bar turned clockwise, the right one counter-clockwise.
    EXPECT_LT(flippers[0]->mRotation, -0.4f);
    EXPECT_GT(flippers[1]->mRotation, 0.4f);
    for (Poly* flipper : flippers)
        EXPECT_TRUE(flipper->mCollidable && flipper->mVisible);

    // Up while held, back on release.
    Press(logic, 0, 0, 1);
    harness.Run(20);
    EXPECT_GT(flippers[0]->mRotation, 0.4f);
    EXPECT_LT(flippers[1]->mRotation, -0.4f);
    Release(logic, 1);
    harness.Run(20);
    EXPECT_LT(flippers[0]->mRotation, -0.4f);
    EXPECT_GT(flippers[1]->mRotation, 0.4f);
}

TEST(LogicMgrPowers, BucketTravelStepsToItsTargetOnOddSubSteps)
{
    PowerLevel level;
    Hole* bucket = level.board->AddHole("freeball", 325, 548, 0);
    RefPtr<Mover> slide(new Mover);
    slide->mType = 2;
    slide->mRadius = 250;
    slide->mPeriod = 600;
    bucket->SetMover(slide.Get());
    Hole* still = level.board->AddHole("bumperhole", 20, 520, 0);
    still->SetMover(new Mover);
    still->mMover->mPeriod = 0;
    still->mMover->mRadius = 5;

    LogicMgr& logic = *level.logic;
    RulesTestSeam::LevelOf(logic).mBucketMoverTarget = 252;
    const int radii[] = {251, 251, 252, 252};
    for (int step = 1; step <= 4; ++step) {
        level.board->level.mStepCounter = step;
        StepRules(logic);
        EXPECT_EQ(slide->mRadius, radii[step - 1]) << step;
    }
    EXPECT_EQ(logic.GetLevel().mBucketMoverTarget, 252);
    level.board->level.mStepCounter = 5;
    StepRules(logic);
    // Nothing left to move: the travel is done; a mover without a period never moves.
    EXPECT_EQ(logic.GetLevel().mBucketMoverTarget, 0);
    EXPECT_EQ(still->mMover->mRadius, 5);
}

TEST(LogicMgrPowers, FlipperZonesReviveClearedPegsAndStopWhenTooFew)
{
    struct Case {
        int zoneOranges;
        int visibleBlues;
        int clearedVariables;
        int orangesAfter;
    };
    const Case cases[] = {
        {2, 1, 1, 2}, // one blue and one revived peg take both colours
        {3, 1, 0, 1}, // only one peg left to take the colour
        {2, 0, 0, 0}, // nothing left: the level ends up with no oranges there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoneOranges * 100 + c.visibleBlues * 10 + c.clearedVariables);
        PowerLevel level;
        for (int i = 0; i < c.zoneOranges; ++i)
            level.Peg(20.0f + 20.0f * static_cast<float>(i), 500, PegTypeOrange);
        for (int i = 0; i < c.visibleBlues; ++i)
            level.Peg(200.0f + 30.0f * static_cast<float>(i), 200, PegTypeBlue);
        std::vector<PhysObj*> cleared;
        for (int i = 0; i < c.clearedVariables; ++i)
            cleared.push_back(level.board->AddPeg(300.0f + 30.0f * static_cast<float>(i), 250, PegTypeBlue, true));
        level.Start(PowerGuide);
        // Lit and cleared earlier in the level.
        for (PhysObj* peg : cleared) {
            peg->SetPegType(PegTypeBlue);
            peg->SetCollidableAndVisible(false);
            RulesTestSeam::LevelOf(*level.logic).mOtherPegs.erase(RefPtr<PhysObj>(peg));
            RulesTestSeam::LevelOf(*level.logic).mOrangePegs.erase(RefPtr<PhysObj>(peg));
        }
        ASSERT_EQ(level.logic->GetOrangePegsLeft(), c.zoneOranges);

        level.logic->ClearFlipperZones();
        EXPECT_EQ(level.logic->GetOrangePegsLeft(), c.orangesAfter);
        for (PhysObj* peg : cleared)
            EXPECT_TRUE(peg->mVisible && peg->mCollidable);
    }
}

TEST(LogicMgrPowers, FlowerPowerHitsTheNearestFifthOfTheOranges)
{
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {10, 2}, {25, 5}};
    for (const auto& [oranges, hits] : cases) {
        SCOPED_TRACE(oranges);
        PowerLevel level;
        PhysObj* green = level.Peg(20, 300, PegTypeGreen);
        std::vector<PhysObj*> pegs;
        for (int i = 0; i < oranges; ++i)
            pegs.push_back(level.Peg(20.0f + 24.0f * static_cast<float>(i), 280.0f - 6.0f * static_cast<float>(i),
                                     PegTypeOrange));
        level.Start(PowerFlowerPower);

        level.logic->HitPeg(*level.ball, *green, false);
        for (int i = 0; i < oranges; ++i) {
            const bool hit = i < hits;
            EXPECT_EQ(pegs[static_cast<std::size_t>(i)]->mPegInfo->mHit, hit) << i;
            EXPECT_EQ(pegs[static_cast<std::size_t>(i)]->mPegInfo->mFlower, hit) << i;
        }
        // The green's own hit, then one sound per petal peg, 2 sub-steps apart.
        std::vector<int> expected{0};
        for (int k = 1; k <= hits; ++k)
            expected.push_back(2 * k);
        EXPECT_EQ(level.board->DelaysOf(SOUND_PEGHIT), expected);
        EXPECT_EQ(level.board->CountSounds(SOUND_POWERUP_FLOWERPOWER), 1);
        EXPECT_EQ(level.CountEffects(EffectType::Petal), 50 * hits);
    }
}

TEST(LogicMgrPowers, BlastThatLightsAnotherGreenBlastsAgainDeeper)
{
    PowerLevel level;
    PhysObj* first = level.Peg(300, 300, PegTypeGreen);
    PhysObj* second = level.Peg(380, 300, PegTypeGreen);
    PhysObj* nearFirst = level.Peg(300, 390, PegTypeBlue);
    PhysObj* nearSecond = level.Peg(470, 300, PegTypeBlue);
    PhysObj* farAway = level.Peg(100, 100, PegTypeOrange);
    level.Peg(600, 100, PegTypeOrange);
    level.Start(PowerSpaceBlast);

    level.logic->HitPeg(*level.ball, *first, false);
    for (PhysObj* peg : {second, nearFirst, nearSecond})
        EXPECT_TRUE(peg->mPegInfo->mHit);
    EXPECT_FALSE(farAway->mPegInfo->mHit);

    // The inner blast's ring starts 30 sub-steps late; the outer one at once.
    std::vector<int> lensAges;
    for (const Effect& effect : level.board->effects.GetLayer(-1))
        if (effect.type == EffectType::SpaceLens)
            lensAges.push_back(effect.age);
    EXPECT_EQ(lensAges, (std::vector<int>{-30, 0}));
    const auto shakes = std::count(level.board->calls.begin(), level.board->calls.end(), "shake 50") +
                        std::count(level.board->calls.begin(), level.board->calls.end(), "shake 20");
    EXPECT_EQ(shakes, 2);
    EXPECT_EQ(level.board->shakeTicks, 50);
    ASSERT_EQ(level.board->CountSounds(SOUND_EXPLODE), 1);
    ASSERT_EQ(level.board->CountSounds(SOUND_POWERUP_SPACEBLAST), 1);
    for (const PlayedSound& sound : level.board->played) {
        if (sound.id == SOUND_EXPLODE) {
            EXPECT_EQ(sound.pitch, -24.0f);
        } else if (sound.id == SOUND_POWERUP_SPACEBLAST) {
            EXPECT_EQ(sound.pitch, 0.0f);
        }
    }

    // Once every blast is over, a new one is a first blast again.
    PowerLevel again;
    PhysObj* lone = again.Peg(300, 300, PegTypeGreen);
    again.Peg(100, 100, PegTypeOrange);
    again.Start(PowerSpaceBlast);
    again.logic->HitPeg(*again.ball, *lone, false);
    EXPECT_EQ(again.board->effects.GetLayer(-1).front().age, 0);
    EXPECT_EQ(again.board->CountSounds(SOUND_EXPLODE), 0);
}

TEST(LogicMgrPowers, TimeBombClickExplodesOnlyTheFirstBall)
{
    PowerLevel level;
    PhysObj* nearFirst = level.Peg(330, 100, PegTypeOrange);
    PhysObj* nearSecond = level.Peg(500, 420, PegTypeOrange);
    level.Peg(100, 100, PegTypeOrange);
    level.Start(PowerGuide, 320, 60);
    Ball* second = level.board->AddBall(500, 400, 1);
    level.logic->PowerTurns(PowerTimeBomb, 0) = 1;

    Press(*level.logic, 0, 0, 1);
    ASSERT_EQ(level.board->world.GetBalls().size(), 1u);
    EXPECT_EQ(level.board->world.GetBalls().front().Get(), second);
    EXPECT_TRUE(nearFirst->mPegInfo->mHit);
    EXPECT_FALSE(nearSecond->mPegInfo->mHit);
    const Effect* ring = level.board->effects.FindEffect(EffectType::RedRing);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->param, 80);
    EXPECT_FLOAT_EQ(ring->x, 320);
    EXPECT_FLOAT_EQ(ring->y, 60);
    EXPECT_EQ(level.board->DelaysOf(SOUND_PEGHIT), std::vector<int>{2});
    EXPECT_EQ(level.board->CountSounds(SOUND_EXPLODE), 1);
    // The turn is spent by the turn count-down, not by the explosion.
    EXPECT_EQ(level.logic->PowerTurns(PowerTimeBomb, 0), 1);

    // Without a ball in play a click does nothing.
    level.board->RemoveBallsInPlay();
    Press(*level.logic, 0, 0, 1);
    EXPECT_EQ(level.board->CountSounds(SOUND_EXPLODE), 1);
}

TEST(LogicMgrPowers, MultiballLeavesAwayFromTheHittingBall)
{
    struct Case {
        float ballX;
        int shotRandomA;
        float vx;
    };
    const Case cases[] = {{250, 0, 0.75f}, {350, 0, -0.75f}, {300, 2, -0.75f}, {300, 3, 0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ballX + static_cast<float>(c.shotRandomA));
        PowerLevel level;
        PhysObj* green = level.Peg(300, 300, PegTypeGreen);
        level.Peg(100, 100, PegTypeOrange);
        level.Start(PowerMultiball, c.ballX, 280);
        RulesTestSeam::ShotOf(*level.logic).mShotRandomA = c.shotRandomA;

        level.logic->HitPeg(*level.ball, *green, false);
        ASSERT_EQ(level.board->world.GetBalls().size(), 2u);
        const Ball& extra = *level.board->world.GetBalls().back();
        EXPECT_FLOAT_EQ(extra.mPos.x, 300);
        EXPECT_FLOAT_EQ(extra.mPos.y, 300);
        EXPECT_FLOAT_EQ(extra.mVel.x, c.vx);
        EXPECT_FLOAT_EQ(extra.mVel.y, -3.5f);
        EXPECT_FALSE(green->mVisible || green->mCollidable);
        EXPECT_EQ(level.board->CountSounds(SOUND_POWERUP_MULTIBALL), 1);
        EXPECT_EQ(level.logic->PowerTurns(PowerMultiball, 0), 0);
    }
}

TEST(LogicMgrPowers, TurningFireballShedsEmbersFasterOnAQuickTurn)
{
    const std::pair<float, int> cases[] = {{0.0f, 0}, {0.02f, 2}, {0.2f, 4}};
    for (const auto& [turn, embers] : cases) {
        SCOPED_TRACE(turn);
        PowerLevel level;
        level.Peg(100, 100, PegTypeOrange);
        level.board->AddGun();
        level.Start(PowerGuide);
        level.logic->SetState(RulesAiming);
        level.logic->PowerTurns(PowerFireball, 0) = 1;
        Gun& gun = *level.board->gun;
        ASSERT_TRUE(gun.HasLoadedBall());
        for (int step = 1; step <= 20; ++step) {
            RulesTestSeam::FlowOf(*level.logic).mStateSteps = step;
            RulesTestSeam::AimOf(*level.logic).mAimAngle = gun.mBarrelAngle + turn;
            level.logic->UpdateGun();
        }
        EXPECT_EQ(level.CountEffects(EffectType::FireEmber), embers);
    }
}

TEST(LogicMgrPowers, FeverBannerSpellsItsWordsInTurnAndReplacesTheLastOne)
{
    Kova::Test::RulesHarness harness;
    ASSERT_TRUE(harness.LoadDataLevel("levels/first_light.dat"));
    const auto letterAges = [&harness] {
        std::vector<int> ages;
        for (const Effect& effect : harness.GetBoard().mMatch.GetEffects().GetLayer(3))
            if (effect.type == EffectType::FeverLetter)
                ages.push_back(effect.age);
        return ages;
    };
    harness.Scene().ShowFeverBanner(10, false);
    std::vector<int> expected(7, -10);
    expected.insert(expected.end(), 5, -25);
    EXPECT_EQ(letterAges(), expected);

    // All clear: "ultra" letter by letter first, the others 115 sub-steps after its first letter.
    harness.Scene().ShowFeverBanner(30, true);
    expected = {-30, -50, -70, -90, -110};
    expected.insert(expected.end(), 7, -145);
    expected.insert(expected.end(), 5, -160);
    EXPECT_EQ(letterAges(), expected);
}

TEST(LogicMgrPowers, RandomPowerComesFromTheCharactersReachedOrIsGuide)
{
    PowerLevel level;
    RulesTestSeam::ShotOf(*level.logic).mShotRandomA = 4;
    RulesTestSeam::ShotOf(*level.logic).mShotRandomB = 3;
    EXPECT_EQ(level.logic->PickRandomPower(), PowerGuide);
    level.board->characterPowers = {PowerLuckySpin};
    EXPECT_EQ(level.logic->PickRandomPower(), PowerGuide);

    // Characters 0-2 reached; the lucky spin leaves the pool [SpookyBall, Fireball].
    level.board->characterPowers = {PowerSpookyBall, PowerLuckySpin, PowerFireball, PowerPyramid};
    RulesTestSeam::LevelOf(*level.logic).mProgress = 2;
    RulesTestSeam::ShotOf(*level.logic).mGreensHitThisShot = 1;
    EXPECT_EQ(level.logic->PickRandomPower(), PowerFireball);
    RulesTestSeam::ShotOf(*level.logic).mGreensHitThisShot = 2;
    EXPECT_EQ(level.logic->PickRandomPower(), PowerSpookyBall);
}

} // namespace
} // namespace Kova
