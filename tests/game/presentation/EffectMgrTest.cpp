// The effect record and its manager: life and waiting, the generic motion and
// its slow-motion form, the layer lists, the saved form at every version that
// changed it, and the bubble spawner's random draws.

#include "game/presentation/EffectMgr.h"

#include "framework/core/MersenneTwister.h"
#include "framework/resources/DataSync.h"
#include "framework/resources/DataSyncContainers.h"
#include "game/presentation/PhysObjLinks.h"
#include "tests/game/presentation/PresentationTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <vector>

namespace Kova {
namespace {

// Types without a step of their own.
constexpr int Plain = 3;
constexpr int BallIntoHole = 34;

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

    Effect* intoHole = effects.AddEffect(BallIntoHole, 5, 5, 0, false);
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

    Effect* high = effects.AddEffect(20, 1, 0, 2, false);
    Effect* low = effects.AddEffect(20, 2, 0, -1, false);
    EXPECT_EQ(effects.FindEffect(20), low);
    EXPECT_EQ(effects.MoveEffectToLayer2(high), high) << "already in layer 2";

    Effect* front = effects.AddEffect(EffectMgr::RibbonType, 3, 0, 0, true);
    Effect* back = effects.AddEffect(EffectMgr::RibbonType, 4, 0, 0, false);
    Effect* first = effects.AddEffect(EffectMgr::RibbonType, 5, 0, 0, true);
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

    EXPECT_EQ(effects.RemoveEffects(EffectMgr::RibbonType), 3);
    EXPECT_EQ(effects.RemoveEffects(EffectMgr::RibbonType), 0);
    effects.Clear();
    EXPECT_EQ(effects.CountEffects(), 0);
}

// An effect with every field set, links to the shared object.
void Fill(Effect& e, int type, LinkedObject* object)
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
        Fill(saved, 12, object.Get());
        saved.layer = 2;
        const std::vector<std::uint8_t> bytes = Write(version, [&](DataSync& s) { saved.Sync(s); });
        Effect loaded;
        loaded.layer = 3;
        Read(version, bytes, [&](DataSync& s) { loaded.Sync(s); });

        EXPECT_EQ(loaded.type, 12);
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
            Fill(*e, 10 * (layer + 2) + i, object.Get());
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
        EXPECT_EQ(bubble->type, EffectMgr::BubbleType);
        EXPECT_EQ(bubble->layer, 0);
        EXPECT_EQ(bubble->life, 0);
        thirdCels += cel == 3;
    }
    EXPECT_LT(thirdCels, 60) << "cel 3 comes one time in sixteen";
}

} // namespace
} // namespace Kova
