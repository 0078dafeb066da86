// One frame of software drawing as the game makes it when no accelerated
// device is there: 300 sprites of 32 to 64 pixels (a third plain, a third
// translucent, a third rotated or stretched) and 200 text-sized blits drawn
// through Graphics onto an 800 by 600 picture, beside pixman compositing the
// same pictures with the same operations. Reported as frames per second and
// as a share of the 16.7 ms frame budget.

#include "bench/PairRatios.h"
#include "bench/PixelCompare.h"
#include "bench/PixmanTransforms.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

using namespace Kova;

namespace {

constexpr int FrameWidth = 800;
constexpr int FrameHeight = 600;
constexpr double FrameBudgetSeconds = 1.0 / 60.0;
constexpr int SpriteCount = 300;
constexpr int TextCount = 200;
constexpr int GlyphWidth = 9;
constexpr int GlyphHeight = 14;
// The turned and stretched pictures' edges sample a little differently, and
// the fast stretch's columns on a boundary go either way.
constexpr Kova::Bench::PixelTolerance FrameTolerance{8, 0.03};

// A soft-edged disc on a transparent square, coloured by its size.
std::vector<std::uint32_t> SpritePixels(int size)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size * size));
    const double c = (size - 1) / 2.0, r = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x - c, y - c) / r;
            const auto a = static_cast<std::uint32_t>(std::clamp((1.0 - d) * 5.0 * 255.0, 0.0, 255.0));
            pixels[static_cast<std::size_t>(y * size + x)] =
                a << 24 | static_cast<std::uint32_t>(x * 255 / size) << 16 |
                static_cast<std::uint32_t>(y * 255 / size) << 8 | static_cast<std::uint32_t>(size * 3);
        }
    return pixels;
}

// A glyph-like picture: white strokes with antialiased edges.
std::vector<std::uint32_t> GlyphPixels(int which)
{
    std::vector<std::uint32_t> pixels(GlyphWidth * GlyphHeight);
    for (int y = 0; y < GlyphHeight; ++y)
        for (int x = 0; x < GlyphWidth; ++x) {
            const int stroke = (x * 3 + y * (which + 1)) % 7;
            const std::uint32_t a = stroke < 2 ? 255 : stroke == 2 ? 120 : 0;
            pixels[static_cast<std::size_t>(y * GlyphWidth + x)] = a << 24 | 0xFFFFFF;
        }
    return pixels;
}

enum class Kind { Plain, Translucent, Rotated, Stretched };

struct Draw {
    Kind kind;
    int picture;  // index into the sprites, or the glyphs for text
    int x, y;
    double angle;
    int width, height;  // of a stretched draw
    bool fast;
};

// The frame's draws: fixed positions from a small generator, so both sides draw the same.
std::vector<Draw> FrameDraws(int spriteKinds)
{
    std::vector<Draw> draws;
    std::uint32_t state = 12345;
    const auto next = [&state](int range) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(range));
    };
    for (int i = 0; i < SpriteCount; ++i) {
        Draw d{};
        const int third = i * 3 / SpriteCount;
        d.kind = third == 0 ? Kind::Plain : third == 1 ? Kind::Translucent : (i % 2 ? Kind::Rotated : Kind::Stretched);
        d.picture = next(spriteKinds);
        d.x = next(FrameWidth - 100) + 10;
        d.y = next(FrameHeight - 100) + 10;
        d.angle = next(628) / 100.0;
        d.fast = i % 4 == 0;
        draws.push_back(d);
    }
    return draws;
}

constexpr int SpriteSizes[] = {32, 40, 48, 56, 64};
constexpr int SpriteKinds = 5;
constexpr int GlyphKinds = 8;
const Color TextColour(255, 230, 120);
const Color FadeColour(255, 255, 255, 150);

std::vector<std::uint32_t> Backdrop()
{
    std::vector<std::uint32_t> pixels(FrameWidth * FrameHeight);
    for (int y = 0; y < FrameHeight; ++y)
        for (int x = 0; x < FrameWidth; ++x)
            pixels[static_cast<std::size_t>(y * FrameWidth + x)] =
                0xFF000000 | static_cast<std::uint32_t>((x / 4) & 0xFF) << 8 | static_cast<std::uint32_t>(y & 0xFF);
    return pixels;
}

// Frames per second, milliseconds per frame and that time's share of the
// frame budget, from the CPU time the frames took.
class FrameClock {
public:
    FrameClock() : mStart(std::clock()) {}
    void Report(benchmark::State& state) const
    {
        const double seconds = static_cast<double>(std::clock() - mStart) / CLOCKS_PER_SEC;
        const double frames = static_cast<double>(state.iterations());
        if (frames <= 0 || seconds <= 0)
            return;
        state.counters["fps"] = frames / seconds;
        state.counters["ms_per_frame"] = 1000.0 * seconds / frames;
        state.counters["budget_pct"] = 100.0 * seconds / frames / FrameBudgetSeconds;
    }

private:
    std::clock_t mStart;
};

// Our side: the pictures as software images, drawn through Graphics.
struct KovaFrame {
    std::vector<std::unique_ptr<MemoryImage>> sprites, glyphs;
    MemoryImage frame{nullptr};
    std::vector<Draw> draws = FrameDraws(SpriteKinds);

    KovaFrame()
    {
        for (int size : SpriteSizes) {
            sprites.push_back(std::make_unique<MemoryImage>(nullptr));
            sprites.back()->CopyBitsFrom(SpritePixels(size).data(), size, size, true);
        }
        for (int i = 0; i < GlyphKinds; ++i) {
            glyphs.push_back(std::make_unique<MemoryImage>(nullptr));
            glyphs.back()->CopyBitsFrom(GlyphPixels(i).data(), GlyphWidth, GlyphHeight, true);
        }
        frame.CopyBitsFrom(Backdrop().data(), FrameWidth, FrameHeight, true);
    }

    void DrawFrame()
    {
        Graphics g(&frame);
        for (const Draw& d : draws) {
            MemoryImage* sprite = sprites[static_cast<std::size_t>(d.picture)].get();
            const int size = sprite->width;
            switch (d.kind) {
            case Kind::Plain:
                g.DrawImage(sprite, d.x, d.y);
                break;
            case Kind::Translucent:
                g.SetColorizeImages(true);
                g.SetColor(FadeColour);
                g.DrawImage(sprite, d.x, d.y);
                g.SetColorizeImages(false);
                break;
            case Kind::Rotated:
                g.DrawImageRotatedF(sprite, static_cast<float>(d.x), static_cast<float>(d.y), d.angle);
                break;
            case Kind::Stretched:
                g.SetFastStretch(d.fast);
                g.DrawImageStretched(sprite, d.x, d.y, size * 3 / 2, size * 3 / 2);
                g.SetFastStretch(false);
                break;
            }
        }
        g.SetColorizeImages(true);
        g.SetColor(TextColour);
        for (int i = 0; i < TextCount; ++i)
            g.DrawImage(glyphs[static_cast<std::size_t>(i % GlyphKinds)].get(), 40 + (i % 20) * 36,
                        30 + (i / 20) * 50);
    }
};

void BM_Frame(benchmark::State& state)
{
    KovaFrame scene;
    const FrameClock clock;
    for (auto _ : state) {
        scene.DrawFrame();
        benchmark::DoNotOptimize(scene.frame.bits.get());
        benchmark::ClobberMemory();
    }
    clock.Report(state);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

// ---- pixman ---------------------------------------------------------------------------

std::vector<std::uint32_t> Premultiplied(std::vector<std::uint32_t> pixels)
{
    for (std::uint32_t& p : pixels) {
        const std::uint32_t a = p >> 24;
        const auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        p = a << 24 | pre((p >> 16) & 0xFF) << 16 | pre((p >> 8) & 0xFF) << 8 | pre(p & 0xFF);
    }
    return pixels;
}

pixman_color_t PixmanColour(const Color& c)
{
    const auto wide = [](int v) { return static_cast<std::uint16_t>(v * 257); };
    const int a = c.alpha;
    return {wide(c.red * a / 255), wide(c.green * a / 255), wide(c.blue * a / 255), wide(a)};
}

// The reference: the same pictures premultiplied, composited by pixman.
class PixmanFrame {
public:
    std::vector<std::uint32_t> framePixels = Backdrop();

    PixmanFrame()
    {
        for (int size : SpriteSizes) {
            mSpritePixels.push_back(Premultiplied(SpritePixels(size)));
            mSprites.push_back(
                pixman_image_create_bits(PIXMAN_a8r8g8b8, size, size, mSpritePixels.back().data(), size * 4));
        }
        for (int i = 0; i < GlyphKinds; ++i) {
            mGlyphPixels.push_back(Premultiplied(GlyphPixels(i)));
            mGlyphs.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, GlyphWidth, GlyphHeight,
                                                       mGlyphPixels.back().data(), GlyphWidth * 4));
        }
        mFrame = pixman_image_create_bits(PIXMAN_a8r8g8b8, FrameWidth, FrameHeight, framePixels.data(),
                                          FrameWidth * 4);
        const pixman_color_t fade = PixmanColour(FadeColour), text = PixmanColour(TextColour);
        mFadeMask = pixman_image_create_solid_fill(&fade);
        mTextMask = pixman_image_create_solid_fill(&text);

        // The transformed draws: destination to sprite, and the box they cover.
        mTransforms.resize(mDraws.size());
        for (std::size_t i = 0; i < mDraws.size(); ++i) {
            const Draw& d = mDraws[i];
            const int size = SpriteSizes[d.picture];
            Transformed& t = mTransforms[i];
            if (d.kind == Kind::Rotated) {
                const double c = std::cos(d.angle), s = std::sin(d.angle), half = size / 2.0;
                const double cx = d.x + half, cy = d.y + half;
                t.transform = Bench::RotateTransform(d.x, d.y, half, half, d.angle);
                const int extent = static_cast<int>(std::ceil(size * (std::abs(c) + std::abs(s)))) + 2;
                t.x = static_cast<int>(cx) - extent / 2;
                t.y = static_cast<int>(cy) - extent / 2;
                t.width = t.height = extent;
            } else if (d.kind == Kind::Stretched) {
                const int grown = size * 3 / 2;
                t.transform = Bench::StretchTransform(d.x, d.y, grown, grown, size, size, !d.fast);
                t.x = d.x;
                t.y = d.y;
                t.width = t.height = grown;
            }
        }
    }

    ~PixmanFrame()
    {
        for (pixman_image_t* image : mSprites)
            pixman_image_unref(image);
        for (pixman_image_t* image : mGlyphs)
            pixman_image_unref(image);
        pixman_image_unref(mFadeMask);
        pixman_image_unref(mTextMask);
        pixman_image_unref(mFrame);
    }
    PixmanFrame(const PixmanFrame&) = delete;
    PixmanFrame& operator=(const PixmanFrame&) = delete;

    void DrawFrame()
    {
        for (std::size_t i = 0; i < mDraws.size(); ++i) {
            const Draw& d = mDraws[i];
            pixman_image_t* sprite = mSprites[static_cast<std::size_t>(d.picture)];
            const int size = SpriteSizes[d.picture];
            if (d.kind == Kind::Plain || d.kind == Kind::Translucent) {
                pixman_image_composite32(PIXMAN_OP_OVER, sprite, d.kind == Kind::Translucent ? mFadeMask : nullptr,
                                         mFrame, 0, 0, 0, 0, d.x, d.y, size, size);
                continue;
            }
            const Transformed& t = mTransforms[i];
            pixman_image_set_transform(sprite, &t.transform);
            pixman_image_set_filter(sprite, d.kind == Kind::Stretched && d.fast ? PIXMAN_FILTER_NEAREST
                                                                                : PIXMAN_FILTER_BILINEAR,
                                    nullptr, 0);
            pixman_image_composite32(PIXMAN_OP_OVER, sprite, nullptr, mFrame, t.x, t.y, 0, 0, t.x, t.y, t.width,
                                     t.height);
            pixman_image_set_transform(sprite, nullptr);
        }
        for (int i = 0; i < TextCount; ++i)
            pixman_image_composite32(PIXMAN_OP_OVER, mTextMask, mGlyphs[static_cast<std::size_t>(i % GlyphKinds)],
                                     mFrame, 0, 0, 0, 0, 40 + (i % 20) * 36, 30 + (i / 20) * 50, GlyphWidth,
                                     GlyphHeight);
    }

private:
    struct Transformed {
        pixman_transform transform;
        int x, y, width, height;
    };

    std::vector<std::vector<std::uint32_t>> mSpritePixels, mGlyphPixels;
    std::vector<pixman_image_t*> mSprites, mGlyphs;
    pixman_image_t* mFrame = nullptr;
    pixman_image_t* mFadeMask = nullptr;
    pixman_image_t* mTextMask = nullptr;
    std::vector<Draw> mDraws = FrameDraws(SpriteKinds);
    std::vector<Transformed> mTransforms;
};

void BM_Frame_Pixman(benchmark::State& state)
{
    PixmanFrame scene;
    const FrameClock clock;
    for (auto _ : state) {
        scene.DrawFrame();
        benchmark::DoNotOptimize(scene.framePixels.data());
        benchmark::ClobberMemory();
    }
    clock.Report(state);
}

Bench::CheckResult SameFrame()
{
    KovaFrame ours;
    PixmanFrame reference;
    ours.DrawFrame();
    reference.DrawFrame();
    const std::vector<std::uint32_t> before = Premultiplied(Backdrop());
    return Bench::ComparePixels(ours.frame.bits.get(), Bench::Alpha::Straight, reference.framePixels.data(),
                                Bench::Alpha::Premultiplied, reference.framePixels.size(), FrameTolerance,
                                before.data());
}
BENCHMARK(BM_Frame_Pixman)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return Kova::Bench::RunWithRatios(argc, argv, {{"BM_Frame", "BM_Frame_Pixman"}}, {{"frame", SameFrame}});
}
