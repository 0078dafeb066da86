// The software stretched and rotated draws of MemoryImage at the sizes the
// board draws (sprites of 16 to 128 pixels, an 800 by 600 screen), beside
// pixman's transformed OVER composite of the same picture onto the same
// 32-bit destination, sampled where ours samples. Rates count destination
// pixels drawn. For turned pictures pixman composites the whole bounding box
// of the turned sprite (its transparent corners included), ours only the
// rows' covered spans. Before the timing each pair draws once at 64 pixels
// (and the stretches also over the whole screen) and must agree.

#include "bench/PairRatios.h"
#include "bench/PixelCompare.h"
#include "bench/PixmanTransforms.h"
#include "framework/graphics/MemoryImage.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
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

// A sprite of `size` pixels stretched to twice its size, or (size 0) a
// 400 by 300 picture stretched over the whole screen.
struct StretchShape {
    int w, h;
    Rect dest;
    bool soft;

    explicit StretchShape(int size)
    {
        const bool screenSized = size == 0;
        w = screenSized ? DestWidth / 2 : size;
        h = screenSized ? DestHeight / 2 : size;
        dest = screenSized ? ScreenClip : Rect(DestWidth / 2 - w, DestHeight / 2 - h, 2 * w, 2 * h);
        soft = !screenSized;
    }
};

void StretchOnce(Scene& scene, const StretchShape& shape, bool fast)
{
    scene.screen.BlitStretched(&scene.sprite, shape.dest, Rect(0, 0, shape.w, shape.h), ScreenClip, Color::White,
                               DrawMode::Normal, fast);
}

void Stretch(benchmark::State& state, bool fast)
{
    const StretchShape shape(static_cast<int>(state.range(0)));
    Scene scene(shape.w, shape.h, shape.soft);
    for (auto _ : state) {
        StretchOnce(scene, shape, fast);
        benchmark::DoNotOptimize(scene.screen.bits.get());
        benchmark::ClobberMemory();
    }
    SetRate(state, static_cast<double>(shape.dest.width) * shape.dest.height);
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
float RotateX(int size)
{
    return DestWidth / 2.0f - size / 2.0f;
}

float RotateY(int size)
{
    return DestHeight / 2.0f - size / 2.0f;
}

void RotateOnce(Scene& scene, int size)
{
    const float centre = size / 2.0f;
    scene.screen.BlitRotated(&scene.sprite, RotateX(size), RotateY(size), Rect(0, 0, size, size), ScreenClip,
                             Color::White, DrawMode::Normal, Angle, centre, centre);
}

void BM_Rotate(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    Scene scene(size, size, true);
    for (auto _ : state) {
        RotateOnce(scene, size);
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

// The sprite composited through `transform` (destination to sprite) over the box.
struct PixmanScene {
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint32_t> dest = MakeBackdrop();
    pixman_image_t* source;
    pixman_image_t* target;
    Rect box;

    PixmanScene(int w, int h, bool soft, const pixman_transform& transform, pixman_filter_t filter, const Rect& area)
        : pixels(Premultiplied(MakeSprite(w, h, soft))),
          source(pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, pixels.data(), w * 4)),
          target(pixman_image_create_bits(PIXMAN_a8r8g8b8, DestWidth, DestHeight, dest.data(), DestWidth * 4)),
          box(area)
    {
        pixman_image_set_transform(source, &transform);
        pixman_image_set_filter(source, filter, nullptr, 0);
    }
    ~PixmanScene()
    {
        pixman_image_unref(source);
        pixman_image_unref(target);
    }
    PixmanScene(const PixmanScene&) = delete;
    PixmanScene& operator=(const PixmanScene&) = delete;

    void Draw()
    {
        pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, target, box.x, box.y, 0, 0, box.x, box.y, box.width,
                                 box.height);
    }
};

void PixmanComposite(benchmark::State& state, PixmanScene& scene, double pixelsPerDraw)
{
    for (auto _ : state) {
        scene.Draw();
        benchmark::DoNotOptimize(scene.dest.data());
        benchmark::ClobberMemory();
    }
    SetRate(state, pixelsPerDraw);
}

std::unique_ptr<PixmanScene> PixmanStretchScene(const StretchShape& shape, bool fast)
{
    const Rect& d = shape.dest;
    return std::make_unique<PixmanScene>(shape.w, shape.h, shape.soft,
                                         Bench::StretchTransform(d.x, d.y, d.width, d.height, shape.w, shape.h, !fast),
                                         fast ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, d);
}

void PixmanStretch(benchmark::State& state, bool fast)
{
    const StretchShape shape(static_cast<int>(state.range(0)));
    const std::unique_ptr<PixmanScene> scene = PixmanStretchScene(shape, fast);
    PixmanComposite(state, *scene, static_cast<double>(shape.dest.width) * shape.dest.height);
}

void BM_StretchSmooth_Pixman(benchmark::State& state)
{
    PixmanStretch(state, false);
}

void BM_StretchFast_Pixman(benchmark::State& state)
{
    PixmanStretch(state, true);
}

std::unique_ptr<PixmanScene> PixmanRotateScene(int size)
{
    const double half = size / 2.0;
    const double c = std::cos(Angle), s = std::sin(Angle);
    const int extent = static_cast<int>(std::ceil(size * (std::abs(c) + std::abs(s))));
    const int cx = static_cast<int>(RotateX(size) + half), cy = static_cast<int>(RotateY(size) + half);
    const Rect box(cx - extent / 2 - 1, cy - extent / 2 - 1, extent + 2, extent + 2);
    return std::make_unique<PixmanScene>(size, size, true,
                                         Bench::RotateTransform(RotateX(size), RotateY(size), half, half, Angle),
                                         PIXMAN_FILTER_BILINEAR, box);
}

void BM_Rotate_Pixman(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const std::unique_ptr<PixmanScene> scene = PixmanRotateScene(size);
    state.SetLabel("pixman composites the whole bounding box");
    PixmanComposite(state, *scene, static_cast<double>(size) * size);
}

// ---- Checks -----------------------------------------------------------------------------

// Both sides drawn once from the same backdrop.
Bench::CheckResult Compare(Scene& ours, PixmanScene& reference, const Bench::PixelTolerance& tolerance)
{
    const std::vector<std::uint32_t> before = Premultiplied(MakeBackdrop());
    return Bench::ComparePixels(ours.screen.bits.get(), Bench::Alpha::Straight, reference.dest.data(),
                                Bench::Alpha::Premultiplied, reference.dest.size(), tolerance, before.data());
}

// Filtering rounds differently; nearest sampling gives columns on a boundary to either neighbour.
Bench::PairCheck SameStretch(const char* name, int size, bool fast)
{
    return {name, [=] {
                const StretchShape shape(size);
                Scene ours(shape.w, shape.h, shape.soft);
                StretchOnce(ours, shape, fast);
                const std::unique_ptr<PixmanScene> reference = PixmanStretchScene(shape, fast);
                reference->Draw();
                return Compare(ours, *reference, fast ? Bench::PixelTolerance{8, 0.05} : Bench::PixelTolerance{8, 0.01});
            }};
}

// The turned picture's edge is cut by ours and filtered by pixman.
Bench::PairCheck SameRotation(const char* name, int size)
{
    return {name, [=] {
                Scene ours(size, size, true);
                RotateOnce(ours, size);
                const std::unique_ptr<PixmanScene> reference = PixmanRotateScene(size);
                reference->Draw();
                return Compare(ours, *reference, {8, 0.05});
            }};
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
                                       {"BM_Rotate/", "BM_Rotate_Pixman/"}},
                                      {SameStretch("smooth stretch, 64 pixels", 64, false),
                                       SameStretch("smooth stretch, whole screen", 0, false),
                                       SameStretch("fast stretch, 64 pixels", 64, true),
                                       SameStretch("fast stretch, whole screen", 0, true),
                                       SameRotation("rotation, 64 pixels", 64)});
}
