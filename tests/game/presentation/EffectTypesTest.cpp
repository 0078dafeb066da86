// Each effect type's look on both drawing paths and its own step, on a board
// that answers what the effects ask of it.

#include "game/presentation/Effect.h"

#include "framework/core/MersenneTwister.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/content/ResourceIds.h"
#include "game/presentation/DrawHelpers.h"
#include "game/presentation/EffectBoard.h"
#include "game/presentation/EffectMgr.h"
#include "game/presentation/SoundMgr.h"
#include "tests/game/presentation/PresentationTestSupport.h"
#include "tests/support/RecordingImage.h"
#include "tests/support/RecordingScreen.h"
#include "tests/support/SilentSoundManager.h"

#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <memory>
#include <limits>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

namespace Kova {
namespace {

using Test::DrawCall;
using Test::LinkedObject;
using Test::RecordingImage;
using Test::TestLinks;

class FakeEffectBoard : public EffectBoard {
public:
    void SetShakeTicks(int ticks) override { shake = ticks; }
    SoundMgr& GetSounds() override { return sounds; }
    float GetBallGravity() const override { return 0.05f; }
    std::vector<EffectTarget> FindObjects(std::string_view) const override { return {}; }
    std::vector<EffectBall> GetMovingBalls() const override { return balls; }
    float GetBallRadiusValue() const override { return 6.0f; }
    bool IsSkippingPhysics() const override { return skipping; }
    bool AreShotObjectSetsEmpty() const override { return shotSetsEmpty; }
    bool GetLightningRodPosition(Vector2& tip) const override
    {
        tip = rodTip;
        return hasRod;
    }
    bool DescribeBall(const RefCount&, EffectBallLook&) const override { return false; }
    Image* GetObjectImage(const RefCount&) const override { return objectImage; }
    Image* GetPlayFieldPicture(Vector2& offset) const override
    {
        offset = {};
        return picture;
    }
    Vector2 BoardToScreen(Vector2 point) const override
    {
        const Vector2 screen = point + GetScreenOffset();
        return {(screen.x - zoomCentre.x) * zoom + zoomCentre.x, (screen.y - zoomCentre.y) * zoom + zoomCentre.y};
    }
    Vector2 GetScreenOffset() const override { return {75, 40}; }
    void SetRibbonDone(int flag) override { ribbonDone.at(static_cast<std::size_t>(flag)) = true; }
    // Shows a ribbon beside the stack as the rules do.
    Effect* ShowFurtherRibbon() override
    {
        ++furtherRibbons;
        return effects != nullptr ? effects->AddRibbon(0, 465, 280, 0) : nullptr;
    }

    EffectMgr* effects = nullptr;
    int furtherRibbons = 0;
    std::array<bool, 2> ribbonDone{};
    float zoom = 1;
    Vector2 zoomCentre;
    SoundMgr sounds;
    std::vector<EffectBall> balls;
    bool skipping = false;
    bool shotSetsEmpty = true;
    bool hasRod = false;
    Vector2 rodTip;
    Image* objectImage = nullptr;
    Image* picture = nullptr;
    int shake = 0;
};

int Hue(int hue)
{
    return static_cast<int>(KovaAppBase::HSLToRGB(hue, 255, 128));
}

// An image of that size and cel grid, with no pixels: the recording needs none.
Image MakeImage(int width, int height, int columns = 1, int rows = 1)
{
    Image image;
    std::tie(image.width, image.height, image.celColumns, image.celRows) = std::tie(width, height, columns, rows);
    return image;
}

using Screen = Test::RecordingScreen;

// Sets a resource image for the length of a test.
struct ScopedImage {
    ScopedImage(Image*& slot, Image& image) : slot(slot) { slot = &image; }
    ~ScopedImage() { slot = nullptr; }
    Image*& slot;
};

// Likewise a sound's id.
struct ScopedSound {
    ScopedSound(int& slot, int id) : slot(slot) { slot = id; }
    ~ScopedSound() { slot = 0; }
    int& slot;
};

class EffectTypesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SeedRandomNumbers(3);
        effects.SetBoard(&board);
        board.effects = &effects;
    }
    Effect* Add(EffectType type, float x, float y, int layer = 0)
    {
        Effect* effect = effects.AddEffect(type, x, y, layer, false);
        effect->age = 0;
        return effect;
    }
    std::vector<DrawCall> Draw(bool in3D, int layer = 0)
    {
        Screen screen(in3D);
        effects.DrawLayer(screen.g, layer);
        return screen.image.Blits();
    }

    FakeEffectBoard board;
    EffectMgr effects;
};

TEST_F(EffectTypesTest, RedRingFadesOverAHundredTicksAndIsUnscaledAtItsOwnSize)
{
    Image circle = MakeImage(160, 160);
    ScopedImage scoped(Res::IMAGE_CIRCLE, circle);
    Effect* ring = Add(EffectType::RedRing, 200, 150);
    ring->param = 80;
    for (const bool in3D : {false, true}) {
        SCOPED_TRACE(in3D);
        ring->age = 0;
        std::vector<DrawCall> blits = Draw(in3D);
        ASSERT_EQ(blits.size(), 1u);
        EXPECT_EQ(blits[0].Alpha(), 150);
        EXPECT_EQ(blits[0].color.red, 255);
        EXPECT_EQ(blits[0].color.green, 0);
        EXPECT_EQ(blits[0].kind, in3D ? DrawCall::Kind::BlitAtF : DrawCall::Kind::BlitAt);
        EXPECT_EQ(blits[0].x, 120);
        ring->age = 50;
        blits = Draw(in3D);
        ASSERT_EQ(blits.size(), 1u);
        EXPECT_EQ(blits[0].Alpha(), 75);
    }
    ring->param = 60;
    const std::vector<DrawCall> blits = Draw(false);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].kind, DrawCall::Kind::BlitStretched);
}

TEST_F(EffectTypesTest, StreaksTakeTheirColourAndFadeByVariant)
{
    Image streak = MakeImage(16, 48);
    ScopedImage scoped(Res::IMAGE_STREAK, streak);
    struct Case {
        int variant;
        int age;
        int red, green, blue, alpha;
    };
    // life 45; colour 0x336699 used only with variant bit 0
    const Case cases[] = {
        {3, 0, 0x33, 0x66, 0x99, 255},  {3, 25, 0x33, 0x66, 0x99, 255}, {3, 35, 0x33, 0x66, 0x99, 127},
        {0, 30, 0xFF, 0x99, 0x44, 255}, {0, 40, 0xFF, 0x99, 0x44, 127},
    };
    for (const bool in3D : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "3D " << in3D << " variant " << c.variant << " age " << c.age);
            effects.Clear();
            Effect* effect = Add(EffectType::Streak, 100, 100);
            effect->life = 45;
            effect->color = 0x336699;
            effect->variant = c.variant;
            effect->age = c.age;
            effect->vy = 2;
            const std::vector<DrawCall> blits = Draw(in3D);
            ASSERT_EQ(blits.size(), 1u);
            EXPECT_EQ(blits[0].color, Color(c.red, c.green, c.blue, c.alpha));
            EXPECT_EQ(blits[0].drawMode, DrawMode::Additive);
            EXPECT_EQ(blits[0].kind == DrawCall::Kind::BlitMatrix, in3D) << "scaled only in 3D";
        }
    }
}

TEST_F(EffectTypesTest, SparkleWithoutItsAlphaHidesInItsLastTenTicks)
{
    Image sparkle = MakeImage(128, 16, 8);
    ScopedImage scoped(Res::IMAGE_SPARKLE, sparkle);
    Effect* effect = Add(EffectType::Sparkle, 50, 50);
    effect->life = 100;
    for (const bool in3D : {false, true}) {
        effect->age = 50;
        EXPECT_EQ(Draw(in3D).size(), 1u) << in3D;
        effect->age = 91;
        EXPECT_TRUE(Draw(in3D).empty()) << in3D;
    }
    Add(EffectType::HomingSparkle, 50, 50);
    effect->age = 50;
    EXPECT_EQ(Draw(false).size(), 1u) << "the homing head draws nothing";
}

TEST_F(EffectTypesTest, FlameLensAndBoltGlowDrawOnlyIn3D)
{
    Image fire = MakeImage(40, 320, 1, 8);
    Image burst = MakeImage(128, 128);
    Image picture = MakeImage(650, 560);
    ScopedImage s1(Res::IMAGE_FIREBALLFIRE, fire);
    ScopedImage s2(Res::IMAGE_SPACEBURST, burst);
    board.picture = &picture;

    Add(EffectType::Flame, 100, 100);
    Effect* lens = Add(EffectType::SpaceLens, 200, 200);
    lens->life = 40;
    for (const bool in3D : {false, true}) {
        const std::vector<DrawCall> blits = Draw(in3D);
        EXPECT_EQ(blits.size(), in3D ? 1u + 1u + 80u : 0u) << in3D;
    }
    board.picture = nullptr;
    EXPECT_EQ(Draw(true).size(), 1u) << "no lens without the board's picture";
}

// Objects at fixed places, as the board would link them.
struct Spot : RefCount {
    Vector2 at;
};
class SpotLinks : public PhysObjLinks {
public:
    SpotLinks() { SetPhysObjLinks(this); }
    ~SpotLinks() override { SetPhysObjLinks(nullptr); }
    void SyncRef(DataSync&, PhysObjLink&) override {}
    Vector2 GetCenter(const RefCount& object) const override { return static_cast<const Spot&>(object).at; }
};

TEST_F(EffectTypesTest, BoltsAreCutIntoSegmentsOfTheFrontImage)
{
    Image front = MakeImage(96, 24, 4);
    Image small = MakeImage(64, 16, 4);
    Image back = MakeImage(32, 64);
    ScopedImage s1(Res::IMAGE_LIGHTNING_FRONT, front);
    ScopedImage s2(Res::IMAGE_LIGHTNING_FRONT_SMALL, small);
    ScopedImage s3(Res::IMAGE_LIGHTNING_BACK, back);
    SpotLinks links;
    RefPtr<Spot> start(new Spot);
    start->at = {100, 200};
    RefPtr<Spot> end(new Spot);
    end->at = {100, 300};
    Effect* bolt = Add(EffectType::LightningBolt, 0, 0);
    bolt->link1 = start.Get();
    bolt->link2 = end.Get();
    bolt->life = 45;
    bolt->color = static_cast<int>(0xFF6666FFu);

    for (const bool in3D : {false, true}) {
        SCOPED_TRACE(in3D);
        Screen screen(in3D);
        effects.DrawLayer(screen.g, 0);
        const std::vector<DrawCall> fronts = screen.image.BlitsOf(&front);
        ASSERT_EQ(fronts.size(), 5u) << "100 long over a 24-pixel front: 5 segments of 20";
        EXPECT_EQ(screen.image.BlitsOf(&back).size(), in3D ? 5u : 0u) << "the glow only in 3D";
        for (const DrawCall& call : fronts)
            EXPECT_EQ(call.drawMode, DrawMode::Additive);
        EXPECT_EQ(bolt->x, 100) << "the bolt follows its start";
        EXPECT_EQ(bolt->y, 200);
    }

    // The end at the rod when there is no end object.
    bolt->link2 = nullptr;
    bolt->extra = 1;
    EXPECT_TRUE(Draw(false).empty()) << "no rod, no bolt";
    board.hasRod = true;
    board.rodTip = {100, 240};
    EXPECT_EQ(Draw(false).size(), 2u);

    // What a saved game may bring: no height, a length that is no number, a huge length.
    board.rodTip = {100, std::numeric_limits<float>::infinity()};
    EXPECT_TRUE(Draw(true).empty());
    board.rodTip = {100, 1e9f};
    EXPECT_EQ(Draw(false).size(), 1000u);
    board.rodTip = {100, 300};
    front.height = 0;
    EXPECT_TRUE(Draw(false).empty());
}

TEST_F(EffectTypesTest, SavedFieldsOutOfRangeDrawNothingOrWrap)
{
    Image bubbles = MakeImage(64, 16, 4);
    ScopedImage scoped(Res::IMAGE_BUBBLES, bubbles);
    Effect* bubble = Add(EffectType::Bubble, 10, 10);
    for (const int cel : {-1, 4, 1000}) {
        bubble->param = cel;
        EXPECT_TRUE(Draw(false).empty()) << cel;
    }
    bubble->param = 3;
    EXPECT_EQ(Draw(false).size(), 1u);

    // The bubble's wobble comes from drawing's numbers, never the game's.
    SeedRandomNumbers(9);
    const int next = RandomNumber();
    SeedRandomNumbers(9);
    for (int frame = 0; frame < 10; ++frame)
        Draw(frame % 2 == 0);
    EXPECT_EQ(RandomNumber(), next);
}

TEST_F(EffectTypesTest, ABallIntoAHoleNeedsItsHole)
{
    SpotLinks links;
    RefPtr<Spot> ball(new Spot);
    RefPtr<Spot> hole(new Spot);
    hole->at = {60, 50};
    Image ballImage = MakeImage(12, 12);
    ScopedImage scoped(Res::IMAGE_BALL, ballImage);
    Effect* effect = Add(EffectType::BallIntoHole, 50, 50);
    effect->link1 = ball.Get();
    effect->vx = 2;
    effect->life = 30;
    effects.Update(false);
    EXPECT_EQ(effect->x, 50) << "neither its step nor the generic motion moves it";
    EXPECT_TRUE(Draw(false).empty());
    EXPECT_TRUE(Draw(true).empty());

    effect->link2 = hole.Get();
    effects.Update(false);
    // v = (v + 0.2 d) x 0.7 = (2 + 2) x 0.7, then moved by it once.
    EXPECT_FLOAT_EQ(effect->vx, 2.8f);
    EXPECT_FLOAT_EQ(effect->x, 52.8f);
    EXPECT_EQ(Draw(false).size(), 1u);
}

TEST_F(EffectTypesTest, HomingHeadLeavesGlowsAndSteersFromAge20)
{
    board.balls = {{{300, 100}, {300, 100}, false}};
    Effect* head = Add(EffectType::HomingSparkle, 100, 100);
    head->life = 100;
    head->vx = 1;
    head->age = 18;
    effects.Update(false); // age 19: a glow, no steering
    EXPECT_FLOAT_EQ(head->vx, 1);
    EXPECT_EQ(effects.GetLayer(2).size(), 1u) << "its glow goes above while y < 150";
    const Effect& glow = effects.GetLayer(2).back();
    EXPECT_EQ(glow.type, EffectType::TrailGlow);
    EXPECT_EQ(glow.variant, 7);
    EXPECT_EQ(glow.life, 25);
    EXPECT_EQ(glow.param, 60 / 29 + 4);

    const float x = head->x;
    effects.Update(false); // age 20
    const float dx = 300 - x;
    const float pull = std::pow(dx * dx, 0.6f);
    float vx = 0.95f * 1 + 1.7f * dx / pull;
    if (vx * vx < 6)
        vx = 6 * vx / (vx * vx);
    EXPECT_FLOAT_EQ(head->vx, vx);
    EXPECT_FLOAT_EQ(head->vy, 0);
}

TEST_F(EffectTypesTest, SparksCircleNearBallsAndSlowWithout)
{
    for (const int extra : {1, 2}) {
        SCOPED_TRACE(extra);
        effects.Clear();
        board.balls = {{{100, 110}, {100, 110}, false}};
        Effect* spark = Add(EffectType::Spark, 100, 100);
        spark->extra = extra;
        spark->vx = 1;
        spark->life = 50;
        effects.Update(false);
        // pushed by d x 2 / s with d = (0, -10), s = 100, then turned
        const float turn = extra == 1 ? -0.04f : 0.04f;
        const float vy = -0.2f;
        EXPECT_NEAR(spark->vx, std::cos(turn) - vy * std::sin(turn), 1e-5f);
        EXPECT_NEAR(spark->vy, std::sin(turn) + vy * std::cos(turn), 1e-5f);
        board.balls.clear();
        const float before = spark->vx;
        effects.Update(false);
        EXPECT_FLOAT_EQ(spark->vx, before * 0.95f);
    }
}

TEST_F(EffectTypesTest, BurstStarsAddFiveGlowsAtTheirTickOnlyIn3DWithNoShotPegs)
{
    struct Case {
        bool in3D, setsEmpty;
        std::size_t glows;
    };
    const Case cases[] = {{true, true, 5}, {false, true, 0}, {true, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in3D << c.setsEmpty);
        effects.Clear();
        ScopedDrawing3D forced(c.in3D);
        board.shotSetsEmpty = c.setsEmpty;
        Effect* star = Add(EffectType::BurstStar, 300, 300);
        star->life = 40;
        star->extra = 3;
        star->variant = 10;
        star->age = 1;
        effects.Update(false);
        EXPECT_TRUE(effects.GetLayer(0).size() == 1u) << "none before its tick";
        effects.Update(false);
        EXPECT_EQ(effects.GetLayer(0).size(), 1u + c.glows);
        EXPECT_EQ(star->color, Hue(10));
        effects.Update(false);
        EXPECT_EQ(effects.GetLayer(0).size(), 1u + c.glows) << "only once";
    }
}

TEST_F(EffectTypesTest, TheCheererRetreatsFromABallButNotInItsLastTicks)
{
    Image dabbo = MakeImage(120, 160);
    ScopedImage scoped(Res::IMAGE_DABBO, dabbo);
    Effect* cheer = Add(EffectType::Cheer, 40 - 120, 557);
    cheer->life = 150;
    cheer->age = 50;
    board.balls = {{{600, 500}, {600, 500}, false}};
    effects.Update(false);
    EXPECT_EQ(cheer->age, 51) << "the ball is on the other side";
    board.balls = {{{100, 500}, {100, 500}, false}};
    effects.Update(false);
    EXPECT_EQ(cheer->age, 130);
    effects.Update(false);
    EXPECT_EQ(cheer->age, 131) << "already leaving";
}

TEST_F(EffectTypesTest, TheCheererIsClippedTwiceAndSaysItsExclamation)
{
    Image dabbo = MakeImage(120, 160);
    Image speech = MakeImage(150, 80);
    ScopedImage s1(Res::IMAGE_DABBO, dabbo);
    ScopedImage s2(Res::IMAGE_DABBOSPEECH, speech);
    for (const int layer : {-1, 2}) {
        Effect* cheer = Add(EffectType::Cheer, 610, 557, layer);
        cheer->variant = 1;
        cheer->life = 150;
        cheer->age = 60;
        cheer->color = -7; // from a saved game
    }
    for (const bool in3D : {false, true}) {
        SCOPED_TRACE(in3D);
        Screen screen(in3D);
        effects.DrawLayer(screen.g, -1);
        ASSERT_EQ(screen.image.BlitsOf(&dabbo).size(), 1u);
        EXPECT_EQ(screen.image.BlitsOf(&dabbo)[0].kind, DrawCall::Kind::BlitMirrored);
        screen.image.calls.clear();
        effects.DrawLayer(screen.g, 2);
        EXPECT_EQ(screen.image.BlitsOf(&dabbo).size(), 1u);
        EXPECT_EQ(screen.image.BlitsOf(&speech).size(), 1u);
    }
}

TEST_F(EffectTypesTest, SpookyEmitterEndsAfterTheLastSpookyBall)
{
    Effect* eyes = Add(EffectType::SpookyEyes, 0, 0, 2);
    eyes->life = 10000;
    board.balls = {{{100, 100}, {100, 100}, true}, {{300, 100}, {300, 100}, false}};
    effects.Update(false);
    EXPECT_EQ(effects.GetLayer(0).size(), 4u) << "four dots for the spooky ball";
    EXPECT_EQ(effects.GetLayer(0).front().type, EffectType::SpookyTrailDot);
    board.balls[0].spooky = false;
    effects.Update(false);
    EXPECT_EQ(eyes->life, eyes->age + 1);
    effects.Update(false);
    EXPECT_EQ(effects.GetLayer(2).size(), 1u) << "its last tick";
    effects.Update(false);
    EXPECT_TRUE(effects.GetLayer(2).empty());

    Effect* other = Add(EffectType::SpookyEyes, 0, 0, 2);
    other->life = 500;
    effects.Update(false);
    EXPECT_EQ(other->life, 500) << "any other life runs out";
}

TEST_F(EffectTypesTest, AFallingHatEndsBelowTheBoard)
{
    Effect* hat = Add(EffectType::HatFall, 100, 625);
    hat->life = 0;
    hat->vy = 3;
    for (int tick = 1; tick <= 3; ++tick)
        effects.Update(false); // below 630 after the second, ended by the third
    EXPECT_EQ(hat->life, 3);
    effects.Update(false);
    EXPECT_EQ(effects.CountEffects(), 0);
}

// ---- Fever and result types ---------------------------------------------------

TEST_F(EffectTypesTest, TheCoinSkipsItsEdgesAndStopsOnItsOutcomesFaceInItsLastTicks)
{
    for (const int outcome : {0, 1})
        for (const int start : {0, 87, 179, 200, 359}) {
            SCOPED_TRACE(testing::Message() << "outcome " << outcome << " from " << start);
            Effect* coin = Add(EffectType::Coin, 300, 200);
            coin->life = 250;
            coin->param = start;
            coin->color = outcome;
            int previous = start;
            int stoppedAt = -1;
            for (int tick = 0; tick < 250 && stoppedAt < 0; ++tick) {
                ASSERT_TRUE(coin->Update(false, effects));
                if (coin->param < 0) {
                    stoppedAt = coin->age;
                    break;
                }
                EXPECT_FALSE(coin->param >= 88 && coin->param <= 92) << coin->param;
                EXPECT_FALSE(coin->param >= 268 && coin->param <= 272) << coin->param;
                previous = coin->param;
            }
            ASSERT_GE(stoppedAt, 101) << "spins until 150 ticks are left";
            EXPECT_EQ(coin->param, -stoppedAt);
            if (outcome == 1)
                EXPECT_GE(previous + 9, 360) << "stops as it wraps past 360";
            else
                EXPECT_TRUE(previous <= 180 && previous + 9 >= 180) << previous;
            for (int tick = 0; tick < 20; ++tick)
                coin->Update(false, effects);
            EXPECT_EQ(coin->param, -stoppedAt) << "stays stopped";
            effects.Clear();
        }
}

TEST_F(EffectTypesTest, TheStoppedCoinShowsItsFaceAndGlintsInAlternatePeriods)
{
    Image heads = MakeImage(100, 100);
    Image tails = MakeImage(100, 100);
    Image glint = MakeImage(80, 40, 2, 1);
    ScopedImage scopedHeads(Res::IMAGE_COINHEADS, heads);
    ScopedImage scopedTails(Res::IMAGE_COINTAILS, tails);
    ScopedImage scopedGlint(Res::IMAGE_COINHILIGHT, glint);
    Effect* coin = Add(EffectType::Coin, 300, 200);
    coin->life = 250;
    coin->color = 0;
    for (const bool in3D : {false, true}) {
        SCOPED_TRACE(in3D);
        coin->age = 30;
        coin->param = 45; // spinning, tails' half-turn is (90, 270)
        std::vector<DrawCall> blits = Draw(in3D);
        ASSERT_EQ(blits.size(), in3D ? 2u : 1u) << "a shadow first in 3D";
        EXPECT_EQ(blits.back().source, &heads);
        coin->param = 135;
        blits = Draw(in3D);
        EXPECT_EQ(blits.back().source, &tails);

        coin->param = -120; // stopped at age 120 on tails
        for (const auto& [age, glints] : {std::pair{120, true}, {134, true}, {135, false}, {150, true},
                                          {195, false}, {209, false}, {210, false}}) {
            coin->age = age;
            blits = Draw(in3D);
            bool glinted = false;
            for (const DrawCall& call : blits)
                if (call.source == &glint) {
                    glinted = true;
                    EXPECT_EQ(call.sourceRect, glint.GetCelRect(1));
                    EXPECT_EQ(call.x, 300 - 50 + 33);
                    EXPECT_EQ(call.y, 200 - 50 + 113);
                }
            EXPECT_EQ(glinted, glints) << "age " << age;
            EXPECT_EQ(blits.front().source == &tails || blits.back().source == &tails, true);
        }
        coin->age = 240; // fading over the last 20 ticks
        blits = Draw(in3D);
        EXPECT_EQ(blits.back().Alpha(), 10 * 255 / 20);
    }
}

TEST_F(EffectTypesTest, FeverStarsBounceBackSidewaysAndEndBelowTheField)
{
    Effect* star = Add(EffectType::FeverStar, 2, 300);
    star->life = 1000;
    star->vx = -5;
    star->Update(false, effects);
    star->Update(false, effects);
    EXPECT_GT(star->vx, 0) << "back in from x < 0";
    star->x = 648;
    star->Update(false, effects);
    star->Update(false, effects);
    EXPECT_LT(star->vx, 0) << "back in from x > 650";
    star->vx = 0;
    star->vy = 20;
    star->y = 620;
    EXPECT_TRUE(star->Update(false, effects));
    EXPECT_TRUE(star->Update(false, effects)); // the tick it passes 630 is its last
    EXPECT_FALSE(star->Update(false, effects)) << "ended below y 630";
}

bool IsScaled(const DrawCall& call)
{
    return call.kind == DrawCall::Kind::BlitStretched || call.kind == DrawCall::Kind::BlitMatrix;
}

Image* gStarCopies[3] = {};
Image* ScaledStarOf(int source, int size)
{
    return source == 2 ? gStarCopies[size] : nullptr;
}

TEST_F(EffectTypesTest, FeverStarsUseThePreScaledCopiesInSoftwareAndScaleIn3D)
{
    Image green = MakeImage(64, 64);
    ScopedImage scoped(Res::IMAGE_FEVERSTAR_GREEN, green);
    Image copies[3] = {MakeImage(20, 20), MakeImage(30, 30), MakeImage(40, 40)};
    for (int i = 0; i < 3; ++i)
        gStarCopies[i] = &copies[i];
    auto* const saved = gGameDrawQueries.scaledStar;
    gGameDrawQueries.scaledStar = &ScaledStarOf;
    Effect* star = Add(EffectType::FeverStar, 200, 200);
    star->variant = 2;
    star->life = 500;
    for (const auto& [param, copy] : {std::pair{29, 0}, {30, 1}, {39, 1}, {40, 2}, {50, 2}}) {
        SCOPED_TRACE(param);
        star->param = param;
        std::vector<DrawCall> blits = Draw(false);
        ASSERT_EQ(blits.size(), 1u);
        EXPECT_EQ(blits[0].source, &copies[copy]);
        EXPECT_EQ(blits[0].x, 200 - copies[copy].GetWidth() / 2);
        blits = Draw(true);
        ASSERT_EQ(blits.size(), 1u);
        EXPECT_EQ(blits[0].source, &green);
        EXPECT_TRUE(IsScaled(blits[0]));
    }
    star->age = 475; // the last 50 ticks fade to white's alpha
    const std::vector<DrawCall> blits = Draw(false);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].Alpha(), 25 * 255 / 50);
    gGameDrawQueries.scaledStar = saved;
}

TEST_F(EffectTypesTest, RingStarsCircleTheirCentreThenSlowDown)
{
    SeedRandomNumbers(9);
    effects.AddStyleShotRing(300, 250);
    ASSERT_EQ(effects.CountEffects(), 35);
    Effect* star = effects.FindEffect(EffectType::RingStar);
    ASSERT_NE(star, nullptr);
    const float cx = static_cast<float>(star->variant);
    const float cy = static_cast<float>(star->extra);
    // The point the step turned to is the drawn one less v.
    const auto turned = [&] { return std::atan2(star->y - star->vy - cy, star->x - star->vx - cx); };
    float before = std::atan2(star->y - cy, star->x - cx);
    for (int tick = 1; tick <= 25; ++tick) {
        star->Update(false, effects);
        const float now = turned();
        float step = before - now;
        if (step < -std::numbers::pi_v<float>)
            step += 2 * std::numbers::pi_v<float>;
        if (step > std::numbers::pi_v<float>)
            step -= 2 * std::numbers::pi_v<float>;
        const float wanted = tick <= 19 ? 0.295f : 0.295f / static_cast<float>(tick - 18); // tick = age
        EXPECT_NEAR(std::abs(step), wanted, 1e-3f) << "tick " << tick;
        before = now;
    }
}

TEST_F(EffectTypesTest, TheMasterBadgeFadesInAndPopsOnlyIn3D)
{
    Image badge = MakeImage(120, 140);
    ScopedImage scoped(Res::IMAGE_MASTERBADGE, badge);
    Effect* effect = Add(EffectType::MasterBadge, 325, 260);
    for (const bool in3D : {false, true}) {
        SCOPED_TRACE(in3D);
        effect->age = 2;
        std::vector<DrawCall> blits = Draw(in3D);
        ASSERT_EQ(blits.size(), 1u);
        EXPECT_EQ(blits[0].Alpha(), 2 * 255 / 5);
        EXPECT_EQ(IsScaled(blits[0]), in3D) << "scaled only in 3D";
        effect->age = 40;
        blits = Draw(in3D);
        ASSERT_EQ(blits.size(), 1u);
        EXPECT_FALSE(IsScaled(blits[0]));
    }
}

TEST_F(EffectTypesTest, TheFeverScoreBoardSwingsInIn3DAndFadesInSoftware)
{
    Image score = MakeImage(450, 300);
    Image top = MakeImage(450, 120);
    ScopedImage scopedScore(Res::IMAGE_FEVERSCORE, score);
    ScopedImage scopedTop(Res::IMAGE_FEVERSCORETOP, top);
    Effect* board = Add(EffectType::FeverScoreBoard, 400, 300);
    board->life = 100000;
    for (const auto& [age, angle, alpha] : {std::tuple{0, -std::numbers::pi / 2, 0}, {10, -std::numbers::pi / 4, 127},
                                            {20, 0.0, 255}}) {
        SCOPED_TRACE(age);
        board->age = age;
        std::vector<DrawCall> blits = Draw(true);
        ASSERT_EQ(blits.size(), 2u);
        EXPECT_EQ(blits[0].source, &score);
        EXPECT_EQ(blits[0].drawMode, DrawMode::Additive);
        EXPECT_EQ(blits[1].source, &top);
        EXPECT_EQ(blits[1].drawMode, DrawMode::Normal);
        if (angle != 0) {
            EXPECT_NEAR(blits[0].angle, angle, 1e-5);
        }
        blits = Draw(false);
        ASSERT_EQ(blits.size(), 2u);
        EXPECT_EQ(blits[0].kind, DrawCall::Kind::BlitAt);
        EXPECT_EQ(blits[0].x, 325 - 225);
        EXPECT_EQ(blits[0].y, 100);
        EXPECT_EQ(blits[0].Alpha(), alpha);
        EXPECT_EQ(blits[1].Alpha(), alpha);
    }
}

TEST_F(EffectTypesTest, AFeverRayStretchesOnceInSoftwareAndRebuildsAfterARestore)
{
    MemoryImage ray;
    ray.CreateBlank(16, 64);
    ScopedImage scoped(Res::IMAGE_FEVERRAY, ray);
    Effect* effect = Add(EffectType::FeverRay, 325, 300);
    effect->life = 200;
    effect->age = 50;
    effect->param = 400;
    std::vector<DrawCall> blits = Draw(false);
    ASSERT_EQ(blits.size(), 1u);
    ASSERT_NE(effect->ownedImage, nullptr);
    EXPECT_EQ(blits[0].source, effect->ownedImage.get());
    EXPECT_EQ(effect->ownedImage->GetHeight(), 400);
    const MemoryImage* made = effect->ownedImage.get();
    Draw(false);
    EXPECT_EQ(effect->ownedImage.get(), made) << "built once";
    blits = Draw(true);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].source, &ray) << "scaled in 3D";

    Effect restored(*effect); // as a saved game gives it back: no owned image
    EXPECT_EQ(restored.ownedImage, nullptr);
    *effect = restored;
    blits = Draw(false);
    ASSERT_EQ(blits.size(), 1u);
    ASSERT_NE(effect->ownedImage, nullptr);
    EXPECT_EQ(blits[0].source, effect->ownedImage.get());
}

// ---- Level-result ribbons ----------------------------------------------------------

// An opaque white image of that size.
std::unique_ptr<MemoryImage> SolidImage(int width, int height, int columns = 1)
{
    auto image = std::make_unique<MemoryImage>();
    image->CreateBlank(width, height);
    std::uint32_t* bits = image->GetBits();
    std::fill(bits, bits + static_cast<std::ptrdiff_t>(width) * height, 0xFFFFFFFFu);
    image->celColumns = columns;
    return image;
}

// The bounds of the pixels drawn into a software picture.
Rect DrawnBounds(MemoryImage& picture)
{
    int left = picture.GetWidth(), top = picture.GetHeight(), right = -1, bottom = -1;
    const std::uint32_t* bits = picture.GetBits();
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            if ((bits[y * picture.GetWidth() + x] >> 24) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return Rect(left, top, right - left + 1, bottom - top + 1);
}

TEST_F(EffectTypesTest, ARibbonOnItsWayToTheStackSitsThereInSoftwareFromItsFirstFrame)
{
    const std::unique_ptr<MemoryImage> aced = SolidImage(200, 120);
    ScopedImage scoped(Res::IMAGE_ACEDRIBBON, *aced);
    Effect* ribbon = Add(EffectType::Ribbon, 325, 320);
    ribbon->variant = 1;
    ribbon->life = 0;
    for (const int extra : {2, 20, 253}) {
        SCOPED_TRACE(extra);
        ribbon->extra = extra;
        ScopedDrawing3D software(false);
        MemoryImage picture;
        picture.CreateBlank(650, 560);
        Graphics g(&picture);
        effects.DrawLayer(g, 0);
        const Rect drawn = DrawnBounds(picture);
        EXPECT_NEAR(drawn.x, 175 - 85, 1);
        EXPECT_NEAR(drawn.width, 170, 2);
        EXPECT_NEAR(drawn.y, 280 - 51, 1);
        EXPECT_NEAR(drawn.height, 102, 2);
    }
    // In 3D it moves there over `extra` ticks (placed by its scaled corner).
    ribbon->extra = 20;
    for (const auto& [age, x, scale] :
         {std::tuple{0, 325.0f, 1.0f}, {10, 250.0f, 0.925f}, {20, 175.0f, 0.85f}, {40, 175.0f, 0.85f}}) {
        ribbon->age = age;
        const std::vector<DrawCall> blits = Draw(true);
        ASSERT_EQ(blits.size(), 1u);
        EXPECT_NEAR(blits[0].x, x - 100 * scale, 1) << age;
    }
}

TEST_F(EffectTypesTest, ARibbonArrivesFadingInAndFliesOffToItsCorner)
{
    Image blue = MakeImage(200, 120);
    Image aced = MakeImage(200, 120);
    ScopedImage scopedBlue(Res::IMAGE_BLUERIBBON, blue);
    ScopedImage scopedAced(Res::IMAGE_ACEDRIBBON, aced);
    Effect* ribbon = Add(EffectType::Ribbon, 325, 320);
    ribbon->life = 200;
    ribbon->age = 10;
    std::vector<DrawCall> blits = Draw(false);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].source, &blue);
    EXPECT_EQ(blits[0].Alpha(), 127);
    // Half-way through its last 20 ticks: half-way to (685, -16), at 0.55 of its size.
    ribbon->age = 190;
    blits = Draw(true);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_NEAR(blits[0].x, 505 - 100 * 0.55f, 1);
    EXPECT_NEAR(blits[0].y, 152 - 60 * 0.55f, 1);
    // An aced ribbon of the stack leaves from the stack, to the other side.
    ribbon->variant = 1;
    ribbon->extra = EffectMgr::RibbonFromStack;
    blits = Draw(true);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].source, &aced);
    EXPECT_NEAR(blits[0].x, (175 - 50) / 2.0f - 100 * 0.475f, 1);
    ribbon->age = 200;
    EXPECT_TRUE(Draw(true).empty()) << "gone once its age reaches its life";
}

TEST_F(EffectTypesTest, ARibbonOfAStackHandsOverTwiceAndSetsItsDoneFlagAtItsLife)
{
    Effect* ribbon = Add(EffectType::Ribbon, 325, 320);
    ribbon->life = 0;
    ribbon->variant = 3;
    for (int tick = 0; tick < 400; ++tick)
        effects.Update(false);
    EXPECT_EQ(board.furtherRibbons, 2);
    EXPECT_EQ(ribbon->variant, 1);
    EXPECT_EQ(ribbon->extra, 20) << "moves onto the stack";
    int beside = 0;
    for (const Effect& effect : effects.GetLayer(0))
        if (&effect != ribbon) {
            ++beside;
            EXPECT_EQ(effect.extra, EffectMgr::RibbonBesideStack);
        }
    EXPECT_EQ(beside, 2);

    effects.Clear();
    for (const int variant : {0, 1}) {
        board.ribbonDone = {};
        Effect* done = Add(EffectType::Ribbon, 325, 320);
        done->variant = variant;
        done->life = 30;
        for (int tick = 0; tick < 29; ++tick)
            effects.Update(false);
        EXPECT_FALSE(board.ribbonDone[0] || board.ribbonDone[1]);
        effects.Update(false);
        EXPECT_EQ(board.ribbonDone[static_cast<std::size_t>(variant)], true) << variant;
        EXPECT_EQ(board.ribbonDone[static_cast<std::size_t>(1 - variant)], false) << variant;
        effects.Clear();
    }
}

// ---- Fever banner -----------------------------------------------------------------

class FeverLetterTest : public EffectTypesTest {
protected:
    void SetUp() override
    {
        EffectTypesTest::SetUp();
        // Ten 78 by 90 letters, transparent but for one pixel of cel 3.
        letters.CreateBlank(780, 90);
        letters.celColumns = 10;
        letters.GetBits()[20 * 780 + 3 * 78 + 10] = 0xFF808080u;
    }
    Effect* AddLetter(int variant, int extra, int param = 0, float slide = 0)
    {
        Effect* letter = Add(EffectType::FeverLetter, 300, 200, 3);
        letter->variant = variant;
        letter->extra = extra;
        letter->param = param;
        letter->angle = slide;
        letter->life = 300;
        letter->fullSpeed = true;
        return letter;
    }
    // Where the letter itself (not its glow or trail) is drawn, centred.
    Vector2 LetterAt(bool in3D)
    {
        for (const DrawCall& blit : Draw(in3D, 3))
            if (blit.source == &letters)
                return Vector2{blit.x + 39, blit.y + 45};
        ADD_FAILURE() << "no letter drawn";
        return {};
    }

    MemoryImage letters;
    Image glows = MakeImage(700, 120, 7);
    Image trail = MakeImage(24, 48);
    ScopedImage scopedLetters{Res::IMAGE_XFEVER, letters};
    ScopedImage scopedGlows{Res::IMAGE_XFEVERGLOW, glows};
    ScopedImage scopedTrail{Res::IMAGE_FLAMETRAIL, trail};
};

TEST_F(FeverLetterTest, TheBannersWordsAppearOnTheirTicks)
{
    for (const bool ultra : {false, true}) {
        SCOPED_TRACE(ultra);
        effects.Clear();
        effects.AddFeverLetters(325, 150, ultra, 7);
        std::vector<const Effect*> letterList;
        for (const Effect& effect : effects.GetLayer(3))
            letterList.push_back(&effect);
        ASSERT_EQ(letterList.size(), ultra ? 17u : 12u);
        std::vector<int> firstShown(letterList.size(), -1);
        for (int tick = 0; tick < 200; ++tick) {
            for (std::size_t i = 0; i < letterList.size(); ++i)
                if (firstShown[i] < 0 && letterList[i]->age >= 0)
                    firstShown[i] = tick;
            effects.Update(false);
        }
        std::size_t i = 0;
        if (ultra) {
            for (; i < 5; ++i)
                EXPECT_EQ(firstShown[i], 7 + 20 * static_cast<int>(i)) << i;
        }
        const int extreme = ultra ? 7 + 115 : 7;
        for (const std::size_t end = i + 7; i < end; ++i)
            EXPECT_EQ(firstShown[i], extreme) << i;
        for (; i < letterList.size(); ++i)
            EXPECT_EQ(firstShown[i], extreme + 15) << i;
    }
}

TEST_F(FeverLetterTest, LettersSlideInAndOutAndUltrasLettersFlyUp)
{
    const struct {
        int extra, param;
        float slide;
        int age;
        Vector2 shift; // from where it rests
    } cases[] = {
        {0, -500, 20, 0, {-500, 0}}, {0, -500, 20, 10, {-250, 0}}, {0, -500, 20, 100, {0, 0}},
        {0, 500, 10, 295, {250, 0}}, {0, 500, 10, 300, {500, 0}},  {1, 0, 0, 295, {0, -100}},
        {1, 0, 0, 300, {0, -200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.extra << " " << c.param << " at " << c.age);
        effects.Clear();
        Effect* letter = AddLetter(0, c.extra, c.param, c.slide);
        letter->age = c.age;
        const Vector2 at = LetterAt(true);
        EXPECT_NEAR(at.x, 300 + c.shift.x, 1);
        EXPECT_NEAR(at.y, 200 + c.shift.y, 1);
    }
}

TEST_F(FeverLetterTest, OnlyTheTenLettersHaveACelAndAGlow)
{
    Effect* letter = AddLetter(9, 0);
    letter->age = 100;
    std::vector<DrawCall> blits = Draw(false, 3);
    ASSERT_EQ(blits.size(), 2u);
    EXPECT_EQ(blits[0].source, &glows);
    EXPECT_EQ(blits[0].sourceRect.x, 2 * 100) << "the glow of the letter 'v'";
    EXPECT_EQ(blits[0].drawMode, DrawMode::Additive);
    EXPECT_EQ(blits[1].sourceRect.x, 9 * 78);
    for (const int variant : {10, 255}) {
        letter->variant = variant;
        EXPECT_TRUE(Draw(false, 3).empty()) << variant;
        EXPECT_TRUE(Draw(true, 3).empty()) << variant;
    }
}

TEST_F(FeverLetterTest, TheFlameTrailsFlickerComesFromTheDrawingGenerator)
{
    Effect* letter = AddLetter(5, 2, -500, 20);
    letter->age = 18; // sliding in, near its place
    SeedRandomNumbers(9);
    const int expected = RandomNumber();
    SeedRandomNumbers(9);
    for (int frame = 0; frame < 20; ++frame) {
        const std::vector<DrawCall> blits = Draw(false, 3);
        ASSERT_EQ(blits.size(), 4u);
        EXPECT_EQ(blits[0].source, &trail);
        EXPECT_EQ(blits[1].source, &trail);
        EXPECT_EQ(blits[1].drawMode, DrawMode::Additive);
    }
    EXPECT_EQ(RandomNumber(), expected) << "drawing took no game random numbers";
    letter->age = 40; // the trail ends at its slide's end plus 20
    EXPECT_EQ(Draw(false, 3).size(), 2u);
}

TEST_F(FeverLetterTest, ABallInTheLettersSquareDimsItsGlowAndItRisesBackToFull)
{
    Effect* letter = AddLetter(0, 0);
    letter->age = 48;
    // Without an application every tick drifts the letter up; held in place here.
    const auto tick = [&](int ticks) {
        for (int i = 0; i < ticks; ++i) {
            letter->y = 201;
            letter->Update(false, effects);
        }
        return letter->color;
    };
    // In board coordinates at the square's corner: inside on its top and left edges.
    board.balls = {EffectBall{{260, 160}, {}, false}};
    EXPECT_EQ(tick(1), 0) << "not before its 50th tick";
    EXPECT_EQ(tick(1), 250);
    EXPECT_EQ(tick(40), 100);
    board.balls = {EffectBall{{340, 200}, {}, false}}; // just past the right edge
    EXPECT_EQ(tick(1), 105);
    EXPECT_EQ(tick(29), 250);
    EXPECT_EQ(tick(1), 255);
    EXPECT_EQ(tick(1), 255) << "as full as 0";
    letter->color = 253;
    EXPECT_EQ(tick(1), 0) << "full once it would pass 255";

    // The zoom moves the ball on the screen: at twice the size about the
    // screen's corner it lies far from the letter.
    board.balls = {EffectBall{{300, 200}, {}, false}};
    board.zoom = 2;
    EXPECT_EQ(tick(1), 0);
    board.zoom = 1;
    EXPECT_EQ(tick(1), 250);
}

TEST_F(FeverLetterTest, ParticlesRiseFromTheCelsOpaquePixelOnlyIn3D)
{
    const auto particles = [this](EffectType type) {
        std::vector<const Effect*> found;
        for (const Effect& effect : effects.GetLayer(3))
            if (effect.type == type)
                found.push_back(&effect);
        return found;
    };
    const auto run = [this](Effect* letter, int ticks) {
        for (int tick = 0; tick < ticks; ++tick)
            letter->Update(false, effects);
    };
    for (const bool in3D : {false, true}) {
        SCOPED_TRACE(in3D);
        ScopedDrawing3D drawing(in3D);
        effects.Clear();
        Effect* letter = AddLetter(3, 0);
        run(letter, 19); // eight invisible ones a tick, from the bottom row on
        EXPECT_EQ(particles(EffectType::InvisibleParticle).size(), in3D ? 8u * 19u : 0u);
        letter->age = 100;
        run(letter, 60);
        const std::vector<const Effect*> embers = particles(EffectType::Ember);
        if (!in3D) {
            EXPECT_TRUE(effects.GetLayer(3).size() == 1u);
            continue;
        }
        EXPECT_GT(embers.size(), 10u);
        EXPECT_LT(embers.size(), 50u) << "about every other tick";
        for (const Effect* ember : embers) {
            EXPECT_FLOAT_EQ(ember->x, 300 + 10 - 39) << "at the opaque pixel";
            EXPECT_TRUE(ember->fullSpeed);
            // Up past the letter's top within its life.
            EXPECT_LE(ember->vy * 60, (200 - 45 - 30) - (200 + 20 - 45) + 0.01f);
        }
        EXPECT_EQ(&effects.GetLayer(3).back(), embers.back()) << "embers go behind";
        letter->age = 285;
        run(letter, 1);
        ASSERT_EQ(particles(EffectType::SmokePuff).size(), 1u);
        EXPECT_EQ(particles(EffectType::SmokePuff).front(), &effects.GetLayer(3).front()) << "smoke in front";
    }
    // A letter whose cel has no opaque pixel gives none.
    ScopedDrawing3D drawing(true);
    effects.Clear();
    Effect* empty = AddLetter(4, 0);
    run(empty, 19);
    empty->age = 285;
    run(empty, 10);
    EXPECT_EQ(effects.GetLayer(3).size(), 1u);
}

class FeverLetterSoundTest : public FeverLetterTest {
protected:
    class Sounds : public Kova::Test::SilentSoundManager {
    public:
        std::vector<std::unique_ptr<Kova::Test::RecordingSoundInstance>> instances;
        SoundInstance* GetSoundInstance(unsigned int id) override
        {
            instances.push_back(std::make_unique<Kova::Test::RecordingSoundInstance>());
            instances.back()->soundId = static_cast<int>(id);
            return instances.back().get();
        }
    };
    class App : public Kova::Test::PresentationApp {
    public:
        Sounds sounds;
        SoundManager* GetSoundManager() override { return &sounds; }
    };

    // The ages at which each sound played.
    std::vector<std::pair<int, int>> Run(Effect* letter, int ticks)
    {
        std::vector<std::pair<int, int>> played;
        for (int tick = 0; tick < ticks; ++tick) {
            ++app.timing.updateCount;
            const std::size_t before = app.sounds.instances.size();
            letter->Update(false, effects);
            for (std::size_t i = before; i < app.sounds.instances.size(); ++i)
                played.emplace_back(letter->age, app.sounds.instances[i]->soundId);
        }
        return played;
    }

    Kova::Test::PresentationEnvironment environment;
    App app;
    ScopedSound whistle{Res::SOUND_WHISTLE, 11};
    ScopedSound hit{Res::SOUND_FEVERHIT, 12};
    ScopedSound woosh{Res::SOUND_WOOSH, 13};
};

TEST_F(FeverLetterSoundTest, UltraWhistlesAndHitsWithAShakeAndTheEndsWoosh)
{
    Effect* ultra = AddLetter(0, 1);
    ultra->age = -2;
    EXPECT_EQ(Run(ultra, 30), (std::vector<std::pair<int, int>>{{0, 11}, {15, 12}}));
    EXPECT_EQ(board.shake, 10);
    for (const int extra : {2, 3}) {
        Effect* end = AddLetter(0, extra, extra == 2 ? -500 : 500, 20);
        end->age = -1;
        EXPECT_EQ(Run(end, 301), (std::vector<std::pair<int, int>>{{20, 13}, {280, 13}})) << extra;
    }
    Effect* plain = AddLetter(0, 0, -500, 20);
    plain->age = -1;
    EXPECT_TRUE(Run(plain, 301).empty());
}

// The drift happens on every tenth application update, waiting or not.
TEST_F(FeverLetterSoundTest, LettersDriftUpOnEveryTenthUpdate)
{
    Effect* letter = AddLetter(0, 0);
    letter->age = -30;
    app.timing.updateCount = 0;
    Run(letter, 60);
    EXPECT_FLOAT_EQ(letter->y, 200 - 6);
}

// ---- Rainbow ------------------------------------------------------------------------

TEST_F(EffectTypesTest, TheRainbowDrawsOnlyIn3DAndGainsItsStarStreaksLate)
{
    Image rainbow = MakeImage(650, 300);
    Image streak = MakeImage(16, 64);
    Image red = MakeImage(64, 64), green = MakeImage(64, 64), blue = MakeImage(64, 64);
    ScopedImage scopedRainbow(Res::IMAGE_FEVERRAINBOW, rainbow);
    ScopedImage scopedStreak(Res::IMAGE_STAR_STREAK, streak);
    ScopedImage scopedRed(Res::IMAGE_FEVERSTAR_RED, red);
    ScopedImage scopedGreen(Res::IMAGE_FEVERSTAR_GREEN, green);
    ScopedImage scopedBlue(Res::IMAGE_FEVERSTAR_BLUE, blue);
    Effect* arc = Add(EffectType::Rainbow, 325, 500);
    arc->life = 1000;
    EXPECT_TRUE(Draw(false).empty());
    std::vector<DrawCall> blits = Draw(true);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].kind, DrawCall::Kind::BlitTriangles);
    EXPECT_EQ(blits[0].Alpha(), 255);
    arc->age = 122;
    blits = Draw(true);
    ASSERT_EQ(blits.size(), 7u);
    EXPECT_EQ(blits[1].source, &streak);
    EXPECT_EQ(blits[1].drawMode, DrawMode::Additive);
    EXPECT_EQ(blits[1].Alpha(), 150);
    EXPECT_EQ(blits[2].source, &red);
    EXPECT_EQ(blits[6].source, &blue);
    arc->age = 980; // half-way through its fade
    blits = Draw(true);
    ASSERT_FALSE(blits.empty());
    EXPECT_EQ(blits[0].Alpha(), 127);
}

} // namespace
} // namespace Kova
