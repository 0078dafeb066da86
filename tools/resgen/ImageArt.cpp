#include "tools/resgen/ImageArt.h"

#include "tools/resgen/CreditsArt.h"
#include "tools/resgen/TrophyRoomArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>

namespace Kova::ResGen {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr std::uint32_t White = 0xFFFFFFFF;
constexpr std::uint32_t Black = 0xFF000000;
constexpr std::uint32_t Gold = 0xFFE8B830;
constexpr std::uint32_t Wood = 0xFF7A4E2A;
constexpr std::uint32_t Blue = 0xFF3A78D0;

bool Has(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// The entry's name without its kind prefix and its group's prefix: "DLG_FRAME1" -> "FRAME1".
std::string ShortName(const Entry& e)
{
    const std::string name = e.Name();
    for (const char* prefix : {"LOAD_", "INT_", "IP_", "MM_", "LS_", "HELP_", "DLG_", "TROPHY_", "CHR_", "SPIN_",
                               "STORY_", "ADV_", "CREDITS_", "WIN_", "CURSOR_"})
        if (StartsWith(name, prefix))
            return name.substr(std::string(prefix).size());
    return name;
}

struct Cel {
    int x, y, w, h, index, count;
};

template <typename Draw>
void ForEachCel(const Entry& e, Draw draw)
{
    const int celW = e.width / e.cols;
    const int celH = e.height / e.rows;
    const int count = e.cols * e.rows;
    for (int i = 0; i < count; ++i)
        draw(Cel{i % e.cols * celW, i / e.cols * celH, celW, celH, i, count});
}

// 0 for the first cel, 1 for the last.
double Progress(const Cel& c)
{
    return c.count > 1 ? c.index / static_cast<double>(c.count - 1) : 0.0;
}

TextStyle Style(int size, std::uint32_t color, int outline = 0, Face face = Face::SansBold)
{
    TextStyle s;
    s.size = size;
    s.color = color;
    s.outline = outline;
    s.face = face;
    return s;
}

// ---- scenes ----------------------------------------------------------------

void Stars(Picture& p, int count, std::uint32_t seed, int maxY)
{
    Dice dice(seed);
    for (int i = 0; i < count; ++i) {
        const int x = dice.Below(p.width);
        const int y = dice.Below(std::max(maxY, 1));
        const int bright = 120 + dice.Below(136);
        if (dice.Below(8) == 0)
            BlendStar(p, x, y, 4, 1.2, 4, 0, Argb(bright, 255, 255, 220));
        else
            Blend(p, x, y, Argb(bright, 255, 255, 255));
    }
}

// Rolling hills: a wavy top edge from `top`, filled down to the bottom.
void Hills(Picture& p, int top, int amplitude, double waves, double phase, std::uint32_t color,
           std::uint32_t crest)
{
    for (int x = 0; x < p.width; ++x) {
        const double t = x / static_cast<double>(p.width);
        const int edge = top + static_cast<int>(amplitude * (0.5 + 0.5 * std::sin(2 * Pi * (waves * t + phase)) *
                                                                      std::cos(Pi * t * 0.7 + phase)));
        for (int y = std::max(edge, 0); y < p.height; ++y)
            Blend(p, x, y, y < edge + 3 ? crest : color);
    }
}

// ---- the lounge ------------------------------------------------------------------------

void Figure(Picture& p, const Cel& c, int number, bool hidden, bool frame);
std::string ButtonLabel(const std::string& n);

// Where the main menu lays its four mode hot spots, cells of 180 by 60: the
// room shows a sign at each, and the hot spots' cels light it up.
struct ModeSignPlace {
    const char* name;
    int x;
    int y;
};
constexpr ModeSignPlace ModeSigns[] = {{"ADVENTURE", 588, 27}, {"SOLO", 577, 172}, {"DUEL", 577, 314},
                                       {"CHALLENGE", 588, 456}};
constexpr int ModeSignWidth = 180;
constexpr int ModeSignHeight = 60;
// The floor line, the fireplace the lounge's flames burn in (their feet lie
// between x 488 and 560, y 420 and 466), the host it greets with (its sad look
// comes at 56, 206) and the cup its steam rises from (x 210 to 240 from y 320).
constexpr int LoungeFloor = 472;
constexpr int LedgeTop = 540;

// A mode's emblem in a square: a flag on a path, three pegs, two launchers, a cup.
void ModeEmblem(Picture& p, double x, double y, double size, const std::string& mode)
{
    const double cx = x + size / 2;
    const double cy = y + size / 2;
    BlendDisc(p, cx, cy, size / 2, 0xFF2A1A0C);
    BlendDisc(p, cx, cy, size / 2 - 2, 0xFFF0E0B0);
    if (mode == "ADVENTURE") {
        BlendLine(p, cx - 4, cy + 12, cx - 4, cy - 12, 2.5, 0xFF5A3A1A);
        BlendPolygon(p, {cx - 3, cy - 12, cx + 12, cy - 7, cx - 3, cy - 2}, 0xFFD03030);
        BlendDisc(p, cx - 10, cy + 10, 3, 0xFF3A78D0);
    } else if (mode == "SOLO") {
        BlendDisc(p, cx - 8, cy + 5, 5, 0xFF3A78D0);
        BlendDisc(p, cx + 8, cy + 5, 5, 0xFFFF8020);
        BlendDisc(p, cx, cy - 7, 5, 0xFF3A78D0);
    } else if (mode == "DUEL") {
        BlendLine(p, cx - 11, cy + 11, cx + 11, cy - 11, 4, 0xFF505868);
        BlendLine(p, cx - 11, cy - 11, cx + 11, cy + 11, 4, 0xFF505868);
        BlendDisc(p, cx, cy, 4, 0xFFFF8020);
    } else {
        BlendRoundRect(p, cx - 9, cy - 12, 18, 14, 6, Gold);
        BlendRect(p, static_cast<int>(cx) - 2, static_cast<int>(cy) + 1, 4, 6, 0xFFC09020);
        BlendRoundRect(p, cx - 8, cy + 7, 16, 5, 2, 0xFFC09020);
    }
}

// A mode's sign: a wooden board with the emblem and the mode's name. Lit, it
// glows warm with a golden rim (pointed at); pressed, it sits a pixel lower.
void ModeSign(Picture& p, int x, int y, int w, int h, const std::string& mode, int state)
{
    const int shift = state == 2 ? 1 : 0;
    y += shift;
    const bool lit = state > 0;
    const std::uint32_t board = lit ? Mix(Wood, 0xFFE0A060, 0.45) : Wood;
    if (lit)
        BlendRoundRect(p, x, y, w, h - shift, 12, Gold);
    else
        BlendRoundRect(p, x, y, w, h - shift, 12, Darker(Wood, 1, 2));
    BlendRoundRect(p, x + 3, y + 3, w - 6, h - 6 - shift, 10, board);
    for (int line = y + 12; line < y + h - 8; line += 9)
        BlendRect(p, x + 10, line, w - 20, 1, 0x20000000);
    if (lit)
        BlendGlow(p, x + w / 2.0, y + h / 2.0, w / 2.0, h / 2.0, 0x70FFF0C0);
    const int emblem = h - 16;
    ModeEmblem(p, x + 9, y + 8, emblem, mode);
    TextStyle style;
    // One size for the four names, the longest fitting.
    style.size = 19;
    style.color = lit ? 0xFFFFFFFF : 0xFFF8ECD0;
    style.outline = 2;
    style.outlineColor = 0xFF2A1A0C;
    DrawTextInBox(p, x + emblem + 14, y + 4, w - emblem - 22, h - 8 - shift, ButtonLabel(mode), style);
}

// The lounge: the wall with the window's night, the fireplace with a mantel for
// the trophies, the host beside a table with a cup, the post with the four
// mode signs, a rug on the boards.
Picture LoungeRoom(int width, int height)
{
    Picture p(width, height);
    const int floor = LoungeFloor;
    for (int x = 0; x < width; x += 40) {
        FillRect(p, x, 0, 20, floor, 0xFF6A3A4A);
        FillRect(p, x + 20, 0, 20, floor, 0xFF5A3040);
    }
    FillRect(p, 0, floor - 14, width, 14, 0xFF4A2A1A);
    FillRect(p, 0, floor, width, height - floor, Darker(Wood, 3, 5));
    for (int y = floor; y < height; y += 12)
        for (int x = (y / 12 % 2) * 60 - 60; x < width; x += 120) {
            FillRect(p, x, y, 118, 11, Wood);
            FillRect(p, x, y + 11, 120, 1, Darker(Wood, 3, 5));
        }
    // The night the window frame (drawn over it at 3, 96) looks out on.
    VerticalGradient(p, 3, 96, 200, 110, 0xFF0A1030, 0xFF3A2A5A, 12);
    Picture sky(200, 110);
    Stars(sky, 30, 5, sky.height);
    BlendPicture(p, sky, 3, 96);
    // The fireplace: chimney breast, mantel, the dark opening with its glow, the hearth.
    FillRect(p, 405, 236, 210, floor - 236, 0xFF8A8078);
    for (int y = 250; y < floor; y += 18)
        BlendRect(p, 405, y, 210, 1, 0x30000000);
    FillRect(p, 330, 218, 290, 18, Darker(Wood, 4, 5));
    BlendRect(p, 330, 236, 290, 4, 0x60000000);
    BlendRoundRect(p, 452, 320, 146, floor - 312, 30, 0xFF1A1010);
    BlendGlow(p, 525, 440, 80, 50, 0xC0FF9020);
    FillRect(p, 395, floor, 230, 14, 0xFF6A6058);
    // The side table and the cup.
    FillRect(p, 215, 330, 110, 10, Darker(Wood, 4, 5));
    FillRect(p, 225, 340, 8, floor - 340, Darker(Wood, 3, 5));
    FillRect(p, 307, 340, 8, floor - 340, Darker(Wood, 3, 5));
    BlendRoundRect(p, 246, 324, 40, 6, 3, 0xFFE8E8F0);
    BlendRoundRect(p, 252, 306, 26, 20, 6, 0xFFF4F4FA);
    BlendRing(p, 282, 314, 5, 2, 0xFFF4F4FA);
    // The host.
    Figure(p, Cel{56, 206, 140, 160, 0, 1}, 0, false, false);
    // The post the mode signs hang from, and the signs at rest.
    FillRect(p, 668, 0, 16, floor, Darker(Wood, 3, 5));
    BlendRect(p, 671, 0, 4, floor, 0x30FFFFFF);
    for (const ModeSignPlace& sign : ModeSigns)
        ModeSign(p, sign.x, sign.y, ModeSignWidth, ModeSignHeight, sign.name, 0);
    // The rug.
    BlendRoundRect(p, 120, floor + 14, 380, 52, 26, 0xFF8A2030);
    BlendRoundRect(p, 134, floor + 22, 352, 36, 18, 0xFFB04050);
    return p;
}

// The frame the menu draws over the room: a pillar down each side, a beam
// along the top and a ledge under the buttons along the bottom. Each piece is
// drawn where the menu places it: the left at (0, 0), the top at (46, 0), the
// right at the right edge, the bottom at (64, 600 - its height).
void LoungeFramePiece(Picture& p, const std::string& n)
{
    FillRect(p, 0, 0, p.width, p.height, 0x00000000);
    const int top = n == "MM_BOTTOM" ? 600 - p.height : 0;
    const auto ledge = [&](int x, int w) {
        const int y = LedgeTop - top;
        if (y >= p.height)
            return;
        VerticalGradient(p, x, y, w, p.height - y, Mix(Wood, 0xFFB08050, 0.3), Darker(Wood, 1, 2), 12);
        FillRect(p, x, y, w, 3, Gold);
        for (int line = y + 10; line < p.height; line += 11)
            BlendRect(p, x, line, w, 1, 0x30000000);
    };
    const auto pillar = [&](int x) {
        VerticalGradient(p, x, 0, 14, p.height, Darker(Wood, 2, 3), Darker(Wood, 1, 2), 8);
        BlendRect(p, x + 3, 0, 2, p.height, 0x40FFFFFF);
    };
    if (n == "MM_LEFT") {
        pillar(0);
        ledge(0, p.width);
    } else if (n == "MM_RIGHT") {
        pillar(p.width - 14);
        ledge(0, p.width);
    } else if (n == "MM_TOP") {
        VerticalGradient(p, 0, 0, p.width, 14, Darker(Wood, 2, 3), Darker(Wood, 1, 2), 6);
        FillRect(p, 0, 14, p.width, 2, Gold);
    } else {
        ledge(0, p.width);
    }
}

// The window frame over the room's night: the panes stay clear, so that the
// sky and the bicycle passing in it show through.
void LoungeWindow(Picture& p)
{
    FillRect(p, 0, 0, p.width, p.height, 0x00000000);
    const std::uint32_t frame = 0xFF3A2414;
    FillRect(p, 0, 0, p.width, 10, frame);
    FillRect(p, 0, p.height - 10, p.width, 10, frame);
    FillRect(p, 0, 0, 10, p.height, frame);
    FillRect(p, p.width - 10, 0, 10, p.height, frame);
    FillRect(p, p.width / 2 - 4, 0, 8, p.height, frame);
    FillRect(p, 0, p.height / 2 - 3, p.width, 6, frame);
    FillRect(p, 0, p.height - 6, p.width, 6, Darker(Wood, 4, 5));
}

// The trophy room: dark red walls, shelves under spotlights, a wooden floor.
void TrophyRoom(Picture& p)
{
    const int floor = p.height * 3 / 4;
    VerticalGradient(p, 0, 0, p.width, floor, 0xFF3A0A14, 0xFF6A1A24, 16);
    for (int x = 60; x < p.width; x += 120)
        BlendRect(p, x, 0, 4, floor, 0x40000000);
    VerticalGradient(p, 0, floor, p.width, p.height - floor, 0xFF5A3A20, 0xFF2A1A10, 12);
    for (int shelf = 0; shelf < 2; ++shelf) {
        const int y = 200 + shelf * 180;
        FillRect(p, 80, y, p.width - 160, 14, Wood);
        FillRect(p, 80, y + 14, p.width - 160, 4, Darker(Wood, 1, 2));
    }
    for (int i = 0; i < 4; ++i)
        BlendGlow(p, 160 + i * 160.0, 80, 90, 160, 0x50FFF0C0);
}

// A sign of lamps: the text as dots on a dark board.
void LedSign(Picture& p, const Cel& c, const std::string& text)
{
    FillRect(p, c.x, c.y, c.w, c.h, 0xFF141008);
    Picture word(c.w, c.h);
    DrawTextInBox(word, 0, 0, c.w, c.h, text, Style(c.h, White));
    for (int y = 2; y < c.h - 1; y += 3)
        for (int x = 2; x < c.w - 1; x += 3) {
            const bool lit = (word.At(x, y) >> 24) > 100;
            BlendDisc(p, c.x + x + 0.5, c.y + y + 0.5, 1.2, lit ? 0xFFFFC030 : 0xFF3A2A10);
        }
}

// The statistics' backdrop: a night sky over the adventure's road of eleven
// stages, a banner band for the title, and a wooden ledge for the buttons.
// The panels come over it dark, so it stays quiet where they stand.
void AdventureBackdrop(Picture& p)
{
    VerticalGradient(p, 0, 0, p.width, p.height, 0xFF101838, 0xFF2A1434, 20);
    Stars(p, p.width * p.height / 1600, 41, p.height);
    BlendGlow(p, 700, 70, 40, 40, 0x60FFF0C0);
    BlendDisc(p, 700, 70, 22, 0xFFF0E8C8);
    BlendDisc(p, 710, 64, 20, 0xFF141A3A);
    // The road winds across the middle, between the two rows of panels.
    constexpr int Stops = 11;
    double lastX = 0;
    double lastY = 0;
    for (int i = 0; i <= 200; ++i) {
        const double t = i / 200.0;
        const double x = 40 + t * (p.width - 80);
        const double y = 335 + 12 * std::sin(t * 2 * Pi * 2.5);
        if (i > 0 && i % 2 == 0)
            BlendLine(p, lastX, lastY, x, y, 2, 0x70E8B830);
        lastX = x;
        lastY = y;
    }
    for (int k = 0; k < Stops; ++k) {
        const double t = k / static_cast<double>(Stops - 1);
        const double x = 40 + t * (p.width - 80);
        const double y = 335 + 12 * std::sin(t * 2 * Pi * 2.5);
        BlendDisc(p, x, y, 6, Darker(Gold, 1, 2));
        BlendDisc(p, x, y, 4, k == Stops - 1 ? 0xFFFFF0A0 : Gold);
    }
    BlendRoundRect(p, 170, 10, p.width - 340, 54, 24, 0x70000000);
    BlendRoundRect(p, 172, 12, p.width - 344, 50, 22, 0x3060A0FF);
    const int ledge = 538;
    VerticalGradient(p, 0, ledge, p.width, p.height - ledge, Mix(Wood, 0xFFB08050, 0.3), Darker(Wood, 1, 2), 12);
    FillRect(p, 0, ledge, p.width, 3, Gold);
    for (int y = ledge + 10; y < p.height; y += 11)
        BlendRect(p, 0, y, p.width, 1, 0x30000000);
}

// The help pages' backdrop: a dark board under light text, the header band
// and the plate row left free for what the screen draws over them.
void HelpScene(Picture& p)
{
    VerticalGradient(p, 0, 0, p.width, p.height, 0xFF1C3656, 0xFF0C1424, 20);
    DrawPanel(p, 20, 72, p.width - 40, 462, 0xFF14223A, 14);
    BlendRoundRect(p, 28, 80, p.width - 56, 446, 10, 0x40000000);
    for (int k = 0; k < 4; ++k)
        BlendRoundRect(p, 40, 170 + 90 * k, 720, 70, 8, 0x30FFFFFF);
    // The way out at rest, where the screen lays its OK hot spot (52 by 42 at 741, 541), which lights it up.
    DrawPanel(p, 741, 541, 52, 42, 0xFF2A6A30, 10);
    DrawTextInBox(p, 745, 543, 44, 38, "OK", Style(16, 0xFFD8ECD8, 1));
}

// The four game modes, one emblem per help row (90 pixels apart, 70 high):
// a path of pegs to a flag, one level's pegs, two launchers facing, a cup.
void HelpModes(Picture& p)
{
    FillRect(p, 0, 0, p.width, p.height, 0x00000000);
    const std::uint32_t tiles[] = {0xFF3A7A3A, 0xFF2A5A9A, 0xFFA04A2A, 0xFF8A6A1A};
    for (int k = 0; k < 4; ++k) {
        const int top = 90 * k;
        const double w = p.width;
        BlendRoundRect(p, 0, top, w, 70, 10, Darker(tiles[k], 1, 2));
        BlendRoundRect(p, 3, top + 3, w - 6, 64, 8, tiles[k]);
        const double cy = top + 35.0;
        if (k == 0) {
            for (int i = 0; i < 4; ++i)
                BlendDisc(p, 16 + i * 16, cy + 14 - i * 8, 5, i == 3 ? 0xFFFF8020 : 0xFF60A0FF);
            BlendLine(p, w - 24, cy - 22, w - 24, cy + 22, 3, 0xFFE0E0E0);
            BlendPolygon(p, {w - 24, cy - 22, w - 6, cy - 15, w - 24, cy - 8}, 0xFFFFD040);
        } else if (k == 1) {
            for (int row = 0; row < 3; ++row)
                for (int i = 0; i < 5; ++i)
                    BlendDisc(p, w / 2 - 32 + i * 16 + (row % 2) * 8 - 4, cy - 16 + row * 16, 5,
                              (row + i) % 3 == 0 ? 0xFFFF8020 : 0xFF60A0FF);
        } else if (k == 2) {
            for (const int side : {-1, 1}) {
                const double cx = w / 2 + side * 26;
                BlendDisc(p, cx, cy, 14, 0xFFE8E8F0);
                BlendLine(p, cx, cy, cx - side * 20, cy + 14, 6, 0xFF404858);
            }
            BlendDisc(p, w / 2, cy - 16, 5, 0xFFFFFFFF);
        } else {
            BlendRoundRect(p, w / 2 - 18, cy - 24, 36, 28, 10, 0xFFFFD040);
            BlendRect(p, static_cast<int>(w / 2) - 4, static_cast<int>(cy) + 2, 8, 12, 0xFFE0B030);
            BlendRoundRect(p, w / 2 - 16, cy + 14, 32, 8, 3, 0xFFE0B030);
            BlendStar(p, w / 2, cy - 11, 9, 4, 5, 0, 0xFFFFFFFF);
        }
    }
}

void LevelScreenButtonFace(Picture& p, int x, int y, int w, int h, const char* label)
{
    DrawPanel(p, x, y, w, h, Darker(0xFF3070C0, 4, 5), 10);
    DrawTextInBox(p, x + 3, y + 2, w - 6, h - 4, label, Style(h * 2 / 5, White, 1));
}

// The frame of the level and challenge screens: five clear windows where the
// screens draw their 200 by 177 pictures, and a dark plate for the text
// between the lower two.
void LevelScreenFrame(Picture& p)
{
    VerticalGradient(p, 0, 0, p.width, p.height, 0xFF2A4A30, 0xFF14261A, 20);
    static constexpr int Windows[5][2] = {{39, 81}, {301, 81}, {565, 81}, {38, 331}, {564, 331}};
    for (const auto& window : Windows) {
        FillRect(p, window[0] - 5, window[1] - 5, 210, 187, 0xFF8A6A30);
        FillRect(p, window[0] - 3, window[1] - 3, 206, 183, 0xFFD8B870);
        FillRect(p, window[0], window[1], 200, 177, 0x00000000);
    }
    // Wide enough for the longest line over it, tall enough for the fifth row of a level's top scores (their
    // digits sit a little below their names).
    BlendRoundRect(p, 272, 330, 256, 204, 12, 0xA0101830);
    // The faces of the page buttons at rest (the buttons draw only when hovered), each with its button's label.
    LevelScreenButtonFace(p, 3, 539, 100, 40, ButtonLabel("MAINMENUBUTTON").c_str());
    LevelScreenButtonFace(p, 284, 546, 100, 40, ButtonLabel("BACKBUTTON").c_str());
    LevelScreenButtonFace(p, 399, 546, 100, 40, ButtonLabel("NEXTBUTTON").c_str());
}

void Vignette(Picture& p, int strength)
{
    const double cx = p.width / 2.0, cy = p.height / 2.0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const double d = std::hypot((x + 0.5 - cx) / cx, (y + 0.5 - cy) / cy) / std::sqrt(2.0);
            p.At(x, y) = WithAlpha(Black, static_cast<int>(strength * std::pow(d, 2.5)) / 8 * 8);
        }
}

void Rainbow(Picture& p)
{
    const std::array<std::uint32_t, 6> bands = {0xFFFF3030, 0xFFFF9020, 0xFFFFF040, 0xFF40E040, 0xFF3080FF,
                                                0xFFA040E0};
    const double cx = p.width / 2.0, cy = p.height;
    const double outer = std::min(p.width / 2.0, p.height * 1.0) - 4;
    const double band = outer / 12;
    for (std::size_t i = 0; i < bands.size(); ++i)
        BlendRing(p, cx, cy, outer - band * (static_cast<double>(i) + 0.5), band, WithAlpha(bands[i], 200));
}

// The loading screen's layers: skies without hills, sun or moon (each is a
// layer of its own), the hills with clear sky above their crest, the
// institute alone, and the panel under the lights.
void LoadingLayer(Picture& p, const std::string& n)
{
    if (n == "LOAD_BACK") {
        VerticalGradient(p, 0, 0, p.width, p.height, 0xFF060A24, 0xFF2A2A5A, 24);
        Stars(p, p.width * p.height / 900, 7, p.height * 3 / 4);
    } else if (n == "LOAD_BACKBRIGHT") {
        VerticalGradient(p, 0, 0, p.width, p.height, 0xFFE07040, 0xFFFFD8A0, 24);
        Dice dice(11);
        for (int i = 0; i < 5; ++i) {
            const double cx = 100 + dice.Below(std::max(p.width - 200, 1));
            const double cy = 40 + dice.Below(std::max(p.height / 3, 1));
            for (int k = 0; k < 5; ++k)
                BlendDisc(p, cx + k * 22 - 44, cy - (k % 2) * 12, 26, 0xC0FFE8D8);
        }
    } else if (n == "LOAD_BACKTUTE") {
        // The institute on the horizon, its windows lit.
        const int x = p.width / 2 - 90;
        const int y = 70;
        FillRect(p, x, y, 180, 130, 0xFF4A3A58);
        BlendDisc(p, x + 90, y, 50, 0xFF5A4A70);
        FillRect(p, x + 84, y - 80, 12, 34, 0xFF5A4A70);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 6; ++col)
                FillRect(p, x + 14 + col * 28, y + 16 + row * 36, 12, 20, 0xFFF0D070);
    } else if (StartsWith(n, "LOAD_HILL2")) {
        const bool day = Has(n, "BRIGHT");
        Hills(p, 12, 40, 2.3, 0.6, day ? 0xFF3A8030 : 0xFF10201C, day ? 0xFF5AA848 : 0xFF203A30);
    } else if (StartsWith(n, "LOAD_HILL")) {
        // The crest dips in the middle, where the moon comes up.
        const bool day = Has(n, "BRIGHT");
        Hills(p, 205, 90, 1.0, 0.75, day ? 0xFF4A9A40 : 0xFF1A2A30, day ? 0xFF70C050 : 0xFF2A4048);
    } else if (n == "LOAD_OVERLAY") {
        // The plate reaches from the lights' first lamp to their last, its middle a few pixels right of the
        // play button's: the rest of the picture stays clear.
        const int w = std::min(p.width, 242);
        BlendRoundRect(p, 0, 0, w, p.height, 12, 0xC0101830);
        BlendRoundRect(p, 3, 3, w - 6, p.height - 6, 10, 0xA0203050);
    }
}

bool DrawScene(Picture& p, const Entry& e)
{
    const std::string n = e.Name();
    if (n == "LOAD_BACK" || n == "LOAD_BACKTUTE" || n == "LOAD_BACKBRIGHT" || StartsWith(n, "LOAD_HILL") ||
        n == "LOAD_OVERLAY")
        LoadingLayer(p, n);
    else if (n == "INT_BACKSHADOW")
        Vignette(p, 160);
    else if (n == "MM_BACKGROUND")
        p = LoungeRoom(e.width, e.height);
    else if (n == "MM_LEFT" || n == "MM_RIGHT" || n == "MM_TOP" || n == "MM_BOTTOM")
        LoungeFramePiece(p, n);
    else if (n == "CREDITS_ROOM")
        TrophyRoom(p);
    else if (n == "TROPHY_TROPHYROOM_SCREEN")
        DrawTrophyRoomScreen(p, e);
    else if (n == "TROPHY_TABLE_BOTTOM")
        DrawTrophyTableFront(p, e);
    else if (n == "LS_LEVELSCREEN")
        LevelScreenFrame(p);
    else if (n == "HELP_SCREEN")
        HelpScene(p);
    else if (n == "HELP_MODES")
        HelpModes(p);
    else if (n == "ADV_ADVENTURE")
        AdventureBackdrop(p);
    else if (n == "LS_LEVELSCREENLEFT") {
        // A plate behind the aced counter, right of the main menu button; the rest stays clear.
        BlendRoundRect(p, 88, 18, 132, 56, 12, 0xC0101830);
    } else if (n == "LS_LEVELSCREENRIGHT") {
        // A plate behind the random button (at 37, 31 of it) with its face, below the last slot's frame; the
        // button is as wide as the window leaves it, less a margin.
        BlendRoundRect(p, 0, 8, 97, 84, 12, 0xC0101830);
        LevelScreenButtonFace(p, 37, 31, 56, 40, ButtonLabel("RANDOMBUTTON").c_str());
    } else if (n == "CREDITS_STARS")
        Stars(p, e.width * e.height / 300, 23, e.height);
    else if (StartsWith(n, "CREDITS_TICKER")) {
        const std::string text = n == "CREDITS_TICKER1" ? "CREDITS" : "THANKYOU";
        ForEachCel(e, [&](const Cel& c) {
            LedSign(p, c, std::string(1, text[static_cast<std::size_t>(c.index) % text.size()]));
        });
    } else if (n == "FEVERRAINBOW")
        Rainbow(p);
    else if (n == "MM_WINDOW")
        LoungeWindow(p);
    else
        return false;
    return true;
}

// ---- panels and frames -------------------------------------------------------

// A frame to be cut into nine: a rim of `border` pixels round a body.
void NineGrid(Picture& p, const Cel& c, std::uint32_t rim, std::uint32_t body, int border)
{
    BlendRoundRect(p, c.x, c.y, c.w, c.h, border, Darker(rim, 1, 2));
    BlendRoundRect(p, c.x + 2, c.y + 2, c.w - 4, c.h - 4, border - 2, rim);
    BlendRoundRect(p, c.x + border, c.y + border, c.w - 2 * border, c.h - 2 * border, 4, body);
    BlendLine(p, c.x + border, c.y + 3, c.x + c.w - border, c.y + 3, 1, 0x90FFFFFF);
}

void Tube(Picture& p, const Cel& c, std::uint32_t color, bool vertical, int alpha = 230)
{
    const int length = vertical ? c.h : c.w;
    const int across = vertical ? c.w : c.h;
    for (int i = 0; i < across; ++i) {
        const double t = std::fabs(i - across / 2.0) / (across / 2.0);
        const std::uint32_t shade = Mix(Lighter(color), Darker(color, 1, 2), t);
        if (vertical)
            FillRect(p, c.x + i, c.y, 1, length, WithAlpha(shade, alpha));
        else
            FillRect(p, c.x, c.y + i, length, 1, WithAlpha(shade, alpha));
    }
}

void SpeechPiece(Picture& p, const Entry& e)
{
    const std::string n = ShortName(e);
    const std::uint32_t fill = 0xF8FFFFFF;
    const std::uint32_t edge = 0xFF303030;
    // The piece's part of a round-cornered bubble; the pointers are triangles.
    if (n == "SPEECH_C") {
        FillRect(p, 0, 0, e.width, e.height, fill);
        return;
    }
    if (n == "SPEECH_BP" || n == "SPEECH_TP" || n == "SPEECH_LP" || n == "SPEECH_RP") {
        std::vector<double> tri;
        const double w = e.width, h = e.height;
        if (n == "SPEECH_BP")
            tri = {0, 0, w, 0, w / 2, h};
        else if (n == "SPEECH_TP")
            tri = {0, h, w, h, w / 2, 0};
        else if (n == "SPEECH_LP")
            tri = {w, 0, w, h, 0, h / 2};
        else
            tri = {0, 0, 0, h, w, h / 2};
        BlendPolygon(p, tri, edge);
        std::vector<double> inner = tri;
        for (std::size_t i = 0; i < inner.size(); i += 2) {
            inner[i] = inner[i] * 0.8 + w * 0.1;
            inner[i + 1] = inner[i + 1] * 0.8 + h * 0.1;
        }
        BlendPolygon(p, inner, fill);
        return;
    }
    // Corners and sides: the bubble spans the 3 x 3 pieces round the centre.
    const bool left = Has(n, "L") && !Has(n, "BL") ? true : n == "SPEECH_BL" || n == "SPEECH_TL";
    const bool right = n == "SPEECH_R" || n == "SPEECH_BR" || n == "SPEECH_TR";
    const bool top = n == "SPEECH_T" || n == "SPEECH_TL" || n == "SPEECH_TR";
    const bool bottom = n == "SPEECH_B" || n == "SPEECH_BL" || n == "SPEECH_BR";
    const double x = left ? 4 : right ? -e.width : -e.width;
    const double y = top ? 4 : bottom ? -e.height : -e.height;
    const double w = left || right ? e.width * 2 - 4 : e.width * 3.0;
    const double h = top || bottom ? e.height * 2 - 4 : e.height * 3.0;
    const double ox = right ? 0 : x;
    const double oy = bottom ? 0 : y;
    BlendRoundRect(p, ox - (right ? e.width - 4 : 0), oy - (bottom ? e.height - 4 : 0), w, h, 18, edge);
    BlendRoundRect(p, ox - (right ? e.width - 4 : 0) + 3, oy - (bottom ? e.height - 4 : 0) + 3, w - 6, h - 6, 15,
                   fill);
}

// Where the in-game panel pieces lie on the 800 by 600 board screen, and what must show through them: the play
// field, the launcher's housing and the ball counter's tube, which the board draws before the panels.
struct ScreenPlace {
    const char* name;
    int x, y;
};

constexpr ScreenPlace PanelPiecePlaces[] = {
    {"IP_TLC", 0, 0},     {"IP_TL1", 130, 42},      {"IP_TL2", 292, 0},       {"IP_TR2", 477, 0},
    {"IP_TR1", 511, 42},  {"IP_TRC", 673, 0},       {"IP_L1", 0, 147},        {"IP_L2", 66, 147},
    {"IP_R1", 722, 147},  {"IP_R2", 795, 147},      {"IP_BLC", 0, 499},       {"IP_B", 99, 591},
    {"IP_BRC", 707, 499}, {"IP_BALLOTRON", 0, 62},  {"IP_FEVERMETER", 714, 62}, {"IP_LWINDOW", 110, 0},
    {"IP_RWINDOW", 488, 0}, {"IP_SHOOTERORB", 312, 0},
};

struct ScreenHole {
    int x, y, w, h;
};

// The field's hole is the level background's place (646 by 543 round (400, 324)): the panels cover the field's
// edge round it. The counter's tube is its back picture's place (24, 180, 40 by 330): the counter draws it
// before the panels.
constexpr ScreenHole PanelHoles[] = {{77, 52, 646, 543}, {333, 25, 134, 66}, {24, 180, 40, 330}};

void CutPanelHoles(Picture& p, const Entry& e, const Cel& c)
{
    const std::string name = e.Name();
    for (const ScreenPlace& place : PanelPiecePlaces) {
        if (name != place.name)
            continue;
        for (const ScreenHole& hole : PanelHoles) {
            const int left = std::max(hole.x - place.x, 0);
            const int top = std::max(hole.y - place.y, 0);
            const int right = std::min(hole.x + hole.w - place.x, c.w);
            const int bottom = std::min(hole.y + hole.h - place.y, c.h);
            if (right > left && bottom > top)
                FillRect(p, c.x + left, c.y + top, right - left, bottom - top, 0);
        }
    }
}

// The board's menu and replay buttons are hot spots that draw only when hovered or pressed: at rest the
// panel under them shows their faces.
struct PanelButtonFace {
    const char* piece;
    int x, y, w, h;
    const char* label;
};

constexpr PanelButtonFace PanelButtonFaces[] = {{"IP_BLC", 12, 540, 60, 40, "Menu"},
                                                {"IP_BRC", 736, 540, 60, 40, "Replay"}};

void DrawPanelButtonFaces(Picture& p, const Entry& e, const Cel& c)
{
    const std::string name = e.Name();
    for (const ScreenPlace& place : PanelPiecePlaces) {
        if (name != place.name)
            continue;
        for (const PanelButtonFace& face : PanelButtonFaces) {
            if (name != face.piece)
                continue;
            // Kept inside the cel: the cels of a piece lie one under another.
            const int left = face.x - place.x, top = face.y - place.y;
            const int w = std::min(face.w, c.w - left), h = std::min(face.h, c.h - top);
            if (left < 0 || top < 0 || w < 20 || h < 20)
                continue;
            DrawPanel(p, c.x + left, c.y + top, w, h, Darker(0xFF3070C0, 4, 5), 10);
            DrawTextInBox(p, c.x + left + 3, c.y + top + 2, w - 6, h - 4, face.label, Style(h * 2 / 5, White, 1));
        }
    }
}

bool DrawPanelArt(Picture& p, const Entry& e)
{
    const std::string n = ShortName(e);
    const std::uint32_t tint = ColorOf(e.id);
    if (StartsWith(n, "SPEECH_")) {
        SpeechPiece(p, e);
        return true;
    }
    if (e.Name() == "LS_LEVELSELECTOR") {
        // The light around a level's window on the level screen, drawn 4 pixels right of the slot's corner: the
        // frame's rim (16, 14, 210 by 187 of this picture) lit, a glow outside it, the window itself left clear
        // so that the level's picture shows through.
        const int left = 16, top = 14, right = left + 210, bottom = top + 187, rim = 5, glow = 9;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const int outX = std::max({left - x - 1, x - right, 0});
                const int outY = std::max({top - y - 1, y - bottom, 0});
                const int inside = std::min({x - left, right - 1 - x, y - top, bottom - 1 - y});
                if (outX == 0 && outY == 0) {
                    if (inside < rim)
                        Put(p, x, y, WithAlpha(0xFFFFF2B0, inside < rim - 1 ? 255 : 150));
                    continue;
                }
                const double d = std::hypot(outX, outY) / glow;
                if (d < 1)
                    Put(p, x, y, WithAlpha(0xFFFFE890, static_cast<int>(200 * (1 - d) * (1 - d))));
            }
        return true;
    }
    if (e.Name() == "DLG_MASTERSTAGE") {
        // The master stage's picture in the results, where the other stages show their new character: a
        // gold star on the night sky, framed by the dialog's blue frame.
        VerticalGradient(p, 0, 0, e.width, e.height, 0xFF101C40, 0xFF2C3C78);
        for (int i = 0; i < 14; ++i)
            BlendDisc(p, (i * 53 + 11) % e.width, (i * 37 + 7) % (e.height - 10) + 3, 1.2, 0xC0FFFFFF);
        const double cx = e.width / 2.0, cy = e.height / 2.0 - 6;
        BlendGlow(p, cx, cy, e.height * 0.45, e.height * 0.45, 0x90FFE070);
        BlendStar(p, cx, cy, e.height * 0.3, e.height * 0.13, 5, 0, 0xFFFFC830);
        DrawTextInBox(p, 0, e.height - 24, e.width, 20, "Master", Style(15, 0xFFFFF0C0, 2));
        return true;
    }
    if (e.Name() == "DLG_STAGEPROGRESS" || e.Name() == "DLG_MASTERSTAGEPROGBAR") {
        // The stage's five levels: the results draw the track 8 pixels above the bar, at the same x, and
        // uncover the bar up to 38, 74, 111, 148 and its whole width as levels are done.
        const bool track = e.Name() == "DLG_STAGEPROGRESS";
        const int top = track ? 8 : 0;
        const int height = 20;
        constexpr std::array<int, 4> ends = {38, 74, 111, 148};
        if (track) {
            BlendRoundRect(p, 0, top - 3, e.width, height + 6, 12, 0xFF1A2436);
            BlendRoundRect(p, 2, top - 1, e.width - 4, height + 2, 10, 0xFF0E1420);
            // A notch above each level's end.
            for (const int x : ends)
                BlendRect(p, x - 1, 0, 2, top - 3, 0xFF1A2436);
            BlendRect(p, e.width - 3, 0, 2, top - 3, 0xFF1A2436);
        } else {
            BlendRoundRect(p, 0, 0, e.width, height, 10, 0xFF2A8A2A);
            BlendRoundRect(p, 2, 2, e.width - 4, height - 4, 8, 0xFF60D848);
            BlendRect(p, 6, 4, e.width - 12, 3, 0x70FFFFFF);
            for (const int x : ends)
                BlendRect(p, x - 1, 2, 2, height - 4, 0xFF2A8A2A);
        }
        return true;
    }
    if (e.Name() == "DLG_SLIDER") {
        // The slider's plate: the label on its left part, the groove its highlight fills (the slider itself
        // begins 170 pixels in, the highlight at 2, 10 of that).
        DrawPanel(p, 0, 0, e.width, e.height, 0xFF2E64B0, 12);
        BlendRoundRect(p, 170, 8, e.width - 176, 24, 12, 0xFF142848);
        BlendRoundRect(p, 172, 10, e.width - 180, 20, 10, 0xFF0A1830);
        return true;
    }
    ForEachCel(e, [&](const Cel& c) {
        const double lit = Progress(c);
        if (Has(n, "INSTRUCTIONS") || n == "MODES") {
            DrawPanel(p, c.x, c.y, c.w, c.h, 0xFFE8DCB8, 10);
            DrawTextInBox(p, c.x, c.y + 8, c.w, 30, Words(n), Style(22, 0xFF4A3020));
            for (int line = 0; line < (c.h - 60) / 22; ++line)
                BlendRect(p, c.x + 24, c.y + 56 + line * 22, c.w - 48 - (line % 3) * 40, 6, 0x604A3020);
        } else if (Has(n, "METER") || Has(n, "BALLBACK") || Has(n, "GLASS") || Has(n, "RAILING") ||
                   Has(n, "BALLOTRON") || Has(n, "WINDOW")) {
            const bool vertical = c.h >= c.w;
            // The panels and the counter's back cover what earlier frames left on the screen: no pixel of them
            // lets it through.
            const bool opaque = StartsWith(e.Name(), "IP_") || Has(n, "BALLBACK");
            // The top panel's windows hold the white score labels: dark enough under them.
            const std::uint32_t base = StartsWith(e.Name(), "IP_") && Has(n, "WINDOW") ? 0xFF2C3E56 : 0xFF405870;
            Tube(p, c, Has(n, "FEVER") ? Mix(0xFF802010, 0xFFFF9020, lit) : Mix(base, 0xFF90C0E8, lit), vertical,
                 opaque ? 255 : 230);
            if (Has(n, "GLASS"))
                BlendRect(p, c.x + c.w / 4, c.y, c.w / 6, c.h, 0x50FFFFFF);
        } else if (Has(n, "BAR") || Has(n, "PROGRESS") || Has(n, "SEGMENT") || Has(n, "SEAMS") ||
                   Has(n, "SLIDER") || Has(n, "LITES")) {
            const std::uint32_t color = Has(n, "HILIGHT") || Has(n, "PROGRESS") || Has(n, "LITES")
                                            ? Mix(0xFF206020, 0xFF80FF60, lit)
                                            : Mix(tint, Lighter(tint), lit);
            BlendRoundRect(p, c.x, c.y, c.w, c.h, std::min(c.h, c.w) / 2.0, Darker(color, 1, 2));
            BlendRoundRect(p, c.x + 2, c.y + 2, c.w - 4, c.h - 4, std::min(c.h, c.w) / 2.0 - 2, color);
            BlendRect(p, c.x + 4, c.y + 3, c.w - 8, std::max(1, c.h / 6), 0x70FFFFFF);
        } else if (Has(n, "FRAME") || Has(n, "BOX") || n == "POPUP" || Has(n, "SELECTOR") || n == "TEXTRECT" ||
                   n == "LJOINT" || n == "CONNECTOR" || n == "REPLAYTOP" || Has(n, "SCORE") || n == "MASTERSTAGE" ||
                   n == "RESTART_COVER" || n == "RANDOM") {
            const bool blue = Has(n, "BLUE") || Has(n, "SELECTOR") || Has(n, "TEXT");
            const int border = std::max(4, std::min(c.w, c.h) / 6);
            NineGrid(p, c, blue ? Blue : Has(n, "SCORE") ? Gold : 0xFF8A6A40, blue ? 0xE0203050 : 0xF0F0E4C8, border);
            // The two frames are drawn over what they surround: only their rim.
            if (n == "BLUEFRAME" || n == "SELECTORFRAME")
                FillRect(p, c.x + border, c.y + border, c.w - 2 * border, c.h - 2 * border, 0);
            if (n == "RANDOM" || n == "RESTART_COVER")
                DrawTextInBox(p, c.x + 8, c.y + 8, c.w - 16, c.h - 16, n == "RANDOM" ? "?" : "Restart",
                              Style(c.h / 2, 0xFF4A3020));
        } else {
            // Pieces of the in-game panel: carved wood with a brass edge; a skinned piece has one cel per
            // skin, each stained in its own colour.
            const bool skinned = StartsWith(e.Name(), "IP_") && c.count == 11;
            const std::uint32_t wood = skinned ? Mix(Wood, ColorOf("skin" + std::to_string(c.index)), 0.35) : Wood;
            VerticalGradient(p, c.x, c.y, c.w, c.h, Mix(wood, 0xFFB08050, 0.3), Darker(wood, 3, 4), 12);
            for (int y = c.y + 6; y < c.y + c.h; y += 9)
                BlendRect(p, c.x, y, c.w, 1, 0x30000000);
            BlendRect(p, c.x, c.y, c.w, 2, Gold);
            BlendRect(p, c.x, c.y + c.h - 2, c.w, 2, Darker(Gold, 1, 2));
            if (c.count > 1)
                BlendRect(p, c.x + 4, c.y + c.h / 2 - 2, c.w - 8, 4, WithAlpha(Gold, static_cast<int>(80 + 170 * lit)));
        }
    });
    return true;
}

// ---- buttons -----------------------------------------------------------------

std::string ButtonLabel(const std::string& n)
{
    static const std::map<std::string, std::string> labels = {
        {"PLAYNOW", "Play Now"}, {"ADVENTURE", "Adventure"}, {"SOLO", "Quick Play"}, {"DUEL", "Duel"},
        {"CHALLENGE", "Challenge"}, {"BACKBUTTON", "Prev"}, {"NEXTBUTTON", "Next"}, {"MAINMENUBUTTON", "Main Menu"},
        {"RANDOMBUTTON", "Random"}, {"GREENOK", "OK"}, {"EXIT_BUTTON", "Exit"}, {"MENU", "Menu"},
        {"INSTANTREPLAY", "Replay"}, {"MINIMIZE", "_"},
        {"UNMAX", "="}, {"CLOSE", "x"}, {"EDITBUTTON", "..."},
    };
    const auto it = labels.find(n);
    return it != labels.end() ? it->second : std::string();
}

bool DrawButton(Picture& p, const Entry& e)
{
    if (e.Name() == "TROPHY_EXIT_BUTTON") {
        DrawTrophyExitButton(p, e);
        return true;
    }
    const std::string n = ShortName(e);
    if (e.Name() == "DLG_BUTTON1") {
        // The tick box, stretched as a nine-part box: the box itself in the left third (the label starts 40 pixels
        // in), a plate behind the label; cels unchecked, unchecked pointed at, checked, checked pointed at.
        ForEachCel(e, [&](const Cel& c) {
            // A ticked box's plate turns green, so that the chosen one of a row stands out.
            const bool over = c.index % 2 == 1;
            const bool ticked = c.index >= 2;
            const std::uint32_t plate = ticked ? (over ? 0xFF48B060 : 0xFF2A8A44) : (over ? 0xFF4A88D8 : 0xFF2E64B0);
            DrawPanel(p, c.x, c.y, c.w, c.h, plate, std::min(10, c.h / 3));
            const int side = c.h - 10;
            BlendRoundRect(p, c.x + 6, c.y + 5, side, side, 4, 0xFF142848);
            BlendRoundRect(p, c.x + 8, c.y + 7, side - 4, side - 4, 3, over ? 0xFFFFFFFF : 0xFFF0F0E8);
            if (c.index >= 2) {
                const double x = c.x + 6;
                const double y = c.y + 5;
                BlendLine(p, x + side * 0.2, y + side * 0.5, x + side * 0.42, y + side * 0.75, 3.5, 0xFF20A040);
                BlendLine(p, x + side * 0.42, y + side * 0.75, x + side * 0.85, y + side * 0.15, 3.5, 0xFF20A040);
            }
        });
        return true;
    }
    if (e.Name() == "DLG_PLAYWIDGET1") {
        // The tray the footer button sits in: a dark recess, not a button of its own.
        BlendRoundRect(p, 0, 0, e.width, e.height, 14, 0xFF1A2436);
        BlendRoundRect(p, 3, 3, e.width - 6, e.height - 6, 12, 0xFF2A3A58);
        BlendRect(p, 14, e.height - 4, e.width - 28, 1, 0x40FFFFFF);
        return true;
    }
    if (e.Name() == "DLG_PLAYWIDGET2") {
        // The end of a tray, the same recess as the single player's, out of which the duel's footer button
        // stands: rounded at the left, cut square at the right, where the button covers it. The dialog puts the
        // picture's bottom 84 below the button's top, so the tray fills its upper 40 rows, beside the button.
        const int tray = 40;
        BlendRoundRect(p, 0, 0, e.width + 16, tray, 12, 0xFF1A2436);
        BlendRoundRect(p, 3, 3, e.width + 16, tray - 6, 10, 0xFF2A3A58);
        BlendRect(p, 12, tray - 4, e.width - 12, 1, 0x40FFFFFF);
        return true;
    }
    if (e.Name() == "INT_BUTTONCOVER") {
        // The shutter over the replay button while there is nothing to replay: closed metal slats, not a
        // button's face, so that it does not look like something to click.
        FillRect(p, 0, 0, e.width, e.height, 0xFF3A3F46);
        for (int y = 3; y + 4 < e.height - 2; y += 6) {
            BlendRect(p, 3, y, e.width - 6, 4, 0xFF6A7078);
            BlendRect(p, 3, y, e.width - 6, 1, 0x60FFFFFF);
        }
        BlendRect(p, 0, 0, e.width, 2, 0xFF23272C);
        BlendRect(p, 0, e.height - 2, e.width, 2, 0xFF23272C);
        BlendRect(p, 0, 0, 2, e.height, 0xFF23272C);
        BlendRect(p, e.width - 2, 0, 2, e.height, 0xFF23272C);
        return true;
    }
    if (StartsWith(e.Name(), "MM_")) {
        // The mode hot spots: the room's sign lit (pointed at), then pressed.
        ForEachCel(e, [&](const Cel& c) { ModeSign(p, c.x, c.y, c.w, c.h, n, c.index == 0 ? 1 : 2); });
        return true;
    }
    std::uint32_t body = Has(n, "GREEN") ? 0xFF38A040
                         : Has(n, "BROWN") ? 0xFF8A5A30
                         : Has(n, "PURPLE") ? 0xFF8040B0
                         : Has(n, "BONUS") ? 0xFFD09020
                         : Has(n, "CLOSE") ? 0xFFB03030
                                           : 0xFF3070C0;
    const std::string label = ButtonLabel(n);
    // The play buttons are stretched over wide footers as nine-part boxes and
    // carry the dialog's own label: their middle stays plain so that it tiles.
    const bool plate = Has(n, "PLAYBUTTON");
    ForEachCel(e, [&](const Cel& c) {
        // Cels: normal, over, down, and a greyed fourth.
        std::uint32_t face = body;
        int shift = 0;
        if (c.index == 1)
            face = Mix(body, White, 0.3);
        else if (c.index == 2)
            face = Darker(body, 3, 4), shift = 1;
        else if (c.index >= 3)
            face = 0xFF808080;
        DrawPanel(p, c.x, c.y + shift, c.w, c.h - shift, face, std::min({10, c.w / 3, c.h / 3}));
        if (c.index == 1 && !plate)
            BlendGlow(p, c.x + c.w / 2.0, c.y + c.h / 2.0, c.w / 2.0, c.h / 2.0, 0x60FFFFFF);
        if (!label.empty())
            DrawTextInBox(p, c.x + 4, c.y + 2 + shift, c.w - 8, c.h - 4, label,
                          Style(std::max(8, c.h * 2 / 5), White, c.h >= 30 ? 1 : 0));
    });
    return true;
}

// ---- glows, stars, particles, rings -----------------------------------------------

std::uint32_t GlowColor(const std::string& n)
{
    // The player on turn: white labels stand on it, so a deep blue rather than a light.
    if (Has(n, "SCOREHILIGHT"))
        return 0xFF4A7CE0;
    if (Has(n, "GREEN"))
        return 0xFFA0FFA0;
    if (Has(n, "BLUE") || Has(n, "ORB") || Has(n, "SPACE"))
        return 0xFFA0C8FF;
    if (Has(n, "FEVER") || Has(n, "FIRE") || Has(n, "SUN") || Has(n, "FB"))
        return 0xFFFFC060;
    if (Has(n, "RED"))
        return 0xFFFF7070;
    return 0xFFFFF4D8;
}

bool DrawGlowArt(Picture& p, const Entry& e)
{
    const std::string n = e.Name();
    if (n == "TROPHY_SPOTLIGHT") {
        DrawTrophySpotlight(p, e);
        return true;
    }
    if (Has(n, "SPOTLIGHT") || n == "CREDITS_LIGHT") {
        // A cone of light from the top.
        for (int y = 0; y < e.height; ++y) {
            const double t = y / static_cast<double>(e.height);
            const double half = e.width * (0.1 + 0.4 * t);
            for (int x = 0; x < e.width; ++x) {
                const double d = std::fabs(x + 0.5 - e.width / 2.0) / half;
                if (d < 1)
                    Put(p, x, y, WithAlpha(0xFFFFF4C0, static_cast<int>(150 * (1 - d) * (1 - 0.6 * t)) / 8 * 8));
            }
        }
        return true;
    }
    const std::uint32_t color = GlowColor(n);
    ForEachCel(e, [&](const Cel& c) {
        const double scale = c.count > 1 ? 0.6 + 0.4 * Progress(c) : 1.0;
        BlendGlow(p, c.x + c.w / 2.0, c.y + c.h / 2.0, c.w / 2.0 * scale, c.h / 2.0 * scale, color,
                  Has(n, "OVERLAY") || Has(n, "HILIGHT") ? 0.8 : 1.6);
    });
    return true;
}

bool DrawStarArt(Picture& p, const Entry& e)
{
    const std::string n = e.Name();
    const std::uint32_t color = Has(n, "RED") ? 0xFFFF6060 : Has(n, "GREEN") ? 0xFF70FF70
                                : Has(n, "BLUE") ? 0xFF70A0FF : Has(n, "FEVER") ? 0xFFFFD060 : 0xFFFFF8D0;
    ForEachCel(e, [&](const Cel& c) {
        const double t = Progress(c);
        const double r = std::min(c.w, c.h) / 2.0 - 1;
        const double size = c.count > 1 ? r * (0.35 + 0.65 * std::sin(Pi * (0.15 + 0.85 * t))) : r;
        BlendGlow(p, c.x + c.w / 2.0, c.y + c.h / 2.0, r, r, WithAlpha(color, 110));
        BlendStar(p, c.x + c.w / 2.0, c.y + c.h / 2.0, size, size * 0.3, Has(n, "BADGE") ? 5 : 4, t * Pi / 4,
                  color);
        BlendDisc(p, c.x + c.w / 2.0, c.y + c.h / 2.0, std::max(1.0, size * 0.18), White);
    });
    return true;
}

// A jagged bolt from top to bottom of the cel.
void Bolt(Picture& p, const Cel& c, std::uint32_t seed, double thickness)
{
    Dice dice(seed);
    double x = c.x + c.w / 2.0;
    const int steps = 8;
    for (int i = 0; i < steps; ++i) {
        const double y0 = c.y + c.h * i / static_cast<double>(steps);
        const double y1 = c.y + c.h * (i + 1) / static_cast<double>(steps);
        const double nx = std::clamp(x + (dice.Unit() - 0.5) * c.w * 0.6, c.x + 2.0, c.x + c.w - 2.0);
        BlendLine(p, x, y0, nx, y1, thickness * 3, 0x604080FF);
        BlendLine(p, x, y0, nx, y1, thickness, 0xFFE8F0FF);
        x = nx;
    }
}

// A tongue of flame rising from the cel's bottom, its tip bent by the flicker.
void Flame(Picture& p, const Cel& c, double flicker, std::uint32_t outer, std::uint32_t inner)
{
    const double cx = c.x + c.w / 2.0;
    const double base = c.y + c.h - 2.0;
    const auto tongue = [&](double width, double height, std::uint32_t color) {
        std::vector<double> left, right;
        constexpr int Steps = 16;
        for (int k = 0; k <= Steps; ++k) {
            const double v = k / static_cast<double>(Steps);
            const double half = width * std::sqrt(1 - v) * std::min(1.0, 0.35 + v * 3);
            const double bend = v * v * (flicker - 0.5) * c.w * 0.5;
            left.insert(left.end(), {cx + bend - half, base - v * height});
            right.insert(right.end(), {cx + bend + half, base - v * height});
        }
        std::vector<double> shape = left;
        for (int k = Steps; k >= 0; --k)
            shape.insert(shape.end(), {right[static_cast<std::size_t>(2 * k)], right[static_cast<std::size_t>(2 * k + 1)]});
        BlendPolygon(p, shape, color);
    };
    const double height = (c.h - 4) * (0.8 + 0.2 * flicker);
    tongue(c.w * 0.4, height, outer);
    tongue(c.w * 0.22, height * 0.6, inner);
}

bool DrawParticleArt(Picture& p, const Entry& e)
{
    const std::string n = e.Name();
    ForEachCel(e, [&](const Cel& c) {
        const double t = Progress(c);
        const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
        const double r = std::min(c.w, c.h) / 2.0 - 1;
        const std::uint32_t seed = static_cast<std::uint32_t>(c.index * 7919 + e.width);
        if (Has(n, "SMOKE") || Has(n, "POOF") || Has(n, "STEAM") || Has(n, "CLOUD")) {
            const std::uint32_t grey = Has(n, "SPOOKY") ? 0xFFC8B8FF : Has(n, "CLOUD") ? White : 0xFFA0A0A0;
            Dice dice(seed + 3);
            const int puffs = Has(n, "STEAM") || Has(n, "CLOUD") ? 7 : 4;
            for (int k = 0; k < puffs; ++k) {
                const double px = cx + (dice.Unit() - 0.5) * c.w * 0.5;
                const double py = cy + (dice.Unit() - 0.5) * c.h * 0.5;
                BlendGlow(p, px, py, r * (0.5 + 0.4 * t), r * (0.5 + 0.4 * t),
                          WithAlpha(grey, static_cast<int>(220 * (1 - 0.7 * t))), 0.9);
            }
        } else if (Has(n, "EMBER") || Has(n, "FLECK") || Has(n, "FEVERSPARK") || Has(n, "PARTICLE") ||
                   Has(n, "SPARK")) {
            const std::uint32_t color = Has(n, "EMBER") ? 0xFFFF9030 : Has(n, "FLECK") ? 0xFFFFE0A0
                                        : Has(n, "LIGHTNING") ? 0xFFC0D8FF : Has(n, "WHITE") ? 0xFFFFFFFF
                                        : ColorOf(n + std::to_string(c.index));
            BlendGlow(p, cx, cy, r, r, WithAlpha(color, static_cast<int>(200 * (1 - 0.6 * t))));
            BlendDisc(p, cx, cy, std::max(1.0, r * 0.35 * (1 - 0.5 * t)), Lighter(color));
            if (Has(n, "LIGHTNING"))
                Bolt(p, c, seed, 1.5);
        } else if (Has(n, "BUBBLE")) {
            BlendRing(p, cx, cy, r * (0.5 + 0.45 * t) - 1, 1.5, 0xE0C0E8FF);
            BlendDisc(p, cx - r * 0.25, cy - r * 0.25, std::max(1.0, r * 0.15), 0xC0FFFFFF);
        } else if (Has(n, "FLAME") || Has(n, "FIRE")) {
            if (Has(n, "TRAIL")) {
                for (int y = 0; y < c.h; ++y)
                    BlendRect(p, c.x + c.w / 4, c.y + y, c.w / 2, 1,
                              WithAlpha(Mix(0xFFFFF080, 0xFFFF4010, y / static_cast<double>(c.h)),
                                        255 - 200 * y / c.h));
            } else if (n == "FIREBALL") {
                // A core with three flames round it, one of them darker: the ball's turn shows.
                BlendGlow(p, cx, cy, r, r, 0xFFFF8020);
                for (int k = 0; k < 3; ++k) {
                    const double a = k * 2 * Pi / 3;
                    BlendDisc(p, cx + std::cos(a) * r * 0.55, cy + std::sin(a) * r * 0.55, r * 0.32,
                              k == 0 ? 0xFFC02808 : 0xFFFFB030);
                }
                BlendDisc(p, cx, cy, r * 0.38, 0xFFFFE060);
            } else
                Flame(p, c, 0.5 + 0.5 * std::sin(c.index * 1.7), 0xE0FF6010, 0xFFFFE080);
        } else if (Has(n, "LIGHTNING") || n == "NUKESTREAK") {
            if (Has(n, "ROD_ZAP") || Has(n, "FRONT") || n == "LIGHTNING" || n == "LIGHTNING_BACK")
                Bolt(p, c, seed, n == "LIGHTNING_BACK" ? 3 : 2);
            else
                BlendGlow(p, cx, cy, r, r, 0xFFC0D8FF);
        } else if (Has(n, "RAY") || Has(n, "STREAK") || Has(n, "TRAIL") || n == "CURVE") {
            const std::uint32_t color = Has(n, "FEVER") ? 0xFFFFD060 : Has(n, "SPOOKY") ? 0xFFC8B8FF
                                        : Has(n, "NUKE") ? 0xFFFF8040 : 0xFFFFFFFF;
            for (int y = 0; y < c.h; ++y) {
                const double fade = 1 - y / static_cast<double>(c.h);
                for (int x = 0; x < c.w; ++x) {
                    const double d = std::fabs(x + 0.5 - c.w / 2.0) / (c.w / 2.0);
                    if (d < 1)
                        Blend(p, c.x + x, c.y + y, WithAlpha(color, static_cast<int>(230 * fade * (1 - d)) / 8 * 8));
                }
            }
        } else if (Has(n, "FLY")) {
            // A faerie: a bright body and two wings.
            BlendGlow(p, cx, cy, r, r, 0xA0FFFFA0);
            const double flap = n.back() == '0' ? 0.6 : 0.3;
            BlendDisc(p, cx - r * 0.45, cy - r * flap, r * 0.35, 0xC0E0F0FF);
            BlendDisc(p, cx + r * 0.45, cy - r * flap, r * 0.35, 0xC0E0F0FF);
            BlendDisc(p, cx, cy, r * 0.25, 0xFFFFFFC0);
        } else if (Has(n, "BURST")) {
            for (int k = 0; k < 12; ++k) {
                const double a = k * Pi / 6;
                BlendLine(p, cx, cy, cx + std::cos(a) * r, cy + std::sin(a) * r, 3, 0xC0A0C8FF);
            }
            BlendGlow(p, cx, cy, r * 0.6, r * 0.6, 0xFFFFFFFF);
        } else {
            BlendGlow(p, cx, cy, r, r, ColorOf(n));
        }
    });
    return true;
}

// The wheel's hub: the point the arrow turns about, and the circle its rim lights stand on
// (each light's corner at its rim point, so its middle lies on this circle).
constexpr double WheelCx = 174, WheelCy = 174, WheelRim = 158;

// The quarter (0 at the top, then counter-clockwise: left, bottom, right) and the
// rim segment of the wheel's point (x, y).
int WheelQuarterAt(double x, double y)
{
    const double angle = std::atan2(-(x - WheelCx), -(y - WheelCy)); // 0 at the top, growing counter-clockwise
    return static_cast<int>(std::floor((angle + Pi / 4) / (Pi / 2) + 4)) % 4;
}

// The whole wheel, one quarter lit when asked (-1: none).
Picture WheelPicture(int width, int height, int litQuarter)
{
    Picture p(width, height);
    const std::array<std::uint32_t, 4> quarters = {0xFFD04040, 0xFF3070D0, 0xFF40A040, 0xFFE0A020};
    const std::array<const char*, 4> words = {"Triple", "Hat", "Random", "Extra"};
    const double outer = WheelRim + 14;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double dx = x + 0.5 - WheelCx, dy = y + 0.5 - WheelCy;
            const double d = std::hypot(dx, dy);
            if (d > outer)
                continue;
            const double angle = std::atan2(-dx, -dy);
            const int q = WheelQuarterAt(x + 0.5, y + 0.5);
            const int segment = static_cast<int>(std::floor((angle + 2 * Pi + Pi / 40) / (Pi / 20))) % 40;
            std::uint32_t color = quarters[static_cast<std::size_t>(q)];
            if (q == litQuarter)
                color = Lighter(Lighter(color));
            if (segment % 2 != 0)
                color = Lighter(color);
            if (d > WheelRim - 14)
                color = Gold;
            Blend(p, x, y, color, static_cast<int>(std::clamp(outer - d + 0.5, 0.0, 1.0) * 255));
        }
    BlendRing(p, WheelCx, WheelCy, WheelRim - 14, 2, 0xFF6A4A10);
    BlendRing(p, WheelCx, WheelCy, outer - 1, 2, 0xFF6A4A10);
    // The rim's forty lamps, dark until the dialog lights them.
    for (int s = 0; s < 40; ++s) {
        const double a = s * Pi / 20;
        BlendDisc(p, WheelCx - std::sin(a) * WheelRim, WheelCy - std::cos(a) * WheelRim, s % 10 == 5 ? 6 : 4,
                  0xFF8A6A20);
    }
    // The random quarter's power name stands at (95, 240): its word goes below it.
    const std::array<std::pair<int, int>, 4> centres = {{{174, 80}, {80, 174}, {174, 300}, {268, 174}}};
    for (std::size_t q = 0; q < 4; ++q)
        DrawTextInBox(p, centres[q].first - 50, centres[q].second - 15, 100, 30, words[q],
                      Style(22, static_cast<int>(q) == litQuarter ? 0xFFFFFF80 : White, 2));
    BlendDisc(p, WheelCx, WheelCy, 24, Gold);
    BlendDisc(p, WheelCx, WheelCy, 18, 0xFF8A6A20);
    return p;
}

void Wheel(Picture& p, const Entry& e)
{
    p = WheelPicture(e.width, e.height, -1);
}

// The wheel's quarter lit, in the rectangle where the dialog draws it: the
// quarter's face between the hub and the rim, opaque.
void WheelQuarter(Picture& p, const Entry& e)
{
    const std::string n = ShortName(e);
    const int q = n == "TRIPLEON" ? 0 : n == "HATON" ? 1 : n == "RANDOMON" ? 2 : 3;
    const std::array<std::pair<int, int>, 4> origins = {{{75, 19}, {19, 76}, {72, 212}, {206, 76}}};
    const auto [ox, oy] = origins[static_cast<std::size_t>(q)];
    const Picture lit = WheelPicture(static_cast<int>(2 * WheelCx), static_cast<int>(2 * WheelCy), q);
    for (int y = 0; y < e.height; ++y)
        for (int x = 0; x < e.width; ++x) {
            const int wx = ox + x, wy = oy + y;
            const double d = std::hypot(wx + 0.5 - WheelCx, wy + 0.5 - WheelCy);
            if (WheelQuarterAt(wx + 0.5, wy + 0.5) == q && d > 26 && d < WheelRim - 16 && wx < lit.width &&
                wy < lit.height)
                Put(p, x, y, lit.At(wx, wy));
        }
}

// The pointer, upward, turning about (44, 84).
void WheelArrow(Picture& p, const Entry& e)
{
    constexpr double Px = 44, Py = 84;
    BlendPolygon(p, {Px, 4, Px + 16, 40, Px + 7, 40, Px + 7, Py, Px - 7, Py, Px - 7, 40, Px - 16, 40}, 0xFFD02020);
    BlendPolygon(p, {Px, 10, Px + 9, 34, Px - 9, 34}, 0xFFFF7060);
    BlendRoundRect(p, Px - 9, Py, 18, e.height - Py - 4, 6, 0xFFA01818);
    BlendDisc(p, Px, Py, 14, 0xFFE8B830);
    BlendDisc(p, Px, Py, 7, 0xFF6A4A10);
}

// A rim lamp, lit white: the dialog tints it by its glow.
void WheelLight(Picture& p, const Entry& e)
{
    ForEachCel(e, [&](const Cel& c) {
        const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
        BlendGlow(p, cx, cy, c.w / 2.0, c.h / 2.0, 0xFFFFF4C0, 1.6);
        if (Has(e.Name(), "RIMLIGHT2")) {
            // The lamp between two quarters: a spoke toward the hub, above the middle (cel 0,
            // the upper left) or below it (cel 1, the lower left); mirrored for the right.
            const double toward = c.index == 0 ? 1 : -1;
            BlendLine(p, cx - 6, cy - 6 * toward, cx + 8, cy + 8 * toward, 4, 0xFFFFFFFF);
        }
        BlendDisc(p, cx, cy, c.w / 5.0, 0xFFFFFFFF);
    });
}

bool DrawRingArt(Picture& p, const Entry& e)
{
    const std::string n = e.Name();
    if (n == "SPIN_SPINNER") {
        Wheel(p, e);
        return true;
    }
    if (n == "SPIN_HATON" || n == "SPIN_EXTRAON" || n == "SPIN_TRIPLEON" || n == "SPIN_RANDOMON") {
        WheelQuarter(p, e);
        return true;
    }
    if (n == "SPIN_ARROW") {
        WheelArrow(p, e);
        return true;
    }
    if (StartsWith(n, "SPIN_RIMLIGHT")) {
        WheelLight(p, e);
        return true;
    }
    ForEachCel(e, [&](const Cel& c) {
        const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
        const double r = std::min(c.w, c.h) / 2.0 - 2;
        if (Has(n, "RING_FRONT") || Has(n, "RING_BACK")) {
            // A flat ring seen from the side: its front or its back half.
            for (int x = 0; x < c.w; ++x) {
                const double t = (x + 0.5 - c.w / 2.0) / (c.w / 2.0);
                if (std::fabs(t) >= 1)
                    continue;
                const double half = (c.h / 2.0 - 2) * std::sqrt(1 - t * t);
                const int y = static_cast<int>(cy + (Has(n, "FRONT") ? half : -half));
                BlendRect(p, c.x + x, y - 1, 1, 3, Has(n, "FRONT") ? 0xFFE0E8FF : 0xFF8090B0);
            }
        } else if (Has(n, "SWIRL")) {
            for (int k = 0; k < 120; ++k) {
                const double a = k * 0.12;
                const double rr = r * k / 120.0;
                BlendDisc(p, cx + std::cos(a) * rr, cy + std::sin(a) * rr, 1.8, 0xC0C080FF);
            }
        } else if (Has(n, "DISC") || Has(n, "ORB") || Has(n, "EYE")) {
            BlendDisc(p, cx, cy, r, Has(n, "EYE") ? White : 0xFF4070A0);
            BlendDisc(p, cx, cy, r * 0.55, Has(n, "EYE") ? Black : 0xFF80B0E0);
            BlendDisc(p, cx - r * 0.3, cy - r * 0.3, r * 0.2, 0xC0FFFFFF);
        } else {
            BlendGlow(p, cx, cy, r, r, 0x50A0C8FF);
            BlendRing(p, cx, cy, r - 2, 3, 0xE0C0E0FF);
        }
    });
    return true;
}

// ---- words -------------------------------------------------------------------

bool DrawWordArt(Picture& p, const Entry& e)
{
    const std::string n = e.Name();
    if (n == "INT_COUNTER") {
        // The badge behind the power counter's number, which the game writes over its middle.
        BlendRoundRect(p, 0, 0, e.width, e.height, e.height / 2.0, 0xFF6A4A20);
        BlendRoundRect(p, 2, 2, e.width - 4, e.height - 4, e.height / 2.0 - 2, 0xFF1E2A44);
        return true;
    }
    if (n == "XFEVER" || n == "XFEVERGLOW") {
        // The fever banner's letters, one a cel; the glows follow the letters that use them.
        // The letters' cels in the banner's order, and the glow cels the letters share.
        const std::string letters = "ULTRAEXMFV";
        const std::string glowLetters = "ULVFTXM";
        ForEachCel(e, [&](const Cel& c) {
            if (n == "XFEVER") {
                DrawTextInBox(p, c.x, c.y, c.w, c.h, std::string(1, letters[static_cast<std::size_t>(c.index)]),
                              Style(c.h, 0xFFFFD040, 3, Face::SansBold));
            } else {
                Picture letter(c.w, c.h);
                DrawTextInBox(letter, 8, 8, c.w - 16, c.h - 16,
                              std::string(1, glowLetters[static_cast<std::size_t>(c.index)]),
                              Style(c.h, 0xFFFF8020, 8, Face::SansBold));
                BlendGlow(p, c.x + c.w / 2.0, c.y + c.h / 2.0, c.w / 2.0, c.h / 2.0, 0x80FF6010);
                for (int y = 0; y < c.h; ++y)
                    for (int x = 0; x < c.w; ++x)
                        if ((letter.At(x, y) >> 24) > 0)
                            Blend(p, c.x + x, c.y + y, WithAlpha(0xFFFF9030, static_cast<int>(letter.At(x, y) >> 24) / 2));
            }
        });
        return true;
    }
    static const std::map<std::string, std::string> texts = {
        {"PAUSED", "Paused"}, {"LOAD_LOGO", "Brisko"}, {"LOAD_VELMAR", "Velmar"}, {"LOAD_TM", "TM"},
        {"PARTNER", "Partner"}, {"CREDITS_LOGO", "Brisko Velmar"}, {"INT_FBFREEBALL", "Free Ball"},
        {"MM_APPROVEDSTAMP", "Approved"},
        {"LOAD_PREMOR", "Brisko"},
    };
    const std::string name = e.Name();
    ForEachCel(e, [&](const Cel& c) {
        std::string text;
        std::uint32_t color = 0xFFFFE070;
        if (const auto it = texts.find(name); it != texts.end())
            text = it->second;
        if (name == "INT_FBPOINTS") {
            static const std::array<const char*, 8> points = {"500", "1000", "2500", "5000",
                                                              "10000", "25000", "50000", "100000"};
            text = points[static_cast<std::size_t>(c.index)];
        } else if (name == "INT_FBLIGHTUP") {
            text = std::string(static_cast<std::size_t>(c.index + 1), '*');
        } else if (name == "IP_POWERUPBANNER") {
            static const std::array<const char*, 11> powers = {"Guide", "Multiball", "Pyramid", "Space Blast",
                                                               "Flippers", "Spooky", "Flowers", "Lucky Spin",
                                                               "Fireball", "Zen", "Lightning"};
            text = powers[static_cast<std::size_t>(c.index) % powers.size()];
            color = 0xFFFFFFFF;
        } else if (name == "LS_RANDOMLEVEL") {
            text = "?";
        } else if (StartsWith(name, "SPIN_RANDOMTEXT")) {
            // The random quarter's power, by the dialog's icon cel.
            static const std::array<const char*, 10> powers = {"Guide", "Multiball", "Pyramid", "Space Blast",
                                                               "Flippers", "Spooky", "Flowers", "Fireball",
                                                               "Zen", "Lightning"};
            text = powers[static_cast<std::size_t>(c.index) % powers.size()];
        } else if (name == "MM_APPROVEDSTAMP") {
            BlendRing(p, c.x + c.w / 2.0, c.y + c.h / 2.0, std::min(c.w, c.h) / 2.0 - 3, 3, 0xE0C02020);
            color = 0xE0C02020;
        } else if (name == "SPIN_RANDOMTEXTON") {
            BlendGlow(p, c.x + c.w / 2.0, c.y + c.h / 2.0, c.w / 2.0, c.h / 2.0, 0xC0FFF080);
        }
        if (name == "LS_RANDOMLEVEL")
            DrawPanel(p, c.x + 4, c.y + 4, c.w - 8, c.h - 8, ColorOf(e.id + std::to_string(c.index)), 10);
        const bool big = c.h >= 40;
        if (name == "MM_APPROVEDSTAMP") {
            // Inside the ring: a band across its middle, with room between the word's ends and the ring.
            const double r = std::min(c.w, c.h) / 2.0 - 7;
            const int w = static_cast<int>(2 * r * 0.75);
            const int h = static_cast<int>(r * 0.42);
            DrawTextInBox(p, c.x + (c.w - w) / 2, c.y + (c.h - h) / 2, w, h, text,
                          Style(h, color, 1, Face::SansBold));
            return;
        }
        if (name == "LOAD_VELMAR") {
            // The word ends at the right of its picture, where the screen puts the trademark.
            const TextStyle style = Style(c.h * 3 / 4, color, 3, Face::SansBold);
            const int width = TextWidth(text, style);
            DrawTextInBox(p, c.x + c.w - 8 - width, c.y + 2, width, c.h - 4, text, style);
            return;
        }
        DrawTextInBox(p, c.x + 2, c.y + 2, c.w - 4, c.h - 4, text,
                      Style(c.h * 3 / 4, color, big ? 3 : 1, Face::SansBold));
    });
    return true;
}

// ---- icons -------------------------------------------------------------------

void Cup(Picture& p, const Cel& c, std::uint32_t metal)
{
    const double cx = c.x + c.w / 2.0;
    BlendPolygon(p, {cx - c.w * 0.35, c.y + c.h * 0.12, cx + c.w * 0.35, c.y + c.h * 0.12, cx + c.w * 0.2,
                     c.y + c.h * 0.5, cx - c.w * 0.2, c.y + c.h * 0.5},
                 metal);
    BlendRing(p, cx - c.w * 0.33, c.y + c.h * 0.25, c.w * 0.12, 2.5, metal);
    BlendRing(p, cx + c.w * 0.33, c.y + c.h * 0.25, c.w * 0.12, 2.5, metal);
    BlendRect(p, static_cast<int>(cx - c.w * 0.05), static_cast<int>(c.y + c.h * 0.5), std::max(2, c.w / 10),
              static_cast<int>(c.h * 0.25), Darker(metal, 3, 4));
    BlendRoundRect(p, cx - c.w * 0.28, c.y + c.h * 0.75, c.w * 0.56, c.h * 0.15, 3, Darker(metal, 2, 3));
    BlendRect(p, static_cast<int>(cx - c.w * 0.2), static_cast<int>(c.y + c.h * 0.16), std::max(2, c.w / 12),
              static_cast<int>(c.h * 0.2), 0x90FFFFFF);
}

void Lock(Picture& p, const Cel& c)
{
    const double cx = c.x + c.w / 2.0;
    BlendRing(p, cx, c.y + c.h * 0.38, c.w * 0.26, std::max(2.0, c.w * 0.1), 0xFFB0B0B8);
    BlendRoundRect(p, c.x + c.w * 0.15, c.y + c.h * 0.42, c.w * 0.7, c.h * 0.52, 3, Gold);
    BlendDisc(p, cx, c.y + c.h * 0.62, std::max(1.5, c.w * 0.08), 0xFF3A2A10);
}

void Ribbon(Picture& p, const Cel& c, std::uint32_t color, const std::string& word)
{
    const double cx = c.x + c.w / 2.0;
    const double r = std::min(c.w, c.h) * 0.32;
    BlendPolygon(p, {cx - r * 0.8, c.y + r * 1.2, cx - r * 0.2, c.y + r * 1.2, cx - r * 0.5, c.y + c.h - 1.0,
                     cx - r * 0.9, c.y + c.h - r * 0.4},
                 Darker(color, 3, 4));
    BlendPolygon(p, {cx + r * 0.8, c.y + r * 1.2, cx + r * 0.2, c.y + r * 1.2, cx + r * 0.5, c.y + c.h - 1.0,
                     cx + r * 0.9, c.y + c.h - r * 0.4},
                 Darker(color, 3, 4));
    BlendStar(p, cx, c.y + r * 1.1, r * 1.05, r * 0.85, 12, 0, color);
    BlendDisc(p, cx, c.y + r * 1.1, r * 0.7, Lighter(color));
    if (!word.empty() && r > 10)
        DrawTextInBox(p, static_cast<int>(cx - r * 0.65), static_cast<int>(c.y + r * 0.6),
                      static_cast<int>(r * 1.3), static_cast<int>(r), word, Style(static_cast<int>(r), Darker(color, 1, 2)));
}

void Cursor(Picture& p, const std::string& kind)
{
    if (kind == "TEXT") {
        BlendRect(p, 14, 4, 3, 24, Black);
        BlendRect(p, 15, 5, 1, 22, White);
        BlendRect(p, 10, 4, 11, 2, Black);
        BlendRect(p, 10, 26, 11, 2, Black);
        return;
    }
    if (kind == "POINTER") {
        const std::vector<double> arrow = {1, 1, 1, 22, 6, 17, 10, 26, 13, 25, 9, 16, 16, 16};
        BlendPolygon(p, arrow, Black);
        std::vector<double> inner = {2.5, 4, 2.5, 19, 6.5, 15, 10.5, 23.5, 11.5, 23, 7.5, 14.5, 13, 14.5};
        BlendPolygon(p, inner, White);
        return;
    }
    // A hand: a palm and fingers, closed when dragging.
    const bool closed = kind == "DRAGGING";
    BlendRoundRect(p, 6, 12, 18, 16, 5, Black);
    BlendRoundRect(p, 7, 13, 16, 14, 4, White);
    for (int f = 0; f < 4; ++f) {
        const int x = 7 + f * 4;
        const int top = closed ? 9 : (f == 0 ? 2 : 6);
        BlendRoundRect(p, x, top, 4, 16 - top, 2, Black);
        BlendRoundRect(p, x + 1, top + 1, 2, 15 - top, 1, White);
    }
}

bool DrawIconArt(Picture& p, const Entry& e)
{
    const std::string n = e.Name();
    const std::string s = ShortName(e);
    if (StartsWith(n, "CURSOR_")) {
        Cursor(p, s);
        return true;
    }
    if (n == "HELP_ICONS") {
        // Every help page's pictures: a symbol per cel in the colour of its page.
        const std::string symbols = "!?*+o>#@%&$=";
        ForEachCel(e, [&](const Cel& c) {
            const int column = c.index % 12;
            const std::uint32_t color = ColorOf("help" + std::to_string(column));
            BlendRoundRect(p, c.x + 2, c.y + 2, c.w - 4, c.h - 4, 8, Darker(color, 2, 3));
            BlendRoundRect(p, c.x + 4, c.y + 4, c.w - 8, c.h - 8, 6, color);
            DrawTextInBox(p, c.x + 6, c.y + 6, c.w - 12, c.h - 12,
                          std::string(1, symbols[static_cast<std::size_t>(c.index / 12 * 3 + column) % symbols.size()]),
                          Style(c.h / 2, White, 1));
        });
        return true;
    }
    ForEachCel(e, [&](const Cel& c) {
        const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
        const double r = std::min(c.w, c.h) / 2.0 - 1;
        const std::uint32_t tint = ColorOf(e.id);
        if (s == "LIGHTS") {
            // The loading row's lamps: dark, then lit in the colours of the night.
            const std::uint32_t lamp = c.index == 0 ? 0xFF303840 : Mix(0xFF60C0FF, 0xFFFFE080, (c.index - 1) / 3.0);
            BlendDisc(p, cx - 0.5, cy, r - 0.5, Darker(lamp, 1, 2));
            BlendDisc(p, cx - 0.5, cy, r - 1.5, lamp);
            if (c.index > 0)
                BlendDisc(p, cx - 1.5, cy - 1, 1, 0xFFFFFFFF);
        } else if (Has(s, "LOCK") || Has(s, "LOCKED")) {
            Lock(p, c);
        } else if (Has(s, "TROPHY") || Has(s, "MASTER") || s == "ADV" || Has(s, "CHALLENGEBADGE") ||
                   Has(s, "TINYCHALLENGE")) {
            const std::uint32_t metal = Has(s, "ADV") || Has(s, "1") || Has(s, "CUP") ? Gold
                                        : Has(s, "2") || Has(s, "ZEN") ? 0xFFC0C0D0
                                        : Has(s, "3") || Has(s, "TORCH") ? 0xFFC08040 : tint;
            Cup(p, c, metal);
            if (Has(s, "CROWN"))
                BlendStar(p, cx, c.y + c.h * 0.12, c.w * 0.2, c.w * 0.1, 5, 0, Gold);
        } else if (Has(s, "RIBBON") || Has(s, "ACED") || Has(s, "BADGE")) {
            Ribbon(p, c, Has(s, "BLUE") ? Blue : Has(s, "ACED") ? 0xFFD03030 : Gold,
                   Has(s, "ACED") ? "Ace" : Has(s, "MASTER") ? "M" : "");
        } else if (Has(s, "COIN")) {
            BlendDisc(p, cx, cy, r, 0xFFB08820);
            BlendDisc(p, cx, cy, r * 0.85, Gold);
            DrawTextInBox(p, c.x, c.y, c.w, c.h, Has(s, "TAILS") ? "T" : "H", Style(static_cast<int>(r), 0xFF8A6010));
        } else if (Has(s, "HAT")) {
            const std::uint32_t color = Has(s, "MAGIC") ? 0xFF6030A0 : 0xFF303030;
            BlendRoundRect(p, c.x + 1, c.y + c.h * 0.72, c.w - 2, c.h * 0.2, 3, color);
            BlendRoundRect(p, c.x + c.w * 0.22, c.y + 2, c.w * 0.56, c.h * 0.76, 3, color);
            BlendRect(p, static_cast<int>(c.x + c.w * 0.22), static_cast<int>(c.y + c.h * 0.55),
                      static_cast<int>(c.w * 0.56), std::max(2, c.h / 8), Has(s, "MAGIC") ? Gold : 0xFFC03030);
        } else if (Has(s, "BALL") && !Has(s, "MASK")) {
            BlendDisc(p, cx, cy, r, 0xFFC0C8D0);
            BlendDisc(p, cx - r * 0.3, cy - r * 0.3, r * 0.35, White);
            if (Has(s, "PYRAMID"))
                BlendPolygon(p, {cx, cy - r * 0.6, cx + r * 0.6, cy + r * 0.5, cx - r * 0.6, cy + r * 0.5}, 0xC0E0A020);
        } else if (Has(s, "BALLOMASK")) {
            // A quarter of a round window, the corner named by the id.
            const bool right = s.back() == 'R';
            const bool bottom = s[s.size() - 2] == 'B';
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    const double dx = right ? x + 0.5 : c.w - x - 0.5;
                    const double dy = bottom ? y + 0.5 : c.h - y - 0.5;
                    if (std::hypot(dx, dy) > c.w)
                        Put(p, c.x + x, c.y + y, 0xFF2A1A10);
                }
        } else if (Has(s, "MOON")) {
            // Low in its picture: at the top of its climb the moon clears the screen's frame.
            const double my = cy + r * 0.25;
            BlendGlow(p, cx, my, r * 0.75, r * 0.75, 0x60E0E8FF);
            BlendDisc(p, cx, my, r * 0.55, 0xFFF0F0E0);
            BlendDisc(p, cx - r * 0.18, my - r * 0.1, r * 0.11, 0x40808080);
            BlendDisc(p, cx + r * 0.18, my + r * 0.18, r * 0.07, 0x40808080);
        } else if (Has(s, "SUNHEAD")) {
            for (int k = 0; k < 12; ++k) {
                const double a = k * Pi / 6;
                BlendLine(p, cx, cy, cx + std::cos(a) * r, cy + std::sin(a) * r, 5, 0xFFFFB020);
            }
            BlendDisc(p, cx, cy, r * 0.65, 0xFFFFE040);
            BlendDisc(p, cx - r * 0.22, cy - r * 0.12, r * 0.07, Black);
            BlendDisc(p, cx + r * 0.22, cy - r * 0.12, r * 0.07, Black);
            BlendRing(p, cx, cy + r * 0.05, r * 0.35, 2.5, 0x00000000);
            BlendLine(p, cx - r * 0.25, cy + r * 0.25, cx + r * 0.25, cy + r * 0.25, 3, Black);
        } else if (Has(s, "CANNON") || Has(s, "SHOOTER") || Has(s, "PLUNGER")) {
            const double t = Progress(c);
            BlendDisc(p, cx, c.y + c.h * 0.3, std::min(c.w, c.h) * 0.3, 0xFF505860);
            BlendRoundRect(p, cx - c.w * 0.15, c.y + c.h * 0.3, c.w * 0.3, c.h * 0.65, 4, 0xFF687078);
            BlendRect(p, static_cast<int>(cx - c.w * 0.1), static_cast<int>(c.y + c.h * (0.5 + 0.3 * t)),
                      static_cast<int>(c.w * 0.2), 3, Gold);
        } else if (s == "CERTIFICATEOK") {
            // A green seal with its word; the lower cel lit for the pointer.
            const std::uint32_t body = c.index == 1 ? 0xFF40C050 : 0xFF208A30;
            BlendRoundRect(p, c.x + 2, c.y + 2, c.w - 4, c.h - 4, 12, 0xFF104018);
            BlendRoundRect(p, c.x + 5, c.y + 5, c.w - 10, c.h - 10, 10, body);
            DrawTextInBox(p, c.x + 6, c.y + 6, c.w - 12, c.h - 12, "OK", Style(c.h / 2, White, 2));
        } else if (s == "CERTIFICATE") {
            // Parchment in a double gold border, with the title, a line under
            // the name field (145, 180, 300 x 32) and one for the date, whose
            // text is centred on x 134 at y 388.
            BlendRect(p, c.x, c.y, c.w, c.h, 0xFF7A5A2A);
            BlendRect(p, c.x + 6, c.y + 6, c.w - 12, c.h - 12, 0xFFF8F0D0);
            for (const int inset : {10, 16})
                for (const int side : {0, 1}) {
                    BlendRect(p, c.x + inset, side ? c.y + c.h - inset - 3 : c.y + inset, c.w - 2 * inset, 3, Gold);
                    BlendRect(p, side ? c.x + c.w - inset - 3 : c.x + inset, c.y + inset, 3, c.h - 2 * inset, Gold);
                }
            DrawTextInBox(p, c.x + 40, c.y + 40, c.w - 80, 60, "Certificate", Style(40, 0xFF6A4A1A, 0, Face::Sans));
            DrawTextInBox(p, c.x + 60, c.y + 110, c.w - 120, 40, "of the Brisko Society",
                          Style(20, 0xFF6A4A1A, 0, Face::Sans));
            BlendRect(p, c.x + 145, c.y + 216, 300, 2, 0xFF604020);
            DrawTextInBox(p, c.x + 50, c.y + 184, 90, 28, "Name", Style(18, 0xFF604020, 0, Face::Sans));
            BlendRect(p, c.x + 64, c.y + 394, 140, 2, 0xFF604020);
            DrawTextInBox(p, c.x + 64, c.y + 398, 140, 20, "Date", Style(14, 0xFF604020, 0, Face::Sans));
        } else if (Has(s, "BICYCLE")) {
            BlendRing(p, c.x + c.w * 0.25, c.y + c.h * 0.65, c.h * 0.28, 4, 0xFF303030);
            BlendRing(p, c.x + c.w * 0.75, c.y + c.h * 0.65, c.h * 0.28, 4, 0xFF303030);
            BlendLine(p, c.x + c.w * 0.25, c.y + c.h * 0.65, c.x + c.w * 0.5, c.y + c.h * 0.35, 4, 0xFFB03030);
            BlendLine(p, c.x + c.w * 0.5, c.y + c.h * 0.35, c.x + c.w * 0.75, c.y + c.h * 0.65, 4, 0xFFB03030);
            BlendLine(p, c.x + c.w * 0.5, c.y + c.h * 0.35, c.x + c.w * 0.45, c.y + c.h * 0.15, 4, 0xFF303030);
        } else if (Has(s, "ARROW")) {
            const bool right = c.index == 1;
            if (right)
                BlendPolygon(p, {c.x + 2.0, c.y + 2.0, c.x + c.w - 2.0, cy, c.x + 2.0, c.y + c.h - 2.0}, Gold);
            else
                BlendPolygon(p, {c.x + c.w - 2.0, c.y + 2.0, c.x + 2.0, cy, c.x + c.w - 2.0, c.y + c.h - 2.0}, Gold);
        } else if (Has(s, "QUESTION") || s == "TIP") {
            BlendDisc(p, cx, cy, r, s == "TIP" ? 0xFFE0C040 : Blue);
            DrawTextInBox(p, c.x, c.y, c.w, c.h, s == "TIP" ? "!" : "?", Style(static_cast<int>(r * 1.4), White, 1));
        } else if (Has(s, "FLOWER")) {
            for (int k = 0; k < 6; ++k) {
                const double a = k * Pi / 3;
                BlendDisc(p, cx + std::cos(a) * r * 0.5, cy + std::sin(a) * r * 0.5, r * 0.42, 0xFFFF80C0);
            }
            BlendDisc(p, cx, cy, r * 0.35, 0xFFFFE040);
        } else if (Has(s, "YINYANG")) {
            BlendDisc(p, cx, cy, r, Black);
            for (int y = 0; y < c.h; ++y)
                for (int x = c.w / 2; x < c.w; ++x)
                    if (std::hypot(c.x + x + 0.5 - cx, c.y + y + 0.5 - cy) < r)
                        Put(p, c.x + x, c.y + y, White);
            BlendDisc(p, cx, cy - r / 2, r / 2, White);
            BlendDisc(p, cx, cy + r / 2, r / 2, Black);
            BlendDisc(p, cx, cy - r / 2, r / 7, Black);
            BlendDisc(p, cx, cy + r / 2, r / 7, White);
            BlendRing(p, cx, cy, r, 1.5, 0xFF808080);
        } else if (Has(s, "LIGHTNING_ROD")) {
            BlendRect(p, static_cast<int>(cx - 2), c.y + 6, 4, c.h - 14, Has(s, "ON") ? 0xFFE0E8FF : 0xFF9098A0);
            BlendDisc(p, cx, c.y + 6, 5, Has(s, "ON") ? 0xFFFFFFFF : 0xFFB0B8C0);
            BlendRoundRect(p, cx - c.w * 0.3, c.y + c.h - 10, c.w * 0.6, 8, 2, 0xFF505860);
            if (Has(s, "ON"))
                BlendGlow(p, cx, c.y + 6, 14, 14, 0xC0A0C8FF);
        } else if (Has(s, "GHOST")) {
            BlendDisc(p, cx, cy - r * 0.2, r * 0.7, 0xE0F0F0FF);
            BlendRect(p, static_cast<int>(cx - r * 0.7), static_cast<int>(cy - r * 0.2), static_cast<int>(r * 1.4),
                      static_cast<int>(r * 0.9), 0xE0F0F0FF);
            BlendDisc(p, cx - r * 0.25, cy - r * 0.3, r * 0.12, Black);
            BlendDisc(p, cx + r * 0.25, cy - r * 0.3, r * 0.12, Black);
        } else if (Has(s, "EYES")) {
            BlendDisc(p, c.x + c.w * 0.28, cy, c.h * 0.42, White);
            BlendDisc(p, c.x + c.w * 0.72, cy, c.h * 0.42, White);
            BlendDisc(p, c.x + c.w * 0.3, cy, c.h * 0.2, Black);
            BlendDisc(p, c.x + c.w * 0.74, cy, c.h * 0.2, Black);
        } else if (Has(s, "HOLE")) {
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    const double d = std::hypot((x + 0.5 - c.w / 2.0) / (c.w / 2.0), (y + 0.5 - c.h / 2.0) / (c.h / 2.0));
                    if (d < 1)
                        Put(p, c.x + x, c.y + y, WithAlpha(Black, static_cast<int>(255 - 120 * d)));
                }
        } else if (Has(s, "PEDISTAL") || Has(s, "BUST")) {
            if (Has(s, "BUST")) {
                BlendDisc(p, cx, c.y + c.h * 0.3, c.w * 0.25, 0xFFD0D0C8);
                BlendRoundRect(p, cx - c.w * 0.35, c.y + c.h * 0.5, c.w * 0.7, c.h * 0.35, 10, 0xFFC0C0B8);
            }
            BlendRect(p, static_cast<int>(cx - c.w * 0.4), static_cast<int>(c.y + c.h * 0.85), static_cast<int>(c.w * 0.8),
                      static_cast<int>(c.h * 0.15), 0xFF8A8078);
            if (Has(s, "PEDISTAL"))
                BlendRect(p, c.x + c.w / 5, c.y + c.h / 5, c.w * 3 / 5, c.h * 3 / 5, 0xFFA09890);
        } else if (Has(s, "STAGEBULLET") || Has(s, "RIMLIGHT")) {
            BlendDisc(p, cx, cy, r, Gold);
            BlendDisc(p, cx - r * 0.3, cy - r * 0.3, r * 0.3, 0xC0FFFFFF);
        } else {
            // A round badge with the first letter of the image's words.
            BlendDisc(p, cx, cy, r, Darker(tint, 2, 3));
            BlendDisc(p, cx, cy, r - 2, tint);
            DrawTextInBox(p, c.x, c.y, c.w, c.h, std::string(1, Words(s)[0]), Style(static_cast<int>(r), White, 1));
        }
    });
    return true;
}

// ---- portraits ---------------------------------------------------------------------

// A head and shoulders in the colours of the picture's number; hidden ones
// are a dark silhouette with a question mark.
void Figure(Picture& p, const Cel& c, int number, bool hidden, bool frame)
{
    const std::uint32_t skin = hidden ? 0xFF202028 : Mix(0xFFF0C8A0, ColorOf("skin" + std::to_string(number)), 0.25);
    const std::uint32_t coat = hidden ? 0xFF181820 : ColorOf("coat" + std::to_string(number));
    const std::uint32_t hair = hidden ? 0xFF101018 : Darker(ColorOf("hair" + std::to_string(number)), 1, 2);
    if (frame) {
        FillRect(p, c.x, c.y, c.w, c.h, 0xFF6A4A20);
        VerticalGradient(p, c.x + 4, c.y + 4, c.w - 8, c.h - 8, hidden ? 0xFF404048 : 0xFF90B0D0,
                         hidden ? 0xFF202028 : 0xFF506880, 10);
    }
    const double cx = c.x + c.w / 2.0;
    BlendRoundRect(p, cx - c.w * 0.36, c.y + c.h * 0.62, c.w * 0.72, c.h * 0.38 - (frame ? 4 : 0), c.w * 0.2, coat);
    BlendDisc(p, cx, c.y + c.h * 0.4, std::min(c.w, c.h) * 0.22, skin);
    BlendPolygon(p, {cx - c.w * 0.23, c.y + c.h * 0.36, cx - c.w * 0.18, c.y + c.h * 0.2, cx + c.w * 0.18,
                     c.y + c.h * 0.2, cx + c.w * 0.23, c.y + c.h * 0.36, cx, c.y + c.h * 0.27},
                 hair);
    if (hidden) {
        DrawTextInBox(p, c.x, c.y + c.h / 4, c.w, c.h / 3, "?", Style(c.h / 3, 0xFF9090A0, 1));
        return;
    }
    const double eye = std::max(1.5, c.w * 0.025);
    BlendDisc(p, cx - c.w * 0.08, c.y + c.h * 0.39, eye, Black);
    BlendDisc(p, cx + c.w * 0.08, c.y + c.h * 0.39, eye, Black);
    BlendLine(p, cx - c.w * 0.06, c.y + c.h * 0.47, cx + c.w * 0.06, c.y + c.h * 0.47, std::max(1.0, eye * 0.7),
              0xFF803030);
}

int TrailingNumber(const std::string& name)
{
    std::size_t i = name.size();
    while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9')
        --i;
    return i < name.size() ? std::stoi(name.substr(i)) : 0;
}

bool DrawPortraitArt(Picture& p, const Entry& e)
{
    const std::string n = e.Name();
    const bool hidden = Has(n, "HIDDEN") || Has(n, "SHADOWS");
    const bool frame = StartsWith(n, "TROPHY_PORTRAIT");
    ForEachCel(e, [&](const Cel& c) {
        const int number = c.count > 1 ? c.index + 1 : TrailingNumber(n) + (Has(n, "NEW") ? 20 : 0);
        Figure(p, c, number, hidden, frame);
        if (n == "MM_SAD_QUELM") {
            // The host's sad look: the mouth turned down and a tear.
            const double cx = c.x + c.w / 2.0;
            const double mouth = c.y + c.h * 0.47;
            BlendRect(p, static_cast<int>(cx - c.w * 0.08), static_cast<int>(mouth - 2), static_cast<int>(c.w * 0.16),
                      5, Mix(0xFFF0C8A0, ColorOf("skin0"), 0.25));
            BlendLine(p, cx - c.w * 0.07, mouth + 2, cx, mouth - 1, 1.5, 0xFF803030);
            BlendLine(p, cx, mouth - 1, cx + c.w * 0.07, mouth + 2, 1.5, 0xFF803030);
            BlendDisc(p, cx - c.w * 0.09, c.y + c.h * 0.44, 2.5, 0xFF80C0FF);
        }
    });
    return true;
}

// ---- the table ---------------------------------------------------------------------

struct Rule {
    Family family;
    bool (*matches)(const std::string& name);
};

bool IsScene(const std::string& n)
{
    static const char* const names[] = {
        "LOAD_BACK", "LOAD_BACKTUTE", "LOAD_BACKBRIGHT", "LOAD_HILL", "LOAD_HILLBRIGHT", "LOAD_HILL2",
        "LOAD_HILL2BRIGHT", "LOAD_OVERLAY", "INT_BACKSHADOW", "MM_BACKGROUND", "MM_LEFT", "MM_RIGHT", "MM_TOP",
        "MM_BOTTOM", "MM_WINDOW", "TROPHY_TROPHYROOM_SCREEN", "CREDITS_ROOM", "TROPHY_TABLE_BOTTOM",
        "LS_LEVELSCREEN", "LS_LEVELSCREENLEFT", "LS_LEVELSCREENRIGHT", "HELP_SCREEN", "HELP_MODES", "ADV_ADVENTURE",
        "CREDITS_STARS", "CREDITS_TICKER1", "CREDITS_TICKER2", "FEVERRAINBOW"};
    return std::find_if(std::begin(names), std::end(names), [&](const char* s) { return n == s; }) != std::end(names);
}

bool IsWord(const std::string& n)
{
    static const char* const names[] = {"XFEVER", "XFEVERGLOW", "PAUSED", "LOAD_LOGO", "LOAD_VELMAR", "LOAD_TM",
                                        "PARTNER", "CREDITS_LOGO", "INT_FBFREEBALL", "INT_FBPOINTS", "INT_FBLIGHTUP",
                                        "IP_POWERUPBANNER", "LS_RANDOMLEVEL", "SPIN_RANDOMTEXT", "SPIN_RANDOMTEXTON",
                                        "MM_APPROVEDSTAMP", "INT_COUNTER", "LOAD_PREMOR"};
    return std::find_if(std::begin(names), std::end(names), [&](const char* s) { return n == s; }) != std::end(names);
}

bool IsPortrait(const std::string& n)
{
    return StartsWith(n, "CHR_CHARACTER") || StartsWith(n, "TROPHY_PORTRAIT") || Has(n, "QUELM") ||
           n == "LOAD_QUORIN" || n == "DABBO";
}

bool IsButton(const std::string& n)
{
    return (Has(n, "BUTTON") && !Has(n, "OVERLAY")) || StartsWith(n, "WIN_") || n == "LOAD_PLAYNOW" ||
           n == "MM_ADVENTURE" || n == "MM_SOLO" || n == "MM_DUEL" || n == "MM_CHALLENGE" || n == "DLG_GREENOK" ||
           Has(n, "PLAYWIDGET") || n == "DLG_MENU" || n == "DLG_INSTANTREPLAY";
}

bool IsGlow(const std::string& n)
{
    return Has(n, "GLOW") || Has(n, "HALO") || Has(n, "SPOTLIGHT") || n == "CREDITS_LIGHT" || Has(n, "FIRELIGHT") ||
           Has(n, "OVERLAY") || Has(n, "HILIGHT") || Has(n, "RIMLIGHT");
}

bool IsStar(const std::string& n)
{
    return (Has(n, "STAR") && !Has(n, "STREAK") && !Has(n, "STAGE")) || Has(n, "SPARKLE");
}

bool IsParticle(const std::string& n)
{
    for (const char* part : {"PARTICLE", "EMBER", "SMOKE", "FLECK", "BUBBLE", "SPARK", "POOF", "TRAIL", "STREAK",
                             "RAY", "STEAM", "FLAME", "FIRE", "CLOUD", "LIGHTNING", "FLY", "BURST", "CURVE"})
        if (Has(n, part) && !Has(n, "LIGHTNING_ROD") && n != "SPACEBUBBLE")
            return true;
    return n == "LIGHTNING_ROD_ZAP";
}

bool IsRing(const std::string& n)
{
    return (StartsWith(n, "SPIN_") && !Has(n, "TEXT")) || Has(n, "RING") ||
           Has(n, "SWIRL") || n == "SPACEBUBBLE" || Has(n, "DISC") || Has(n, "ORB") || n == "CHR_YINYANGEYE";
}

bool IsPanel(const std::string& n)
{
    for (const char* part : {"FRAME", "BOX", "POPUP", "BAR", "SEGMENT", "CONNECTOR", "LJOINT", "TEXTRECT",
                             "INSTRUCTIONS", "SPEECH", "SEAMS", "SLIDER", "METER", "BALLBACK", "GLASS", "RAILING",
                             "BALLOTRON", "WINDOW", "REPLAYTOP", "MASTERSTAGE", "SCORE", "COVER", "MODES", "LITES",
                             "PROGRESS"})
        if (Has(n, part))
            return true;
    return StartsWith(n, "IP_") || n == "DLG_RANDOM" || n == "DLG_PROGRESS" || n == "LS_LEVELSELECTOR";
}

bool IsIcon(const std::string& n)
{
    for (const char* part : {"CURSOR", "ICONS", "LOCK", "TROPHY", "MASTER", "BADGE", "RIBBON", "ACED", "COIN",
                             "HAT", "BALL", "MOON", "SUNHEAD", "CANNON", "SHOOTER", "PLUNGER", "CERTIFICATE",
                             "BICYCLE", "ARROW", "QUESTION", "TIP", "FLOWER", "YINYANG", "LIGHTNING_ROD", "GHOST",
                             "EYES", "HOLE", "PEDISTAL", "BUST", "STAGEBULLET", "TINY", "LIGHTS"})
        if (Has(n, part))
            return true;
    return false;
}

const Rule Rules[] = {
    {Family::Scene, IsScene},       {Family::Word, IsWord},   {Family::Portrait, IsPortrait},
    {Family::Button, IsButton},     {Family::Ring, IsRing},   {Family::Glow, IsGlow},
    {Family::Star, IsStar},         {Family::Particle, IsParticle}, {Family::Panel, IsPanel},
    {Family::Icon, IsIcon},
};

} // namespace

const char* FamilyName(Family family)
{
    switch (family) {
    case Family::Placeholder: return "placeholder";
    case Family::Board: return "board";
    case Family::Scene: return "scene";
    case Family::Panel: return "panel";
    case Family::Button: return "button";
    case Family::Glow: return "glow";
    case Family::Star: return "star";
    case Family::Particle: return "particle";
    case Family::Ring: return "ring";
    case Family::Word: return "word";
    case Family::Icon: return "icon";
    case Family::Portrait: return "portrait";
    }
    return "?";
}

Family FamilyOf(const Entry& image)
{
    if (image.kind != Kind::Image || image.width <= 0)
        return Family::Placeholder;
    // Ids of another edition or of tests: only the game's own groups' names are known.
    const std::string n = image.Name();
    for (const Rule& rule : Rules)
        if (rule.matches(n))
            return rule.family;
    return Family::Placeholder;
}

Picture DrawFamilyArt(const Entry& image)
{
    if (IsCreditsArt(image))
        return DrawCreditsArt(image);
    Picture p(image.width, image.height);
    switch (FamilyOf(image)) {
    case Family::Scene: DrawScene(p, image); break;
    case Family::Panel: DrawPanelArt(p, image); break;
    case Family::Button: DrawButton(p, image); break;
    case Family::Glow: DrawGlowArt(p, image); break;
    case Family::Star: DrawStarArt(p, image); break;
    case Family::Particle: DrawParticleArt(p, image); break;
    case Family::Ring: DrawRingArt(p, image); break;
    case Family::Word: DrawWordArt(p, image); break;
    case Family::Icon: DrawIconArt(p, image); break;
    case Family::Portrait: DrawPortraitArt(p, image); break;
    case Family::Placeholder:
    case Family::Board: break;
    }
    // The panel pieces leave the field, the launcher and the counter's tube open.
    ForEachCel(image, [&](const Cel& c) {
        CutPanelHoles(p, image, c);
        DrawPanelButtonFaces(p, image, c);
    });
    return p;
}

} // namespace Kova::ResGen
