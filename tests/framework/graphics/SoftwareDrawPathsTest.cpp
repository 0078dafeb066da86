// The vector paths of the software draws against the plain ones: the same
// draw made with the scalar kernels forced and with the fastest set gives the
// same words, over random sizes, positions, clips, colours and pictures.

#include "framework/graphics/BlitKernels.h"
#include "framework/graphics/MemoryImage.h"

#include "tests/framework/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

using namespace Kova;
using namespace Kova::Test;

namespace {

// Forces the scalar set for its scope.
class ScopedScalar {
public:
    ScopedScalar() { BlitKernels::ForceScalar(true); }
    ~ScopedScalar() { BlitKernels::ForceScalar(false); }
    ScopedScalar(const ScopedScalar&) = delete;
    ScopedScalar& operator=(const ScopedScalar&) = delete;
};

class DrawPaths : public ::testing::Test {
protected:
    std::mt19937 rng{77};

    int Random(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

    // Kinds: 0 opaque, 1 soft edges (mostly opaque, some transparent and
    // translucent), 2 any alpha, 3 few colours (palettized when asked).
    std::vector<std::uint32_t> Picture(int width, int height, int kind)
    {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        std::uniform_int_distribution<std::uint32_t> any(0, 0xFFFFFFFF);
        const std::uint32_t few[4] = {0xFF102030, 0x80FFFFFF, 0x00000000, 0xC0406080};
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            std::uint32_t p = any(rng);
            if (kind == 0)
                p |= 0xFF000000;
            else if (kind == 1)
                p = (p & 0xFFFFFF) | (Random(0, 3) == 0 ? static_cast<std::uint32_t>(Random(0, 255)) << 24
                                                          : 0xFF000000u);
            else if (kind == 3)
                p = few[p % 4];
            pixels[i] = p;
        }
        return pixels;
    }

    // Draws `draw` into two copies of a destination, once with the scalar set
    // forced, and compares the words.
    void Compare(const std::vector<std::uint32_t>& destPixels, int width, int height,
                 const std::function<void(MemoryImage&)>& draw, const std::string& what)
    {
        MemoryImage plain(nullptr), fast(nullptr);
        SetPixels(plain, destPixels, width, height);
        SetPixels(fast, destPixels, width, height);
        {
            ScopedScalar scalar;
            draw(plain);
        }
        draw(fast);
        const std::vector<std::uint32_t> expected = Pixels(plain), got = Pixels(fast);
        ASSERT_EQ(expected.size(), got.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], expected[i]) << what << ": pixel " << i % static_cast<std::size_t>(width) << ", "
                                           << i / static_cast<std::size_t>(width);
    }

    Color RandomColour()
    {
        if (Random(0, 2) != 0)
            return Color::White;
        return Color(Random(0, 255), Random(0, 255), Random(0, 255), Random(0, 255));
    }
};

TEST_F(DrawPaths, StretchesMatchThePlainForm)
{
    for (int round = 0; round < 160; ++round) {
        const int sw = Random(1, 40), sh = Random(1, 40);
        MemoryImage source(nullptr);
        SetPixels(source, Picture(sw, sh, round % 4), sw, sh);
        if (round % 4 == 3) {
            ASSERT_TRUE(source.Palletize());
        }
        const int dw = Random(1, 120), dh = Random(1, 100);
        const std::vector<std::uint32_t> dest = Picture(dw, dh, Random(0, 2));

        // Growing, shrinking and mixed; partly outside the image and the clip.
        const Rect sourceRect(Random(0, sw - 1), Random(0, sh - 1), 0, 0);
        const Rect src(sourceRect.x, sourceRect.y, Random(1, sw - sourceRect.x), Random(1, sh - sourceRect.y));
        const Rect destRect(Random(-20, dw), Random(-20, dh), Random(1, 150), Random(1, 120));
        const Rect clip = Random(0, 1) == 0 ? Rect(0, 0, dw, dh)
                                            : Rect(Random(-5, dw), Random(-5, dh), Random(0, dw), Random(0, dh));
        for (const bool fastStretch : {false, true}) {
            const Color colour = fastStretch && Random(0, 3) == 0 ? RandomColour() : Color::White;
            Compare(dest, dw, dh,
                    [&](MemoryImage& image) {
                        image.BlitStretched(&source, destRect, src, clip, colour, DrawMode::Normal, fastStretch);
                    },
                    (fastStretch ? "fast stretch, round " : "smooth stretch, round ") + std::to_string(round));
        }
    }
}

TEST_F(DrawPaths, BlitsMatchThePlainForm)
{
    for (int round = 0; round < 160; ++round) {
        const int sw = Random(1, 60), sh = Random(1, 30);
        MemoryImage source(nullptr);
        SetPixels(source, Picture(sw, sh, round % 4), sw, sh);
        if (round % 8 == 3) {
            ASSERT_TRUE(source.Palletize());
        }
        const int dw = Random(1, 90), dh = Random(1, 40);
        // Opaque destinations take the run-guided path; others composite.
        const std::vector<std::uint32_t> dest = Picture(dw, dh, round % 3 == 0 ? 0 : 2);
        const Rect src(Random(0, sw - 1), Random(0, sh - 1), Random(1, sw), Random(1, sh));
        const int x = Random(-10, dw), y = Random(-10, dh);
        const Color colour = RandomColour();
        const DrawMode mode = Random(0, 3) == 0 ? DrawMode::Additive : DrawMode::Normal;
        Compare(dest, dw, dh, [&](MemoryImage& image) { image.BlitAt(&source, x, y, src, colour, mode); },
                "blit, round " + std::to_string(round));
    }
}

} // namespace
