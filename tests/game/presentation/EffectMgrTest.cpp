// The effect record and its manager: life and waiting, the generic motion and
// its slow-motion form, the layer lists, the saved form at every version that
// changed it, and the bubble spawner's random draws.

#include "game/presentation/EffectMgr.h"

#include "framework/core/MathUtils.h"
#include "framework/core/MersenneTwister.h"
#include "framework/resources/DataSync.h"
#include "framework/resources/DataSyncContainers.h"
#include "game/board/Board.h"
#include "game/physics/Ball.h"
#include "game/presentation/DrawHelpers.h"
#include "game/physics/Hole.h"
#include "game/presentation/PhysObjLinks.h"
#include "tests/game/presentation/PresentationTestSupport.h"
#include "tests/support/BoardFakes.h"
#include "tests/support/BoardTestSeam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <list>
#include <memory>
#include <vector>

namespace Kova {
namespace {

// A type without a step of its own.
constexpr EffectType Plain = EffectType::Reserved3;

using Kova::Test::LinkedObject;
using Kova::Test::TestLinks;

std::vector<std::uint8_t> Write(int version, const std::function<void(DataSync&)>& body)
{
    return Kova::Test::WriteStream(version, body);
}

void Read(int version, const std::vector<std::uint8_t>& bytes, const std::function<void(DataSync&)>& body)
{
    EXPECT_TRUE(Kova::Test::ReadStream(version, bytes, body)) << "version " << version;
}

TEST(EffectMgrTest, AnEffectLivesThroughItsLastTickAndGoesAfter)
{
    EffectMgr effects;
    Effect* effect = effects.AddEffect(Plain, 10, 20, 0, false);
    EXPECT_EQ(effect->life, 100);
    EXPECT_EQ(effect->age, 0);
    for (int tick = 1; tick <= 100; ++tick)
        effects.Update(false);
    ASSERT_EQ(effects.CountEffects(), 1);
    EXPECT_EQ(effects.GetLayer(0).front().age, 100);
    effects.Update(false);
    EXPECT_EQ(effects.CountEffects(), 0) << "deleted by the update that makes its age 101";

    Effect* endless = effects.AddEffect(Plain, 0, 0, 0, false);
    endless->life = 0;
    for (int tick = 0; tick < 1000; ++tick)
        effects.Update(false);
    EXPECT_EQ(effects.CountEffects(), 1) << "life 0 never ends by itself";
}

TEST(EffectMgrTest, AWaitingEffectNeitherMovesNorAgesPastZero)
{
    EffectMgr effects;
    Effect* effect = effects.AddEffect(Plain, 50, 50, 1, false);
    effect->age = -30;
    effect->vx = 2;
    effect->vy = -1;
    effect->gravity = 0.5f;
    for (int tick = 1; tick < 30; ++tick) {
        effects.Update(false);
        ASSERT_EQ(effect->x, 50) << tick;
        ASSERT_EQ(effect->vy, -1) << tick;
    }
    effects.Update(false);
    EXPECT_EQ(effect->age, 0) << "shown from this tick on";
    EXPECT_EQ(effect->x, 52) << "and it moves from this tick on";
}

TEST(EffectMgrTest, GravityCapsTheFallSpeedAndSomeTypesMoveThemselves)
{
    EffectMgr effects;
    Effect* falling = effects.AddEffect(Plain, 0, 0, 0, false);
    falling->vy = 9.5f;
    falling->gravity = 1;
    effects.Update(false);
    EXPECT_EQ(falling->vy, Effect::MaxFallSpeed);
    EXPECT_EQ(falling->y, 9.5f);

    Effect* thrown = effects.AddEffect(Plain, 0, 0, 0, false);
    thrown->vy = 15; // a spawner's speed stays while no gravity is added
    effects.Update(false);
    EXPECT_EQ(thrown->vy, 15);
    thrown->gravity = 0.1f;
    effects.Update(false);
    EXPECT_EQ(thrown->vy, Effect::MaxFallSpeed);

    Effect* intoHole = effects.AddEffect(EffectType::BallIntoHole, 5, 5, 0, false);
    intoHole->vx = 3;
    effects.Update(false);
    EXPECT_EQ(intoHole->x, 5) << "its own step moves it, the generic motion does not";
    EXPECT_EQ(intoHole->age, 1);
}

TEST(EffectMgrTest, SlowMotionAgesOnPhysicsStepsAndMovesByTheFraction)
{
    EffectMgr effects;
    Effect* normal = effects.AddEffect(Plain, 0, 0, 0, false);
    normal->vx = 4;
    Effect* fast = effects.AddEffect(Plain, 0, 0, 2, false);
    fast->vx = 4;
    fast->fullSpeed = true;

    // Speed 250: the board runs its physics in one sub-step of four.
    int accumulated = 0;
    for (int subStep = 0; subStep < 8; ++subStep) {
        accumulated += 250;
        if (accumulated >= 1000) {
            accumulated -= 1000;
            effects.Update(true);
        }
        effects.UpdateMotion(0.25f);
    }
    EXPECT_EQ(normal->age, 2);
    EXPECT_FLOAT_EQ(normal->x, 8) << "a quarter of its speed in every sub-step";
    EXPECT_EQ(fast->age, 8);
    EXPECT_FLOAT_EQ(fast->x, 32) << "a full tick in every sub-step";
}

TEST(EffectMgrTest, LayersKeepTheirOrderAndAreSearchedFromTheBottom)
{
    TestLinks links;
    EffectMgr effects;
    EXPECT_EQ(effects.AddEffect(Plain, 0, 0, -5, false)->layer, -1) << "clamped";
    EXPECT_EQ(effects.AddEffect(Plain, 0, 0, 9, false)->layer, 3);

    Effect* high = effects.AddEffect(EffectType::BurstStar, 1, 0, 2, false);
    Effect* low = effects.AddEffect(EffectType::BurstStar, 2, 0, -1, false);
    EXPECT_EQ(effects.FindEffect(EffectType::BurstStar), low);
    EXPECT_EQ(effects.MoveEffectToLayer2(high), high) << "already in layer 2";

    Effect* front = effects.AddEffect(EffectType::Ribbon, 3, 0, 0, true);
    Effect* back = effects.AddEffect(EffectType::Ribbon, 4, 0, 0, false);
    Effect* first = effects.AddEffect(EffectType::Ribbon, 5, 0, 0, true);
    std::vector<Effect*> ribbons;
    effects.CollectRibbons(ribbons);
    EXPECT_EQ(ribbons, (std::vector<Effect*>{first, front, back}));

    RefPtr<LinkedObject> object(new LinkedObject);
    back->link1 = object.Get();
    back->spin = 0.5f;
    Effect* moved = effects.MoveEffectToLayer2(back);
    EXPECT_EQ(moved->layer, 2);
    EXPECT_EQ(moved->spin, 0.5f);
    EXPECT_EQ(moved->link1.Get(), object.Get()) << "the copy shares the link";
    EXPECT_EQ(object->GetRefCount(), 2) << "and the original released its reference";
    EXPECT_EQ(&effects.GetLayer(2).back(), moved);
    EXPECT_EQ(effects.GetLayer(0).size(), 2u);

    EXPECT_EQ(effects.RemoveEffects(EffectType::Ribbon), 3);
    EXPECT_EQ(effects.RemoveEffects(EffectType::Ribbon), 0);
    effects.Clear();
    EXPECT_EQ(effects.CountEffects(), 0);
}

// An effect with every field set, links to the shared object.
void Fill(Effect& e, EffectType type, LinkedObject* object)
{
    e.type = type;
    e.age = -4;
    e.life = 77;
    e.x = 1.5f;
    e.y = 2.5f;
    e.vx = -0.25f;
    e.vy = 3;
    e.gravity = 0.125f;
    e.angle = 1.25f;
    e.spin = -0.5f;
    e.param = 70000;
    e.color = 0x123456;
    e.variant = 200;
    e.extra = 9;
    e.fullSpeed = true;
    e.link1 = object;
    e.link3 = object;
}

TEST(EffectMgrTest, TheRecordKeepsWhatEachVersionStores)
{
    TestLinks links;
    RefPtr<LinkedObject> object(new LinkedObject);
    object->value = 41;
    for (const int version : {16, 17, 35, 40, 44, 53}) {
        Effect saved;
        Fill(saved, EffectType::SpaceBurst, object.Get());
        saved.layer = 2;
        const std::vector<std::uint8_t> bytes = Write(version, [&](DataSync& s) { saved.Sync(s); });
        Effect loaded;
        loaded.layer = 3;
        Read(version, bytes, [&](DataSync& s) { loaded.Sync(s); });

        EXPECT_EQ(loaded.type, EffectType::SpaceBurst);
        EXPECT_EQ(loaded.age, -4);
        EXPECT_EQ(loaded.life, 77);
        EXPECT_EQ(loaded.x, 1.5f);
        EXPECT_EQ(loaded.vx, -0.25f);
        EXPECT_EQ(loaded.vy, 3.0f);
        EXPECT_EQ(loaded.param, version <= 16 ? 70000 & 0xFFFF : 70000) << version;
        const bool since17 = version >= 17;
        EXPECT_EQ(loaded.gravity, since17 ? 0.125f : 0.0f) << version;
        EXPECT_EQ(loaded.color, since17 ? 0x123456 : 0) << version;
        EXPECT_EQ(loaded.angle, since17 ? 1.25f : 0.0f) << version;
        EXPECT_EQ(loaded.spin, since17 ? -0.5f : 0.0f) << version;
        EXPECT_EQ(loaded.variant, since17 ? 200 : 0) << version;
        EXPECT_EQ(loaded.layer, version >= 35 ? 2 : 0) << version;
        const bool since44 = version >= 44;
        EXPECT_EQ(loaded.fullSpeed, since44) << version;
        EXPECT_EQ(loaded.extra, since44 ? 9 : 0) << version;
        EXPECT_EQ(static_cast<bool>(loaded.link1), since44) << version;
        EXPECT_FALSE(loaded.link2) << version;
        if (since44) {
            ASSERT_TRUE(loaded.link3);
            EXPECT_EQ(loaded.link1.Get(), loaded.link3.Get()) << "one object, read once";
            EXPECT_NE(loaded.link1.Get(), object.Get());
            EXPECT_EQ(static_cast<LinkedObject*>(loaded.link1.Get())->value, 41);
        }
    }
}

TEST(EffectMgrTest, TheManagerKeepsItsLayersFromVersion53AndDropsOlderEffects)
{
    TestLinks links;
    RefPtr<LinkedObject> object(new LinkedObject);
    EffectMgr saved;
    for (int layer = -1; layer <= 3; ++layer) {
        for (int i = 0; i < layer + 2; ++i) {
            Effect* e = saved.AddEffect(Plain, static_cast<float>(i), static_cast<float>(layer), layer, false);
            Fill(*e, static_cast<EffectType>(10 * (layer + 2) + i), object.Get());
            e->layer = layer;
        }
    }
    {
        const std::vector<std::uint8_t> bytes = Write(53, [&](DataSync& s) { saved.Sync(s); });
        EffectMgr loaded;
        loaded.AddEffect(Plain, 0, 0, 0, false); // emptied by the load
        Read(53, bytes, [&](DataSync& s) { loaded.Sync(s); });
        EXPECT_EQ(loaded.CountEffects(), saved.CountEffects());
        const Effect* anyLink = nullptr;
        for (int layer = -1; layer <= 3; ++layer) {
            const std::list<Effect>& want = saved.GetLayer(layer);
            const std::list<Effect>& got = loaded.GetLayer(layer);
            ASSERT_EQ(got.size(), want.size()) << layer;
            auto w = want.begin();
            for (const Effect& e : got) {
                EXPECT_EQ(e.type, w->type);
                EXPECT_EQ(e.layer, layer);
                if (anyLink != nullptr) {
                    EXPECT_EQ(e.link1.Get(), anyLink->link1.Get()) << "links come back shared";
                }
                anyLink = &e;
                ++w;
            }
        }
    }
    for (const int version : {16, 17, 35, 40, 44, 52}) {
        const std::vector<std::uint8_t> bytes = Write(version, [&](DataSync& s) { saved.Sync(s); });
        EffectMgr loaded;
        Read(version, bytes, [&](DataSync& s) { loaded.Sync(s); });
        EXPECT_EQ(loaded.CountEffects(), 0) << version;
    }
}

TEST(EffectMgrTest, CountsOutsideTheLimitAreRefused)
{
    for (const int count : {-1, DataSyncCountLimit + 1}) {
        const std::vector<std::uint8_t> bytes = Write(53, [&](DataSync& s) {
            int stored = count;
            s.SyncInt32(stored);
        });
        DataReader reader;
        reader.OpenMemory(bytes.data(), bytes.size(), false);
        DataSync sync(reader);
        sync.SetVersion(53);
        EffectMgr effects;
        EXPECT_THROW(effects.Sync(sync), DataReaderException) << count;
    }
    // Without the board's links a stored object cannot be read.
    const std::vector<std::uint8_t> linked = Write(44, [&](DataSync& s) {
        TestLinks links;
        RefPtr<LinkedObject> object(new LinkedObject);
        Effect e;
        e.link1 = object.Get();
        e.Sync(s);
    });
    DataReader reader;
    reader.OpenMemory(linked.data(), linked.size(), false);
    DataSync sync(reader);
    sync.SetVersion(44);
    Effect e;
    EXPECT_THROW(e.Sync(sync), DataReaderException);
}

TEST(EffectMgrTest, BubblesTakeTheirSpeedAndCelFromTheGameGenerator)
{
    constexpr float Speeds[] = {0.67f, 0.83f, 1.0f, 1.07f, 0.76f, 0.93f};
    SeedRandomNumbers(2024);
    MersenneTwister reference(2024);
    EffectMgr effects;
    int thirdCels = 0;
    for (int i = 0; i < 400; ++i) {
        Effect* bubble = effects.AddBubble(100, 200);
        const float speed = Speeds[reference.Next() % 6];
        int cel = reference.Next() % 4;
        if (cel == 3)
            cel = reference.Next() % 4;
        ASSERT_EQ(bubble->vy, -speed) << i;
        ASSERT_EQ(bubble->param, cel) << i;
        EXPECT_EQ(bubble->type, EffectType::Bubble);
        EXPECT_EQ(bubble->layer, 0);
        EXPECT_EQ(bubble->life, 0);
        thirdCels += cel == 3;
    }
    EXPECT_LT(thirdCels, 60) << "cel 3 comes one time in sixteen";
}

// The spawners of the rules, on the board whose effects they are.
class EffectSpawnersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SeedRandomNumbers(7);
        board = std::make_unique<Board>(host);
    }
    void TearDown() override { board.reset(); }

    EffectMgr& Effects() { return board->mMatch.GetEffects(); }
    int Count(EffectType type, int layer) const
    {
        int count = 0;
        for (const Effect& effect : board->mMatch.GetEffects().GetLayer(layer))
            count += effect.type == type ? 1 : 0;
        return count;
    }
    Hole* AddNamed(const char* id, int subId, float x, float y)
    {
        RefPtr<Hole> object(new Hole());
        object->mId = id;
        object->mSubId = subId;
        object->SetPos(x, y);
        board->AddPhysObj(object.Get());
        return object.Get();
    }
    static EffectTarget TargetOf(const PhysObj& object)
    {
        return {const_cast<PhysObj*>(&object), {object.GetCenterX(), object.GetCenterY()}, object.mSubId,
                object.mShapeKind == ShapeKindHole};
    }

    Kova::Test::BoardTestEnvironment environment;
    Kova::Test::BoardTestApp app;
    Kova::Test::FakeBoardHost host;
    std::unique_ptr<Board> board;
};

TEST_F(EffectSpawnersTest, StreakBurstsShakeTheBoardAndCountTheirParts)
{
    const struct {
        bool big;
        int streaks, stars, shake;
    } cases[] = {{true, 80, 150, 20}, {false, 20, 20, 0}};
    for (const auto& c : cases) {
        Effects().Clear();
        BoardTestSeam::ViewOf(*board).mShakeTicks = 7;
        if (c.big)
            Effects().AddStreakBurst(100, 100);
        else
            Effects().AddSmallStreakBurst(100, 100);
        EXPECT_EQ(Count(EffectType::Streak, 0), c.streaks) << c.big;
        EXPECT_EQ(Count(EffectType::BurstStar, 0), c.stars) << c.big;
        EXPECT_EQ(Effects().CountEffects(), c.streaks + c.stars) << c.big;
        EXPECT_EQ(board->GetView().mShakeTicks, c.shake) << c.big;
    }
    for (const Effect& effect : Effects().GetLayer(0)) {
        if (effect.type == EffectType::BurstStar) {
            EXPECT_EQ(effect.life, effect.extra + 30);
            EXPECT_GE(effect.life, 33);
            EXPECT_LE(effect.life, 77);
        } else {
            EXPECT_EQ(effect.life, 45);
            EXPECT_EQ(effect.variant, 3);
        }
        EXPECT_LE(std::abs(effect.x - 100), 20.0f);
    }

    Effects().SetBoard(nullptr);
    Effects().Clear();
    Effects().AddStreakBurst(100, 100);
    Effects().AddCheer(3, true);
    EXPECT_EQ(Effects().CountEffects(), 0) << "no board, no burst";
}

TEST_F(EffectSpawnersTest, StyleShotRingAndGhost)
{
    Effects().AddStyleShotRing(200, 300);
    ASSERT_EQ(Count(EffectType::RingStar, 0), 35);
    for (const Effect& star : Effects().GetLayer(0)) {
        EXPECT_EQ(star.variant, 200);
        EXPECT_EQ(star.extra, 290);
        EXPECT_EQ(star.life, 40);
        EXPECT_TRUE(star.fullSpeed);
        EXPECT_LE(std::abs(star.x - 200), 90.0f);
        EXPECT_LE(std::abs(star.y - 290), 30.0f);
    }
    const Effect& first = Effects().GetLayer(0).front();
    EXPECT_FLOAT_EQ(first.x, 200) << "star 0 lies straight below the centre";
    EXPECT_GE(first.y, 290.0f);

    Effects().AddSpookyGhost(100, 10);
    Effects().AddSpookyGhost(400, 10);
    ASSERT_EQ(Count(EffectType::Ghost, 2), 2);
    EXPECT_EQ(Effects().GetLayer(2).front().variant, 1) << "the left half spirals the other way";
    EXPECT_EQ(Effects().GetLayer(2).back().variant, 0);
    EXPECT_EQ(Effects().GetLayer(2).back().life, 80);
}

TEST_F(EffectSpawnersTest, TheCannonBlastLeavesAlongTheAimAndZenSparklesCloseIn)
{
    // Aim angles as the gun's: 270 degrees points down the screen, 0 to the right.
    const struct {
        float angle;
        float dirX, dirY;
    } cases[] = {{1.5f * Pi, 0, 1}, {0, 1, 0}};
    for (const auto& c : cases) {
        Effects().Clear();
        Effects().AddCannonBlast(300, 100, c.angle);
        EXPECT_EQ(Count(EffectType::Streak, 2), 40);
        EXPECT_EQ(Count(EffectType::SmokePuff, 2), 35);
        EXPECT_EQ(Count(EffectType::Fleck, 3), 35);
        float along = 0;
        for (const int layer : {2, 3}) {
            for (const Effect& effect : Effects().GetLayer(layer)) {
                along += effect.vx * c.dirX + effect.vy * c.dirY;
                EXPECT_LE(std::hypot(effect.x - 300, effect.y - 104), 25.0f);
                EXPECT_GT(effect.life, 0);
                if (effect.type == EffectType::Streak) {
                    EXPECT_LE(effect.life, 34);
                    EXPECT_EQ(effect.color, 0x994411);
                } else if (effect.type == EffectType::Fleck) {
                    EXPECT_TRUE(effect.color == 0x404040 || effect.color == 0x808080 || effect.color == 0xF0F0F0);
                    EXPECT_LT(effect.extra, 16);
                }
            }
        }
        EXPECT_GT(along / 110.0f, 0.5f) << "the burst leaves the muzzle along the aim, " << c.angle;
    }

    Effects().Clear();
    Effects().AddZenSparkles(300, 200);
    ASSERT_EQ(Count(EffectType::Spark, 2), 120);
    for (const Effect& spark : Effects().GetLayer(2)) {
        const float dx = spark.x - 300;
        const float dy = spark.y - 200;
        const float distance = std::hypot(dx, dy);
        EXPECT_GE(distance, 149.9f);
        EXPECT_LE(distance, 169.1f);
        const float speed = std::hypot(spark.vx, spark.vy);
        EXPECT_GE(speed, 8.49f);
        EXPECT_LE(speed, 9.51f);
        EXPECT_NEAR((spark.vx * dx + spark.vy * dy) / (speed * distance), -1.0f, 1e-3f) << "straight inward";
        EXPECT_EQ(spark.age, -1);
        EXPECT_EQ(spark.life, 125);
        EXPECT_TRUE(spark.extra == 1 || spark.extra == 2);
    }

    Effects().SetBoard(nullptr);
    Effects().Clear();
    Effects().AddCannonBlast(300, 100, 0);
    Effects().AddZenSparkles(300, 100);
    EXPECT_EQ(Effects().CountEffects(), 0) << "no board, no blast";
}

TEST_F(EffectSpawnersTest, BumperFlashLinksTheLightsAndRestarts)
{
    Hole* main = AddNamed("lbump", 0, 50, 60);
    Hole* other = AddNamed("lbump", 2, 300, 60);
    Effects().FlashBumper(TargetOf(*other));
    ASSERT_EQ(Count(EffectType::BumperFlash, 0), 1);
    Effect& flash = *Effects().FindEffect(EffectType::BumperFlash);
    EXPECT_EQ(flash.link1.Get(), other);
    EXPECT_EQ(flash.link2.Get(), main);
    EXPECT_EQ(flash.link3.Get(), other);
    EXPECT_EQ(flash.variant, 2);
    EXPECT_EQ(flash.life, 40);

    flash.age = 30;
    Effects().FlashBumper(TargetOf(*other));
    EXPECT_EQ(Count(EffectType::BumperFlash, 0), 1) << "the running flash restarts";
    EXPECT_EQ(flash.age, 0);
    Effects().FlashBumper(TargetOf(*main));
    EXPECT_EQ(Count(EffectType::BumperFlash, 0), 2) << "another bumper flashes on its own";
}

TEST_F(EffectSpawnersTest, BucketGlowNeedsTheBucket)
{
    Effects().AddBucketCatchGlow(10, false);
    EXPECT_EQ(Effects().CountEffects(), 0);
    EXPECT_FALSE(Effects().IsBucketGlowRunning());

    Hole* bucket = AddNamed("freeball", 0, 325, 540);
    Effects().AddBucketCatchGlow(10, true);
    ASSERT_EQ(Count(EffectType::BucketGlow, 0), 1);
    EXPECT_EQ(Count(EffectType::BucketOrbit, 0), 20);
    EXPECT_TRUE(Effects().IsBucketGlowRunning());
    for (const Effect& effect : Effects().GetLayer(0)) {
        EXPECT_EQ(effect.link1.Get(), bucket);
        EXPECT_EQ(effect.age, -10);
        if (effect.type == EffectType::BucketGlow) {
            EXPECT_EQ(effect.variant, 1) << "the pyramid glow";
            EXPECT_EQ(effect.life, 90);
        } else {
            EXPECT_LE(std::abs(effect.x), 30.0f) << "orbit stars hold offsets";
            EXPECT_GT(effect.y, -20.0f);
            EXPECT_LE(effect.y, 20.0f);
            EXPECT_GE(effect.variant, 1);
            EXPECT_LE(effect.variant, 3);
        }
    }
}

TEST_F(EffectSpawnersTest, CheerStandsBesideTheBoard)
{
    Effects().AddCheer(300, true);
    ASSERT_EQ(Count(EffectType::Cheer, -1), 1);
    ASSERT_EQ(Count(EffectType::Cheer, 2), 1);
    const Effect& right = Effects().GetLayer(2).front();
    EXPECT_FLOAT_EQ(right.x, Board::FieldWidth - 40);
    EXPECT_FLOAT_EQ(right.y, Board::FieldHeight - 3);
    EXPECT_EQ(right.color, 300 % 255);
    EXPECT_EQ(right.variant, 1);
    EXPECT_EQ(right.age, -30);
    EXPECT_EQ(right.life, 150);

    Effects().Clear();
    SeedRandomNumbers(11);
    MersenneTwister reference(11);
    Effects().AddCheer(-1, false);
    const Effect& left = Effects().GetLayer(-1).front();
    EXPECT_EQ(left.color, static_cast<int>(reference.Next() % 255)) << "a random exclamation";
    EXPECT_EQ(Effects().GetLayer(2).front().color, left.color);
    EXPECT_LE(left.x, 40.0f);
    EXPECT_EQ(left.variant, 0);
}

TEST_F(EffectSpawnersTest, FeverHoleBurstBySizeAndDrawing)
{
    const struct {
        int size;
        bool drawing3D;
        int rays, particles, life;
    } cases[] = {
        {0, true, 10, 75, 150}, {1, true, 15, 144, 180}, {2, true, 25, 275, 250},
        {7, true, 25, 275, 250}, {0, false, 8, 56, 150}, {2, false, 8, 206, 250},
    };
    for (const auto& c : cases) {
        ScopedDrawing3D drawing(c.drawing3D);
        Effects().Clear();
        Effects().AddFeverHoleBurst(300, 400, c.size);
        EXPECT_EQ(Count(EffectType::FeverRay, 1), c.rays) << c.size << c.drawing3D;
        const int stars = Count(EffectType::FeverStar, 1);
        const int streaks = Count(EffectType::Streak, 1);
        EXPECT_LE(stars, c.particles) << c.size << c.drawing3D;
        EXPECT_LE(streaks, c.particles) << c.size << c.drawing3D;
        EXPECT_GT(stars, c.particles * 3 / 4) << "few particles are skipped";
        int spinning = 0;
        for (const Effect& effect : Effects().GetLayer(1)) {
            if (effect.type == EffectType::FeverRay) {
                EXPECT_EQ(effect.life, c.life);
                EXPECT_EQ(effect.variant, c.size > 2 ? 2 : c.size);
                EXPECT_FLOAT_EQ(effect.y, 420);
                continue;
            }
            EXPECT_LE(effect.age, -30);
            EXPECT_GT(effect.age + c.life, 10);
            EXPECT_LT(effect.vy, 0.0f) << "particles shoot upward";
            spinning += effect.type == EffectType::FeverStar && effect.spin != 0 ? 1 : 0;
        }
        if (c.drawing3D) {
            EXPECT_EQ(spinning, stars) << c.size;
        } else {
            EXPECT_GT(spinning, stars / 10) << "software drawing spins about a fifth of the stars";
            EXPECT_LT(spinning, stars * 3 / 10) << "software drawing spins about a fifth of the stars";
        }
    }
}

} // namespace
} // namespace Kova

namespace Kova {
namespace {

TEST_F(EffectSpawnersTest, ResultFeverAndCoinSpawnersFillTheirRecords)
{
    struct Case {
        const char* name;
        std::function<Effect*()> spawn;
        EffectType type;
        int layer, life, age;
        float x, y;
    };
    const Case cases[] = {
        {"ribbon", [&] { return Effects().AddRibbon(40, 325, 320, 2); }, EffectType::Ribbon, 0, 0, -40, 325, 320},
        {"badge", [&] { return Effects().AddMasterBadge(325, 275); }, EffectType::MasterBadge, 0, 0, -130, 325, 275},
        {"coin", [&] { return Effects().AddCoinFlip(325, 280, true); }, EffectType::Coin, 0, 250, 0, 325, 280},
        {"ray", [&] { return Effects().AddFeverRay(100, 200); }, EffectType::FeverRay, 1, 200, 0, 100, 200},
        {"score board", [&] { return Effects().AddFeverScoreBoard(); }, EffectType::FeverScoreBoard, 0, 100000, 0,
         400, 300},
        {"rainbow", [&] { return Effects().AddFeverRainbow(); }, EffectType::Rainbow, 0, 100000, 0, 325, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeedRandomNumbers(11);
        const Effect* effect = c.spawn();
        EXPECT_EQ(effect->type, c.type);
        EXPECT_EQ(effect->layer, c.layer);
        EXPECT_EQ(effect->life, c.life);
        EXPECT_EQ(effect->age, c.age);
        EXPECT_EQ(effect->x, c.x);
        EXPECT_EQ(effect->y, c.y);
        EXPECT_EQ(&Effects().GetLayer(c.layer).back(), effect) << "added at the back";
    }
    const Effect* ribbon = Effects().FindEffect(EffectType::Ribbon);
    EXPECT_EQ(ribbon->variant, 2);
    EXPECT_EQ(Effects().FindEffect(EffectType::FeverScoreBoard)->variant, 3);

    // Each spawner above started from the same seed.
    SeedRandomNumbers(11);
    const int first = RandomNumber();
    const int second = RandomNumber();
    const int length = 362 + first % 100;
    const float tilt = static_cast<float>(second % 21 - 10) * Pi / 180.0f;
    EXPECT_EQ(Effects().FindEffect(EffectType::Coin)->param, first % 360);
    EXPECT_EQ(Effects().FindEffect(EffectType::Coin)->color, 1);
    const Effect* ray = Effects().FindEffect(EffectType::FeverRay);
    EXPECT_EQ(ray->param, length);
    EXPECT_FLOAT_EQ(ray->angle, tilt);
    EXPECT_FLOAT_EQ(ray->spin, tilt * 0.01f);

    Effect* rainbow = Effects().FindEffect(EffectType::Rainbow);
    Effect* scoreBoard = Effects().FindEffect(EffectType::FeverScoreBoard);
    rainbow->age = 500;
    scoreBoard->age = 70;
    Effects().EndFeverEffects();
    EXPECT_EQ(rainbow->life, 600);
    EXPECT_EQ(scoreBoard->life, 130);
}

TEST_F(EffectSpawnersTest, LightningBoltsSparkAndEmbersOnlyWhenInstant)
{
    Hole* from = AddNamed("peg", 0, 100, 100);
    Hole* to = AddNamed("peg", 0, 100, 300);
    for (const bool instant : {false, true}) {
        SCOPED_TRACE(instant);
        Effects().Clear();
        Effects().AddLightningBolt(from, nullptr, to, 12, instant);
        EXPECT_EQ(Count(EffectType::LightningSpark, 0), 10);
        EXPECT_EQ(Count(EffectType::LightningBolt, 0), 1);
        EXPECT_EQ(Count(EffectType::Ember, 0), instant ? 20 : 0);
        const Effect* bolt = Effects().FindEffect(EffectType::LightningBolt);
        EXPECT_EQ(bolt->life, instant ? 30 : 45);
        EXPECT_EQ(bolt->color, instant ? 0xFF6622 : static_cast<int>(0xFF6666FFu));
        EXPECT_EQ(bolt->link1.Get(), from);
        EXPECT_EQ(bolt->link2.Get(), to);
        EXPECT_EQ(bolt->extra, 0);
        for (const Effect& effect : Effects().GetLayer(0)) {
            if (effect.type == EffectType::LightningSpark) {
                EXPECT_EQ(effect.age, instant ? 0 : -12);
                EXPECT_EQ(effect.life, 130);
            } else if (effect.type == EffectType::Ember) {
                EXPECT_NEAR(effect.y, 300, 10.1f);
                EXPECT_LE(effect.age, 0);
                EXPECT_GT(effect.age, -35);
            }
        }
    }
}

} // namespace
} // namespace Kova
