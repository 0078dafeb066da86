#include "tools/resgen/ContentWriter.h"

#include "framework/resources/ImageLib.h"
#include "tools/resgen/FileOutput.h"
#include "tools/resgen/ImageFonts.h"
#include "tools/resgen/MusicWriter.h"
#include "tools/resgen/SoundArt.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace Kova::ResGen {

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t OutlineColor = 0xFFFFFFFF;
constexpr std::uint32_t DigitColor = 0xFF000000;
constexpr std::uint32_t ClearColor = 0x00000000;
constexpr std::uint32_t FillAlpha = 0xC0;

// The folders the generator owns below the data folder.
constexpr const char* GeneratedFolders[] = {"images", "sounds", "fonts", "music"};

// 3 x 5 pixel digits, one row per 3-bit group, top row first.
constexpr std::array<std::uint16_t, 10> DigitGlyphs = {
    0b111'101'101'101'111, 0b010'110'010'010'111, 0b111'001'111'100'111, 0b111'001'111'001'111,
    0b101'101'111'001'001, 0b111'100'111'001'111, 0b111'100'111'101'111, 0b111'001'010'010'010,
    0b111'101'111'101'111, 0b111'101'111'001'111,
};

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A light colour of its own for every id.
std::uint32_t FillColor(const std::string& id)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : id)
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    const std::uint32_t r = 64 + (hash & 0x7F);
    const std::uint32_t g = 64 + ((hash >> 8) & 0x7F);
    const std::uint32_t b = 64 + ((hash >> 16) & 0x7F);
    return FillAlpha << 24 | r << 16 | g << 8 | b;
}

// The cel's number centred in it, as large as fits in half its height; nothing
// when not even the smallest digits fit inside the outline.
void DrawNumber(Picture& p, int celX, int celY, int celW, int celH, int number,
                std::uint32_t color = DigitColor)
{
    const std::string digits = std::to_string(number);
    const int count = static_cast<int>(digits.size());
    const int scale = std::min({(celW - 4) / (4 * count), (celH - 4) / 10, 8});
    if (scale < 1)
        return;
    const int textW = (4 * count - 1) * scale;
    const int textH = 5 * scale;
    const int left = celX + (celW - textW) / 2;
    const int top = celY + (celH - textH) / 2;
    for (int d = 0; d < count; ++d) {
        const std::uint16_t glyph = DigitGlyphs[static_cast<std::size_t>(digits[static_cast<std::size_t>(d)] - '0')];
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if ((glyph >> ((4 - row) * 3 + (2 - col))) & 1)
                    FillRect(p, left + (d * 4 + col) * scale, top + row * scale, scale, scale, color);
    }
}

// --- the game's pictures ---------------------------------------------------
// Images whose look the drawing code depends on: pegs and bricks in the
// colour of their kind and lit state, glows, pulses, buckets and labels,
// shadows, icons, frames and curtains. Everything else is a placeholder.

// Peg kinds in strip order: blue, orange, purple, green.
constexpr std::array<std::uint32_t, 4> KindUnlit = {0xFF2A6BD8, 0xFFE8741A, 0xFF9A3FC8, 0xFF2FA043};
constexpr std::array<std::uint32_t, 4> KindLit = {0xFF9CD0FF, 0xFFFFD070, 0xFFF0A8FF, 0xFFA8FF98};
constexpr std::uint32_t White = 0xFFFFFFFF;
constexpr std::uint32_t Black = 0xFF000000;

std::uint32_t KindColor(int kind, bool lit)
{
    return (lit ? KindLit : KindUnlit)[static_cast<std::size_t>(kind & 3)];
}

// A round peg filling its cel: rim, body, highlight; the colour-blind strip
// marks orange with a dot, purple with a plus and green with a cross.
void DrawPegCel(Picture& p, int x, int y, int size, int kind, bool lit, bool colorBlind)
{
    const double c = size / 2.0;
    const std::uint32_t body = KindColor(kind, lit);
    FillDisc(p, x + c, y + c, c, Darker(body, 3, 5));
    FillDisc(p, x + c, y + c, c - 1.5, body);
    FillDisc(p, x + c - c / 3, y + c - c / 3, lit ? c / 3 : c / 4, Lighter(body));
    if (!colorBlind)
        return;
    const std::uint32_t mark = Darker(body, 1, 3);
    const int mid = size / 2;
    const int arm = size / 4;
    switch (kind) {
    case 1:
        FillRect(p, x + mid - 2, y + mid - 2, 4, 4, mark);
        break;
    case 2:
        FillRect(p, x + mid - arm, y + mid - 1, 2 * arm, 2, mark);
        FillRect(p, x + mid - 1, y + mid - arm, 2, 2 * arm, mark);
        break;
    case 3:
        for (int i = -arm; i < arm; ++i) {
            Put(p, x + mid + i, y + mid + i, mark);
            Put(p, x + mid + i, y + mid - i - 1, mark);
        }
        break;
    default:
        break;
    }
}

// One brick texture cel: dark inner and outer edges (top and bottom rows),
// the body and a light stripe; the colour-blind orange brick is dashed.
void DrawBrickCel(Picture& p, int x, int y, int w, int h, int kind, bool lit, bool colorBlind)
{
    const std::uint32_t body = KindColor(kind, lit);
    FillRect(p, x, y, w, h, Darker(body, 3, 5));
    FillRect(p, x, y + 2, w, h - 4, body);
    FillRect(p, x, y + h / 3, w, 2, Lighter(body));
    if (colorBlind && kind == 1)
        for (int dash = x + 2; dash < x + w - 2; dash += 8)
            FillRect(p, dash, y + h / 2, 4, 2, Darker(body, 1, 3));
}

// Eight cels in a column: the four kinds unlit, then lit.
template <typename DrawCel>
void DrawKindStrip(const Entry& e, DrawCel drawCel)
{
    const int celH = e.height / e.rows;
    for (int cel = 0; cel < e.rows; ++cel)
        drawCel(0, cel * celH, e.width, celH, cel % 4, cel >= 4);
}

void DrawPegStrip(Picture& p, const Entry& e, bool colorBlind)
{
    DrawKindStrip(e, [&](int x, int y, int w, int, int kind, bool lit) {
        DrawPegCel(p, x, y, w, kind, lit, colorBlind);
    });
}

void DrawBrickStrip(Picture& p, const Entry& e, bool colorBlind)
{
    DrawKindStrip(e, [&](int x, int y, int w, int h, int kind, bool lit) {
        DrawBrickCel(p, x, y, w, h, kind, lit, colorBlind);
    });
}

// A soft spot in steps of alpha, as large as the image.
void DrawGlow(Picture& p, const Entry& e, std::uint32_t color)
{
    const double rx = e.width / 2.0;
    const double ry = e.height / 2.0;
    ShadeEllipse(p, 0, 0, e.width, e.height, rx, ry, rx, ry, [&](double d) {
        if (d >= 1)
            return 0u;
        return WithAlpha(color, d < 0.25 ? 255 : d < 0.5 ? 176 : d < 0.75 ? 104 : 40);
    });
}

// A ring per cel, growing and fading down the strip; the second pulse images
// carry a second ring inside the first.
void DrawPulse(Picture& p, const Entry& e, int kind, bool second)
{
    const int celW = e.width / e.cols;
    const int celH = e.height / e.rows;
    const int cels = e.rows * e.cols;
    for (int cel = 0; cel < cels; ++cel) {
        const int x = cel % e.cols * celW;
        const int y = cel / e.cols * celH;
        const double outer = 6 + (celW / 2.0 - 7) * cel / std::max(cels - 1, 1);
        const std::uint32_t color = WithAlpha(KindColor(kind, true), 255 - cel * 160 / std::max(cels - 1, 1));
        ShadeEllipse(p, x, y, celW, celH, x + celW / 2.0, y + celH / 2.0, outer, outer, [&](double d) {
            const bool ring = d <= 1 && d >= 1 - 3 / outer;
            const bool inner = second && d <= 0.6 && d >= 0.6 - 2 / outer;
            return ring || inner ? color : 0u;
        });
    }
}

void DrawDisc(Picture& p, const Entry& e, std::uint32_t color)
{
    const double r = std::min(e.width, e.height) / 2.0;
    FillDisc(p, e.width / 2.0, e.height / 2.0, r, color);
}

void DrawRing(Picture& p, const Entry& e, std::uint32_t color, double thickness)
{
    const double r = std::min(e.width, e.height) / 2.0;
    ShadeEllipse(p, 0, 0, e.width, e.height, e.width / 2.0, e.height / 2.0, r, r,
                 [&](double d) { return d <= 1 && d >= 1 - thickness / r ? color : 0u; });
}

// Two rows: plain, then lit. A tray narrowing downward.
void DrawBucket(Picture& p, const Entry& e, std::uint32_t color)
{
    const int celH = e.height / e.rows;
    for (int row = 0; row < e.rows; ++row) {
        const bool lit = row == 1;
        const std::uint32_t body = lit ? Lighter(color) : color;
        const int top = row * celH;
        for (int y = 0; y < celH; ++y) {
            const int inset = 2 + y * 12 / celH;
            const bool rim = y < 3 || y >= celH - 2;
            FillRect(p, inset, top + y, e.width - 2 * inset, 1, rim ? (lit ? White : Darker(color, 3, 5)) : body);
        }
    }
}

// Two rows: the bucket's points in white, then lit in yellow.
void DrawLabel(Picture& p, const Entry& e, int value)
{
    const int celH = e.height / e.rows;
    for (int row = 0; row < e.rows; ++row)
        DrawNumber(p, 0, row * celH, e.width, celH, value, row == 1 ? 0xFFFFE040u : 0xFFF0F0F0u);
}

// Two cels side by side: unlit grey, lit white; a diamond or a plus.
void DrawIcon(Picture& p, const Entry& e, bool plus)
{
    const int celW = e.width / e.cols;
    for (int col = 0; col < e.cols; ++col) {
        const std::uint32_t color = col == 0 ? 0xFF909090u : White;
        const int cx = col * celW + celW / 2;
        const int cy = e.height / 2;
        const int arm = std::min(celW, e.height) / 2 - 2;
        if (plus) {
            FillRect(p, cx - arm, cy - 2, 2 * arm, 4, color);
            FillRect(p, cx - 2, cy - arm, 4, 2 * arm, color);
        } else {
            for (int dy = -arm; dy <= arm; ++dy)
                FillRect(p, cx - (arm - std::abs(dy)), cy + dy, 2 * (arm - std::abs(dy)) + 1, 1, color);
        }
    }
}

void DrawFrame(Picture& p, const Entry& e)
{
    FillRect(p, 0, 0, e.width, e.height, 0xFF3A2A1A);
    FillRect(p, 2, 2, e.width - 4, e.height - 4, 0xFF5C4226);
}

// Folds of red cloth with a golden hem.
void DrawCurtain(Picture& p, const Entry& e)
{
    for (int x = 0; x < e.width; x += 20) {
        FillRect(p, x, 0, 12, e.height, 0xFF8A1020);
        FillRect(p, x + 12, 0, 8, e.height, 0xFF640818);
    }
    FillRect(p, 0, e.height - 10, e.width, 10, 0xFFD0A030);
}

// A growing four-armed spark per cel.
void DrawSpark(Picture& p, const Entry& e)
{
    const int celW = e.width / e.cols;
    for (int col = 0; col < e.cols; ++col) {
        const int cx = col * celW + celW / 2;
        const int cy = e.height / 2;
        const int arm = 3 + col * (celW / 2 - 4) / std::max(e.cols - 1, 1);
        FillRect(p, cx - arm, cy - 1, 2 * arm, 2, 0xFFE0C0FF);
        FillRect(p, cx - 1, cy - arm, 2, 2 * arm, 0xFFE0C0FF);
    }
}

// A white arrow head pointing right (the guide's direction at angle 0).
void DrawArrow(Picture& p, const Entry& e)
{
    for (int x = 0; x < e.width; ++x) {
        const int half = (e.width - x) * e.height / (2 * e.width);
        FillRect(p, x, e.height / 2 - half, 1, 2 * half, White);
    }
}

// Brightest along the middle row, fading toward both edges (the ribbon's
// texture runs across it).
void DrawBand(Picture& p, const Entry& e)
{
    for (int y = 0; y < e.height; ++y) {
        const int fromEdge = std::min(y, e.height - 1 - y);
        FillRect(p, 0, y, e.width, 1, WithAlpha(White, 64 + fromEdge * 191 / std::max(e.height / 2 - 1, 1)));
    }
}

// A camera's view over the whole screen: corner brackets and a red dot, the
// middle left clear.
void DrawCameraFrame(Picture& p, const Entry& e)
{
    constexpr int Inset = 90;
    constexpr int Arm = 60;
    constexpr int Thick = 4;
    for (const int right : {0, 1})
        for (const int bottom : {0, 1}) {
            const int x = right ? e.width - Inset - Arm : Inset;
            const int y = bottom ? e.height - Inset - Thick : Inset;
            FillRect(p, x, y, Arm, Thick, White);
            const int vx = right ? e.width - Inset - Thick : Inset;
            const int vy = bottom ? e.height - Inset - Arm : Inset;
            FillRect(p, vx, vy, Thick, Arm, White);
        }
    FillDisc(p, Inset + 30.0, Inset + 30.0, 8, 0xFFE02020);
}

using ArtDrawer = void (*)(Picture&, const Entry&);

const std::map<std::string, ArtDrawer>& GameArt()
{
    static const std::map<std::string, ArtDrawer> art = {
        {"IMAGE_BALLPEG", [](Picture& p, const Entry& e) { DrawPegStrip(p, e, false); }},
        {"IMAGE_BALLPEGCB", [](Picture& p, const Entry& e) { DrawPegStrip(p, e, true); }},
        {"IMAGE_BRICK", [](Picture& p, const Entry& e) { DrawBrickStrip(p, e, false); }},
        {"IMAGE_BRICKCB", [](Picture& p, const Entry& e) { DrawBrickStrip(p, e, true); }},
        {"IMAGE_PEGGLOW", [](Picture& p, const Entry& e) { DrawGlow(p, e, White); }},
        {"IMAGE_BRICKGLOW", [](Picture& p, const Entry& e) { DrawGlow(p, e, White); }},
        {"IMAGE_BONUSGLOW", [](Picture& p, const Entry& e) { DrawGlow(p, e, 0xFFFFF0C0); }},
        {"IMAGE_BONUSGLOW_GREEN", [](Picture& p, const Entry& e) { DrawGlow(p, e, 0xFFA0FFA0); }},
        {"IMAGE_BONUSGLOW_BLUE", [](Picture& p, const Entry& e) { DrawGlow(p, e, 0xFFA0C8FF); }},
        {"IMAGE_BONUSHALO", [](Picture& p, const Entry& e) { DrawGlow(p, e, 0xFFFFF0C0); }},
        {"IMAGE_CATCHERGLOW", [](Picture& p, const Entry& e) { DrawGlow(p, e, White); }},
        {"IMAGE_PULSE_NORMAL", [](Picture& p, const Entry& e) { DrawPulse(p, e, 0, false); }},
        {"IMAGE_PULSE_GOAL", [](Picture& p, const Entry& e) { DrawPulse(p, e, 1, false); }},
        {"IMAGE_PULSE_SCORE", [](Picture& p, const Entry& e) { DrawPulse(p, e, 2, false); }},
        {"IMAGE_PULSE_POWERUP", [](Picture& p, const Entry& e) { DrawPulse(p, e, 3, false); }},
        {"IMAGE_PULSE2_SCORE", [](Picture& p, const Entry& e) { DrawPulse(p, e, 2, true); }},
        {"IMAGE_PULSE2_POWERUP", [](Picture& p, const Entry& e) { DrawPulse(p, e, 3, true); }},
        {"IMAGE_BALL", [](Picture& p, const Entry& e) { DrawDisc(p, e, 0xFFD8D8E0); }},
        {"IMAGE_BIGBALL", [](Picture& p, const Entry& e) { DrawDisc(p, e, 0xFFD8D8E0); }},
        {"IMAGE_ALPHABALL", [](Picture& p, const Entry& e) { DrawDisc(p, e, 0x80D8D8E0); }},
        {"IMAGE_BALLSHADOW", [](Picture& p, const Entry& e) { DrawDisc(p, e, Black); }},
        {"IMAGE_PEGSHADOW", [](Picture& p, const Entry& e) { DrawDisc(p, e, Black); }},
        {"IMAGE_BIGBALLSHADOW", [](Picture& p, const Entry& e) { DrawDisc(p, e, Black); }},
        {"IMAGE_CIRCLE", [](Picture& p, const Entry& e) { DrawDisc(p, e, White); }},
        {"IMAGE_DEFINNERPEG", [](Picture& p, const Entry& e) { DrawDisc(p, e, 0xFFB0B0B0); }},
        {"IMAGE_DEFOUTERPEG", [](Picture& p, const Entry& e) { DrawRing(p, e, White, 2); }},
        {"IMAGE_BBUCKET", [](Picture& p, const Entry& e) { DrawBucket(p, e, 0xFF2A6BD8); }},
        {"IMAGE_GBUCKET", [](Picture& p, const Entry& e) { DrawBucket(p, e, 0xFF2FA043); }},
        {"IMAGE_RBUCKET", [](Picture& p, const Entry& e) { DrawBucket(p, e, 0xFFC83028); }},
        {"IMAGE_BONUS5000", [](Picture& p, const Entry& e) { DrawLabel(p, e, 5000); }},
        {"IMAGE_BONUS10000", [](Picture& p, const Entry& e) { DrawLabel(p, e, 10000); }},
        {"IMAGE_BONUS25000", [](Picture& p, const Entry& e) { DrawLabel(p, e, 25000); }},
        {"IMAGE_BONUS50000", [](Picture& p, const Entry& e) { DrawLabel(p, e, 50000); }},
        {"IMAGE_BONUS100000", [](Picture& p, const Entry& e) { DrawLabel(p, e, 100000); }},
        {"IMAGE_SCOREICON", [](Picture& p, const Entry& e) { DrawIcon(p, e, false); }},
        {"IMAGE_POWERUPICON", [](Picture& p, const Entry& e) { DrawIcon(p, e, true); }},
        {"IMAGE_SCREENFRAMELEFT", DrawFrame},
        {"IMAGE_SCREENFRAMERIGHT", DrawFrame},
        {"IMAGE_SCREENFRAMETOP", DrawFrame},
        {"IMAGE_SCREENFRAMEBOTTOM", DrawFrame},
        {"IMAGE_TROPHY_CURTAIN", DrawCurtain},
        {"IMAGE_TROPHY_CURTAIN_L", DrawCurtain},
        {"IMAGE_TROPHY_CURTAIN_R", DrawCurtain},
        {"IMAGE_LIGHTNING_SPARK", DrawSpark},
        {"IMAGE_FEVERCAM", DrawCameraFrame},
        {"IMAGE_GUIDERECT",
         [](Picture& p, const Entry& e) { FillRect(p, 4, e.height / 2 - 2, e.width - 8, 4, White); }},
        {"IMAGE_GUIDERECT2", DrawBand},
        {"IMAGE_GUIDEPOINT", [](Picture& p, const Entry& e) { FillRect(p, 0, 0, e.width, e.height, White); }},
        {"IMAGE_GUIDEARROW", DrawArrow},
        {"IMAGE_GUIDEHIT", [](Picture& p, const Entry& e) { DrawRing(p, e, White, 2); }},
    };
    return art;
}

void AppendPngBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The part of the encoder that libpng may leave by longjmp: it owns nothing
// with a destructor.
bool RunPngEncoder(png_structp png, png_infop info, const Picture& picture, const png_color* palette,
                   const png_byte* alphas, int colorCount, int bitDepth, png_bytep* rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), bitDepth,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, colorCount);
    png_set_tRNS(png, info, alphas, colorCount, nullptr);
    png_set_compression_level(png, 9);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    png_set_packing(png);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

bool RunRgbaEncoder(png_structp png, png_infop info, const Picture& picture, png_bytep* rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

void NoPngWarnings(png_structp, png_const_charp) {}

} // namespace

std::string ManifestPath()
{
    return "properties/resources.xml";
}

std::string ImagePath(const Group& group, const Entry& image)
{
    return "images/" + Lower(group.name) + "/" + Lower(image.Name()) + ".png";
}

std::string SoundPath(const Entry& sound)
{
    return "sounds/" + Lower(sound.Name()) + ".wav";
}

std::string FontPath(const Entry& font)
{
    return "fonts/" + Lower(font.Name()) + ".txt";
}

std::string ManifestText(const Edition& edition)
{
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\"?>\n"
        << "<!-- Generated by tools/resgen from game/app/ResourceList.txt (edition " << edition.name
        << "): do not edit. -->\n<ResourceManifest>\n";
    for (const Group& group : edition.groups) {
        xml << "  <Resources id=\"" << group.name << "\">\n";
        bool first = true;
        Kind current = Kind::Image;
        for (const Entry& entry : group.entries) {
            if (first || entry.kind != current) {
                const std::string folder = entry.kind == Kind::Image   ? "images/" + Lower(group.name)
                                           : entry.kind == Kind::Sound ? std::string("sounds")
                                                                       : std::string("fonts");
                xml << "    <SetDefaults path=\"" << folder << "\" idprefix=\"" << KindPrefix(entry.kind) << "\"/>\n";
                first = false;
                current = entry.kind;
            }
            switch (entry.kind) {
            case Kind::Image:
                xml << "    <Image id=\"" << entry.Name() << "\" path=\"" << Lower(entry.Name()) << "\"";
                if (entry.cols > 1)
                    xml << " cols=\"" << entry.cols << "\"";
                if (entry.rows > 1)
                    xml << " rows=\"" << entry.rows << "\"";
                xml << "/>\n";
                break;
            case Kind::Sound:
                xml << "    <Sound id=\"" << entry.Name() << "\" path=\"" << Lower(entry.Name()) << "\"/>\n";
                break;
            case Kind::Font:
                if (entry.fontKind != FontKind::System) {
                    xml << "    <Font id=\"" << entry.Name() << "\" path=\"" << Lower(entry.Name()) << ".txt\"/>\n";
                    break;
                }
                xml << "    <Font id=\"" << entry.Name() << "\" path=\"!sys:"
                    << (entry.mono ? "Liberation Mono" : "Liberation Sans") << "\" size=\"" << entry.pointSize
                    << "\"" << (entry.bold ? " bold=\"\"" : "") << "/>\n";
                break;
            }
        }
        xml << "  </Resources>\n";
    }
    xml << "</ResourceManifest>\n";
    return xml.str();
}

Picture DrawPlaceholder(const Entry& image)
{
    // Pixels the cel grid leaves over at the right and bottom stay clear.
    Picture p(image.width, image.height, ClearColor);
    const std::uint32_t fill = FillColor(image.id);
    const int celW = image.width / image.cols;
    const int celH = image.height / image.rows;
    for (int row = 0; row < image.rows; ++row) {
        for (int col = 0; col < image.cols; ++col) {
            const int x = col * celW;
            const int y = row * celH;
            FillRect(p, x, y, celW, celH, OutlineColor);
            FillRect(p, x + 1, y + 1, celW - 2, celH - 2, fill);
            DrawNumber(p, x, y, celW, celH, row * image.cols + col);
        }
    }
    return p;
}

Family ImageFamily(const Entry& image)
{
    if (GameArt().count(image.id) != 0)
        return Family::Board;
    return FamilyOf(image);
}

Picture DrawImage(const Entry& image)
{
    const auto art = GameArt().find(image.id);
    if (art != GameArt().end()) {
        Picture p(image.width, image.height, ClearColor);
        art->second(p, image);
        return p;
    }
    if (FamilyOf(image) != Family::Placeholder)
        return DrawFamilyArt(image);
    return DrawPlaceholder(image);
}

std::map<Family, int> FamilyCounts(const Edition& edition)
{
    std::map<Family, int> counts;
    for (const Entry* entry : edition.Ids())
        if (entry->kind == Kind::Image)
            ++counts[ImageFamily(*entry)];
    return counts;
}

std::vector<std::uint8_t> EncodePalettePng(const Picture& picture)
{
    std::map<std::uint32_t, png_byte> indexOf;
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    std::vector<png_byte> indices(picture.pixels.size());
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const std::uint32_t argb = picture.pixels[i];
        auto [it, added] = indexOf.try_emplace(argb, static_cast<png_byte>(palette.size()));
        if (added) {
            if (palette.size() == 256)
                return {};
            palette.push_back({static_cast<png_byte>(argb >> 16), static_cast<png_byte>(argb >> 8),
                               static_cast<png_byte>(argb)});
            alphas.push_back(static_cast<png_byte>(argb >> 24));
        }
        indices[i] = it->second;
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y)
        rows[static_cast<std::size_t>(y)] = indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width);

    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, NoPngWarnings);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (png && info) {
        png_set_write_fn(png, &out, AppendPngBytes, nullptr);
        // The placeholders' four colours keep two bits per pixel.
        const int bitDepth = palette.size() <= 4 ? 2 : palette.size() <= 16 ? 4 : 8;
        written = RunPngEncoder(png, info, picture, palette.data(), alphas.data(), static_cast<int>(palette.size()),
                                bitDepth, rows.data());
    }
    png_destroy_write_struct(&png, &info);
    if (!written)
        out.clear();
    return out;
}

std::vector<std::uint8_t> EncodePng(const Picture& picture)
{
    std::vector<std::uint8_t> out = EncodePalettePng(picture);
    if (!out.empty())
        return out;
    // Too many colours for a palette: eight bits a channel with alpha.
    std::vector<png_byte> bytes(picture.pixels.size() * 4);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const std::uint32_t argb = picture.pixels[i];
        bytes[4 * i] = static_cast<png_byte>(argb >> 16);
        bytes[4 * i + 1] = static_cast<png_byte>(argb >> 8);
        bytes[4 * i + 2] = static_cast<png_byte>(argb);
        bytes[4 * i + 3] = static_cast<png_byte>(argb >> 24);
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y)
        rows[static_cast<std::size_t>(y)] = bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) * 4;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, NoPngWarnings);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (png && info) {
        png_set_write_fn(png, &out, AppendPngBytes, nullptr);
        written = RunRgbaEncoder(png, info, picture, rows.data());
    }
    png_destroy_write_struct(&png, &info);
    if (!written)
        out.clear();
    return out;
}

std::vector<ContentFile> ContentFiles(const Edition& edition)
{
    std::vector<ContentFile> files;
    const std::string manifest = ManifestText(edition);
    files.push_back({ManifestPath(), std::vector<std::uint8_t>(manifest.begin(), manifest.end()), false, {}});
    for (const Group& group : edition.groups) {
        for (const Entry& entry : group.entries) {
            switch (entry.kind) {
            case Kind::Image:
                files.push_back({ImagePath(group, entry), {}, true, DrawImage(entry)});
                break;
            case Kind::Sound:
                files.push_back({SoundPath(entry), WavBytes(SynthesiseSound(entry.Name())), false, {}});
                break;
            case Kind::Font:
                if (entry.fontKind != FontKind::System) {
                    ImageFontFiles font = MakeImageFont(entry);
                    files.push_back({FontPath(entry),
                                     std::vector<std::uint8_t>(font.description.begin(), font.description.end()), false,
                                     {}});
                    for (auto& [name, picture] : font.layers)
                        files.push_back({"fonts/" + name, {}, true, std::move(picture)});
                }
                break;
            }
        }
    }
    for (auto& [path, bytes] : MusicFiles())
        files.push_back({path, std::move(bytes), false, {}});
    return files;
}

bool WriteContent(const Edition& edition, const std::string& dataFolder, std::string& error)
{
    std::vector<ContentFile> files;
    try {
        files = ContentFiles(edition);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    std::set<fs::path> written;
    for (ContentFile& file : files) {
        if (file.image) {
            file.bytes = EncodePng(file.picture);
            if (file.bytes.empty()) {
                error = "cannot encode " + file.path;
                return false;
            }
        }
        written.insert(fs::path(dataFolder) / file.path);
        if (!WriteFileBytes(dataFolder + "/" + file.path, file.bytes.data(), file.bytes.size(), error))
            return false;
    }
    // What an earlier list made and this one does not name.
    for (const char* folder : GeneratedFolders) {
        const fs::path root = fs::path(dataFolder) / folder;
        std::error_code ec;
        std::vector<fs::path> stale;
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_regular_file() && written.count(it->path()) == 0)
                stale.push_back(it->path());
        for (const fs::path& path : stale)
            fs::remove(path, ec);
    }
    return true;
}

std::vector<std::string> CheckContent(const Edition& edition, const std::string& dataFolder)
{
    std::vector<std::string> differences;
    std::vector<ContentFile> files;
    try {
        files = ContentFiles(edition);
    } catch (const std::exception& e) {
        return {e.what()};
    }
    std::set<fs::path> expected;
    for (const ContentFile& file : files) {
        expected.insert(fs::path(dataFolder) / file.path);
        const std::string full = dataFolder + "/" + file.path;
        if (file.image) {
            // Pixel for pixel, so that another PNG encoder's bytes do not matter.
            const std::unique_ptr<ImageLib::Image> found = ImageLib::ReadPngImage(full);
            if (!found) {
                differences.push_back(file.path + ": missing");
                continue;
            }
            const bool same = found->width == file.picture.width && found->height == file.picture.height &&
                              std::equal(file.picture.pixels.begin(), file.picture.pixels.end(), found->bits);
            if (!same)
                differences.push_back(file.path + ": differs");
            continue;
        }
        std::vector<std::uint8_t> found;
        if (!ReadFileBytes(full, found))
            differences.push_back(file.path + ": missing");
        else if (found != file.bytes)
            differences.push_back(file.path + ": differs");
    }
    for (const char* folder : GeneratedFolders) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(fs::path(dataFolder) / folder, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && expected.count(it->path()) == 0)
                differences.push_back(fs::relative(it->path(), dataFolder).generic_string() + ": not in the list");
    }
    return differences;
}

} // namespace Kova::ResGen
