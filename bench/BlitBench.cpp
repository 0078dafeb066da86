// The plain alpha-blended blit of a software image against pixman's OVER
// composite of the same picture onto the same 32-bit destination, and the
// additive blit against its ADD. Sources hold their pixels or (as most of the
// game's pictures do) a palette, which pixman gets in its own indexed format
// (index bytes and a palette) so that both sides read the same source; the
// destinations are opaque or have alpha, as the frames the screens draw into
// do. Before the timing each pair draws once and the destinations must agree
// (compared premultiplied, within rounding). Every kind's goal: at least as
// fast as pixman.

#include "bench/PairRatios.h"
#include "bench/PixelCompare.h"
#include "framework/graphics/MemoryImage.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

using namespace Kova;

namespace {

constexpr int SourceSize = 256;
constexpr int DestWidth = 800;
constexpr int DestHeight = 600;
constexpr int BlitX = 271;
constexpr int BlitY = 173;

enum class Picture {
    Sprite,         // opaque disc with a soft edge on a transparent square
    Translucent,    // every pixel partly transparent
    PaletteSprite,  // the disc in 36 colours and 5 alphas, held as a palette
    PaletteOpaque   // a wholly opaque picture of 256 colours, held as a palette
};

std::vector<std::uint32_t> MakeSource(Picture picture)
{
    std::vector<std::uint32_t> pixels(SourceSize * SourceSize);
    for (int y = 0; y < SourceSize; ++y)
        for (int x = 0; x < SourceSize; ++x) {
            const std::uint32_t r = static_cast<std::uint32_t>(x), g = static_cast<std::uint32_t>(y),
                                b = static_cast<std::uint32_t>((x * y) & 0xFF);
            std::uint32_t a;
            std::uint32_t colour = r << 16 | g << 8 | b;
            if (picture == Picture::Sprite || picture == Picture::PaletteSprite) {
                const double d = std::hypot(x - 127.5, y - 127.5);
                a = d < 112 ? 255 : d > 124 ? 0 : static_cast<std::uint32_t>((124 - d) * 255 / 12);
                if (picture == Picture::PaletteSprite) {
                    a = a == 0 || a == 255 ? a : 64 * (a / 86 + 1);
                    colour = (r / 43 * 40) << 16 | (g / 43 * 40) << 8 | 0x60;
                }
            } else if (picture == Picture::PaletteOpaque) {
                a = 255;
                colour = (r & 0xF0) << 16 | (g & 0xF0) << 8 | 0x30;
            } else {
                a = 1 + static_cast<std::uint32_t>((x * 7 + y * 3) % 254);
            }
            pixels[static_cast<std::size_t>(y * SourceSize + x)] = a << 24 | colour;
        }
    return pixels;
}

std::vector<std::uint32_t> MakeDest(bool opaque)
{
    std::vector<std::uint32_t> pixels(DestWidth * DestHeight);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (opaque ? 0xFF000000u : 0x80000000u) | static_cast<std::uint32_t>((i * 2654435761u) & 0xFFFFFF);
    return pixels;
}

void SetRate(benchmark::State& state)
{
    state.counters["MPix/s"] = benchmark::Counter(
        static_cast<double>(SourceSize) * SourceSize * static_cast<double>(state.iterations()) / 1e6,
        benchmark::Counter::kIsRate);
}

bool Palettized(Picture picture)
{
    return picture == Picture::PaletteSprite || picture == Picture::PaletteOpaque;
}

struct KovaScene {
    MemoryImage source{nullptr};
    MemoryImage dest{nullptr};
    DrawMode mode;

    KovaScene(Picture picture, bool opaqueDest, DrawMode drawMode) : mode(drawMode)
    {
        const std::vector<std::uint32_t> sourcePixels = MakeSource(picture);
        source.CopyBitsFrom(sourcePixels.data(), SourceSize, SourceSize, true);
        if (Palettized(picture) && !source.Palletize())
            std::abort();
        const std::vector<std::uint32_t> destPixels = MakeDest(opaqueDest);
        dest.CopyBitsFrom(destPixels.data(), DestWidth, DestHeight, true);
    }

    void Draw() { dest.BlitAt(&source, BlitX, BlitY, Rect(0, 0, SourceSize, SourceSize), Color::White, mode); }
};

void KovaBlit(benchmark::State& state, Picture picture, bool opaqueDest, DrawMode mode)
{
    KovaScene scene(picture, opaqueDest, mode);
    for (auto _ : state) {
        scene.Draw();
        benchmark::DoNotOptimize(scene.dest.bits.get());
        benchmark::ClobberMemory();
    }
    SetRate(state);
}

// pixman works on premultiplied pixels; the same picture is premultiplied once up front.
std::vector<std::uint32_t> Premultiply(std::vector<std::uint32_t> pixels)
{
    for (std::uint32_t& p : pixels) {
        const std::uint32_t a = p >> 24;
        const auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        p = a << 24 | scale((p >> 16) & 0xFF) << 16 | scale((p >> 8) & 0xFF) << 8 | scale(p & 0xFF);
    }
    return pixels;
}

// A palette picture in pixman's indexed form: an index byte per pixel and
// the premultiplied colours.
struct PixmanIndexed {
    std::vector<std::uint8_t> indices;
    std::unique_ptr<pixman_indexed_t> palette = std::make_unique<pixman_indexed_t>();

    explicit PixmanIndexed(const std::vector<std::uint32_t>& premultiplied) : indices(premultiplied.size())
    {
        std::map<std::uint32_t, std::uint8_t> known;
        *palette = {};
        palette->color = 1;
        for (std::size_t i = 0; i < premultiplied.size(); ++i) {
            const auto [it, added] = known.emplace(premultiplied[i], static_cast<std::uint8_t>(known.size()));
            if (added) {
                if (known.size() > 256)
                    std::abort();
                palette->rgba[it->second] = premultiplied[i];
            }
            indices[i] = it->second;
        }
    }
};

struct PixmanScene {
    std::vector<std::uint32_t> sourcePixels;
    std::vector<std::uint32_t> destPixels;
    std::unique_ptr<PixmanIndexed> indexed;
    pixman_image_t* source;
    pixman_image_t* dest;
    pixman_op_t op;

    PixmanScene(Picture picture, bool opaqueDest, DrawMode mode)
        : sourcePixels(Premultiply(MakeSource(picture))), destPixels(Premultiply(MakeDest(opaqueDest))),
          indexed(Palettized(picture) ? std::make_unique<PixmanIndexed>(sourcePixels) : nullptr),
          source(indexed ? pixman_image_create_bits(PIXMAN_c8, SourceSize, SourceSize,
                                                    reinterpret_cast<std::uint32_t*>(indexed->indices.data()),
                                                    SourceSize)
                         : pixman_image_create_bits(PIXMAN_a8r8g8b8, SourceSize, SourceSize, sourcePixels.data(),
                                                    SourceSize * 4)),
          dest(pixman_image_create_bits(PIXMAN_a8r8g8b8, DestWidth, DestHeight, destPixels.data(), DestWidth * 4)),
          op(mode == DrawMode::Additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER)
    {
        if (indexed)
            pixman_image_set_indexed(source, indexed->palette.get());
    }
    ~PixmanScene()
    {
        pixman_image_unref(source);
        pixman_image_unref(dest);
    }
    PixmanScene(const PixmanScene&) = delete;
    PixmanScene& operator=(const PixmanScene&) = delete;

    void Draw()
    {
        pixman_image_composite32(op, source, nullptr, dest, 0, 0, 0, 0, BlitX, BlitY, SourceSize, SourceSize);
    }
};

void PixmanOver(benchmark::State& state, Picture picture, bool opaqueDest, DrawMode mode)
{
    PixmanScene scene(picture, opaqueDest, mode);
    for (auto _ : state) {
        scene.Draw();
        benchmark::DoNotOptimize(scene.destPixels.data());
        benchmark::ClobberMemory();
    }
    SetRate(state);
}

Bench::PairCheck SameBlit(const char* name, Picture picture, bool opaqueDest, DrawMode mode = DrawMode::Normal)
{
    return {name, [=] {
                KovaScene ours(picture, opaqueDest, mode);
                PixmanScene reference(picture, opaqueDest, mode);
                ours.Draw();
                reference.Draw();
                return Bench::ComparePixels(ours.dest.bits.get(), Bench::Alpha::Straight, reference.destPixels.data(),
                                            Bench::Alpha::Premultiplied, reference.destPixels.size(), {4, 0});
            }};
}

} // namespace

constexpr DrawMode Normal = DrawMode::Normal;
constexpr DrawMode Additive = DrawMode::Additive;

BENCHMARK_CAPTURE(KovaBlit, SpriteOntoOpaque, Picture::Sprite, true, Normal);
BENCHMARK_CAPTURE(PixmanOver, SpriteOntoOpaque, Picture::Sprite, true, Normal);
BENCHMARK_CAPTURE(KovaBlit, TranslucentOntoOpaque, Picture::Translucent, true, Normal);
BENCHMARK_CAPTURE(PixmanOver, TranslucentOntoOpaque, Picture::Translucent, true, Normal);
BENCHMARK_CAPTURE(KovaBlit, TranslucentOntoTranslucent, Picture::Translucent, false, Normal);
BENCHMARK_CAPTURE(PixmanOver, TranslucentOntoTranslucent, Picture::Translucent, false, Normal);
BENCHMARK_CAPTURE(KovaBlit, SpriteOntoTranslucent, Picture::Sprite, false, Normal);
BENCHMARK_CAPTURE(PixmanOver, SpriteOntoTranslucent, Picture::Sprite, false, Normal);
BENCHMARK_CAPTURE(KovaBlit, PaletteSpriteOntoOpaque, Picture::PaletteSprite, true, Normal);
BENCHMARK_CAPTURE(PixmanOver, PaletteSpriteOntoOpaque, Picture::PaletteSprite, true, Normal);
BENCHMARK_CAPTURE(KovaBlit, PaletteSpriteOntoTranslucent, Picture::PaletteSprite, false, Normal);
BENCHMARK_CAPTURE(PixmanOver, PaletteSpriteOntoTranslucent, Picture::PaletteSprite, false, Normal);
BENCHMARK_CAPTURE(KovaBlit, PaletteOpaqueOntoTranslucent, Picture::PaletteOpaque, false, Normal);
BENCHMARK_CAPTURE(PixmanOver, PaletteOpaqueOntoTranslucent, Picture::PaletteOpaque, false, Normal);
BENCHMARK_CAPTURE(KovaBlit, SpriteAddedOntoOpaque, Picture::Sprite, true, Additive);
BENCHMARK_CAPTURE(PixmanOver, SpriteAddedOntoOpaque, Picture::Sprite, true, Additive);
BENCHMARK_CAPTURE(KovaBlit, PaletteSpriteAddedOntoOpaque, Picture::PaletteSprite, true, Additive);
BENCHMARK_CAPTURE(PixmanOver, PaletteSpriteAddedOntoOpaque, Picture::PaletteSprite, true, Additive);

int main(int argc, char** argv)
{
    return Kova::Bench::RunWithRatios(
        argc, argv, {{"KovaBlit/", "PixmanOver/", 1.0}},
        {SameBlit("sprite onto opaque", Picture::Sprite, true),
         SameBlit("translucent onto opaque", Picture::Translucent, true),
         SameBlit("translucent onto translucent", Picture::Translucent, false),
         SameBlit("sprite onto translucent", Picture::Sprite, false),
         SameBlit("palette sprite onto opaque", Picture::PaletteSprite, true),
         SameBlit("palette sprite onto translucent", Picture::PaletteSprite, false),
         SameBlit("palette opaque onto translucent", Picture::PaletteOpaque, false),
         SameBlit("sprite added onto opaque", Picture::Sprite, true, Additive),
         SameBlit("palette sprite added onto opaque", Picture::PaletteSprite, true, Additive)});
}
