#include "game/presentation/Effect.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/DataSync.h"

#include <algorithm>

namespace Kova {

namespace {

// Types whose step moves the effect itself: no generic motion follows.
constexpr int BallIntoHoleType = 34;
// Runs its step in every sub-step of slow motion (from UpdateMotion).
constexpr int SparkType = 18;
// Drifts while it still waits.
constexpr int FeverLetterType = 31;

} // namespace

Effect::Effect() = default;

Effect::Effect(const Effect& other)
{
    CopyFields(other);
}

Effect& Effect::operator=(const Effect& other)
{
    if (this != &other) {
        ownedImage.reset();
        CopyFields(other);
    }
    return *this;
}

Effect::~Effect() = default;

void Effect::CopyFields(const Effect& other)
{
    layer = other.layer;
    type = other.type;
    age = other.age;
    life = other.life;
    x = other.x;
    y = other.y;
    vx = other.vx;
    vy = other.vy;
    gravity = other.gravity;
    angle = other.angle;
    spin = other.spin;
    param = other.param;
    color = other.color;
    variant = other.variant;
    extra = other.extra;
    fullSpeed = other.fullSpeed;
    link1 = other.link1;
    link2 = other.link2;
    link3 = other.link3;
}

void Effect::Reset()
{
    ownedImage.reset();
    layer = type = age = life = 0;
    x = y = vx = vy = gravity = angle = spin = 0;
    param = color = variant = extra = 0;
    fullSpeed = false;
}

void Effect::MoveBy(float fraction)
{
    x += vx * fraction;
    y += vy * fraction;
    if (gravity > 0)
        vy = std::min(vy + gravity * fraction, MaxFallSpeed);
}

bool Effect::Update(bool slowMotion)
{
    if (slowMotion && fullSpeed)
        return true; // its whole tick runs in UpdateMotion
    ++age;
    if (age < 0) {
        if (type == FeverLetterType)
            RunTypeStep(slowMotion);
        return true;
    }
    if (life != 0 && age > life)
        return false;
    if (!(type == SparkType && slowMotion))
        RunTypeStep(slowMotion);
    if (type == BallIntoHoleType || slowMotion)
        return true;
    MoveBy(1.0f);
    return true;
}

bool Effect::UpdateMotion(float fraction)
{
    if (fullSpeed)
        return Update(false);
    if (age < 0)
        return true;
    if (type == SparkType)
        RunTypeStep(true);
    MoveBy(fraction);
    return true;
}

void Effect::RunTypeStep(bool slowMotion)
{
    (void)slowMotion;
    // todo: the per-type steps of types 4, 7, 8, 9, 14, 15, 17, 18, 20, 22, 29, 31, 32, 33, 34, 38 and 48
}

void Effect::Draw(Graphics& g)
{
    (void)g;
    // todo: the look of each effect type
}

void Effect::Sync(DataSync& sync)
{
    if (sync.IsReading()) {
        Reset();
        link1 = link2 = link3 = nullptr;
    }
    const int version = sync.GetVersion();
    sync.SyncInt32(type);
    sync.SyncInt32(age);
    sync.SyncInt32(life);
    sync.SyncFloat(x);
    sync.SyncFloat(y);
    if (version <= 16) {
        sync.SyncFloat(vx);
        sync.SyncFloat(vy);
        sync.SyncIntAsUInt16(param);
        return;
    }

    bool hasVx = vx != 0, hasVy = vy != 0, hasParam = param != 0, hasGravity = gravity != 0;
    bool hasColor = color != 0, hasAngle = angle != 0, hasSpin = spin != 0, hasVariant = variant != 0;
    for (bool* flag : {&hasVx, &hasVy, &hasParam, &hasGravity, &hasColor, &hasAngle, &hasSpin, &hasVariant})
        sync.SyncBool(*flag);
    sync.ResetBitPacking();

    bool hasLink1 = false, hasLink2 = false, hasLink3 = false, hasExtra = false;
    if (version >= 44) {
        hasLink1 = static_cast<bool>(link1);
        hasLink2 = static_cast<bool>(link2);
        hasLink3 = static_cast<bool>(link3);
        hasExtra = extra != 0;
        for (bool* flag : {&hasLink1, &fullSpeed, &hasLink2, &hasExtra, &hasLink3})
            sync.SyncBool(*flag);
        sync.ResetBitPacking();
    }

    if (hasVx)
        sync.SyncFloat(vx);
    if (hasVy)
        sync.SyncFloat(vy);
    if (hasParam)
        sync.SyncInt32(param);
    if (hasGravity)
        sync.SyncFloat(gravity);
    if (hasColor)
        sync.SyncInt32(color);
    if (hasAngle)
        sync.SyncFloat(angle);
    if (hasSpin)
        sync.SyncFloat(spin);
    if (hasVariant)
        sync.SyncIntAsUInt8(variant);
    if (hasLink1)
        SyncPhysObjLink(sync, link1);
    if (hasLink2)
        SyncPhysObjLink(sync, link2);
    if (hasLink3)
        SyncPhysObjLink(sync, link3);
    if (hasExtra)
        sync.SyncIntAsUInt8(extra);
    if (version >= 35)
        sync.SyncIntAsInt8(layer);
}

} // namespace Kova
