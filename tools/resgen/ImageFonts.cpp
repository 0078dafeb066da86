#include "tools/resgen/ImageFonts.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace Kova::ResGen {

namespace {

constexpr int AtlasWidth = 512;

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A character as a quoted item of the description language.
std::string Quoted(unsigned char c)
{
    if (c == '\'' || c == '\\')
        return std::string("'\\") + static_cast<char>(c) + "'";
    return std::string("'") + static_cast<char>(c) + "'";
}

// Coverage spread by a disc of the radius (the outline) and then blurred by
// `blur` box passes (the glow).
std::vector<int> Spread(const std::vector<int>& alpha, int w, int h, int radius, int blur)
{
    std::vector<int> out(alpha.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int best = 0;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h || dx * dx + dy * dy > radius * radius + radius)
                        continue;
                    best = std::max(best, alpha[static_cast<std::size_t>(sy * w + sx)]);
                }
            out[static_cast<std::size_t>(y * w + x)] = best;
        }
    for (int pass = 0; pass < blur; ++pass) {
        std::vector<int> next(out.size(), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int sx = std::clamp(x + dx, 0, w - 1), sy = std::clamp(y + dy, 0, h - 1);
                        sum += out[static_cast<std::size_t>(sy * w + sx)];
                    }
                next[static_cast<std::size_t>(y * w + x)] = sum / 9;
            }
        out = std::move(next);
    }
    return out;
}

struct Layer {
    std::string name;
    Picture picture;
    std::string setup; // further commands, {L} standing for the layer's name
};

struct Placed {
    unsigned char c;
    int x, y, w, h;     // the cell in the atlas
    int offX, offY;     // where the cell sits against pen and ascent
    int advance;
};

void Replace(std::string& text, const std::string& what, const std::string& with)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

} // namespace

ImageFontFiles MakeImageFont(const Entry& font)
{
    const bool pixel = font.fontKind == FontKind::Pixel;
    const Face face = font.mono     ? (font.bold ? Face::MonoBold : Face::Mono)
                      : font.narrow ? (font.bold ? Face::CondensedBold : Face::Condensed)
                      : font.bold   ? Face::SansBold
                                    : Face::Sans;
    const int size = pixel ? font.pointSize + 2 : font.pointSize + font.pointSize / 3;
    const int margin = font.fontKind == FontKind::Button ? 4 : font.fontKind == FontKind::Pixel ? 0
                       : font.fontKind == FontKind::Image ? 0 : 2;
    const FaceMetrics metrics = MetricsOf(face, size);
    const int ascent = metrics.ascent + margin;

    // Lay the glyphs out in rows, each cell the glyph and its margin.
    std::vector<Placed> placed;
    int penX = 0, penY = 0, rowH = 0;
    for (const unsigned char c : PrintableCharacters()) {
        const Glyph& g = RenderGlyph(face, c, size, !pixel);
        Placed p{c, 0, 0, 0, 0, 0, 0, g.advance};
        if (g.width > 0 && g.height > 0) {
            p.w = g.width + 2 * margin;
            p.h = g.height + 2 * margin;
            if (penX + p.w > AtlasWidth) {
                penX = 0;
                penY += rowH + 1;
                rowH = 0;
            }
            p.x = penX;
            p.y = penY;
            penX += p.w + 1;
            rowH = std::max(rowH, p.h);
            p.offX = g.left - margin;
            p.offY = ascent - g.top - margin;
        }
        placed.push_back(p);
    }
    const int atlasH = penY + rowH;

    // The plain coverage of every glyph in its cell.
    std::vector<int> coverage(static_cast<std::size_t>(AtlasWidth * atlasH), 0);
    for (const Placed& p : placed) {
        if (p.w == 0)
            continue;
        const Glyph& g = RenderGlyph(face, p.c, size, !pixel);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                coverage[static_cast<std::size_t>((p.y + margin + y) * AtlasWidth + p.x + margin + x)] =
                    g.coverage[static_cast<std::size_t>(y * g.width + x)];
    }
    const auto picture = [&](const std::vector<int>& alpha, auto colorAt) {
        Picture out(AtlasWidth, atlasH);
        for (int y = 0; y < atlasH; ++y)
            for (int x = 0; x < AtlasWidth; ++x) {
                const int a = alpha[static_cast<std::size_t>(y * AtlasWidth + x)];
                if (a > 0)
                    out.At(x, y) = WithAlpha(colorAt(y), a);
            }
        return out;
    };
    const auto white = [](int) { return 0xFFFFFFFFu; };
    const std::vector<int> outline = margin > 0 ? Spread(coverage, AtlasWidth, atlasH, std::min(margin, 2), 0)
                                                : coverage;

    std::vector<Layer> layers;
    switch (font.fontKind) {
    case FontKind::Button:
        // Shadow and letters tinted by their colour multiply, a glow coloured
        // through its colour add: the button schemes recolour the three.
        layers.push_back({"Shadow", picture(outline, white),
                          "LayerSetColorMult {L} (0.0 0.15 0.3 0.8);\nLayerSetBaseOrder {L} -1;\n"});
        layers.push_back({"Main", picture(coverage, white), "LayerSetColorMult {L} (0.906 1.0 0.953 1.0);\n"});
        layers.push_back({"Glow", picture(Spread(coverage, AtlasWidth, atlasH, 2, 3), white),
                          "LayerSetColorMult {L} (1.0 1.0 1.0 0.0);\nLayerSetColorAdd {L} (0.098 0.698 0.298 "
                          "0.353);\nLayerSetBaseOrder {L} -2;\n"});
        break;
    case FontKind::Outline:
        layers.push_back({"Outline", picture(outline, white),
                          "LayerSetColorMult {L} (0.0 0.0 0.0 1.0);\nLayerSetBaseOrder {L} -1;\n"});
        layers.push_back({"Main", picture(coverage, white), ""});
        break;
    case FontKind::Gradient: {
        const bool second = font.id.back() == '2';
        const std::uint32_t top = second ? 0xFFE0F0FF : 0xFFFFF8A0;
        const std::uint32_t bottom = second ? 0xFF4080E0 : 0xFFFF8020;
        std::vector<int> rowOf(static_cast<std::size_t>(atlasH), 0);
        for (const Placed& p : placed)
            for (int y = p.y; y < p.y + p.h; ++y)
                rowOf[static_cast<std::size_t>(y)] = p.offY + y - p.y;
        const auto shade = [&](int y) {
            return Mix(top, bottom, rowOf[static_cast<std::size_t>(y)] / static_cast<double>(std::max(ascent, 1)));
        };
        layers.push_back({"Outline", picture(outline, [](int) { return 0xFF301808u; }), "LayerSetBaseOrder {L} -1;\n"});
        layers.push_back({"Gradient", picture(coverage, shade), ""});
        break;
    }
    case FontKind::Pixel:
    case FontKind::Image:
    case FontKind::System:
        layers.push_back({"Main", picture(coverage, white), ""});
        break;
    }

    const std::string stem = Lower(font.Name());
    std::ostringstream chars, rects, offsets, widths, mapped;
    std::ostringstream allChars;
    for (const Placed& p : placed) {
        allChars << Quoted(p.c) << ' ';
        widths << p.advance << ' ';
        if (p.w == 0)
            continue;
        mapped << Quoted(p.c) << ' ';
        rects << '(' << p.x << ' ' << p.y << ' ' << p.w << ' ' << p.h << ") ";
        offsets << '(' << p.offX << ' ' << p.offY << ") ";
    }
    std::ostringstream text;
    text << "# Generated by tools/resgen from the installed DejaVu font: do not edit.\n"
         << "SetDefaultPointSize " << font.pointSize << ";\n";
    ImageFontFiles files;
    for (const Layer& layer : layers) {
        const std::string file = stem + "_" + Lower(layer.name) + ".png";
        text << "\nCreateLayer " << layer.name << ";\n"
             << "LayerSetImage " << layer.name << " '" << file << "';\n"
             << "LayerSetPointSize " << layer.name << ' ' << font.pointSize << ";\n"
             << "LayerSetAscent " << layer.name << ' ' << ascent << ";\n"
             << "LayerSetHeight " << layer.name << ' ' << ascent + metrics.descent + margin << ";\n"
             << "LayerSetImageMap " << layer.name << " (" << mapped.str() << ") (" << rects.str() << ");\n"
             << "LayerSetCharOffsets " << layer.name << " (" << mapped.str() << ") (" << offsets.str() << ");\n"
             << "LayerSetCharWidths " << layer.name << " (" << allChars.str() << ") (" << widths.str() << ");\n";
        std::string setup = layer.setup;
        Replace(setup, "{L}", layer.name);
        text << setup;
        files.layers.emplace_back(file, layer.picture);
    }
    files.description = text.str();
    return files;
}

} // namespace Kova::ResGen
