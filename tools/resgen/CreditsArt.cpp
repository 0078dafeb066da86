#include "tools/resgen/CreditsArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace Kova::ResGen {

namespace {

constexpr double CreditsPi = 3.14159265358979323846;
constexpr std::uint32_t CreditsWhite = 0xFFFFFFFF;
constexpr std::uint32_t CreditsGold = 0xFFE8B830;
constexpr std::uint32_t CreditsDeepGold = 0xFFA87818;
constexpr std::uint32_t CreditsMarble = 0xFFE0DCD4;

// The sign as the screen shows it: 125 by 129 dots, 2 by 2 pixels, 4 apart.
constexpr int CreditsSignX = 228;
constexpr int CreditsSignY = 51;
constexpr int CreditsSignWidth = 500;
constexpr int CreditsSignHeight = 516;
constexpr int CreditsDotPitch = 4;
constexpr int CreditsDotSize = 2;

bool IsCreditsName(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

void CreditsRoom(Picture& p)
{
    // A dark hall: the wall, a skirting board and the stage's floor.
    VerticalGradient(p, 0, 0, p.width, 520, 0xFF241A30, 0xFF120C1A, 16);
    FillRect(p, 0, 512, p.width, 8, 0xFF2E2010);
    VerticalGradient(p, 0, 520, p.width, p.height - 520, 0xFF4A3020, 0xFF24160C, 8);
    for (int x = 0; x < p.width; x += 64)
        FillRect(p, x, 520, 1, p.height - 520, 0xFF1C1008);
    // Panels along the wall beside the sign.
    for (const int x : {20, 760})
        for (int y = 60; y < 480; y += 140)
            BlendRoundRect(p, x, y, 24, 110, 4, 0x30FFFFFF);
    // The sign's housing and its face of unlit dots.
    DrawPanel(p, CreditsSignX - 12, CreditsSignY - 12, CreditsSignWidth + 24, CreditsSignHeight + 24, 0xFF34343C, 6);
    FillRect(p, CreditsSignX - 2, CreditsSignY - 2, CreditsSignWidth + 4, CreditsSignHeight + 4, 0xFF0C0C10);
    FillRect(p, CreditsSignX, CreditsSignY, CreditsSignWidth, CreditsSignHeight, 0xFF060406);
    for (int y = CreditsSignY; y < CreditsSignY + CreditsSignHeight; y += CreditsDotPitch)
        for (int x = CreditsSignX; x < CreditsSignX + CreditsSignWidth; x += CreditsDotPitch)
            FillRect(p, x, y, CreditsDotSize, CreditsDotSize, 0xFF2A0C0A);
    // Bolts at the housing's corners.
    for (const int x : {CreditsSignX - 6, CreditsSignX + CreditsSignWidth + 5})
        for (const int y : {CreditsSignY - 6, CreditsSignY + CreditsSignHeight + 5})
            FillDisc(p, x, y, 2.5, 0xFF8A8A94);
}

// A cone of warm light from a lamp above, fading downward and to its edges.
void CreditsSpotlight(Picture& p)
{
    const double top = p.width / 2.0;
    for (int y = 0; y < p.height; ++y) {
        const double t = y / static_cast<double>(p.height);
        const double half = 18.0 + t * (p.width / 2.0 - 24.0);
        for (int x = 0; x < p.width; ++x) {
            const double d = std::fabs(x + 0.5 - top) / half;
            if (d >= 1.0)
                continue;
            const double alpha = 150.0 * (1.0 - 0.6 * t) * (1.0 - d * d);
            Put(p, x, y, Argb(static_cast<int>(alpha), 255, 244, 200));
        }
    }
    BlendGlow(p, top, 10, 30, 14, 0xFFFFFFF0, 1.2);
}

void CreditsPedestal(Picture& p)
{
    const int w = p.width;
    const int h = p.height;
    FillRect(p, 0, 0, w, 12, 0xFF9A948C);
    FillRect(p, 0, 0, w, 3, 0xFFC8C2B8);
    VerticalGradient(p, 12, 12, w - 24, h - 24, 0xFF8A847C, 0xFF5A554F, 8);
    for (int x = 30; x < w - 24; x += 30)
        FillRect(p, x, 16, 4, h - 32, 0x30000000);
    FillRect(p, 4, h - 12, w - 8, 12, 0xFF7A746C);
}

// A cup on a stem and a two-step base, its handles round loops.
void CreditsCup(Picture& p, double bowlTop, double bowlBottom, double bowlHalf, std::uint32_t metal)
{
    const double cx = p.width / 2.0;
    const int h = p.height;
    const std::uint32_t shade = Darker(metal, 2, 3);
    // The base and the stem.
    BlendRoundRect(p, cx - bowlHalf * 0.75, h - 14, bowlHalf * 1.5, 14, 3, shade);
    BlendRoundRect(p, cx - bowlHalf * 0.55, h - 24, bowlHalf * 1.1, 12, 3, metal);
    BlendRect(p, static_cast<int>(cx - 6), static_cast<int>(bowlBottom), 12, static_cast<int>(h - 24 - bowlBottom),
              shade);
    // The handles, then the bowl over their inner ends.
    for (const int side : {-1, 1})
        BlendRing(p, cx + side * bowlHalf, bowlTop + (bowlBottom - bowlTop) * 0.35, (bowlBottom - bowlTop) * 0.28, 6,
                  metal);
    BlendPolygon(p, {cx - bowlHalf, bowlTop, cx + bowlHalf, bowlTop, cx + bowlHalf * 0.7, bowlBottom - 10, cx,
                     bowlBottom, cx - bowlHalf * 0.7, bowlBottom - 10},
                 metal);
    BlendRect(p, static_cast<int>(cx - bowlHalf), static_cast<int>(bowlTop), static_cast<int>(2 * bowlHalf), 5,
              Lighter(metal));
    BlendLine(p, cx - bowlHalf * 0.55, bowlTop + 10, cx - bowlHalf * 0.35, bowlBottom - 18, 4, 0x90FFFFFF);
}

void CreditsAdventureTrophy(Picture& p)
{
    CreditsCup(p, 8, p.height * 0.68, p.width * 0.3, CreditsGold);
}

void CreditsAllClearTrophy(Picture& p)
{
    CreditsCup(p, 40, p.height * 0.74, p.width * 0.3, CreditsGold);
    BlendStar(p, p.width / 2.0, 22, 21, 9, 5, -CreditsPi / 2, 0xFFFFF0A0);
    BlendStar(p, p.width / 2.0, 22, 15, 6, 5, -CreditsPi / 2, CreditsGold);
}

void CreditsChallengeTrophy(Picture& p)
{
    const double cx = p.width / 2.0;
    const int h = p.height;
    // A laurel of leaves round a shield on a base.
    for (int i = 0; i < 9; ++i) {
        const double a = CreditsPi * (0.15 + 0.08 * i);
        for (const int side : {-1, 1})
            BlendDisc(p, cx + side * std::cos(a) * 80, 62 - std::sin(a) * 50 + i * 8, 9, 0xFF3A9040);
    }
    BlendPolygon(p, {cx - 50, 14, cx + 50, 14, cx + 46, 70, cx, h - 34.0, cx - 46, 70}, 0xFFB0B8C8);
    BlendPolygon(p, {cx - 40, 22, cx + 40, 22, cx + 37, 68, cx, h - 46.0, cx - 37, 68}, 0xFF3A5AB0);
    BlendStar(p, cx, 58, 20, 8, 5, -CreditsPi / 2, CreditsGold);
    BlendRoundRect(p, cx - 60, h - 18, 120, 18, 3, CreditsDeepGold);
}

void CreditsAceTrophy(Picture& p)
{
    const double cx = p.width / 2.0;
    const int h = p.height;
    // A star medal on its ribbon, over a small base.
    BlendPolygon(p, {cx - 24, 0, cx - 6, 0, cx + 8, 44, cx - 10, 44}, 0xFFC03030);
    BlendPolygon(p, {cx + 6, 0, cx + 24, 0, cx + 10, 44, cx - 8, 44}, 0xFF3050C0);
    BlendDisc(p, cx, 58, 26, CreditsDeepGold);
    BlendStar(p, cx, 58, 22, 9, 5, -CreditsPi / 2, 0xFFFFE070);
    BlendRoundRect(p, cx - 34, h - 16, 68, 16, 3, CreditsDeepGold);
    BlendRect(p, static_cast<int>(cx - 5), 84, 10, h - 16 - 84, CreditsGold);
}

void CreditsBust(Picture& p)
{
    const double cx = p.width / 2.0;
    const int h = p.height;
    BlendRoundRect(p, cx - 44, h - 40, 88, 40, 4, 0xFF9A948C);
    BlendRoundRect(p, cx - 62, h - 96, 124, 60, 26, CreditsMarble);
    BlendRect(p, static_cast<int>(cx - 14), h - 120, 28, 30, Darker(CreditsMarble, 9, 10));
    BlendDisc(p, cx, h - 150, 38, CreditsMarble);
    BlendPolygon(p, {cx - 38, h - 160.0, cx - 30, h - 186.0, cx + 30, h - 186.0, cx + 38, h - 160.0, cx, h - 172.0},
                 0xFFC8C2B8);
    for (const int side : {-1, 1})
        BlendDisc(p, cx + side * 13, h - 152, 3, 0xFF8A847C);
    BlendLine(p, cx - 10, h - 132, cx + 10, h - 132, 2, 0xFF8A847C);
}

// Confetti strips, white so that the screen colours them: a ribbon curling
// (cels move its wave along) or a square flake turning over.
void CreditsTicker(Picture& p, const Entry& e, bool ribbon)
{
    const int cels = e.cols;
    const int w = e.width / cels;
    const int h = e.height;
    for (int cel = 0; cel < cels; ++cel) {
        const double phase = cel / static_cast<double>(cels) * CreditsPi;
        const int x0 = cel * w;
        if (ribbon) {
            for (int x = 6; x < w - 6; ++x) {
                const double t = (x - 6) / static_cast<double>(w - 12);
                const double y = h / 2.0 + std::sin(t * 2 * CreditsPi + phase) * h * 0.22;
                const double thickness = 3.0 + 3.0 * std::fabs(std::cos(t * 2 * CreditsPi + phase));
                BlendLine(p, x0 + x, y, x0 + x + 1, y, thickness, CreditsWhite);
            }
        } else {
            const double half = std::max(1.5, std::fabs(std::cos(phase)) * h * 0.3);
            BlendPolygon(p, {x0 + w / 2.0 - 12, h / 2.0 - half, x0 + w / 2.0 + 12, h / 2.0 - half * 0.6,
                             x0 + w / 2.0 + 12, h / 2.0 + half, x0 + w / 2.0 - 12, h / 2.0 + half * 0.6},
                         CreditsWhite);
        }
    }
}

// The credit pages' pictures: one pixel a dot, so they are drawn crisp.
void CreditsLogo(Picture& p)
{
    TextStyle style;
    style.size = 22;
    style.face = Face::SansBold;
    style.color = CreditsGold;
    DrawTextInBox(p, 0, 0, p.width, p.height * 3 / 4, "BRISKO", style);
    FillRect(p, 10, p.height - 8, p.width - 20, 2, 0xFFFF8040);
    BlendStar(p, 6, 6, 5, 2, 5, -CreditsPi / 2, CreditsWhite);
    BlendStar(p, p.width - 7, 6, 5, 2, 5, -CreditsPi / 2, CreditsWhite);
}

void CreditsCloud(Picture& p)
{
    const double w = p.width;
    const double h = p.height;
    for (const auto& [x, y, r] : {std::array<double, 3>{0.3, 0.6, 0.28}, {0.55, 0.45, 0.36}, {0.75, 0.62, 0.25}})
        BlendDisc(p, x * w, y * h, r * h * 1.2, 0xFFE8F0FF);
    FillRect(p, static_cast<int>(0.2 * w), static_cast<int>(0.7 * h), static_cast<int>(0.65 * w), 3, 0xFFB0C0E0);
}

void CreditsSignStars(Picture& p)
{
    Dice dice(41);
    for (int i = 0; i < 70; ++i) {
        const int x = dice.Below(p.width);
        const int y = dice.Below(p.height);
        Put(p, x, y, dice.Below(5) == 0 ? 0xFFFFE080 : 0xFFA0B0FF);
    }
}

// A small round creature; `wave` lifts its arm (0 down, 1 up).
void CreditsCreature(Picture& p, int x0, int w, int h, double wave)
{
    const double cx = x0 + w / 2.0;
    BlendDisc(p, cx, h * 0.58, w * 0.38, 0xFF40B060);
    BlendDisc(p, cx, h * 0.62, w * 0.26, 0xFF80E090);
    for (const int side : {-1, 1}) {
        BlendDisc(p, cx + side * w * 0.14, h * 0.42, w * 0.09, CreditsWhite);
        BlendDisc(p, cx + side * w * 0.14, h * 0.43, w * 0.04, 0xFF101010);
    }
    BlendLine(p, cx - w * 0.1, h * 0.66, cx + w * 0.1, h * 0.66, 2, 0xFF204020);
    const double a = CreditsPi * (0.1 + 0.6 * wave);
    BlendLine(p, cx + w * 0.32, h * 0.6, cx + w * 0.32 + std::cos(a) * w * 0.2, h * 0.6 - std::sin(a) * h * 0.3, 3,
              0xFF40B060);
    BlendLine(p, cx - w * 0.32, h * 0.6, cx - w * 0.42, h * 0.8, 3, 0xFF40B060);
    for (const int side : {-1, 1})
        BlendRoundRect(p, cx + side * w * 0.16 - 4, h * 0.9, 8, 4, 2, 0xFF306030);
}

} // namespace

bool IsCreditsArt(const Entry& image)
{
    return image.kind == Kind::Image && IsCreditsName(image.Name(), "CREDITS_");
}

Picture DrawCreditsArt(const Entry& image)
{
    Picture p(image.width, image.height);
    const std::string n = image.Name();
    if (n == "CREDITS_ROOM")
        CreditsRoom(p);
    else if (n == "CREDITS_LIGHT")
        CreditsSpotlight(p);
    else if (n == "CREDITS_PEDISTAL")
        CreditsPedestal(p);
    else if (n == "CREDITS_TROPHY_ADV")
        CreditsAdventureTrophy(p);
    else if (n == "CREDITS_TROPHY_ALLCLEAR")
        CreditsAllClearTrophy(p);
    else if (n == "CREDITS_TROPHY_CHAL")
        CreditsChallengeTrophy(p);
    else if (n == "CREDITS_TROPHY_ACE")
        CreditsAceTrophy(p);
    else if (n == "CREDITS_BUST")
        CreditsBust(p);
    else if (n == "CREDITS_TICKER1" || n == "CREDITS_TICKER2")
        CreditsTicker(p, image, n == "CREDITS_TICKER1");
    else if (n == "CREDITS_LOGO")
        CreditsLogo(p);
    else if (n == "CREDITS_CLOUD")
        CreditsCloud(p);
    else if (n == "CREDITS_STARS")
        CreditsSignStars(p);
    else if (n == "CREDITS_QUELM" || n == "CREDITS_QUELM2") {
        const int w = image.width / image.cols;
        for (int cel = 0; cel < image.cols; ++cel)
            CreditsCreature(p, cel * w, w, image.height, image.cols > 1 ? cel / static_cast<double>(image.cols - 1) : 0.0);
    }
    return p;
}

} // namespace Kova::ResGen
