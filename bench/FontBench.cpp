// One 40-character line of text onto an 800 by 600 software image: with an
// image font, with a system font, and, as the reference, rendered and blended
// by FreeType alone (every glyph loaded and rendered on every draw, as a
// program without a glyph cache would). The run ends with the ratios of the
// two fonts to the reference.

#include "framework/fonts/ImageFont.h"
#include "framework/fonts/SysFont.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Kova;

namespace {

constexpr int Width = 800;
constexpr int Height = 600;
constexpr int TextX = 20;
constexpr int Baseline = 300;
const std::string Line = "The quick brown fox jumps over 13 lazy d";
const Color Ink(40, 60, 200);

std::unique_ptr<MemoryImage> Canvas()
{
    auto image = std::make_unique<MemoryImage>();
    image->CreateBlank(Width, Height);
    std::uint32_t* bits = image->GetBits();
    for (int i = 0; i < Width * Height; ++i)
        bits[i] = 0xFFF0E8D0;
    image->RecordBitsChange();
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
    auto font = SysFont::SysFontStyled("Arial", 10, false, false, false);
    auto canvas = Canvas();
    Graphics g(canvas.get());
    g.SetColor(Ink);
    g.SetFont(font.get());
    for (auto _ : state)
        g.DrawString(Line, TextX, Baseline);
    benchmark::DoNotOptimize(canvas->GetBits()[Baseline * Width + TextX + 3]);
}
BENCHMARK(BM_SysFont);

void BM_FreeTypeBare(benchmark::State& state)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, FaceFile("Arial").c_str(), 0, &face) != 0) {
        state.SkipWithError("no face");
        return;
    }
    FT_Set_Pixel_Sizes(face, 0, 13);
    const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    auto canvas = Canvas();
    std::uint32_t* bits = canvas->GetBits();
    for (auto _ : state) {
        int pen = TextX;
        for (const char c : Line) {
            if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_RENDER) != 0)
                continue;
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            const int left = pen + slot->bitmap_left;
            const int top = Baseline - ascent + (ascent - slot->bitmap_top);
            for (int y = 0; y < static_cast<int>(bitmap.rows); ++y)
                for (int x = 0; x < static_cast<int>(bitmap.width); ++x) {
                    const int a = bitmap.buffer[y * bitmap.pitch + x];
                    if (a == 0)
                        continue;
                    std::uint32_t& d = bits[(top + y) * Width + left + x];
                    const int dr = static_cast<int>((d >> 16) & 0xFF), dg = static_cast<int>((d >> 8) & 0xFF),
                              db = static_cast<int>(d & 0xFF);
                    const int r = dr + (Ink.red - dr) * a / 255, g = dg + (Ink.green - dg) * a / 255,
                              b = db + (Ink.blue - db) * a / 255;
                    d = 0xFF000000u | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
                        static_cast<std::uint32_t>(b);
                }
            pen += static_cast<int>((slot->advance.x + 32) >> 6);
        }
        benchmark::DoNotOptimize(bits[Baseline * Width + TextX + 3]);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeBare);

// Keeps each benchmark's time per iteration for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.iterations > 0 && !run.error_occurred)
                seconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto reference = reporter.seconds.find("BM_FreeTypeBare");
    if (reference == reporter.seconds.end() || reference->second <= 0)
        return 0;
    for (const char* name : {"BM_SysFont", "BM_ImageFont"}) {
        const auto it = reporter.seconds.find(name);
        if (it != reporter.seconds.end())
            std::printf("%s / FreeType alone: %.2f\n", name, it->second / reference->second);
    }
    return 0;
}
