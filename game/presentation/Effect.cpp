#include "game/presentation/Effect.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/MersenneTwister.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/DataSync.h"
#include "game/content/PlayField.h"
#include "game/content/ResourceIds.h"
#include "game/presentation/DrawHelpers.h"
#include "game/presentation/EffectBoard.h"
#include "game/presentation/EffectMgr.h"
#include "game/presentation/SoundMgr.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Kova {

namespace {

// The letters of "ultraexmfv" a fever letter's cel may be.
constexpr int LetterCels = 10;
// A ball within this square about a fever letter (from its 50th tick) dims its glow.
constexpr int LetterHitSize = 80;
constexpr int LetterHitFrom = 50;
constexpr int GlowFloor = 100;
constexpr int GlowStep = 5;
// The coin turns this many degrees a tick and skips the edge-on angles.
constexpr int CoinTurn = 9;
// The ring's stars circle this far a tick before they slow down.
constexpr float RingTurn = 0.295f;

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
    type = EffectType::None;
    layer = age = life = 0;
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

bool Effect::Update(bool slowMotion, EffectMgr& effects)
{
    if (slowMotion && fullSpeed)
        return true; // its whole tick runs in UpdateMotion
    ++age;
    if (age < 0) {
        // A fever letter drifts while it still waits.
        if (type == EffectType::FeverLetter)
            RunTypeStep(effects);
        return true;
    }
    if (life != 0 && age > life)
        return false;
    // A spark runs its step in every sub-step of slow motion instead (UpdateMotion).
    if (!(type == EffectType::Spark && slowMotion))
        RunTypeStep(effects);
    // A ball into a hole moves itself: no generic motion follows.
    if (type == EffectType::BallIntoHole || slowMotion)
        return true;
    MoveBy(1.0f);
    return true;
}

bool Effect::UpdateMotion(float fraction, EffectMgr& effects)
{
    if (fullSpeed)
        return Update(false, effects);
    if (age < 0)
        return true;
    if (type == EffectType::Spark)
        RunTypeStep(effects);
    MoveBy(fraction);
    return true;
}

void Effect::RunTypeStep(EffectMgr& effects)
{
    EffectBoard* const board = effects.GetBoard();
    switch (type) {
    case EffectType::HomingSparkle: {
        Effect* glow = effects.AddEffect(EffectType::TrailGlow, x, y, y < 150 ? 2 : 0, false);
        glow->variant |= 7;
        glow->life = 25;
        const int rx = RandomNumber() % 200;
        const int ry = RandomNumber() % 200;
        glow->vx = 0.25f * vx + (1.0f - static_cast<float>(rx) / 100.0f) * 0.1f;
        glow->vy = 0.25f * vy + (1.0f - static_cast<float>(ry) / 100.0f) * 0.1f;
        const int quotient = 60 / (age + 10);
        glow->param = quotient <= 0 ? 5 : quotient + 4;
        glow->color = Hue(age % 255);
        glow->age = -1;
        if (age < 20 || board == nullptr)
            break;
        const std::vector<EffectBall> balls = board->GetMovingBalls();
        if (balls.empty())
            break;
        const Vector2 target = balls[static_cast<std::size_t>(variant) % balls.size()].position;
        const float dx = target.x - x;
        const float dy = target.y - y;
        const float pull = std::pow(dx * dx + dy * dy, 0.6f);
        if (pull == 0)
            break;
        vx = 0.95f * vx + 1.7f * dx / pull;
        vy = 0.95f * vy + 1.7f * dy / pull;
        const float speed = vx * vx + vy * vy;
        if (speed > 0 && speed < board->GetBallRadiusValue()) {
            const float scale = board->GetBallRadiusValue() / speed;
            vx *= scale;
            vy *= scale;
        }
        break;
    }
    case EffectType::Bubble:
        if (y < -20)
            life = age;
        break;
    case EffectType::SpaceStar: {
        // The game's generator, not drawing's: the stars' paths are saved state.
        const int r = RandomNumber() % 100;
        vx = (vx - static_cast<float>(50 - r) / 100.0f) * 0.95f;
        vy *= 0.95f;
        break;
    }
    case EffectType::Petal:
        vx *= 0.97f;
        vy *= 0.97f;
        break;
    case EffectType::Spark: {
        ++variant;
        if (extra == 0 || board == nullptr || board->IsSkippingPhysics())
            break;
        const std::vector<EffectBall> balls = board->GetMovingBalls();
        if (balls.empty()) {
            vx *= 0.95f;
            vy *= 0.95f;
            break;
        }
        const Vector2 ball = balls[static_cast<std::size_t>(RandomNumber()) % balls.size()].position;
        const float dx = x - ball.x;
        const float dy = y - ball.y;
        if (dx == 0 && dy == 0)
            break;
        const float s = std::max(4.0f, dx * dx + dy * dy);
        if (s < 1000) {
            vx += dx * 2 / s;
            vy += dy * 2 / s;
            const float turn = (extra & 1) != 0 ? -0.04f : 0.04f;
            const float c = std::cos(turn);
            const float n = std::sin(turn);
            const float rx = vx * c - vy * n;
            vy = vx * n + vy * c;
            vx = rx;
        } else {
            vx *= 0.95f;
            vy *= 0.95f;
        }
        break;
    }
    case EffectType::BurstStar:
        color = Hue(variant % 255);
        if (age == extra && IsDrawing3D() && board != nullptr && board->AreShotObjectSetsEmpty()) {
            for (int i = 0; i < 5; ++i) {
                const float px = x + static_cast<float>(RandomNumber() % 2);
                const float py = y + static_cast<float>(RandomNumber() % 2);
                Effect* glow = effects.AddEffect(EffectType::TrailGlow, px, py, py < 150 ? 2 : 0, false);
                glow->variant |= 6;
                glow->life = 25;
                const int rx = RandomNumber() % 200;
                const int ry = RandomNumber() % 200;
                glow->vx = vx + (1.0f - static_cast<float>(rx) / 100.0f) * 3.6f;
                glow->vy = vy + (1.0f - static_cast<float>(ry) / 100.0f) * 3.6f;
                glow->param = 4;
                glow->gravity = gravity;
                glow->color = color;
                glow->age = -1;
            }
        }
        break;
    case EffectType::LightningSpark:
        vx *= 0.98f;
        vy *= 0.98f;
        break;
    case EffectType::BucketOrbit:
        vy *= 0.99f;
        break;
    case EffectType::HatFall:
        if (y > 630)
            life = age;
        break;
    case EffectType::Cheer: {
        if (age == 1 && board != nullptr)
            board->GetSounds().PlaySound(0, 100, Res::SOUND_POWERUP_MULTIBALL, 0, -1);
        if (board == nullptr || age >= life - 20)
            break;
        const Image* image = Res::IMAGE_DABBO;
        const float width = static_cast<float>((image != nullptr ? image->GetWidth() : 0) + 100);
        const float height = static_cast<float>((image != nullptr ? image->GetHeight() : 0) + 50);
        const float left = variant != 0 ? static_cast<float>(PlayField::Width) - width : 0.0f;
        const float top = static_cast<float>(PlayField::Height) - height;
        for (const EffectBall& ball : board->GetMovingBalls()) {
            const Vector2 p = ball.position;
            if (p.x >= left && p.x < left + width && p.y >= top && p.y < static_cast<float>(PlayField::Height)) {
                age = life - 20;
                break;
            }
        }
        break;
    }
    case EffectType::BallIntoHole: {
        if (!link1 || !link2)
            break;
        const Vector2 hole = GetPhysObjCenter(*link2);
        vx = (vx + 0.2f * (hole.x - x)) * 0.7f;
        vy = (vy + 0.2f * (hole.y - y)) * 0.7f;
        x += vx;
        y += vy;
        break;
    }
    case EffectType::SpookyEyes: {
        if (board == nullptr)
            break;
        bool anySpooky = false;
        for (const EffectBall& ball : board->GetMovingBalls()) {
            if (!ball.spooky)
                continue;
            anySpooky = true;
            for (int i = 0; i < 4; ++i) {
                const float px = ball.position.x + static_cast<float>(RandomNumber() % 12 - 6);
                const float py = ball.position.y + static_cast<float>(RandomNumber() % 12 - 6);
                Effect* dot = effects.AddEffect(EffectType::SpookyTrailDot, px, py, 0, true);
                dot->vx = static_cast<float>(RandomNumber() % 5 - 2) / 10.0f;
                dot->vy = static_cast<float>(RandomNumber() % 5 - 2) / 10.0f;
                dot->life = 50;
                dot->variant = RandomNumber() % 2;
            }
        }
        if (!anySpooky && life == 10000)
            life = age + 1;
        break;
    }
    case EffectType::Coin: {
        if (param < 0)
            break; // stopped
        const int before = param;
        const bool wraps = param + CoinTurn >= 360;
        param = (param + CoinTurn) % 360;
        if (param >= 88 && param <= 92)
            param = 93;
        else if (param >= 268 && param <= 272)
            param = 273;
        if (life - age < 150) {
            const bool onFace = color == 1 ? wraps : before <= 180 && param >= 180;
            if (onFace)
                param = -std::max(age, 1); // a stop at age 0 would read as spinning
        }
        break;
    }
    case EffectType::FeverStar:
        // Bounces back into the field sideways; gone below it.
        if (x < 0)
            vx = std::abs(vx);
        else if (x > static_cast<float>(PlayField::Width))
            vx = -std::abs(vx);
        if (y > 630)
            life = std::max(age, 1);
        break;
    case EffectType::RingStar: {
        // Undoes the last move, turns the point about the centre and moves
        // back to where it was: drawn one turn behind, v along the path.
        const float cx = static_cast<float>(variant);
        const float cy = static_cast<float>(extra);
        x -= vx;
        y -= vy;
        const float w = age <= 18 ? RingTurn : RingTurn / static_cast<float>(age - 18);
        const float c = std::cos(w);
        const float n = std::sin(w);
        const float dx = x - cx;
        const float dy = y - cy;
        const float bx = x;
        const float by = y;
        x = cx + c * dx + n * dy;
        y = cy - n * dx + c * dy;
        vx = bx - x;
        vy = by - y;
        break;
    }
    case EffectType::Ribbon:
        StepRibbon(effects);
        break;
    case EffectType::FeverLetter:
        StepFeverLetter(effects);
        break;
    default:
        break;
    }
}

void Effect::StepRibbon(EffectMgr& effects)
{
    EffectBoard* const board = effects.GetBoard();
    if (life > 0 && age == life && board != nullptr)
        board->SetRibbonDone(variant == 1 ? 1 : 0);
    if ((age > 80 || life > 0) && variant >= 2) {
        // One ribbon of the stack fewer to come: the next one shows beside
        // it and this one moves onto the stack.
        --variant;
        effects.RequestFurtherRibbon();
        age = 0;
        extra = 20;
    }
}

Vector2 Effect::LetterPosition() const
{
    Vector2 at{x, y};
    const int sinceOut = age - life + 10; // above 0 in the last 10 ticks
    if (param != 0) {
        const float slide = angle;
        if (slide > static_cast<float>(age) && slide > 0)
            at.x = x + (slide - static_cast<float>(age)) * static_cast<float>(param) / slide;
        if (sinceOut > 0)
            at.x = x + static_cast<float>(param * sinceOut) / 10.0f;
    }
    if (extra == 1 && sinceOut > 0)
        at.y = y - static_cast<float>(sinceOut * 200) / 10.0f;
    return at;
}

void Effect::StepFeverLetter(EffectMgr& effects)
{
    if (GetAppUpdateCount() % 10 == 0)
        y -= 1; // the banner drifts up slowly, waiting letters too
    EffectBoard* const board = effects.GetBoard();
    if (age < 0 || board == nullptr)
        return;

    SoundMgr& sounds = board->GetSounds();
    if (extra == 1) {
        if (age == 0)
            sounds.PlaySound(0, 1, Res::SOUND_WHISTLE, 0, -1);
        if (age == 15) {
            sounds.PlaySound(0, 1, Res::SOUND_FEVERHIT, 0, -1);
            board->SetShakeTicks(10);
        }
    } else if ((extra == 2 || extra == 3) && (age == 20 || age == life - 20)) {
        sounds.PlaySound(0, 1, Res::SOUND_WOOSH, 0, -1);
    }

    const Vector2 at = LetterPosition();
    bool hit = false;
    if (age >= LetterHitFrom) {
        const Vector2 offset = board->GetScreenOffset();
        const float left = at.x - LetterHitSize / 2 + offset.x;
        const float top = at.y - LetterHitSize / 2 + offset.y;
        for (const EffectBall& ball : board->GetMovingBalls()) {
            const Vector2 p = board->BoardToScreen(ball.position);
            if (p.x >= left && p.x < left + LetterHitSize && p.y >= top && p.y < top + LetterHitSize) {
                hit = true;
                break;
            }
        }
    }

    // Smoke as it leaves, invisible particles under the plain letters as they
    // arrive, and embers while it glows.
    if (IsDrawing3D()) {
        if (life - age < 20) {
            AddLetterParticle(effects, EffectType::SmokePuff, at);
        } else if (age < 20 && extra == 0) {
            for (int i = 0; i < 8; ++i)
                AddLetterParticle(effects, EffectType::InvisibleParticle, at);
        } else if (!hit && age >= 15 && life - age > 40 && RandomNumber() % 2 == 0) {
            AddLetterParticle(effects, EffectType::Ember, at);
        }
    }

    const int glow = color == 0 ? 255 : color;
    if (hit)
        color = std::max(GlowFloor, glow - GlowStep);
    else if (color >= 1 && color <= 254)
        color = color + GlowStep > 255 ? 0 : color + GlowStep;
}

void Effect::AddLetterParticle(EffectMgr& effects, EffectType particleType, Vector2 at)
{
    if (variant < 0 || variant >= LetterCels)
        return;
    auto* image = dynamic_cast<MemoryImage*>(Res::IMAGE_XFEVER);
    if (image == nullptr || variant >= image->celRows * image->celColumns)
        return;
    const std::uint32_t* bits = image->GetBits();
    const Rect cel = image->GetCelRect(variant);
    if (bits == nullptr || cel.width <= 0 || cel.height <= 0)
        return;
    // One pass over the cel from a random pixel: a cel without an opaque
    // pixel gives no particle.
    const int count = cel.width * cel.height;
    const int start = particleType == EffectType::InvisibleParticle
                          ? (cel.height - 1) * cel.width + RandomNumber() % cel.width
                          : RandomNumber() % count;
    const int stride = image->GetWidth();
    int found = -1;
    for (int k = 0; k < count && found < 0; ++k) {
        const int i = (start + k) % count;
        const std::uint32_t pixel =
            bits[static_cast<std::size_t>(cel.y + i / cel.width) * static_cast<std::size_t>(stride) +
                 static_cast<std::size_t>(cel.x + i % cel.width)];
        if (pixel > 0xFFFFFFu)
            found = i;
    }
    if (found < 0)
        return;

    const float px = at.x + static_cast<float>(found % cel.width - cel.width / 2);
    const float py = at.y + static_cast<float>(found / cel.width - cel.height / 2);
    Effect* particle = effects.AddEffect(particleType, px, py, layer, particleType != EffectType::Ember);
    particle->fullSpeed = true;
    const float r = static_cast<float>(RandomNumber() % 1000) / 1000.0f;
    if (particleType == EffectType::InvisibleParticle) {
        particle->vy = -0.3f * r;
        particle->life = 25;
        return;
    }
    particle->vy = -r;
    particle->life = 60;
    if (particleType == EffectType::Ember) {
        // An ember rises at least to just above the letter within its life.
        const float above = at.y - static_cast<float>(cel.height) / 2 - 30;
        if (py + 60 * particle->vy > above)
            particle->vy = (above - py) / 60;
    }
}

void Effect::Draw(Graphics& g, EffectMgr& effects)
{
    if (age < 0 || type < EffectType::First || type > EffectType::Last)
        return;
    g.PushState();
    DrawType(g, effects.GetBoard());
    g.PopState();
}

void Effect::Sync(DataSync& sync)
{
    if (sync.IsReading()) {
        Reset();
        link1 = link2 = link3 = nullptr;
    }
    const int version = sync.GetVersion();
    int storedType = static_cast<int>(type);
    sync.SyncInt32(storedType);
    type = static_cast<EffectType>(storedType);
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
