#include "framework/graphics/BlitKernels.h"

#include "tests/framework/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace Kova;
using namespace Kova::Test;

namespace {

std::vector<std::uint32_t> RandomColours(std::mt19937& rng, std::size_t count)
{
    std::vector<std::uint32_t> pixels(count);
    std::uniform_int_distribution<std::uint32_t> any(0, 0xFFFFFF);
    for (std::uint32_t& p : pixels)
        p = any(rng);
    return pixels;
}

} // namespace

// Every kernel set the processor runs gives the rules' values, pixel for pixel,
// at every run length (vector bodies and scalar tails).
TEST(BlitKernels, BlendOntoOpaqueAtEveryAlpha)
{
    std::mt19937 rng(5);
    for (const BlitKernels::RunKernels& set : BlitKernels::Available()) {
        SCOPED_TRACE(set.name);
        for (int length = 0; length <= 254; ++length) {
            std::vector<std::uint32_t> source = RandomColours(rng, 254);
            std::vector<std::uint32_t> dest = RandomColours(rng, 254);
            for (std::size_t i = 0; i < 254; ++i) {
                source[i] |= static_cast<std::uint32_t>(1 + (i + static_cast<std::size_t>(length)) % 254) << 24;
                dest[i] |= 0xFF000000;
            }
            const std::vector<std::uint32_t> before = dest;
            set.blendOntoOpaque(dest.data(), source.data(), length);
            for (std::size_t i = 0; i < 254; ++i) {
                const std::uint32_t expected =
                    i < static_cast<std::size_t>(length) ? Ref::OpaqueDest(before[i], source[i]) : before[i];
                ASSERT_EQ(dest[i], expected) << "length " << length << " pixel " << i;
            }
        }
    }
}

TEST(BlitKernels, CompositeWhiteOverEveryAlphaPair)
{
    std::mt19937 rng(9);
    std::vector<std::uint32_t> source = RandomColours(rng, 65536);
    std::vector<std::uint32_t> dest = RandomColours(rng, 65536);
    for (std::uint32_t i = 0; i < 65536; ++i) {
        source[i] |= (i & 0xFF) << 24;
        dest[i] |= (i >> 8) << 24;
    }
    for (const BlitKernels::RunKernels& set : BlitKernels::Available()) {
        SCOPED_TRACE(set.name);
        // An odd length leaves a scalar tail.
        for (int length : {65536, 65533}) {
            std::vector<std::uint32_t> out = dest;
            set.compositeWhite(out.data(), source.data(), length);
            int wrong = 0;
            for (std::size_t i = 0; i < 65536; ++i) {
                const std::uint32_t expected =
                    i < static_cast<std::size_t>(length) ? Ref::White(dest[i], source[i]) : dest[i];
                if (out[i] != expected && ++wrong <= 5)
                    ADD_FAILURE() << std::hex << "source " << source[i] << " onto " << dest[i] << " gave " << out[i]
                                  << ", expected " << expected;
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(BlitKernels, BestIsAvailable)
{
    EXPECT_EQ(BlitKernels::Best().name, BlitKernels::Available().back().name);
}
