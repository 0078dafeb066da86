// Rotated, scaled, bilinear, alpha-blended image draws through the software
// triangle rasteriser, beside pixman's affine bilinear OVER composite of the same
// image onto the same 32-bit destination. pixman composites the whole
// bounding box of the turned image (its transparent corners included), the
// rasteriser only the quad it covers. Before the timing both draw once and
// must agree.

#include "bench/PairRatios.h"
#include "bench/PixelCompare.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/swtri/TriangleFillerTable.h"
#include "framework/swtri/TriangleRasterizer.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace Kova;

namespace {

constexpr int kTextureSize = 256;
constexpr int kDestWidth = 800;
constexpr int kDestHeight = 600;
constexpr double kAngle = 30.0 * 3.14159265358979323846 / 180.0;
constexpr double kScale = 1.5;
// Destination pixels the transformed image covers.
constexpr double kCoveredPixels = kTextureSize * kScale * kTextureSize * kScale;

enum class Sprite { Opaque, Soft };

// Straight-alpha ARGB: a colour gradient, either opaque everywhere or with an
// opaque middle that fades out toward the edges, transparent in the corners.
std::vector<std::uint32_t> MakeSprite(Sprite sprite)
{
    std::vector<std::uint32_t> pixels(kTextureSize * kTextureSize);
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) {
            std::uint32_t alpha = 255;
            if (sprite == Sprite::Soft) {
                const double dx = x - 127.5, dy = y - 127.5;
                const double r = std::sqrt(dx * dx + dy * dy) / 128.0;
                alpha = static_cast<std::uint32_t>(std::clamp((1.15 - r) * 400.0, 0.0, 255.0));
            }
            const std::uint32_t red = static_cast<std::uint32_t>(x);
            const std::uint32_t green = static_cast<std::uint32_t>(y);
            const std::uint32_t blue = static_cast<std::uint32_t>((x + y) / 2);
            pixels[y * kTextureSize + x] = (alpha << 24) | (red << 16) | (green << 8) | blue;
        }
    }
    return pixels;
}

std::vector<std::uint32_t> MakeBackdrop()
{
    std::vector<std::uint32_t> pixels(kDestWidth * kDestHeight);
    for (int y = 0; y < kDestHeight; ++y)
        for (int x = 0; x < kDestWidth; ++x)
            pixels[y * kDestWidth + x] = 0xFF000000 | ((x & 0xFF) << 8) | (y & 0xFF);
    return pixels;
}

// Image point (px, py) to destination, about the image centre placed at the
// destination centre.
void Forward(double px, double py, double& x, double& y)
{
    const double c = std::cos(kAngle) * kScale, s = std::sin(kAngle) * kScale;
    const double dx = px - kTextureSize / 2.0, dy = py - kTextureSize / 2.0;
    x = kDestWidth / 2.0 + c * dx + s * dy;
    y = kDestHeight / 2.0 - s * dx + c * dy;
}

struct RasterizerScene {
    MemoryImage texture;
    std::vector<std::uint32_t> dest = MakeBackdrop();
    TriVertex quad[4];

    explicit RasterizerScene(Sprite sprite)
    {
        RegisterAllTriangleFillers();
        const std::vector<std::uint32_t> pixels = MakeSprite(sprite);
        texture.CopyBitsFrom(pixels.data(), kTextureSize, kTextureSize, true);
        // Pixel centres sit on whole coordinates here and on halves for pixman.
        const float corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (int i = 0; i < 4; ++i) {
            double x, y;
            Forward(corners[i][0] * kTextureSize, corners[i][1] * kTextureSize, x, y);
            quad[i] = TriVertex{static_cast<float>(x - 0.5), static_cast<float>(y - 0.5), corners[i][0], corners[i][1],
                                0xFFFFFFFF};
        }
    }

    void Draw()
    {
        const Rect clip(0, 0, kDestWidth, kDestHeight);
        RasterizeImageTriangleStrip(clip, Color::White, quad, 4, &texture, dest.data(), kDestWidth * 4, FormatArgb8888,
                                    true, false);
    }
};

void RasterizerDraw(benchmark::State& state, Sprite sprite)
{
    RasterizerScene scene(sprite);
    for (auto _ : state) {
        scene.Draw();
        benchmark::DoNotOptimize(scene.dest.data());
        benchmark::ClobberMemory();
    }
    state.counters["Mpix/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCoveredPixels / 1e6, benchmark::Counter::kIsRate);
}

std::vector<std::uint32_t> Premultiplied(std::vector<std::uint32_t> pixels)
{
    for (std::uint32_t& p : pixels)
        p = Bench::Premultiply(p);
    return pixels;
}

class PixmanScene {
public:
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint32_t> dest = Premultiplied(MakeBackdrop());

    explicit PixmanScene(Sprite sprite) : pixels(Premultiplied(MakeSprite(sprite)))
    {
        mSource = pixman_image_create_bits(PIXMAN_a8r8g8b8, kTextureSize, kTextureSize, pixels.data(), kTextureSize * 4);
        mTarget = pixman_image_create_bits(PIXMAN_a8r8g8b8, kDestWidth, kDestHeight, dest.data(), kDestWidth * 4);
        // Destination to image: the inverse of Forward.
        const double c = std::cos(kAngle) / kScale, s = std::sin(kAngle) / kScale;
        pixman_f_transform inverse;
        inverse.m[0][0] = c;
        inverse.m[0][1] = -s;
        inverse.m[0][2] = kTextureSize / 2.0 - c * kDestWidth / 2.0 + s * kDestHeight / 2.0;
        inverse.m[1][0] = s;
        inverse.m[1][1] = c;
        inverse.m[1][2] = kTextureSize / 2.0 - s * kDestWidth / 2.0 - c * kDestHeight / 2.0;
        inverse.m[2][0] = 0;
        inverse.m[2][1] = 0;
        inverse.m[2][2] = 1;
        pixman_transform transform;
        pixman_transform_from_pixman_f_transform(&transform, &inverse);
        pixman_image_set_transform(mSource, &transform);
        pixman_image_set_filter(mSource, PIXMAN_FILTER_BILINEAR, nullptr, 0);

        // The bounding box of the transformed image.
        double left = kDestWidth, top = kDestHeight, right = 0, bottom = 0;
        for (int i = 0; i < 4; ++i) {
            double x, y;
            Forward((i & 1) * kTextureSize, (i >> 1) * kTextureSize, x, y);
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
        mX = std::max(0, static_cast<int>(std::floor(left)));
        mY = std::max(0, static_cast<int>(std::floor(top)));
        mWidth = std::min(kDestWidth, static_cast<int>(std::ceil(right))) - mX;
        mHeight = std::min(kDestHeight, static_cast<int>(std::ceil(bottom))) - mY;
    }
    ~PixmanScene()
    {
        pixman_image_unref(mSource);
        pixman_image_unref(mTarget);
    }
    PixmanScene(const PixmanScene&) = delete;
    PixmanScene& operator=(const PixmanScene&) = delete;

    void Draw() { pixman_image_composite32(PIXMAN_OP_OVER, mSource, nullptr, mTarget, mX, mY, 0, 0, mX, mY, mWidth, mHeight); }

private:
    pixman_image_t* mSource;
    pixman_image_t* mTarget;
    int mX = 0, mY = 0, mWidth = 0, mHeight = 0;
};

void PixmanDraw(benchmark::State& state, Sprite sprite)
{
    PixmanScene scene(sprite);
    state.SetLabel("pixman composites the whole bounding box");
    for (auto _ : state) {
        scene.Draw();
        benchmark::DoNotOptimize(scene.dest.data());
        benchmark::ClobberMemory();
    }
    state.counters["Mpix/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCoveredPixels / 1e6, benchmark::Counter::kIsRate);
}

// The quad's edge is cut by the rasteriser and filtered by pixman.
Bench::PairCheck SameDraw(const char* name, Sprite sprite)
{
    return {name, [=] {
                RasterizerScene ours(sprite);
                PixmanScene reference(sprite);
                ours.Draw();
                reference.Draw();
                const std::vector<std::uint32_t> before = Premultiplied(MakeBackdrop());
                return Bench::ComparePixels(ours.dest.data(), Bench::Alpha::Straight, reference.dest.data(),
                                            Bench::Alpha::Premultiplied, ours.dest.size(), {8, 0.02}, before.data());
            }};
}

void BM_RotatedBilinearSoft_Rasterizer(benchmark::State& state)
{
    RasterizerDraw(state, Sprite::Soft);
}

void BM_RotatedBilinearSoft_Pixman(benchmark::State& state)
{
    PixmanDraw(state, Sprite::Soft);
}

void BM_RotatedBilinearOpaque_Rasterizer(benchmark::State& state)
{
    RasterizerDraw(state, Sprite::Opaque);
}

void BM_RotatedBilinearOpaque_Pixman(benchmark::State& state)
{
    PixmanDraw(state, Sprite::Opaque);
}

} // namespace

BENCHMARK(BM_RotatedBilinearSoft_Rasterizer);
BENCHMARK(BM_RotatedBilinearSoft_Pixman);
BENCHMARK(BM_RotatedBilinearOpaque_Rasterizer);
BENCHMARK(BM_RotatedBilinearOpaque_Pixman);

int main(int argc, char** argv)
{
    return Kova::Bench::RunWithRatios(argc, argv,
                                      {{"BM_RotatedBilinearSoft_Rasterizer", "BM_RotatedBilinearSoft_Pixman"},
                                       {"BM_RotatedBilinearOpaque_Rasterizer", "BM_RotatedBilinearOpaque_Pixman"}},
                                      {SameDraw("soft sprite", Sprite::Soft), SameDraw("opaque sprite", Sprite::Opaque)});
}
