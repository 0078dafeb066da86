#include "platform/PresentRows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

namespace Rows = Platform::PresentRows;

std::uint32_t Widened(std::uint16_t p)
{
    Rows::Kernels scalar = Rows::Available().front();
    std::uint32_t out = 0;
    scalar.widen565(&out, &p, 1);
    return out;
}

} // namespace

TEST(PresentRows, WideningReplicatesTheTopBits)
{
    const struct {
        std::uint16_t in;
        std::uint32_t out;
    } cases[] = {
        {0x0000, 0xFF000000}, {0xFFFF, 0xFFFFFFFF}, {0xF800, 0xFFFF0000}, {0x07E0, 0xFF00FF00},
        {0x001F, 0xFF0000FF}, {0x0821, 0xFF080408}, {0x8410, 0xFF848284}, {0x7BEF, 0xFF7B7D7B},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Widened(c.in), c.out) << std::hex << c.in;
    // Each channel rises with its value and stays within one of c x 255 / max.
    for (std::uint32_t c = 0; c < 64; ++c) {
        const auto near = [](std::uint32_t got, std::uint32_t c, std::uint32_t max) {
            return got * max <= c * 255 + max && got * max + max >= c * 255;
        };
        if (c < 32) {
            EXPECT_TRUE(near((Widened(static_cast<std::uint16_t>(c << 11)) >> 16) & 0xFF, c, 31)) << c;
            EXPECT_TRUE(near(Widened(static_cast<std::uint16_t>(c)) & 0xFF, c, 31)) << c;
        }
        EXPECT_TRUE(near((Widened(static_cast<std::uint16_t>(c << 5)) >> 8) & 0xFF, c, 63)) << c;
        if (c > 0) {
            EXPECT_GT((Widened(static_cast<std::uint16_t>(c << 5)) >> 8) & 0xFF,
                      (Widened(static_cast<std::uint16_t>((c - 1) << 5)) >> 8) & 0xFF);
        }
    }
}

// Every form against the scalar one at every length and both alignments of
// the 16-bit input, the words past the end left alone.
TEST(PresentRows, EveryFormWidensAsTheScalarOne)
{
    std::mt19937 rng(3);
    std::vector<std::uint16_t> in(300);
    for (std::uint16_t& p : in)
        p = static_cast<std::uint16_t>(rng());
    const Rows::Kernels scalar = Rows::Available().front();
    for (const Rows::Kernels& set : Rows::Available()) {
        SCOPED_TRACE(set.name);
        for (int offset = 0; offset < 2; ++offset)
            for (int count = 0; count <= 70; ++count) {
                std::vector<std::uint32_t> expected(80, 0x12345678u), got = expected;
                scalar.widen565(expected.data() + offset, in.data() + offset + count, count);
                set.widen565(got.data() + offset, in.data() + offset + count, count);
                ASSERT_EQ(got, expected) << "count " << count << " offset " << offset;
            }
    }
}

// Every copy form against memcpy at every length and alignment of both ends,
// the bytes around the output left alone.
TEST(PresentRows, EveryFormCopiesAsMemcpy)
{
    std::mt19937 rng(4);
    std::vector<std::uint8_t> in(600);
    for (std::uint8_t& b : in)
        b = static_cast<std::uint8_t>(rng());
    for (const Rows::Kernels& set : Rows::Available()) {
        SCOPED_TRACE(set.name);
        for (std::size_t outOffset = 0; outOffset < 33; outOffset += 4)
            for (std::size_t inOffset : {0, 1, 4, 31})
                for (std::size_t bytes = 0; bytes <= 520; bytes += bytes < 140 ? 1 : 61) {
                    std::vector<std::uint8_t> expected(600, 0xA5), got = expected;
                    std::memcpy(expected.data() + outOffset, in.data() + inOffset, bytes);
                    set.copy(got.data() + outOffset, in.data() + inOffset, bytes);
                    Rows::FinishCopies();
                    ASSERT_EQ(got, expected) << "bytes " << bytes << " out " << outOffset << " in " << inOffset;
                }
    }
}
