// What each effect type draws, on the software path and the accelerated one.

#include "game/presentation/Effect.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/MathUtils.h"
#include "framework/core/Transform.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "game/content/PlayField.h"
#include "game/content/ResourceIds.h"
#include "game/content/ResourceTables.h"
#include "game/presentation/DrawHelpers.h"
#include "game/presentation/DrawRandom.h"
#include "game/presentation/EffectBoard.h"
#include "game/presentation/EffectMgr.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace Kova {

namespace {

// The cheering character's exclamations are written in this font resource.
constexpr int ExclamationFont = 14;
// A bolt's segments, whatever a saved length says.
constexpr int MaxBoltSegments = 1000;

Color Rgb(int rgb, int alpha)
{
    return Color((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, std::clamp(alpha, 0, 255));
}

// Additive fades scale the channels instead of the alpha.
Color ScaledRgb(int rgb, float factor, int alpha = 255)
{
    factor = std::clamp(factor, 0.0f, 1.0f);
    const auto channel = [factor](int value) { return static_cast<int>(static_cast<float>(value) * factor); };
    return Color(channel((rgb >> 16) & 0xFF), channel((rgb >> 8) & 0xFF), channel(rgb & 0xFF),
                 std::clamp(alpha, 0, 255));
}

void Look(Graphics& g, DrawMode mode, const Color& color)
{
    g.SetDrawMode(mode);
    g.SetColorizeImages(true);
    g.SetColor(color);
}

bool ValidCel(const Image* image, int cel)
{
    return image != nullptr && cel >= 0 && cel < image->celRows * image->celColumns;
}

// The cel centred on (x, y), scaled then turned; at a fractional position on
// the accelerated path when `fractional`.
void DrawCel(Graphics& g, Image* image, int cel, float x, float y, float scaleX = 1, float scaleY = 1,
             float angle = 0, bool fractional = false)
{
    if (!ValidCel(image, cel))
        return;
    Transform transform;
    if (scaleX != 1 || scaleY != 1)
        transform.Scale(scaleX, scaleY);
    if (angle != 0)
        transform.Rotate(angle);
    if (fractional)
        g.DrawImageTransformSrcF(image, transform, image->GetCelRect(cel), x, y);
    else
        g.DrawImageTransformSrc(image, transform, image->GetCelRect(cel), x, y);
}

// The whole image stretched to the square of half side `e` centred on (x, y).
void DrawSquare(Graphics& g, Image* image, float x, float y, int e)
{
    if (image == nullptr || e <= 0)
        return;
    g.DrawImageStretched(image, static_cast<int>(x) - e, static_cast<int>(y) - e, 2 * e, 2 * e);
}

// Alpha rising over the first `in` ticks and falling over the last `out`.
float RiseAndFall(int age, int life, int in, int out)
{
    if (age < in)
        return static_cast<float>(age) / static_cast<float>(in);
    if (life - age < out)
        return static_cast<float>(life - age) / static_cast<float>(out);
    return 1.0f;
}

constexpr std::array<const char*, 12> Exclamations = {
    "Extreme!", "Tubular!", "Radical!", "Awesome!",  "Insane!",   "Freak Out!",
    "Whoa...",  "Wicked!",  "Mad Skills!", "Excellent!", "Rock On!", "Toasty!",
};

} // namespace

void Effect::DrawType(Graphics& g, EffectBoard* board)
{
    const bool in3D = IsDrawing3D(g);
    const float speed = std::sqrt(vx * vx + vy * vy);
    const int left = life - age; // ticks to go
    switch (type) {
    case EffectType::RedRing: {
        Look(g, DrawMode::Normal, Color(255, 0, 0, std::max(0, 150 - age * 150 / 100)));
        DrawImageInCircle(g, Res::IMAGE_CIRCLE, x, y, static_cast<float>(param));
        break;
    }
    case EffectType::Sparkle: {
        Image* image = Res::IMAGE_SPARKLE;
        if (image == nullptr)
            break;
        int alpha = 255;
        if (extra != 0 || age + 10 > life)
            alpha = std::min(std::max(left, 0), 10) * extra / 10;
        if (alpha <= 0)
            break;
        Look(g, DrawMode::Additive, Rgb(param == 1 ? Hue((age * 5) % 255) : 0xFFFFFF, alpha));
        const int columns = std::max(1, image->celColumns);
        int cel = ((age / 2 + variant) % columns + columns) % columns;
        if (vx > 0)
            cel = columns - 1 - cel;
        DrawCel(g, image, cel, x, y);
        break;
    }
    case EffectType::Flame: {
        Image* image = Res::IMAGE_FIREBALLFIRE;
        if (!in3D || image == nullptr || age / 2 >= image->celRows)
            break;
        g.SetDrawMode(DrawMode::Normal);
        DrawCel(g, image, age / 2, x, y, 1, 1, static_cast<float>(param + age) * Pi / 180.0f, true);
        break;
    }
    case EffectType::Streak: {
        const int fade = (variant & 2) != 0 ? 20 : 10;
        const int alpha = left < fade ? std::max(0, left) * 255 / fade : 255;
        Look(g, DrawMode::Additive, Rgb((variant & 1) != 0 ? color : 0xFF9944, alpha));
        const float angle = std::atan2(vx, vy) + Pi;
        if (in3D) {
            const float length = (variant & 2) != 0 ? speed * 0.3f + 0.15f : speed * 0.5f + 0.3f;
            DrawCel(g, Res::IMAGE_STREAK, 0, x, y, 0.65f, length, angle, true);
        } else {
            DrawCel(g, Res::IMAGE_STREAK, 0, x, y, 1, 1, angle);
        }
        break;
    }
    case EffectType::Bubble: {
        g.SetDrawMode(DrawMode::Additive);
        g.SetColorizeImages(false);
        // A wobble of this frame only, from drawing's own numbers.
        const float wobble = age % 3 == 0 ? static_cast<float>(DrawRand() % 2) : 0.0f;
        DrawCel(g, Res::IMAGE_BUBBLES, param, x + wobble, y);
        break;
    }
    case EffectType::SpaceLens:
        DrawSpaceLens(g, board);
        break;
    case EffectType::SpaceHalo: {
        const int c = age <= 10 ? 255 : std::max(0, 255 + (10 - age) * 255 / 40);
        float factor = 0.8f;
        if (left < 30)
            factor *= static_cast<float>(left) / 30.0f;
        Look(g, DrawMode::Additive, ScaledRgb((255 << 16) | (c << 8) | 255, factor));
        const float scale = static_cast<float>(age) / 15.0f + 0.5f;
        DrawCel(g, Res::IMAGE_SPACEHALO, 0, x, y, scale, scale, 0, in3D);
        break;
    }
    case EffectType::SpaceBurst: {
        Image* image = Res::IMAGE_SPACEBURST;
        if (image == nullptr || image->GetWidth() == 0)
            break;
        int green = 255 - std::min(age, 10) * 10;
        int blue = 0;
        if (age > 10) {
            blue = std::min(255, age * 10 - 100);
            green = std::min(255, green + age * 3 - 30);
        }
        float alpha = 0.8f * 255.0f;
        if (left < 10)
            alpha *= static_cast<float>(left) / 10.0f;
        Look(g, DrawMode::Normal, Color(255, green, blue, static_cast<int>(alpha)));
        const float h = 200.0f / static_cast<float>(image->GetWidth());
        const float scale = age < 10 ? 1 + (h - 1) * static_cast<float>(age) / 10.0f
                                     : h + static_cast<float>(age - 10) * 0.01f;
        DrawCel(g, image, 0, x, y, scale, scale, 0, in3D);
        break;
    }
    case EffectType::SpaceBubble: {
        Look(g, DrawMode::Additive, ScaledRgb(0x4400FF, left < 30 ? static_cast<float>(left) / 30.0f : 1.0f));
        const float scale = age < 40 ? 0.2f + 1.5f * static_cast<float>(age) / 40.0f : 1.7f;
        DrawCel(g, Res::IMAGE_SPACEBUBBLE, 0, x, y, scale, scale, 0, in3D);
        break;
    }
    case EffectType::SpaceStar: {
        const int red = left < 20 ? std::max(0, 10 * left + 55) : 255;
        const int green = left < 30 ? std::max(0, 10 * left - 172) : 128;
        Look(g, DrawMode::Additive,
             ScaledRgb((red << 16) | (green << 8) | 255, left < 20 ? static_cast<float>(left) / 20.0f : 1.0f));
        DrawCel(g, Res::IMAGE_SPACESTAR, 0, x, y, 0.4f, 0.4f, 0, in3D);
        break;
    }
    case EffectType::Petal: {
        g.SetDrawMode(DrawMode::Additive);
        g.SetColor(Rgb(0x403010, left < 20 ? std::max(0, left) * 255 / 20 : 255));
        g.FillRect(static_cast<int>(x) - 1, static_cast<int>(y) - 1, 2, 2);
        break;
    }
    case EffectType::Spark: {
        const int s = static_cast<int>(speed);
        if (extra == 0) {
            int t = ((variant + color) % 30 + 30) % 30;
            if (t >= 16)
                t = 30 - t;
            const int pulse = 75 * t / 15;
            Look(g, DrawMode::Additive, ScaledRgb(Hue((age * 2) % 255), static_cast<float>(pulse) / 255.0f));
        } else {
            const int alpha = (extra & 4) != 0 ? s * 30 + 32 : std::min(255, s * 30 + 16);
            Look(g, DrawMode::Additive, Rgb(color, alpha));
        }
        if (extra != 0 && in3D) {
            const float angle = std::atan2(vx, vy) + Pi;
            if ((extra & 4) != 0) {
                const float capped = std::min(speed, 4.0f);
                if ((extra & 8) != 0) {
                    const float scale = capped * 0.3f + 0.35f;
                    DrawCel(g, Res::IMAGE_SPACESTAR, 0, x, y, scale, scale, angle, true);
                } else {
                    DrawCel(g, Res::IMAGE_CURVE, 0, x, y, capped * 0.35f, 1.5f, angle, true);
                }
            } else {
                DrawCel(g, Res::IMAGE_STREAK, 0, x, y, 0.35f, speed * 0.3f + 0.05f, angle, true);
            }
        } else {
            g.FillRect(static_cast<int>(x) - param, static_cast<int>(y) - param, 2 * param, 2 * param);
        }
        break;
    }
    case EffectType::TrailGlow: {
        const int rgb = (variant & 1) != 0 ? Hue((age * 2) % 255) : color;
        const float factor = left < 10 ? static_cast<float>(left) / 10.0f : 1.0f;
        if ((variant & 4) != 0) {
            Look(g, DrawMode::Additive, ScaledRgb(rgb, factor, 96));
            DrawSquare(g, Res::IMAGE_SPACESTAR, x, y, param);
        } else {
            Look(g, DrawMode::Additive, ScaledRgb(rgb, factor));
            if (in3D) {
                const float scale = 1.1f - static_cast<float>(age) * 0.004f;
                if (scale > 0)
                    DrawCel(g, Res::IMAGE_FEVERTRAIL, 0, x, y, scale, scale, 0, true);
            } else {
                DrawCel(g, Res::IMAGE_FEVERTRAIL, 0, x, y);
            }
        }
        break;
    }
    case EffectType::BurstStar: {
        Look(g, DrawMode::Additive, Rgb(color, 255));
        const int e = age < extra ? 2 : static_cast<int>(static_cast<float>(left) * 0.35f);
        DrawSquare(g, Res::IMAGE_SPACESTAR, x, y, e);
        break;
    }
    case EffectType::LightningSpark: {
        Look(g, DrawMode::Additive, Rgb(color, 255));
        DrawSquare(g, Res::IMAGE_SPACESTAR, x, y, static_cast<int>(static_cast<float>(left) * 0.05f));
        break;
    }
    case EffectType::LightningBolt:
        DrawLightningBolt(g, board);
        break;
    case EffectType::PyramidRay: {
        Image* image = Res::IMAGE_PYRAMIDRAY;
        if (!link1 || image == nullptr || image->GetHeight() == 0)
            break;
        const Vector2 target = GetPhysObjCenter(*link1);
        const float distance = std::hypot(target.x - x, target.y - y);
        const float reach = distance * LerpOverTime(age, 5, 0.2f, 1.0f);
        const float s = age < 20 ? static_cast<float>(age) / 20.0f
                                 : left < 80 ? static_cast<float>(left) / 80.0f : 1.0f;
        const int green = age > 3000 ? std::clamp(136 + (age - 3000) * 6, 0, 255) : 136;
        Look(g, DrawMode::Additive, Color(green, 255, 136, static_cast<int>(s * 255.0f)));
        const float height = static_cast<float>(image->GetHeight());
        Transform transform;
        if (in3D) {
            transform.Scale(LerpOverTime(age, 20, 0.5f, 1.0f), reach / height);
            transform.Translate(0, -reach / 2);
        } else {
            transform.Translate(0, -height / 2);
        }
        transform.Rotate(std::atan2(y - target.y, target.x - x) - Pi / 2);
        g.DrawImageTransformF(image, transform, x, y);
        break;
    }
    case EffectType::BucketGlow: {
        if (!link1)
            break;
        const Vector2 o = GetPhysObjCenter(*link1);
        const float a = 255.0f * RiseAndFall(age, life, 20, 30);
        Look(g, DrawMode::Normal, Rgb(0xFFFF88, static_cast<int>(0.9f * a)));
        DrawCel(g, Res::IMAGE_CATCHERGLOW, 0, o.x, o.y - 57);
        if (variant != 0 && life != 0) {
            g.SetDrawMode(DrawMode::Additive);
            const float turn = 2 * Pi * static_cast<float>(age) / static_cast<float>(life);
            DrawCel(g, Res::IMAGE_PYRAMIDBALL, 0, o.x, o.y - 12, 1, 1, in3D ? turn + Pi : 0, in3D);
            DrawCel(g, Res::IMAGE_PYRAMIDBALL, 0, o.x, o.y - 12, 0.66f, 0.66f, in3D ? Pi - turn : 0, in3D);
        }
        break;
    }
    case EffectType::BucketOrbit: {
        if (!link1 || life == 0)
            break;
        const Vector2 o = GetPhysObjCenter(*link1);
        const float anchorX = o.x + x;
        const float anchorY = o.y - y;
        const float radius = static_cast<float>((extra + 7) % 11) / 0.7f;
        const float turn = static_cast<float>(age) / static_cast<float>(life) * 0.44f *
                               (9.0f - static_cast<float>((extra % 13) + 5) / 18.0f) +
                           static_cast<float>(extra % 17) / 17.0f * 2 * Pi;
        const float e = static_cast<float>(355 - 100 * variant);
        const float a = e * RiseAndFall(age, life, 20, 30);
        Look(g, DrawMode::Additive, Rgb(0xFFFF88, static_cast<int>(0.9f * a)));
        DrawSquare(g, Res::IMAGE_SPACESTAR, anchorX + radius * std::sin(turn), anchorY + radius * std::cos(turn),
                   variant);
        break;
    }
    case EffectType::HatFall: {
        Image* image = variant != 0 ? Res::IMAGE_MAGICHAT : Res::IMAGE_HAT;
        if (image == nullptr)
            break;
        g.SetDrawMode(DrawMode::Normal);
        const float tilt = std::clamp(vx / 3.0f, -1.0f, 1.0f) * Pi / 4;
        g.DrawImageRotatedF(image, x - static_cast<float>(image->GetWidth()) / 2,
                            y - static_cast<float>(image->GetHeight()) / 2 - 20, tilt);
        break;
    }
    case EffectType::Cheer:
        DrawCheer(g);
        break;
    case EffectType::BallIntoHole: {
        if (!link1 || !link2 || life == 0)
            break;
        const float shrink = 1.0f - static_cast<float>(age) / static_cast<float>(life);
        const float scale = shrink * 0.9f + 0.1f;
        g.SetDrawMode(DrawMode::Normal);
        EffectBallLook ball;
        if (board != nullptr)
            board->DescribeBall(*link1, ball);
        if (ball.wearsHat) {
            Image* hat = ball.magicHat ? Res::IMAGE_MAGICHAT : Res::IMAGE_HAT;
            const float tilt = in3D ? std::clamp(vx / 3.0f, -1.0f, 1.0f) * Pi / 4 : 0.0f;
            DrawCel(g, hat, 0, x + ball.hatOffset.x * shrink, y + (ball.hatOffset.y - 20) * shrink, scale, scale,
                    tilt, in3D);
        }
        if (ball.fireball) {
            const float turn = in3D ? static_cast<float>(GetBoardTick()) * 0.05f : 0.0f;
            DrawCel(g, Res::IMAGE_FIREBALL, 0, x, y, scale, scale, turn, in3D);
        } else {
            DrawCel(g, Res::IMAGE_BALL, 0, x, y, scale, scale, 0, in3D);
        }
        break;
    }
    case EffectType::SpookyPuff: {
        const int alpha = left < 40 ? std::max(0, left) * 255 / 40 : 255;
        if (alpha <= 0)
            break;
        Look(g, DrawMode::Normal, Rgb(0x44FF44, alpha));
        Image* image = variant < 2 ? Res::IMAGE_SPOOKYPOOF1 : Res::IMAGE_SPOOKYPOOF2;
        const float scale = 0.2f + static_cast<float>(age) / 10.0f;
        DrawCel(g, image, variant & 1, x, y, scale, scale, 0, in3D);
        break;
    }
    case EffectType::Ghost: {
        if (age < color)
            break;
        const float turnRate = variant != 0 ? -0.03f : 0.03f;
        const auto at = [&](int t) {
            const float a = angle + static_cast<float>(t) * turnRate;
            const float r = 3.0f * static_cast<float>(t);
            return Vector2{x + std::cos(a) * r, y + std::sin(a) * r};
        };
        const Vector2 here = at(age);
        const Vector2 before = at(age - 1);
        const float facing = std::atan2(here.y - before.y, here.x - before.x) - Pi / 2;
        int alpha = 255;
        if (age - color < 10)
            alpha = (age - color) * 255 / 10;
        else if (left < 70)
            alpha = std::max(0, left) * 255 / 70;
        Look(g, DrawMode::Normal, Rgb(0xAAFFAA, alpha));
        DrawCel(g, Res::IMAGE_SPOOKYGHOST, 0, here.x, here.y, 1, 1, facing, in3D);
        break;
    }
    case EffectType::SpookyEyes: {
        if (board == nullptr)
            break;
        g.SetDrawMode(DrawMode::Normal);
        for (const EffectBall& ball : board->GetMovingBalls())
            if (ball.spooky)
                DrawCel(g, Res::IMAGE_SPOOKYEYES, 0, ball.drawPosition.x + 2, ball.drawPosition.y + 2, 1.2f, 1.2f, 0,
                        in3D);
        break;
    }
    case EffectType::SpookyTrailDot: {
        const int a = age < 10 ? age : left < 40 ? left / 4 : 10;
        if (a <= 0)
            break;
        if (variant == 1) {
            Look(g, DrawMode::Additive, Rgb(0x808020, 4 * a));
            DrawCel(g, Res::IMAGE_SPACESTAR, 0, x, y);
        } else {
            Look(g, DrawMode::Normal, Rgb(0x60FF20, a));
            DrawCel(g, Res::IMAGE_SPOOKYTRAIL, 0, x, y);
        }
        break;
    }
    case EffectType::Ember: {
        Image* image = Res::IMAGE_EMBER;
        if (image == nullptr)
            break;
        int cel = 0;
        if (image->animInfo != nullptr) {
            if (age >= image->animInfo->totalTime)
                break;
            cel = image->GetAnimCel(age);
        } else if (age >= image->celColumns) {
            break;
        } else {
            cel = age;
        }
        Look(g, DrawMode::Additive, Rgb(0x806060, 128));
        DrawCel(g, image, cel, x, y, 1, 1, 0, in3D);
        break;
    }
    case EffectType::SmokePuff: {
        Image* image = Res::IMAGE_SMOKE;
        if (image == nullptr || age / 3 >= image->celColumns)
            break;
        if (variant != 0) {
            Look(g, DrawMode::Normal, Rgb(color, life != 0 ? 64 * left / life : 64));
            DrawCel(g, image, age / 3, x, y, 0.45f, 0.45f, 0, in3D);
        } else {
            Look(g, DrawMode::Normal, Rgb(0x303030, 48));
            DrawCel(g, image, age / 3, x, y, 1, 1, 0, in3D);
        }
        break;
    }
    case EffectType::Fleck: {
        int cel = ((extra + age) / 12) % 4;
        if (variant != 0)
            cel = 3 - cel;
        Look(g, DrawMode::Normal, Rgb(color, left < 10 ? std::max(0, left) * 64 / 10 : 64));
        DrawCel(g, Res::IMAGE_FLECK, cel, x, y, 0.33f, 0.33f, 0, in3D);
        break;
    }
    case EffectType::FireEmber: {
        Image* image = Res::IMAGE_EMBER;
        const int cel = static_cast<int>(static_cast<float>(age) * 0.15f);
        if (image == nullptr || cel >= image->celColumns)
            break;
        Look(g, DrawMode::Additive, Rgb(0xA08080, 255));
        DrawCel(g, image, cel, x, y, 1, 1, angle, in3D);
        break;
    }
    case EffectType::BumperFlash: {
        if (!link1 || !link2 || board == nullptr)
            break;
        Image* light = board->GetObjectImage(*link2);
        const int alpha = left < 10 ? std::max(0, left) * 200 / 10 : 200;
        if (light == nullptr || alpha <= 0)
            break;
        const Vector2 at = GetPhysObjCenter(*link1);
        Look(g, DrawMode::Normal, Color(255, 255, 255, alpha));
        DrawCel(g, light, 0, at.x, at.y, 1, 1, 0, in3D);
        break;
    }
    case EffectType::FireSmoke: {
        if (age >= 20)
            break;
        Look(g, DrawMode::Additive, Rgb(0xFF4411, std::min(age * 5, 20)));
        DrawCel(g, Res::IMAGE_SMOKE, age, x, y, 0.5f, 0.5f, 0, in3D);
        break;
    }
    case EffectType::Coin:
        DrawCoin(g, in3D);
        break;
    case EffectType::FeverStar: {
        const bool glow = variant == 0;
        Image* image = nullptr;
        switch (variant) {
        case 0: image = Res::IMAGE_FEVERGLOWSTAR; break;
        case 1: image = Res::IMAGE_FEVERSTAR_RED; break;
        case 2: image = Res::IMAGE_FEVERSTAR_GREEN; break;
        case 3: image = Res::IMAGE_FEVERSTAR_BLUE; break;
        default: break;
        }
        if (image == nullptr || image->GetWidth() == 0 || param <= 0)
            break;
        if (glow)
            Look(g, DrawMode::Additive, ScaledRgb(color, left < 50 ? static_cast<float>(left) / 50.0f : 1.0f));
        else if (left < 50)
            Look(g, DrawMode::Normal, Color(255, 255, 255, left * 255 / 50));
        const float turn = spin != 0 ? angle + static_cast<float>(age) * spin : 0.0f;
        if (in3D) {
            const float scale = static_cast<float>(param) / static_cast<float>(image->GetWidth());
            DrawCel(g, image, 0, x, y, scale, scale, turn, true);
        } else if (Image* scaled = ScaledStar(variant, param)) {
            DrawCel(g, scaled, 0, x, y, 1, 1, turn);
        }
        break;
    }
    case EffectType::FeverRay:
        DrawFeverRay(g, in3D);
        break;
    case EffectType::FeverScoreBoard: {
        // Swings in and out about a point of the board in 3D, fades in software.
        const float angle = age < 20   ? (1.0f - static_cast<float>(age) / 20.0f) * -Pi / 2
                            : left < 20 ? (1.0f - static_cast<float>(left) / 20.0f) * Pi / 2
                                        : 0.0f;
        const int alpha = age < 20 ? age * 255 / 20 : left < 20 ? std::max(0, left) * 255 / 20 : 255;
        const std::pair<Image*, DrawMode> parts[] = {{Res::IMAGE_FEVERSCORE, DrawMode::Additive},
                                                     {Res::IMAGE_FEVERSCORETOP, DrawMode::Normal}};
        for (const auto& [image, mode] : parts) {
            if (image == nullptr)
                continue;
            const float edge = 325.0f - static_cast<float>(image->GetWidth() / 2);
            if (in3D) {
                g.SetDrawMode(mode);
                g.DrawImageRotatedAroundF(image, edge, 105, 225, 420, angle);
            } else {
                Look(g, mode, Color(255, 255, 255, alpha));
                g.DrawImage(image, static_cast<int>(edge), 100);
            }
        }
        break;
    }
    case EffectType::MasterBadge: {
        Image* badge = Res::IMAGE_MASTERBADGE;
        if (age < 5)
            Look(g, DrawMode::Normal, Color(255, 255, 255, age * 255 / 5));
        float scale = 1;
        if (in3D && age < 20)
            scale = 0.1f + 1.5f * static_cast<float>(age) / 20.0f;
        else if (in3D && age < 30)
            scale = 1.6f - 0.6f * static_cast<float>(age - 20) / 10.0f;
        DrawCel(g, badge, 0, x, y, scale, scale, 0, in3D);
        break;
    }
    case EffectType::RingStar:
        DrawRingStar(g);
        break;
    case EffectType::Ribbon:
        DrawRibbon(g, in3D);
        break;
    case EffectType::Rainbow:
        if (in3D)
            DrawRainbow(g);
        break;
    case EffectType::FeverLetter:
        DrawFeverLetter(g, in3D);
        break;
    default:
        break;
    }
}

void Effect::DrawRibbon(Graphics& g, bool in3D)
{
    const bool blue = variant <= 0;
    Image* image = blue ? Res::IMAGE_BLUERIBBON : Res::IMAGE_ACEDRIBBON;
    if (image == nullptr)
        return;
    // The stack of ribbons sits here, a little smaller than a ribbon on arrival.
    constexpr float StackX = 175;
    constexpr float StackY = 280;
    constexpr float StackScale = 0.85f;
    float drawX = x;
    float drawY = y;
    float scale = 1;
    g.SetDrawMode(DrawMode::Normal);
    if (extra >= 2 && extra < EffectMgr::RibbonBesideStack) {
        drawX = StackX;
        drawY = StackY;
        scale = StackScale;
        if (in3D && age <= extra) {
            const float u = static_cast<float>(extra - age) / static_cast<float>(extra);
            drawX = u * x + (1 - u) * StackX;
            drawY = u * y + (1 - u) * StackY;
            scale = u + (1 - u) * StackScale;
        }
    } else {
        if (life > 0 && age >= life)
            return;
        const float rest = extra == EffectMgr::RibbonBesideStack ? StackScale : 1.0f;
        scale = rest;
        if (age < 20) {
            Look(g, DrawMode::Normal, Color(255, 255, 255, age * 255 / 20));
            if (in3D)
                scale = 0.1f + 1.5f * static_cast<float>(age) / 20.0f;
        } else if (age < 30 && in3D) {
            scale = 1.6f - static_cast<float>(age - 20) * (1.6f - rest) / 10.0f;
        }
        if (life > 0 && life - age < 20) {
            // Flies off to its corner of the screen, shrinking.
            const float t = static_cast<float>(life - age) / 20.0f;
            float fromX = x;
            float fromY = y;
            float from = 1;
            if (!blue && extra == EffectMgr::RibbonFromStack) {
                fromX = StackX;
                fromY = StackY;
                from = StackScale;
            }
            const float toX = blue ? 685.0f : -50.0f;
            drawX = t * fromX + (1 - t) * toX;
            drawY = t * fromY + (1 - t) * -16.0f;
            scale = t * from + (1 - t) * 0.1f;
        }
    }
    DrawCel(g, image, 0, drawX, drawY, scale, scale, 0, in3D);
}

void Effect::DrawFeverLetter(Graphics& g, bool in3D)
{
    // Saved games carry the cel: only the ten letters have one.
    static constexpr std::array<int, 10> GlowCels = {0, 1, 4, 0, 0, 0, 5, 6, 3, 2};
    if (variant < 0 || variant >= static_cast<int>(GlowCels.size()))
        return;
    const Vector2 at = LetterPosition();
    const int alpha = color == 0 ? 255 : color;
    const float scale = extra == 1 && age < 15 ? 1 + 3 * static_cast<float>(15 - age) / 15 : 1.0f;

    const int trailEnd = static_cast<int>(angle) + 20;
    Image* trail = Res::IMAGE_FLAMETRAIL;
    if ((extra == 2 || extra == 3) && age < trailEnd && trail != nullptr) {
        // Behind the letter: to its left while it slides in from the left,
        // mirrored to its right for the last letter.
        const float shrink = std::min(1.0f, static_cast<float>(trailEnd - age) / 20.0f);
        const float half = static_cast<float>(trail->GetWidth()) * shrink / 2;
        const float side = extra == 2 ? -1.0f : 1.0f;
        const float trailX = at.x + side * half;
        const float trailY = at.y - 15;
        Look(g, DrawMode::Normal, Rgb(0xFFFFA0, 255));
        DrawCel(g, trail, 0, trailX, trailY, -side * shrink, 1, 0, in3D);
        const float flicker = static_cast<float>(DrawRand() % 20 - 10);
        Look(g, DrawMode::Additive, Rgb(0xA06030, 255));
        DrawCel(g, trail, 0, trailX + flicker, trailY, -side * shrink, 1, 0, in3D);
    }
    Look(g, DrawMode::Additive, Color(255, 255, 255, alpha));
    DrawCel(g, Res::IMAGE_XFEVERGLOW, GlowCels[static_cast<std::size_t>(variant)], at.x, at.y, scale, scale, 0, in3D);
    Look(g, DrawMode::Normal, Color(255, 255, 255, alpha));
    DrawCel(g, Res::IMAGE_XFEVER, variant, at.x, at.y, scale, scale, 0, in3D);
}

void Effect::DrawRainbow(Graphics& g)
{
    Image* image = Res::IMAGE_FEVERRAINBOW;
    if (image == nullptr)
        return;
    const int left = life - age;
    const int a = left < 40 ? std::max(0, 100 * left / 40) : 100; // percent
    if (a <= 0)
        return;
    const float outer = 370.0f + static_cast<float>(a) / 2;
    const float inner = 350.0f + static_cast<float>(a) / 2;
    const int alpha = a * 255 / 100;
    Look(g, DrawMode::Normal, Color(255, 255, 255, alpha));

    // The picture's bands cross its middle column from the top: that strip is
    // laid along the arc, scrolling slowly.
    constexpr float StripLeft = 0.45f;
    constexpr float StripWidth = 0.1f;
    constexpr float BandTop = 4.0f / 300.0f;
    constexpr float BandBottom = 152.0f / 300.0f;
    constexpr float Step = 0.025f;
    const float scroll = (static_cast<float>((age / 2) % 50) + 0.5f) / 50.0f;
    // Steps of 0.025 rad from 0 to pi, the last one shorter.
    constexpr int Segments = 126;
    TriVertex triangles[2 * Segments][3];
    const auto point = [&](float t, float radius, float u, float v) {
        TriVertex vertex;
        vertex.x = x + std::cos(t) * radius;
        vertex.y = y - std::sin(t) * radius;
        vertex.u = u;
        vertex.v = v;
        return vertex;
    };
    for (int i = 0; i < Segments; ++i) {
        const float t0 = static_cast<float>(i) * Step;
        const float t1 = std::min(Pi, t0 + Step);
        // Kept within one copy of the strip: a segment never wraps.
        float f0 = std::fmod(static_cast<float>(i) / 10.0f + scroll, 1.0f);
        float f1 = f0 + 0.1f;
        if (f1 > 1) {
            f0 -= f1 - 1;
            f1 = 1;
        }
        const float u0 = StripLeft + StripWidth * f0;
        const float u1 = StripLeft + StripWidth * f1;
        const TriVertex a0 = point(t0, outer, u0, BandTop);
        const TriVertex b0 = point(t0, inner, u0, BandBottom);
        const TriVertex a1 = point(t1, outer, u1, BandTop);
        const TriVertex b1 = point(t1, inner, u1, BandBottom);
        TriVertex* first = triangles[2 * i];
        TriVertex* second = triangles[2 * i + 1];
        first[0] = a0;
        first[1] = a1;
        first[2] = b0;
        second[0] = b0;
        second[1] = a1;
        second[2] = b1;
    }
    g.DrawTrianglesTex(image, triangles, 2 * Segments);

    if (age < 122)
        return;
    // Three star streaks ride along the arc, each with a star on top.
    Image* streak = Res::IMAGE_STAR_STREAK;
    Image* const stars[] = {Res::IMAGE_FEVERSTAR_RED, Res::IMAGE_FEVERSTAR_GREEN, Res::IMAGE_FEVERSTAR_BLUE};
    const float middle = (outer + inner) / 2;
    const float ways[] = {0.2f, 0.5f, 0.8f};
    for (int k = 0; k < 3; ++k) {
        const float t = ways[k] * Pi;
        const float sx = x + std::cos(t) * middle;
        const float sy = y - std::sin(t) * middle;
        Look(g, DrawMode::Additive, Color(255, 255, 255, 150));
        DrawCel(g, streak, 0, sx, sy, 1, 1, 1.4959966f - t, true);
        if (Image* star = stars[k]) {
            Look(g, DrawMode::Normal, Color(255, 255, 255, alpha));
            g.DrawImageStretched(star, static_cast<int>(sx) - 30, static_cast<int>(sy) - 30, 60, 60);
        }
    }
}

void Effect::DrawLightningBolt(Graphics& g, EffectBoard* board)
{
    if (board == nullptr || !link1)
        return;
    Vector2 end;
    if (link2)
        end = GetPhysObjCenter(*link2);
    else if (extra == 0 || !board->GetLightningRodPosition(end))
        return;
    const Vector2 start = GetPhysObjCenter(*link1);
    x = start.x;
    y = start.y;
    const float dx = end.x - x;
    const float dy = end.y - y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    Image* front = Res::IMAGE_LIGHTNING_FRONT_SMALL;
    if (front == nullptr || distance > static_cast<float>(front->GetCelHeight()))
        front = Res::IMAGE_LIGHTNING_FRONT;
    if (front == nullptr || !std::isfinite(distance))
        return;
    const float frontHeight = static_cast<float>(front->GetCelHeight());
    if (frontHeight <= 0)
        return;
    const float count = std::ceil(distance / frontHeight);
    if (count < 1)
        return;
    const int n = static_cast<int>(std::min(count, static_cast<float>(MaxBoltSegments)));
    const float stepX = dx / count;
    const float stepY = dy / count;
    const float length = distance / count;
    const float turn = std::atan2(stepX, stepY) + Pi;
    const int columns = std::max(1, front->celColumns);
    const int cel = (age / 4) % columns;
    const bool in3D = IsDrawing3D(g);
    Image* back = Res::IMAGE_LIGHTNING_BACK;
    g.SetDrawMode(DrawMode::Additive);
    for (int i = 0; i < n; ++i) {
        const float cx = x + (0.5f + static_cast<float>(i)) * stepX;
        const float cy = y + (0.5f + static_cast<float>(i)) * stepY;
        if (in3D && back != nullptr && back->GetHeight() > 0) {
            g.SetColorizeImages(true);
            g.SetColor(Rgb(color, (color >> 24) & 0xFF ? (color >> 24) & 0xFF : 255));
            DrawCel(g, back, 0, cx, cy, 0.5f, length / static_cast<float>(back->GetHeight()), turn, true);
        }
        g.SetColorizeImages(false);
        DrawCel(g, front, cel, cx, cy, length * 0.5f / frontHeight + 0.5f, length / frontHeight, turn, in3D);
    }
}

void Effect::DrawSpaceLens(Graphics& g, EffectBoard* board)
{
    if (board == nullptr || !IsDrawing3D(g) || life == 0)
        return;
    Vector2 offset;
    Image* picture = board->GetPlayFieldPicture(offset);
    if (picture == nullptr || picture->GetWidth() == 0 || picture->GetHeight() == 0)
        return;
    const float f = std::min(static_cast<float>(life - age) / (0.7f * static_cast<float>(life)), 0.85f);
    const int alpha = static_cast<int>(f * 255.0f);
    Look(g, DrawMode::Additive, Rgb(0x8040FF, alpha));
    g.DrawImageStretched(Res::IMAGE_SPACEBURST, static_cast<int>(x) - 120, static_cast<int>(y) - 120, 240, 240);

    Look(g, DrawMode::Normal, Color(255, 255, 255, alpha));
    const float width = static_cast<float>(picture->GetWidth());
    const float height = static_cast<float>(picture->GetHeight());
    const auto ring = [this](float a, int k) {
        const float t = (k == 1 ? a - 0.5f : a) * Pi * 0.025f + static_cast<float>(DrawRand() % 4) / 100.0f +
                        static_cast<float>(age) * Pi / 20.0f;
        return Vector2{0.065f * static_cast<float>(k) * std::sin(t), 0.065f * static_cast<float>(k) * std::cos(t)};
    };
    const int most = life / 4 + (life - age) / 3;
    const int p = std::max(1, std::min(age, most));
    const auto vertex = [&](Vector2 d, Vector2 push) {
        TriVertex v;
        v.u = (x - 2 - offset.x) / width + d.x / 1.19f;
        v.v = (y - 12.5f - offset.y) / height + d.y;
        v.x = x + 543 * d.x + push.x;
        v.y = y + 543 * d.y + push.y;
        return v;
    };
    for (int i = 0; i < 80; ++i) {
        const Vector2 a = ring(static_cast<float>(i - 2), 1);
        const Vector2 b = ring(static_cast<float>(i + 2), 1);
        const Vector2 d = ring(static_cast<float>(i), 2);
        const float yPush = static_cast<float>(DrawRand() % p + 8 * p) / (9.0f * static_cast<float>(life));
        const float zPush = yPush / 4;
        const Vector2 c1{543 * (a.x + b.x) / 3, 543 * (a.y + b.y) / 3};
        const Vector2 c2{543 * (a.x + b.x + d.x) / 3, 543 * (a.y + b.y + d.y) / 3};
        const Vector2 edgePush{zPush * c1.x + yPush * c2.x, zPush * c1.y + yPush * c2.y};
        const Vector2 tipPush{zPush * c2.x, zPush * c2.y};
        const Vector2 centrePush{zPush * c1.x + yPush / 2 * c2.x, zPush * c1.y + yPush / 2 * c2.y};
        const TriVertex triangles[2][3] = {
            {vertex({0, 0}, centrePush), vertex(b, edgePush), vertex(a, edgePush)},
            {vertex(d, tipPush), vertex(b, edgePush), vertex(a, edgePush)},
        };
        g.DrawTrianglesTex(picture, triangles, 2);
    }
}

void Effect::DrawCoin(Graphics& g, bool in3D)
{
    const int left = life - age;
    if (left < 0)
        return;
    const int b = age < 10 ? age * 255 / 10 : left < 20 ? left * 255 / 20 : 255;
    const bool stopped = param < 0;
    const bool tails = stopped ? color == 0 : (param + 90) / 180 % 2 == 1;
    const float scaleX = stopped ? 1.0f : std::abs(std::cos(static_cast<float>(param % 180) * Pi / 180.0f));
    Image* heads = Res::IMAGE_COINHEADS;
    Image* image = tails ? Res::IMAGE_COINTAILS : heads;
    if (in3D) {
        Look(g, DrawMode::Normal, Color(0, 0, 0, b * 60 / 255));
        DrawCel(g, image, 0, x - 20, y + 15, scaleX, 1, 0, true);
    }
    Look(g, DrawMode::Normal, Color(255, 255, 255, b));
    DrawCel(g, image, 0, x, y, scaleX, 1, 0, in3D);

    // The highlight glints in alternate 15-tick periods for 90 ticks after the stop.
    const int sinceStop = age + param;
    if (stopped && heads != nullptr && sinceStop >= 0 && sinceStop < 90 && sinceStop / 15 % 2 == 0) {
        Image* glint = Res::IMAGE_COINHILIGHT;
        const int cel = tails ? 1 : 0;
        if (ValidCel(glint, cel))
            g.DrawImageCel(glint, static_cast<int>(x) - heads->GetWidth() / 2 + 33,
                           static_cast<int>(y) - heads->GetHeight() / 2 + 113, cel);
    }

    Font* font = Res::FONT_OVERLOAD24GRAD2;
    const int captionAlpha = left < 150 ? std::min(b, (left - 140) * 255 / 10) : b;
    if (font == nullptr || captionAlpha <= 0)
        return;
    const std::string caption = "Total Miss!";
    g.SetColorizeImages(false);
    g.SetDrawMode(DrawMode::Normal);
    g.SetFont(font);
    g.SetColor(Color(255, 255, 0, captionAlpha));
    g.DrawString(caption, static_cast<int>(x) - g.StringWidth(caption) / 2, static_cast<int>(y - 100));
}

void Effect::DrawRingStar(Graphics& g)
{
    Image* star = Res::IMAGE_SPACESTAR;
    if (star == nullptr)
        return;
    const int b = std::min(age, life - age);
    if (b < 0)
        return;
    const float fb = static_cast<float>(b);
    const float c = age <= 20 ? 4 * fb + 80 : 160 * (fb / 20) * (fb / 20);
    Look(g, DrawMode::Additive, Color(100, 255, 155, std::clamp(static_cast<int>(c), 0, 255)));
    const float cx = static_cast<float>(variant);
    const float cy = static_cast<float>(extra);
    const float dx = x - cx;
    const float dy = y - cy;
    const float ex = ((fb + 1) * dx / 14 + 2 * dx) / 3;
    const float ey = (fb + 1) * dy / 14;
    const float sx = std::trunc(cx + ex);
    const float sy = std::trunc(cy + ey);
    for (int k = 0; k < std::min(15, b); ++k) {
        const float f = static_cast<float>(k) / 14;
        float q = f * f;
        if (age > life / 4)
            q *= static_cast<float>(life / 2 - age) * 0.05f;
        const int l = (15 - k) / 6 + 1;
        const float fk = 0.075f * static_cast<float>(k);
        const float px = sx + fk * vx - 0.3f * q * ex - static_cast<float>(l);
        const float py = sy + fk * vy - 0.3f * q * ey - static_cast<float>(l);
        g.DrawImageStretched(star, static_cast<int>(px), static_cast<int>(py), 2 * l, 2 * l);
    }
}

void Effect::DrawFeverRay(Graphics& g, bool in3D)
{
    Image* image = Res::IMAGE_FEVERRAY;
    if (image == nullptr || image->GetWidth() <= 0 || image->GetHeight() <= 0 || param <= 0)
        return;
    static constexpr int Colors[] = {0x111122, 0x052210, 0x332210};
    const int left = life - age;
    float fade = 1;
    if (age < 20)
        fade = static_cast<float>(age) / 20.0f;
    if (left < 80)
        fade = std::min(fade, static_cast<float>(left) / 80.0f);
    Look(g, DrawMode::Additive, ScaledRgb(Colors[std::clamp(variant, 0, 2)], fade));
    const float h = static_cast<float>(image->GetHeight());
    const float l = static_cast<float>(param) / h;
    const float turn = angle + spin * static_cast<float>(age);
    Transform transform;
    if (in3D) {
        const float scale = l + static_cast<float>(age) * 0.004f;
        transform.Scale(1, scale);
        transform.Translate(0, -(h / 2) * scale);
    } else {
        // One pre-stretched copy, made again after a restore (it is not saved).
        const int width = image->GetWidth();
        const int height = std::max(1, static_cast<int>(l * h));
        if (ownedImage == nullptr || ownedImage->GetWidth() != width || ownedImage->GetHeight() != height) {
            ownedImage = std::make_unique<MemoryImage>();
            ownedImage->CreateBlank(width, height);
            Graphics stretch(ownedImage.get());
            stretch.DrawImageStretched(image, 0, 0, width, height);
        }
        image = ownedImage.get();
        transform.Translate(0, -static_cast<float>(height) / 2);
    }
    transform.Rotate(turn);
    if (in3D)
        g.DrawImageTransformF(image, transform, x, y);
    else
        g.DrawImageTransform(image, transform, x, y);
}

Image* Effect::ScaledStar(int source, int size)
{
    if (gGameDrawQueries.scaledStar == nullptr)
        return nullptr;
    return gGameDrawQueries.scaledStar(source, size < 30 ? 0 : size < 40 ? 1 : 2);
}

void Effect::DrawCheer(Graphics& g)
{
    Image* image = Res::IMAGE_DABBO;
    if (image == nullptr)
        return;
    const float b = RiseAndFall(age, life, 20, 20);
    const float h = static_cast<float>(image->GetHeight());
    const bool mirrored = variant != 0;
    const float drawX = x + b * h / 2 * (mirrored ? -1.0f : 1.0f);
    const float drawY = y - h * b;
    constexpr int Strip = 33;
    if (layer <= 0) {
        g.ClipRect(0, PlayField::Height - Strip, PlayField::Width, Strip);
    } else {
        const int shift = x > 300 ? -3 : 3;
        g.ClipRect(shift, 0, PlayField::Width, PlayField::Height - Strip);
    }
    g.SetDrawMode(DrawMode::Normal);
    g.SetColorizeImages(false);
    g.DrawImageMirror(image, static_cast<int>(drawX), static_cast<int>(drawY), mirrored);

    if (age < 21 || age >= life - 20)
        return;
    Image* bubble = Res::IMAGE_DABBOSPEECH;
    if (bubble == nullptr)
        return;
    const int bubbleX = static_cast<int>(mirrored ? drawX - 150 : drawX + 110);
    const int bubbleY = static_cast<int>(drawY - 50);
    Look(g, DrawMode::Normal, Color(255, 255, 255, 255));
    g.DrawImage(bubble, bubbleX, bubbleY);
    Font* font = reinterpret_cast<Font*>(GetResourceById(ExclamationFont));
    if (font == nullptr)
        return;
    const std::string text = Exclamations[static_cast<std::size_t>(((color % 12) + 12) % 12)];
    g.SetFont(font);
    g.SetColor(Color(255, 255, 255, 255));
    const int textX = bubbleX + (bubble->GetWidth() - font->StringWidth(text)) / 2;
    const int textY = bubbleY + (bubble->GetHeight() + font->GetAscent()) / 2;
    g.DrawString(text, textX, textY);
}

} // namespace Kova
