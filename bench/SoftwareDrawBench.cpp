// The software stretched and rotated draws of MemoryImage at the sizes the
// board draws (sprites of 16 to 128 pixels, an 800 by 600 screen), beside
// pixman's transformed OVER composite of the same picture onto the same
// 32-bit destination. Rates count destination pixels drawn.

#include "bench/PairRatios.h"
#include "framework/graphics/MemoryImage.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace Kova;

namespace {

constexpr int DestWidth = 800;
constexpr int DestHeight = 600;
constexpr double Angle = 0.5;

// A peg-like sprite: an opaque disc with a soft edge on a transparent square,
// or (for the screen-sized picture) an opaque gradient.
std::vector<std::uint32_t> MakeSprite(int width, int height, bool soft)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0, r = std::min(width, height) / 2.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t a = 255;
            if (soft) {
                const double d = std::hypot(x - cx, y - cy) / r;
                a = static_cast<std::uint32_t>(std::clamp((1.0 - d) * 4.0 * 255.0, 0.0, 255.0));
            }
            const std::uint32_t red = static_cast<std::uint32_t>(x * 255 / std::max(width - 1, 1));
            const std::uint32_t green = static_cast<std::uint32_t>(y * 255 / std::max(height - 1, 1));
            pixels[static_cast<std::size_t>(y * width + x)] = a << 24 | red << 16 | green << 8 | 0x40;
        }
    return pixels;
}

std::vector<std::uint32_t> MakeBackdrop()
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(DestWidth * DestHeight));
    for (int y = 0; y < DestHeight; ++y)
        for (int x = 0; x < DestWidth; ++x)
            pixels[static_cast<std::size_t>(y * DestWidth + x)] =
                0xFF000000 | static_cast<std::uint32_t>((x & 0xFF) << 8) | static_cast<std::uint32_t>(y & 0xFF);
    return pixels;
}

void SetRate(benchmark::State& state, double pixelsPerDraw)
{
    state.counters["MPix/s"] = benchmark::Counter(pixelsPerDraw * static_cast<double>(state.iterations()) / 1e6,
                                                  benchmark::Counter::kIsRate);
}

struct Scene {
    MemoryImage sprite{nullptr};
    MemoryImage screen{nullptr};

    Scene(int width, int height, bool soft)
    {
        const std::vector<std::uint32_t> pixels = MakeSprite(width, height, soft);
        sprite.CopyBitsFrom(pixels.data(), width, height, true);
        const std::vector<std::uint32_t> backdrop = MakeBackdrop();
        screen.CopyBitsFrom(backdrop.data(), DestWidth, DestHeight, true);
    }
};

const Rect ScreenClip(0, 0, DestWidth, DestHeight);

// A sprite of state.range(0) pixels stretched to twice its size, or (range 0) a
// 400 by 300 picture stretched over the whole screen.
void Stretch(benchmark::State& state, bool fast)
{
    const int size = static_cast<int>(state.range(0));
    const bool screenSized = size == 0;
    const int w = screenSized ? DestWidth / 2 : size, h = screenSized ? DestHeight / 2 : size;
    Scene scene(w, h, !screenSized);
    const Rect dest = screenSized ? ScreenClip : Rect(DestWidth / 2 - w, DestHeight / 2 - h, 2 * w, 2 * h);
    for (auto _ : state) {
        scene.screen.BlitStretched(&scene.sprite, dest, Rect(0, 0, w, h), ScreenClip, Color::White, DrawMode::Normal,
                                   fast);
        benchmark::DoNotOptimize(scene.screen.bits.get());
        benchmark::ClobberMemory();
    }
    SetRate(state, static_cast<double>(dest.width) * dest.height);
}

void BM_StretchSmooth(benchmark::State& state)
{
    Stretch(state, false);
}

void BM_StretchFast(benchmark::State& state)
{
    Stretch(state, true);
}

// A sprite turned about its centre in the middle of the screen; the rate
// counts the sprite's own area.
void BM_Rotate(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    Scene scene(size, size, true);
    const float x = DestWidth / 2.0f - size / 2.0f, y = DestHeight / 2.0f - size / 2.0f;
    const float centre = size / 2.0f;
    for (auto _ : state) {
        scene.screen.BlitRotated(&scene.sprite, x, y, Rect(0, 0, size, size), ScreenClip, Color::White,
                                 DrawMode::Normal, Angle, centre, centre);
        benchmark::DoNotOptimize(scene.screen.bits.get());
        benchmark::ClobberMemory();
    }
    SetRate(state, static_cast<double>(size) * size);
}

// ---- pixman ---------------------------------------------------------------------------

// pixman composites premultiplied pixels.
std::vector<std::uint32_t> Premultiplied(std::vector<std::uint32_t> pixels)
{
    for (std::uint32_t& p : pixels) {
        const std::uint32_t a = p >> 24;
        const auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        p = a << 24 | pre((p >> 16) & 0xFF) << 16 | pre((p >> 8) & 0xFF) << 8 | pre(p & 0xFF);
    }
    return pixels;
}

// Composites the sprite through `inverse` (destination to sprite) over the box.
void PixmanComposite(benchmark::State& state, int w, int h, bool soft, const pixman_f_transform& inverse,
                     pixman_filter_t filter, const Rect& box, double pixelsPerDraw)
{
    std::vector<std::uint32_t> pixels = Premultiplied(MakeSprite(w, h, soft));
    std::vector<std::uint32_t> dest = MakeBackdrop();
    pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, pixels.data(), w * 4);
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, DestWidth, DestHeight, dest.data(),
                                                      DestWidth * 4);
    pixman_transform transform;
    pixman_transform_from_pixman_f_transform(&transform, &inverse);
    pixman_image_set_transform(source, &transform);
    pixman_image_set_filter(source, filter, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, target, box.x, box.y, 0, 0, box.x, box.y,
                                 box.width, box.height);
        benchmark::DoNotOptimize(dest.data());
        benchmark::ClobberMemory();
    }
    SetRate(state, pixelsPerDraw);
    pixman_image_unref(source);
    pixman_image_unref(target);
}

void PixmanStretch(benchmark::State& state, pixman_filter_t filter)
{
    const int size = static_cast<int>(state.range(0));
    const bool screenSized = size == 0;
    const int w = screenSized ? DestWidth / 2 : size, h = screenSized ? DestHeight / 2 : size;
    const Rect dest = screenSized ? ScreenClip : Rect(DestWidth / 2 - w, DestHeight / 2 - h, 2 * w, 2 * h);
    pixman_f_transform inverse;
    pixman_f_transform_init_identity(&inverse);
    inverse.m[0][0] = 0.5;
    inverse.m[1][1] = 0.5;
    inverse.m[0][2] = -0.5 * dest.x;
    inverse.m[1][2] = -0.5 * dest.y;
    PixmanComposite(state, w, h, !screenSized, inverse, filter, dest, static_cast<double>(dest.width) * dest.height);
}

void BM_StretchSmooth_Pixman(benchmark::State& state)
{
    PixmanStretch(state, PIXMAN_FILTER_BILINEAR);
}

void BM_StretchFast_Pixman(benchmark::State& state)
{
    PixmanStretch(state, PIXMAN_FILTER_NEAREST);
}

void BM_Rotate_Pixman(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const double half = size / 2.0;
    const double cx = DestWidth / 2.0, cy = DestHeight / 2.0;
    // Destination to sprite: turn back by the angle about the screen centre.
    const double c = std::cos(Angle), s = std::sin(Angle);
    pixman_f_transform inverse;
    pixman_f_transform_init_identity(&inverse);
    inverse.m[0][0] = c;
    inverse.m[0][1] = -s;
    inverse.m[1][0] = s;
    inverse.m[1][1] = c;
    inverse.m[0][2] = half - c * cx + s * cy;
    inverse.m[1][2] = half - s * cx - c * cy;
    const int extent = static_cast<int>(std::ceil(size * (std::abs(c) + std::abs(s))));
    const Rect box(static_cast<int>(cx) - extent / 2 - 1, static_cast<int>(cy) - extent / 2 - 1, extent + 2,
                   extent + 2);
    PixmanComposite(state, size, size, true, inverse, PIXMAN_FILTER_BILINEAR, box, static_cast<double>(size) * size);
}

} // namespace

BENCHMARK(BM_StretchSmooth)->Arg(16)->Arg(32)->Arg(64)->Arg(128)->Arg(0);
BENCHMARK(BM_StretchSmooth_Pixman)->Arg(16)->Arg(32)->Arg(64)->Arg(128)->Arg(0);
BENCHMARK(BM_StretchFast)->Arg(16)->Arg(32)->Arg(64)->Arg(128)->Arg(0);
BENCHMARK(BM_StretchFast_Pixman)->Arg(16)->Arg(32)->Arg(64)->Arg(128)->Arg(0);
BENCHMARK(BM_Rotate)->Arg(16)->Arg(32)->Arg(64)->Arg(128);
BENCHMARK(BM_Rotate_Pixman)->Arg(16)->Arg(32)->Arg(64)->Arg(128);

int main(int argc, char** argv)
{
    return Kova::Bench::RunWithRatios(argc, argv,
                                      {{"BM_StretchSmooth/", "BM_StretchSmooth_Pixman/"},
                                       {"BM_StretchFast/", "BM_StretchFast_Pixman/"},
                                       {"BM_Rotate/", "BM_Rotate_Pixman/"}});
}
