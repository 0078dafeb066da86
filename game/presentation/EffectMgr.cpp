#include "game/presentation/EffectMgr.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/MathUtils.h"
#include "framework/core/MersenneTwister.h"
#include "framework/graphics/Image.h"
#include "framework/resources/DataSync.h"
#include "game/content/GameHelpers.h"
#include "game/content/PlayField.h"
#include "game/content/ResourceIds.h"
#include "game/presentation/DrawHelpers.h"
#include "game/presentation/SoundMgr.h"
#include "game/content/SyncCounts.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace Kova {

namespace {

// Streams before this version kept one list of effects, which a load drops.
constexpr int FirstLayeredVersion = 53;


// Fresh values of the game's generator, each its own statement so that the
// order of the draws is fixed.
int R()
{
    return RandomNumber();
}

float RandomAngle()
{
    return static_cast<float>(R() % 360) * Pi / 180.0f;
}

float Unit()
{
    return static_cast<float>(R() % 1000) / 1000.0f;
}

// One streak of a peg-hit burst; `speedBase` + up to `speedRange`.
void AddBurstStreak(EffectMgr& effects, float x, float y, float speedBase, float speedRange, float gravity)
{
    const float t = static_cast<float>(R() % 1000) * Pi / 500.0f;
    const float w = static_cast<float>(R() % 10);
    Effect* streak = effects.AddEffect(EffectType::Streak, x + w * std::sin(t), y + w * std::cos(t), 0, false);
    const int hue = R() % 255;
    streak->color = static_cast<int>(KovaAppBase::HSLToRGB(hue, 255, 64));
    streak->variant = 3;
    const float m = speedBase + static_cast<float>(R() % 1000) * speedRange / 1000.0f;
    streak->vx = std::sin(t) * m;
    streak->vy = std::cos(t) * m - 1.0f;
    streak->life = 45;
    streak->gravity = gravity;
}

void AddBurstStar(EffectMgr& effects, float x, float y, float speedRange, float gravity)
{
    const float a = RandomAngle();
    const float h = static_cast<float>(R() % 20);
    Effect* star = effects.AddEffect(EffectType::BurstStar, x + h * std::cos(a), y + h * std::sin(a), 0, false);
    star->age = 0;
    const float l = 0.1f + Unit() * speedRange;
    star->vx = std::cos(a) * l;
    star->vy = std::sin(a) * l - 1.0f;
    star->variant = R() % 255;
    star->gravity = gravity;
    const int k = R() % 45;
    star->extra = k + 3;
    star->life = k + 33;
}

// The columns of a fever hole burst by its size.
struct FeverBurstSize {
    int rays;
    int time;
    int rayLength;
    float speed;
    float particles;
    int lifeCap;
};
constexpr FeverBurstSize FeverBurstSizes[3] = {
    {10, 150, 160, 0.7f, 0.5f, 50},
    {15, 180, 240, 0.8f, 0.8f, 60},
    {25, 250, 300, 1.0f, 1.1f, 70},
};
constexpr int FeverStarColors[9] = {0x0066FF, 0x4444FF, 0x8888FF, 0x00FF00, 0xBBFF00,
                                    0x0044FF, 0xFF2200, 0xCC5515, 0x88AA30};
constexpr int FeverStreakColors[9] = {0x0066FF, 0x4444FF, 0x8888FF, 0x00FF00, 0xBBFF00,
                                      0x0044FF, 0xFF2200, 0xBB4415, 0x999930};

// Direction, place, speed and spin shared by a fever burst's stars and streaks.
void AimFeverParticle(Effect& particle, float x, float y, float speedFactor, bool drawing3D)
{
    const float degree = Pi / 180.0f;
    const float e = 90.0f * degree + (static_cast<float>(R() % 1000) / 500.0f - 1.0f) * 15.0f * degree;
    particle.x = x + std::cos(e) * 60.0f;
    particle.y = y;
    const float h = static_cast<float>(R() % 1000) / 500.0f - 1.0f + 7.0f * speedFactor;
    particle.vx = std::cos(e) * h;
    particle.vy = -std::sin(e) * h;
    if (drawing3D || R() % 100 > 79) {
        particle.angle = RandomAngle();
        particle.spin = Unit() * 0.1f + 0.02f;
        if (particle.vx > 0)
            particle.spin = -particle.spin;
    } else {
        particle.angle = 0;
        particle.spin = 0;
    }
}

void ReadEffects(DataSync& sync, std::list<Effect>& effects, int layer)
{
    effects.clear();
    const int count = SyncElementCount(sync, 0);
    for (int i = 0; i < count; ++i) {
        effects.emplace_back();
        effects.back().Sync(sync);
        effects.back().layer = layer;
    }
}

void WriteEffects(DataSync& sync, std::list<Effect>& effects)
{
    SyncElementCount(sync, static_cast<int>(effects.size()));
    for (Effect& effect : effects)
        effect.Sync(sync);
}

} // namespace

EffectMgr::EffectMgr() = default;
EffectMgr::~EffectMgr() = default;

std::list<Effect>& EffectMgr::LayerList(int layer)
{
    assert(layer >= LowestLayer && layer <= HighestLayer);
    return mLayers[static_cast<std::size_t>(layer - LowestLayer)];
}

const std::list<Effect>& EffectMgr::GetLayer(int layer) const
{
    assert(layer >= LowestLayer && layer <= HighestLayer);
    return mLayers[static_cast<std::size_t>(layer - LowestLayer)];
}

int EffectMgr::CountEffects() const
{
    int count = 0;
    for (const std::list<Effect>& effects : mLayers)
        count += static_cast<int>(effects.size());
    return count;
}

float EffectMgr::BallGravity() const
{
    return mBoard != nullptr ? mBoard->GetBallGravity() : DefaultBallGravity;
}

Effect* EffectMgr::AddEffect(EffectType type, float x, float y, int layer, bool atFront)
{
    layer = std::clamp(layer, LowestLayer, HighestLayer);
    std::list<Effect>& effects = LayerList(layer);
    Effect& effect = atFront ? effects.emplace_front() : effects.emplace_back();
    effect.type = type;
    effect.x = x;
    effect.y = y;
    effect.layer = layer;
    effect.life = 100;
    return &effect;
}

Effect* EffectMgr::MoveEffectToLayer2(Effect* effect)
{
    if (effect->layer == 2)
        return effect;
    std::list<Effect>& target = LayerList(2);
    Effect& copy = target.emplace_back(*effect);
    copy.layer = 2;
    std::list<Effect>& source = LayerList(std::clamp(effect->layer, LowestLayer, HighestLayer));
    source.remove_if([effect](const Effect& e) { return &e == effect; });
    return &copy;
}

Effect* EffectMgr::FindEffect(EffectType type)
{
    for (std::list<Effect>& effects : mLayers)
        for (Effect& effect : effects)
            if (effect.type == type)
                return &effect;
    return nullptr;
}

int EffectMgr::RemoveEffects(EffectType type)
{
    int removed = 0;
    for (std::list<Effect>& effects : mLayers)
        removed += static_cast<int>(effects.remove_if([type](const Effect& e) { return e.type == type; }));
    return removed;
}

void EffectMgr::CollectRibbons(std::vector<Effect*>& ribbons)
{
    for (std::list<Effect>& effects : mLayers)
        for (Effect& effect : effects)
            if (effect.type == EffectType::Ribbon)
                ribbons.push_back(&effect);
}

void EffectMgr::Clear()
{
    mRibbonsRequested = 0;
    for (std::list<Effect>& effects : mLayers)
        effects.clear();
}

template <class Step>
void EffectMgr::UpdateAll(Step step)
{
    // end() is taken afresh each time: an effect a step adds at the back of
    // this layer or a later one is reached by the same walk.
    for (std::list<Effect>& effects : mLayers) {
        for (auto it = effects.begin(); it != effects.end();) {
            if (step(*it))
                ++it;
            else
                it = effects.erase(it);
        }
    }
}

void EffectMgr::Update(bool slowMotion)
{
    UpdateAll([this, slowMotion](Effect& effect) { return effect.Update(slowMotion, *this); });
    ShowRequestedRibbons();
}

void EffectMgr::UpdateMotion(float fraction)
{
    UpdateAll([this, fraction](Effect& effect) { return effect.UpdateMotion(fraction, *this); });
    ShowRequestedRibbons();
}

void EffectMgr::ShowRequestedRibbons()
{
    // Asked for after the walk, so that the rules never add to a list mid-walk.
    for (; mRibbonsRequested > 0; --mRibbonsRequested) {
        if (mBoard == nullptr)
            continue;
        if (Effect* ribbon = mBoard->ShowFurtherRibbon())
            ribbon->extra = RibbonBesideStack;
    }
    mRibbonsRequested = 0;
}

void EffectMgr::DrawLayer(Graphics& g, int layer)
{
    if (layer < LowestLayer || layer > HighestLayer)
        return;
    for (Effect& effect : LayerList(layer))
        if (effect.age >= 0)
            effect.Draw(g, *this);
}

void EffectMgr::Sync(DataSync& sync)
{
    if (sync.GetVersion() >= FirstLayeredVersion) {
        for (int layer = LowestLayer; layer <= HighestLayer; ++layer) {
            if (sync.IsReading())
                ReadEffects(sync, LayerList(layer), layer);
            else if (sync.IsWriting())
                WriteEffects(sync, LayerList(layer));
        }
        return;
    }
    if (sync.IsReading()) {
        ReadEffects(sync, LayerList(LowestLayer), LowestLayer);
        Clear(); // effects of older saved games are dropped
    } else if (sync.IsWriting()) {
        std::list<Effect> all;
        for (const std::list<Effect>& effects : mLayers)
            all.insert(all.end(), effects.begin(), effects.end());
        WriteEffects(sync, all);
    }
}

Effect* EffectMgr::AddBubble(float x, float y)
{
    static constexpr float Speeds[] = {0.67f, 0.83f, 1.0f, 1.07f, 0.76f, 0.93f};
    Effect* bubble = AddEffect(EffectType::Bubble, x, y, 0, false);
    bubble->vy = -Speeds[RandomNumber() % 6];
    bubble->param = RandomNumber() % 4;
    if (bubble->param == 3)
        bubble->param = RandomNumber() % 4; // the fourth cel is the rarer one
    bubble->life = 0;
    return bubble;
}

void EffectMgr::AddStreakBurst(float x, float y)
{
    if (mBoard == nullptr)
        return;
    mBoard->SetShakeTicks(20);
    const float gravity = mBoard->GetBallGravity();
    for (int i = 0; i < 80; ++i)
        AddBurstStreak(*this, x, y, 1.5f, 2.5f, gravity);
    for (int i = 0; i < 150; ++i)
        AddBurstStar(*this, x, y, 4.0f, gravity);
}

void EffectMgr::AddSmallStreakBurst(float x, float y)
{
    if (mBoard == nullptr)
        return;
    mBoard->SetShakeTicks(0);
    const float gravity = mBoard->GetBallGravity();
    for (int i = 0; i < 20; ++i)
        AddBurstStreak(*this, x, y, 0.75f, 1.25f, gravity);
    for (int i = 0; i < 20; ++i)
        AddBurstStar(*this, x, y, 2.0f, gravity);
}

void EffectMgr::AddStyleShotRing(float x, float y)
{
    constexpr int Stars = 35;
    for (int i = 0; i < Stars; ++i) {
        const float w = 2.0f * Pi * static_cast<float>(i) / static_cast<float>(Stars);
        const float r = Unit();
        const float m = 1.0f - r * r;
        Effect* star =
            AddEffect(EffectType::RingStar, x + std::sin(w) * 90.0f * m, y - 10.0f + std::cos(w) * 30.0f * m, 0, false);
        star->life = 40;
        star->variant = static_cast<int>(x);
        star->extra = static_cast<int>(y - 10.0f);
        star->fullSpeed = true;
    }
}

void EffectMgr::FlashBumper(const EffectTarget& bumper)
{
    if (mBoard == nullptr)
        return;
    constexpr int QuietTicks = 35;
    EffectBoard& board = *mBoard;
    const auto playCounter = [&board] { board.GetSounds().PlaySound(0, 1, Res::SOUND_SCORECOUNTER, 0, -1); };
    for (Effect& effect : LayerList(0)) {
        if (effect.type == EffectType::BumperFlash && effect.link1.Get() == bumper.object) {
            const int oldAge = effect.age;
            effect.age = 0;
            if (oldAge > QuietTicks)
                playCounter();
            return;
        }
    }
    RefCount* mainLight = nullptr;
    RefCount* otherLight = nullptr;
    for (const EffectTarget& light : board.FindObjects("lbump"))
        (light.subId == 0 ? mainLight : otherLight) = light.object;
    Effect* flash = AddEffect(EffectType::BumperFlash, bumper.centre.x, bumper.centre.y, 0, false);
    flash->life = 40;
    flash->link1 = bumper.object;
    flash->link2 = mainLight;
    flash->link3 = otherLight;
    flash->variant = bumper.subId;
    flash->age = 0;
    playCounter();
}

void EffectMgr::AddBucketCatchGlow(int delay, bool withPyramidBall)
{
    if (mBoard == nullptr)
        return;
    const std::vector<EffectTarget> holes = mBoard->FindObjects("freeball");
    const auto found = std::find_if(holes.begin(), holes.end(), [](const EffectTarget& t) { return t.isHole; });
    if (found == holes.end())
        return;
    RefCount* const bucket = found->object;
    Effect* glow = AddEffect(EffectType::BucketGlow, found->centre.x, found->centre.y, 0, false);
    glow->age = -delay;
    glow->life = 90;
    glow->link1 = bucket;
    glow->variant = withPyramidBall ? 1 : 0;
    for (int i = 0; i < 20; ++i) {
        // Orbit stars hold offsets from the bucket.
        const int ox = static_cast<int>((0.5f - Unit()) * 60.0f);
        const int oy = 20 - R() % 40;
        Effect* star = AddEffect(EffectType::BucketOrbit, static_cast<float>(ox), static_cast<float>(oy), 0, false);
        star->vx = static_cast<float>(ox) * 0.01f;
        star->vy = static_cast<float>(R() % 50 + 50) * 0.01f;
        star->age = -delay;
        star->life = 70 + R() % 50;
        star->link1 = bucket;
        star->variant = 1 + R() % 3;
        star->extra = R() % 100;
    }
}

void EffectMgr::AddFeverHoleBurst(float x, float y, int size)
{
    if (size < 0 || size > 2)
        size = 2;
    const FeverBurstSize& column = FeverBurstSizes[size];
    const bool drawing3D = IsDrawing3D();
    const int h = column.time;

    const int rays = drawing3D ? column.rays : 8;
    for (int i = 0; i < rays; ++i) {
        Effect* ray = AddFeverRay(x, y + 20.0f);
        ray->life = h;
        ray->age = -(R() % 5);
        ray->param = column.rayLength + R() % 100;
        ray->variant = size;
        if (std::abs(ray->spin) > 0.001f)
            ray->spin *= 0.5f;
    }

    const float base = static_cast<float>(h) * column.particles;
    const int n = static_cast<int>(drawing3D ? base : base * 0.75f);
    // Their start ticks are drawn from (h - 30) ticks.
    if (n <= 0 || h <= 30)
        return;
    const float gravity = BallGravity();
    for (int i = 0; i < n; ++i) {
        const int w = -(R() % (h - 30)) - 30;
        const int life = static_cast<int>(static_cast<float>(w + h) / 1.2f);
        if (life <= 10)
            continue;
        Effect* star = AddEffect(EffectType::FeverStar, x, y, 1, false);
        star->age = w;
        star->life = std::min(life, static_cast<int>(1.5f * static_cast<float>(column.lifeCap)));
        AimFeverParticle(*star, x, y, column.speed, drawing3D);
        star->gravity = 1.5f * gravity;
        star->param = 20 + R() % 30;
        star->color = FeverStarColors[size * 3 + R() % 3];
        if (R() % 4 == 0) {
            star->color = 0xFFFFFF;
            star->variant = 3 - size;
        } else {
            star->variant = 0;
        }
    }
    for (int i = 0; i < n; ++i) {
        const int w = -(R() % (h - 30)) - 30;
        const int half = (w + h) / 2;
        if (half <= 10)
            continue;
        Effect* streak = AddEffect(EffectType::Streak, x, y, 1, false);
        streak->age = w;
        streak->life = std::min(column.lifeCap, half);
        AimFeverParticle(*streak, x, y, column.speed, drawing3D);
        streak->gravity = gravity;
        streak->param = 20 + R() % 30;
        streak->variant = 3;
        streak->color = FeverStreakColors[size * 3 + R() % 3];
    }
}

void EffectMgr::AddCheer(int exclamation, bool side)
{
    if (mBoard == nullptr)
        return;
    const int cheererWidth = Res::IMAGE_DABBO != nullptr ? Res::IMAGE_DABBO->GetWidth() : 0;
    const float x = static_cast<float>(side ? PlayField::Width - 40 : 40 - cheererWidth);
    const float y = static_cast<float>(PlayField::Height - 3);
    if (exclamation < 0)
        exclamation = R();
    for (const int layer : {-1, 2}) {
        Effect* cheer = AddEffect(EffectType::Cheer, x, y, layer, false);
        cheer->life = 150;
        cheer->age = -30;
        cheer->variant = side ? 1 : 0;
        cheer->color = exclamation % 255;
        cheer->fullSpeed = true;
    }
}

void EffectMgr::AddSpookyGhost(float x, float y)
{
    Effect* ghost = AddEffect(EffectType::Ghost, x, y, 2, false);
    ghost->angle = Pi / 2.0f;
    ghost->life = 80;
    ghost->variant = x < 325.0f ? 1 : 0;
}

void EffectMgr::AddCannonBlast(float x, float y, float angle)
{
    if (mBoard == nullptr)
        return;
    // Angles run as the aim's: (sin e, cos e) of e = angle + pi/2 is the barrel's direction.
    const float d = angle + Pi / 2.0f;
    const float ox = x;
    const float oy = y + 4.0f;
    const float gravity = 0.1f * mBoard->GetBallGravity();
    // A random spread of +-1 about the direction, scaled by `spread`.
    const auto direction = [d](float spread) { return d + (1.0f - static_cast<float>(R() % 1000) / 500.0f) * spread; };
    const auto jitter = [] { return static_cast<float>(R() % 10 - 5); };

    for (int i = 0; i < 40; ++i) {
        const float m = Unit() * 1.5f + 0.3f;
        const float e = direction((1.0f - 0.2f * m) * 0.5f);
        const float w = static_cast<float>(R() % 10);
        const float jx = jitter();
        const float jy = jitter();
        Effect* streak = AddEffect(EffectType::Streak, ox + w * std::sin(e) + jx, oy + w * std::cos(e) + jy, 2, false);
        streak->vx = m * std::sin(e);
        streak->vy = m * std::cos(e);
        streak->color = 0x994411;
        streak->variant = 3;
        streak->gravity = gravity;
        streak->life = 5 + R() % 30;
    }
    // Smoke and flecks leave the muzzle the same way, with a little lift.
    const auto place = [&](EffectType type, int layer, float spread) {
        const float e = direction(spread);
        const float u = static_cast<float>(R() % 20 - 10);
        const float jx = jitter();
        const float jy = jitter();
        Effect* effect = AddEffect(type, ox + u * std::sin(e) + jx, oy + u * std::cos(e) + jy, layer, false);
        effect->gravity = gravity;
        return std::pair<Effect*, float>{effect, e};
    };
    for (int i = 0; i < 35; ++i) {
        const auto [puff, e] = place(EffectType::SmokePuff, 2, 0.7f);
        const float v = Unit() * 1.5f + 0.3f;
        puff->vx = v * std::sin(e);
        puff->vy = v * std::cos(e) - 0.2f;
        puff->variant = 1;
        puff->color = 0xAAAAAA;
        puff->life = static_cast<int>(static_cast<float>(R() % 10 + 30) - 8.0f * v);
    }
    for (int i = 0; i < 35; ++i) {
        const auto [fleck, e] = place(EffectType::Fleck, 3, 0.4f);
        const float v = Unit() * 2.0f + 0.1f;
        fleck->vx = v * std::sin(e);
        fleck->vy = v * std::cos(e) - 0.2f;
        fleck->variant = R() % 2;
        fleck->extra = R() % 16;
        static constexpr int Greys[] = {0x404040, 0x808080, 0xF0F0F0};
        fleck->color = Greys[R() % 3];
        fleck->life = static_cast<int>(static_cast<float>(R() % 10 + 30) - 4.0f * v);
    }
}

} // namespace Kova

namespace Kova {

// ---- Spawners of the powers ----------------------------------------------------

void EffectMgr::AddFlowerBurst(float x, float y)
{
    for (int i = 0; i < 50; ++i) {
        const float a = RandomAngle();
        const float h = static_cast<float>(R() % 20);
        Effect* petal = AddEffect(EffectType::Petal, x + h * CosF(a), y + h * SinF(a), 1, false);
        const float m = Unit() * 0.5f + 0.25f;
        petal->vx = m * CosF(a);
        petal->vy = m * SinF(a) - 0.15f;
        petal->gravity = 0.15f * BallGravity();
        petal->life = 50 + R() % 30;
    }
}

void EffectMgr::AddZenSparkles(float x, float y)
{
    if (mBoard == nullptr)
        return;
    for (int i = 0; i < 120; ++i) {
        const float a = RandomAngle();
        const float h = static_cast<float>(150 + R() % 20);
        Effect* spark = AddEffect(EffectType::Spark, x + h * CosF(a), y + h * SinF(a), 2, false);
        const float speed = 8.5f + Unit();
        spark->vx = -CosF(a) * speed;
        spark->vy = -SinF(a) * speed;
        spark->life = 125;
        spark->extra = R() % 2 + 1;
        spark->color = 0xFFFF88;
        spark->age = -1;
        spark->param = 1;
    }
}

void EffectMgr::AddSpaceBlast(float x, float y, int delay)
{
    Effect* lens = AddEffect(EffectType::SpaceLens, x, y, -1, true);
    lens->age = -delay;
    lens->life = 40;
    Effect* burst = AddEffect(EffectType::SpaceBurst, x, y, 0, false);
    burst->age = -delay;
    burst->life = 30;
    // The bubble and the halo follow the flash a little later.
    for (const EffectType type : {EffectType::SpaceBubble, EffectType::SpaceHalo}) {
        Effect* part = AddEffect(type, x, y, 0, false);
        part->age = -delay - 5;
        part->life = 40;
    }
    for (int i = 0; i < 100; ++i) {
        const float a = RandomAngle();
        const float l = static_cast<float>(R() % 60);
        Effect* star = AddEffect(EffectType::SpaceStar, x + l * CosF(a), y + l * SinF(a), 0, false);
        star->age = -delay;
        star->life = 60;
        const float speed = Unit() * 2.5f + 0.75f;
        star->vx = speed * CosF(a);
        star->vy = speed * SinF(a) - 0.25f;
        star->gravity = 0.15f * BallGravity();
    }
}

void EffectMgr::AddPyramidRay(float x, float y)
{
    if (mBoard == nullptr)
        return;
    const std::vector<EffectTarget> bumpers = mBoard->FindObjects("bumperc");
    if (bumpers.empty())
        return;
    Effect* ray = AddEffect(EffectType::PyramidRay, x, y, 2, false);
    ray->life = 120;
    ray->link1 = bumpers.front().object;
}

void EffectMgr::AddSpookyPoof(float x, float y, bool withEyes)
{
    static constexpr float PuffSpeeds[4][2] = {{0, -0.3f}, {0, 0.3f}, {0.3f, 0}, {-0.3f, 0}};
    for (int i = 0; i < 4; ++i) {
        Effect* puff = AddEffect(EffectType::SpookyPuff, x, y, 0, false);
        puff->life = 40;
        puff->variant = i;
        puff->vx = PuffSpeeds[i][0];
        puff->vy = PuffSpeeds[i][1];
    }
    const float a = RandomAngle();
    for (int i = 0; i < 3; ++i) {
        Effect* ghost = AddEffect(EffectType::Ghost, x, y, 2, false);
        ghost->life = 100;
        ghost->age = -5;
        ghost->color = 5;
        ghost->angle = static_cast<float>(i) * TwoPi / 3.0f + a;
    }
    if (withEyes) {
        Effect* eyes = AddEffect(EffectType::SpookyEyes, x, y, 2, false);
        eyes->life = 10000;
    }
}

void EffectMgr::AddFeverLetters(float x, float y, bool withUltra, int delay)
{
    if (mBoard == nullptr)
        return;
    struct Word {
        const char* letters;
        int offset;
        int advance;
        int kerning[7];
    };
    static constexpr Word Ultra{"ultra", 20, -3, {0, 0, -2, 2, 10}};
    static constexpr Word Extreme{"extreme", 0, 0, {-2, -4, 2, -4, -7, -4, 3}};
    static constexpr Word Fever{"fever", -22, 3, {4, -2, 0, 6, 1}};
    static constexpr std::string_view Alphabet = "ultraexmfv";
    constexpr int LetterWidth = 78;

    int wordDelay = 0;
    float baseline = y + 20.0f;
    for (const Word* word : {&Ultra, &Extreme, &Fever}) {
        if (word == &Ultra && !withUltra)
            continue;
        const std::string_view letters = word->letters;
        const int count = static_cast<int>(letters.size());
        float pen = x - static_cast<float>(count * LetterWidth / 2) +
                    static_cast<float>(LetterWidth / 2 + word->offset);
        for (int i = 0; i < count; ++i) {
            Effect* letter =
                AddEffect(EffectType::FeverLetter, pen + static_cast<float>(word->kerning[i]), baseline, 3, false);
            letter->variant = static_cast<int>(Alphabet.find(letters[static_cast<std::size_t>(i)]));
            letter->fullSpeed = true;
            letter->age = -(delay + wordDelay);
            letter->life = 300 - wordDelay;
            if (word == &Ultra) {
                letter->extra = 1;
                wordDelay += 20;
            } else if (word == &Extreme) {
                letter->param = -500;
                letter->angle = 20;
                if (i == 0)
                    letter->extra = 2;
            } else {
                letter->param = 500;
                letter->angle = 10;
                if (i == count - 1)
                    letter->extra = 3;
            }
            pen += static_cast<float>(LetterWidth + word->advance);
        }
        wordDelay += 15;
        baseline += 88.0f;
    }
}

} // namespace Kova

namespace Kova {

// ---- Level result, coin, fever and lightning -------------------------------------

Effect* EffectMgr::AddRibbon(int delay, float x, float y, int kind)
{
    Effect* ribbon = AddEffect(EffectType::Ribbon, x, y, 0, false);
    ribbon->age = -delay;
    ribbon->life = 0;
    ribbon->variant = kind;
    ribbon->extra = 0;
    return ribbon;
}

Effect* EffectMgr::AddMasterBadge(float x, float y)
{
    Effect* badge = AddEffect(EffectType::MasterBadge, x, y, 0, false);
    badge->life = 0;
    badge->age = -130;
    return badge;
}

Effect* EffectMgr::AddCoinFlip(float x, float y, bool wins)
{
    Effect* coin = AddEffect(EffectType::Coin, x, y, 0, false);
    coin->life = 250;
    coin->param = R() % 360;
    coin->color = wins ? 1 : 0;
    return coin;
}

Effect* EffectMgr::AddFeverRay(float x, float y)
{
    Effect* ray = AddEffect(EffectType::FeverRay, x, y, 1, false);
    ray->life = 200;
    ray->param = 362 + R() % 100;
    ray->angle = static_cast<float>(R() % 21 - 10) * Pi / 180.0f;
    ray->spin = ray->angle * 0.01f;
    return ray;
}

Effect* EffectMgr::AddFeverScoreBoard()
{
    Effect* board = AddEffect(EffectType::FeverScoreBoard, 400, 300, 0, false);
    board->life = 100000;
    board->variant = 3;
    return board;
}

Effect* EffectMgr::AddFeverRainbow()
{
    Effect* rainbow = AddEffect(EffectType::Rainbow, 325, 500, 0, false);
    rainbow->life = 100000;
    return rainbow;
}

void EffectMgr::EndFeverEffects()
{
    for (std::list<Effect>& effects : mLayers) {
        for (Effect& effect : effects) {
            if (effect.type == EffectType::Rainbow)
                effect.life = effect.age + 100;
            else if (effect.type == EffectType::FeverScoreBoard)
                effect.life = effect.age + 60;
        }
    }
}

void EffectMgr::AddLightningBolt(RefCount* from, RefCount* third, RefCount* to, int delay, bool instant)
{
    if (from == nullptr)
        return;
    Vector2 end;
    if (to != nullptr)
        end = GetPhysObjCenter(*to);
    else if (mBoard == nullptr || !mBoard->GetLightningRodPosition(end))
        return;
    const Vector2 start = GetPhysObjCenter(*from);

    for (int i = 0; i < 10; ++i) {
        const float t = std::abs(RandomSigned());
        const float a = RandomAngle();
        Effect* spark = AddEffect(EffectType::LightningSpark, t * start.x + (1 - t) * end.x + 20.0f * CosF(a),
                                  t * start.y + (1 - t) * end.y + 20.0f * SinF(a), 0, false);
        spark->age = instant ? 0 : -delay;
        spark->color = instant ? 0xFF6622 : 0x8888FF;
        spark->life = 130;
        const float speed = Unit() * 1.5f + 0.4f;
        spark->vx = CosF(a) * speed;
        spark->vy = SinF(a) * speed - 0.1f;
        spark->gravity = 0.001f;
    }

    Effect* bolt = AddEffect(EffectType::LightningBolt, start.x, start.y, 0, false);
    bolt->age = 0;
    bolt->variant = 1;
    bolt->color = instant ? 0xFF6622 : static_cast<int>(0xFF6666FFu);
    bolt->life = instant ? 30 : 45;
    bolt->extra = to == nullptr ? 1 : 0;
    bolt->link1 = from;
    bolt->link2 = to;
    bolt->link3 = third;

    if (!instant)
        return;
    for (int i = 0; i < 20; ++i) {
        const float r = static_cast<float>(R() % 10000) * 0.001f;
        const float a = RandomAngle();
        Effect* ember = AddEffect(EffectType::Ember, end.x + r * SinF(a), end.y + r * CosF(a), 0, false);
        ember->life = 35;
        ember->vy = -Unit();
        ember->age = -(R() % 35);
    }
}

} // namespace Kova
