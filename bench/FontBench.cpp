// One 40-character line of text onto an opaque 800 by 600 software image with
// a system font, beside the reference: the same face at the same size rendered
// by FreeType and blended straight onto the image, each glyph rendered once
// and kept, as any text renderer keeps its glyphs. Before the timing both
// sides draw the line once and must agree within a stated tolerance (the
// font's colours pass through straight-alpha pictures, the reference blends
// coverage directly). Goal: 1.3. An image font's line is timed too, without a
// reference.

#include "bench/PairRatios.h"
#include "framework/fonts/ImageFont.h"
#include "framework/fonts/SysFont.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Kova;

namespace {

constexpr int Width = 800;
constexpr int Height = 600;
constexpr int TextX = 20;
constexpr int Baseline = 300;
constexpr std::uint32_t Paper = 0xFFF0E8D0;
const std::string Line = "The quick brown fox jumps over 13 lazy d";
const Color Ink(40, 60, 200);
// Largest difference of one channel between the two sides' pixels.
constexpr int ChannelTolerance = 3;

// The paper both sides write on; our image knows it is opaque, as an image
// whose pixels were set and looked at does.
std::unique_ptr<MemoryImage> Canvas()
{
    auto image = std::make_unique<MemoryImage>(nullptr);
    image->CreateBlank(Width, Height);
    std::uint32_t* bits = image->GetBits();
    for (int i = 0; i < Width * Height; ++i)
        bits[i] = Paper;
    image->RecordBitsChange();
    image->UpdateTransFlags();
    return image;
}

// A strip of printable characters, each an 8 by 14 soft-edged box, and its widths file.
struct StripFont {
    std::unique_ptr<MemoryImage> strip;
    std::unique_ptr<ImageFont> font;

    StripFont()
    {
        constexpr int GlyphWidth = 8, GlyphHeight = 14;
        std::string widths = "4 11\n";
        std::string chars;
        for (char c = '!'; c <= '~'; ++c)
            chars += c;
        strip = std::make_unique<MemoryImage>();
        strip->CreateBlank(GlyphWidth * static_cast<int>(chars.size()), GlyphHeight);
        std::uint32_t* bits = strip->GetBits();
        for (int y = 0; y < GlyphHeight; ++y)
            for (int x = 0; x < strip->GetWidth(); ++x) {
                const int gx = x % GlyphWidth;
                const bool edge = gx == 0 || gx == GlyphWidth - 1 || y == 0 || y == GlyphHeight - 1;
                bits[y * strip->GetWidth() + x] = (edge ? 0x60000000u : 0xFF000000u) | 0xFFFFFF;
            }
        strip->RecordBitsChange();
        for (const char c : chars)
            widths += std::string(1, c) + " " + std::to_string(GlyphWidth) + "\n";
        const std::string path = "/tmp/kova-fontbench-" + std::to_string(getpid()) + ".txt";
        std::ofstream(path) << widths;
        font = ImageFont::ImageFontFromStrip(strip.get(), path);
        std::remove(path.c_str());
    }
};

// The face fontconfig gives for the system font's name.
std::string FaceFile(const char* family)
{
    FcInit();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8* name = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch)
        file = reinterpret_cast<const char*>(name);
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

// The reference renderer: FreeType's glyphs rendered on first use and kept,
// blended straight onto 32-bit pixels.
class FreeTypeText {
public:
    FreeTypeText()
    {
        if (FT_Init_FreeType(&mLibrary) != 0 || FT_New_Face(mLibrary, FaceFile("Arial").c_str(), 0, &mFace) != 0)
            return;
        // The system font's 10 points at 96 dots per inch.
        FT_Set_Pixel_Sizes(mFace, 0, 13);
        mReady = true;
    }
    ~FreeTypeText()
    {
        if (mFace)
            FT_Done_Face(mFace);
        if (mLibrary)
            FT_Done_FreeType(mLibrary);
    }

    bool Ready() const { return mReady; }

    void Draw(std::uint32_t* bits, int x, int baseline, const std::string& text, const Color& ink)
    {
        int pen = x;
        for (const char c : text) {
            const Glyph& glyph = GlyphOf(static_cast<unsigned char>(c));
            const int left = pen + glyph.left;
            const int top = baseline - glyph.top;
            const std::uint8_t* coverage = glyph.coverage.data();
            for (int y = 0; y < glyph.rows; ++y)
                for (int gx = 0; gx < glyph.width; ++gx) {
                    const int a = coverage[y * glyph.width + gx];
                    if (a == 0)
                        continue;
                    std::uint32_t& d = bits[(top + y) * Width + left + gx];
                    const int dr = static_cast<int>((d >> 16) & 0xFF), dg = static_cast<int>((d >> 8) & 0xFF),
                              db = static_cast<int>(d & 0xFF);
                    const int r = dr + (ink.red - dr) * a / 255, g = dg + (ink.green - dg) * a / 255,
                              b = db + (ink.blue - db) * a / 255;
                    d = 0xFF000000u | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
                        static_cast<std::uint32_t>(b);
                }
            pen += glyph.advance;
        }
    }

private:
    struct Glyph {
        bool ready = false;
        int left = 0, top = 0, width = 0, rows = 0, advance = 0;
        std::vector<std::uint8_t> coverage;
    };

    const Glyph& GlyphOf(unsigned char c)
    {
        Glyph& glyph = mGlyphs[c];
        if (glyph.ready)
            return glyph;
        glyph.ready = true;
        if (FT_Load_Char(mFace, c, FT_LOAD_RENDER) != 0)
            return glyph;
        const FT_GlyphSlot slot = mFace->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.rows = static_cast<int>(bitmap.rows);
        glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        glyph.coverage.resize(static_cast<std::size_t>(glyph.width * glyph.rows));
        for (int y = 0; y < glyph.rows; ++y)
            for (int x = 0; x < glyph.width; ++x)
                glyph.coverage[static_cast<std::size_t>(y * glyph.width + x)] = bitmap.buffer[y * bitmap.pitch + x];
        return glyph;
    }

    FT_Library mLibrary = nullptr;
    FT_Face mFace = nullptr;
    bool mReady = false;
    std::array<Glyph, 256> mGlyphs;
};

std::unique_ptr<SysFont> SystemFont()
{
    return SysFont::SysFontStyled("Arial", 10, false, false, false);
}

void BM_ImageFont(benchmark::State& state)
{
    StripFont strip;
    auto canvas = Canvas();
    Graphics g(canvas.get());
    g.SetColor(Ink);
    g.SetFont(strip.font.get());
    for (auto _ : state)
        g.DrawString(Line, TextX, Baseline);
    benchmark::DoNotOptimize(canvas->GetBits()[Baseline * Width + TextX + 3]);
}
BENCHMARK(BM_ImageFont);

void BM_SysFont(benchmark::State& state)
{
    auto font = SystemFont();
    auto canvas = Canvas();
    Graphics g(canvas.get());
    g.SetColor(Ink);
    g.SetFont(font.get());
    for (auto _ : state)
        g.DrawString(Line, TextX, Baseline);
    benchmark::DoNotOptimize(canvas->GetBits()[Baseline * Width + TextX + 3]);
}
BENCHMARK(BM_SysFont);

void BM_FreeTypeCached(benchmark::State& state)
{
    FreeTypeText text;
    if (!text.Ready()) {
        state.SkipWithError("no face");
        return;
    }
    auto canvas = Canvas();
    std::uint32_t* bits = canvas->GetBits();
    for (auto _ : state) {
        text.Draw(bits, TextX, Baseline, Line, Ink);
        benchmark::DoNotOptimize(bits[Baseline * Width + TextX + 3]);
    }
}
BENCHMARK(BM_FreeTypeCached);

Bench::CheckResult SamePixels()
{
    auto ours = Canvas();
    {
        auto font = SystemFont();
        Graphics g(ours.get());
        g.SetColor(Ink);
        g.SetFont(font.get());
        g.DrawString(Line, TextX, Baseline);
    }
    auto reference = Canvas();
    FreeTypeText text;
    if (!text.Ready())
        return "FreeType has no face for the font";
    text.Draw(reference->GetBits(), TextX, Baseline, Line, Ink);

    const std::uint32_t* a = ours->GetBits();
    const std::uint32_t* b = reference->GetBits();
    int worst = 0, inked = 0;
    for (int i = 0; i < Width * Height; ++i) {
        for (const int shift : {16, 8, 0})
            worst = std::max(worst, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)));
        inked += b[i] != Paper;
    }
    if (inked < 200)
        return "the reference drew only " + std::to_string(inked) + " pixels";
    if (worst > ChannelTolerance)
        return "a channel differs by " + std::to_string(worst) + " (tolerance " + std::to_string(ChannelTolerance) + ")";
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    return Bench::RunWithRatios(argc, argv, {{"BM_SysFont", "BM_FreeTypeCached", 1.3}},
                                {{"system font / cached FreeType", SamePixels}});
}
