#include "framework/graphics/BlitKernels.h"

#include "tests/framework/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <utility>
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

TEST(BlitKernels, CompositeSeparateOverEveryAlphaPair)
{
    std::mt19937 rng(13);
    std::vector<std::uint32_t> source = RandomColours(rng, 65536);
    std::vector<std::uint32_t> dest = RandomColours(rng, 65536);
    for (std::uint32_t i = 0; i < 65536; ++i) {
        source[i] |= (i & 0xFF) << 24;
        dest[i] |= (i >> 8) << 24;
    }
    const auto reference = [](std::uint32_t d, std::uint32_t s) {
        if (Ref::A(s) == 0)
            return d;
        const Ref::Over o = Ref::Weight(Ref::A(s), Ref::A(d));
        const auto mix = [&](std::uint32_t dc, std::uint32_t sc) {
            return ((dc * (256 - o.w)) >> 8) + ((sc * o.w) >> 8);
        };
        return Ref::Pack(o.newA, mix(Ref::R(d), Ref::R(s)), mix(Ref::G(d), Ref::G(s)), mix(Ref::B(d), Ref::B(s)));
    };
    for (const BlitKernels::RunKernels& set : BlitKernels::Available()) {
        SCOPED_TRACE(set.name);
        for (int length : {65536, 65531}) {
            std::vector<std::uint32_t> out = dest;
            set.compositeSeparate(out.data(), source.data(), length);
            int wrong = 0;
            for (std::size_t i = 0; i < 65536; ++i) {
                const std::uint32_t expected =
                    i < static_cast<std::size_t>(length) ? reference(dest[i], source[i]) : dest[i];
                if (out[i] != expected && ++wrong <= 5)
                    ADD_FAILURE() << std::hex << "source " << source[i] << " onto " << dest[i] << " gave " << out[i]
                                  << ", expected " << expected;
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// The stretch kernels against the scalar set, over random rows: lengths that
// leave every tail, columns that step by less and more than one pixel (and
// end at the row's last pixel), runs of transparent pixels, destinations
// opaque, transparent and in between.
TEST(BlitKernels, StretchKernelsMatchTheScalarSet)
{
    std::mt19937 rng(21);
    const auto scalar = BlitKernels::Available().front();
    const auto randomPixels = [&](std::size_t count, int alphaKind) {
        std::vector<std::uint32_t> pixels = RandomColours(rng, count);
        std::uniform_int_distribution<std::uint32_t> alpha(0, 255), pick(0, 3);
        for (std::uint32_t& p : pixels) {
            const std::uint32_t a = alphaKind == 0 ? 255 : alphaKind == 1 ? 0 : pick(rng) == 0 ? 0 : alpha(rng);
            p |= a << 24;
        }
        return pixels;
    };
    for (const BlitKernels::RunKernels& set : BlitKernels::Available()) {
        SCOPED_TRACE(set.name);
        for (int round = 0; round < 300; ++round) {
            const int count = std::uniform_int_distribution<int>(0, 70)(rng);
            const int rowWidth = std::uniform_int_distribution<int>(1, 90)(rng);
            const std::vector<std::uint32_t> row = randomPixels(static_cast<std::size_t>(rowWidth), 2 + round % 2);
            const std::vector<std::uint32_t> dest = randomPixels(static_cast<std::size_t>(count), round % 3);

            // Nearest columns, never decreasing, inside the row.
            std::vector<std::int32_t> columns(static_cast<std::size_t>(count));
            const double step = std::uniform_real_distribution<double>(0.05, 3.0)(rng);
            double x = std::uniform_real_distribution<double>(0, rowWidth)(rng);
            for (std::int32_t& c : columns) {
                c = std::min(static_cast<int>(x), rowWidth - 1);
                x += step;
            }
            std::vector<std::uint32_t> expected = dest, got = dest;
            scalar.gatherWhite(expected.data(), row.data(), rowWidth, columns.data(), count);
            set.gatherWhite(got.data(), row.data(), rowWidth, columns.data(), count);
            ASSERT_EQ(got, expected) << "gather, round " << round;

            // Filter pairs of up to three per cell, weights up to 257.
            const int pairsPerCell = 1 + round % 3;
            std::vector<BlitKernels::FilterPair> pairs(static_cast<std::size_t>(count * pairsPerCell));
            std::uniform_int_distribution<std::int32_t> column(0, rowWidth - 1);
            std::uniform_int_distribution<std::uint32_t> weight(0, 257);
            for (BlitKernels::FilterPair& p : pairs)
                p = {column(rng), column(rng), weight(rng) | weight(rng) << 16};
            std::vector<std::int32_t> cellsExpected(static_cast<std::size_t>(count) * 4 + 1, -7);
            std::vector<std::int32_t> cellsGot = cellsExpected;
            scalar.filterRow(cellsExpected.data(), row.data(), pairs.data(), pairsPerCell, count);
            set.filterRow(cellsGot.data(), row.data(), pairs.data(), pairsPerCell, count);
            ASSERT_EQ(cellsGot, cellsExpected) << "filter row, round " << round;

            // The pass down over rows of sums as the pass across leaves them
            // (at most 255 x 257 per channel), weights summing to 256.
            const int taps = 1 + round % 4;
            std::vector<std::vector<std::int32_t>> sums(static_cast<std::size_t>(taps));
            std::vector<const std::int32_t*> rows;
            std::vector<std::int32_t> weights;
            std::uniform_int_distribution<std::int32_t> sum(0, 255 * 257);
            int left = 256;
            for (int t = 0; t < taps; ++t) {
                sums[static_cast<std::size_t>(t)].resize(static_cast<std::size_t>(count) * 4);
                for (std::size_t k = 0; k < sums[static_cast<std::size_t>(t)].size(); ++k)
                    // Some pixels sum to alpha 0, so that whole groups are skipped.
                    sums[static_cast<std::size_t>(t)][k] = (k / 4) % 5 == 1 ? 0 : sum(rng);
                rows.push_back(sums[static_cast<std::size_t>(t)].data());
                const int w = t + 1 == taps ? left : std::uniform_int_distribution<int>(0, left)(rng);
                weights.push_back(w);
                left -= w;
            }
            expected = dest;
            got = dest;
            scalar.filterColumn(expected.data(), rows.data(), weights.data(), taps, count);
            set.filterColumn(got.data(), rows.data(), weights.data(), taps, count);
            ASSERT_EQ(got, expected) << "filter column, round " << round;
        }
    }
}

// Runs whose sources are all opaque, or whose destinations are all opaque,
// take the vector forms' divide-free weights; mixed runs beside them do not.
TEST(BlitKernels, OpaqueRunsMatchTheScalarSet)
{
    std::mt19937 rng(27);
    const auto scalar = BlitKernels::Available().front();
    std::uniform_int_distribution<std::uint32_t> alpha(0, 255);
    // Which side is opaque: the source, the destination, both, or (every other
    // group of 8 or 16, the widest vectors) neither.
    for (int kind = 0; kind < 3; ++kind)
        for (const int group : {8, 16})
            for (const BlitKernels::RunKernels& set : BlitKernels::Available()) {
                SCOPED_TRACE(std::string(set.name) + " kind " + std::to_string(kind) + " group " +
                             std::to_string(group));
                constexpr int Count = 203;
                std::vector<std::uint32_t> source = RandomColours(rng, Count), dest = RandomColours(rng, Count);
                for (int i = 0; i < Count; ++i) {
                    const bool mixed = (i / group) % 2 == 1;
                    source[i] |= (kind != 1 && !mixed ? 255 : alpha(rng)) << 24;
                    dest[i] |= (kind != 0 && !mixed ? 255 : alpha(rng)) << 24;
                }
                std::vector<std::int32_t> columns(Count);
                for (int i = 0; i < Count; ++i)
                    columns[i] = i;
                for (const auto& [name, run] :
                     {std::pair{"white", &BlitKernels::RunKernels::compositeWhite},
                      std::pair{"separate", &BlitKernels::RunKernels::compositeSeparate}}) {
                    std::vector<std::uint32_t> expected = dest, got = dest;
                    (scalar.*run)(expected.data(), source.data(), Count);
                    (set.*run)(got.data(), source.data(), Count);
                    EXPECT_EQ(got, expected) << name;
                }
                std::vector<std::uint32_t> expected = dest, got = dest;
                scalar.gatherWhite(expected.data(), source.data(), Count, columns.data(), Count);
                set.gatherWhite(got.data(), source.data(), Count, columns.data(), Count);
                EXPECT_EQ(got, expected) << "gather";
            }
}

TEST(BlitKernels, TintedOverEveryAlphaPair)
{
    std::mt19937 rng(31);
    std::vector<std::uint32_t> source = RandomColours(rng, 65536);
    std::vector<std::uint32_t> dest = RandomColours(rng, 65536);
    for (std::uint32_t i = 0; i < 65536; ++i) {
        source[i] |= (i & 0xFF) << 24;
        dest[i] |= (i >> 8) << 24;
    }
    // Grey and coloured tints, opaque and translucent, and one that takes every alpha to 0.
    for (const Color& colour : {Color(128, 128, 128, 255), Color(255, 40, 7, 200), Color(0, 0, 0, 99),
                                Color(200, 255, 255, 1), Color(10, 20, 30, 0)}) {
        for (const BlitKernels::RunKernels& set : BlitKernels::Available()) {
            SCOPED_TRACE(set.name);
            std::vector<std::uint32_t> out = dest;
            set.tint(out.data(), source.data(), 65533, colour.ToInt());
            int wrong = 0;
            for (std::size_t i = 0; i < 65536; ++i) {
                const std::uint32_t expected = i < 65533 ? Ref::Tinted(dest[i], source[i], colour) : dest[i];
                if (out[i] != expected && ++wrong <= 5)
                    ADD_FAILURE() << std::hex << "source " << source[i] << " onto " << dest[i] << " with "
                                  << colour.ToInt() << " gave " << out[i] << ", expected " << expected;
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// The rotated composite against the scalar set: random samples, fractions
// and destinations, in every mode.
// Additive runs in white and tinted, weighed by alpha or not, against the
// rules: every source alpha, sums that saturate and ones that do not, and
// the destination's alpha kept.
TEST(BlitKernels, AdditiveAtEveryAlpha)
{
    std::mt19937 rng(37);
    std::vector<std::uint32_t> source = RandomColours(rng, 65536);
    std::vector<std::uint32_t> dest = RandomColours(rng, 65536);
    for (std::uint32_t i = 0; i < 65536; ++i) {
        source[i] |= (i & 0xFF) << 24;
        dest[i] |= (i >> 8) << 24;
    }
    const Color colours[] = {Color::White, Color(255, 255, 255, 130), Color(255, 128, 3, 200), Color(0, 90, 255, 255)};
    for (const BlitKernels::RunKernels& set : BlitKernels::Available())
        for (const Color& colour : colours)
            for (const bool hasAlpha : {false, true}) {
                SCOPED_TRACE(testing::Message() << set.name << std::hex << " colour " << colour.ToInt()
                                                << (hasAlpha ? " weighed by alpha" : ""));
                const auto k = [&](int channel) {
                    return static_cast<std::uint32_t>(channel * colour.alpha / 255);
                };
                const BlitKernels::AddMode mode{!colour.IsWhite(), hasAlpha, k(colour.red), k(colour.green),
                                                k(colour.blue)};
                // A white draw with alpha may add amounts made ahead of the blit.
                std::vector<std::uint32_t> amounts(source.size());
                std::transform(source.begin(), source.end(), amounts.begin(), BlitKernels::AddAmount);
                for (const bool ahead : {false, true})
                    for (const int length : {65536, 65533}) {
                        if (ahead && !(colour.IsWhite() && hasAlpha))
                            continue;
                        std::vector<std::uint32_t> out = dest;
                        if (ahead)
                            set.addAmounts(out.data(), amounts.data(), length);
                        else
                            set.add(out.data(), source.data(), length, mode);
                        int wrong = 0;
                        for (std::size_t i = 0; i < 65536; ++i) {
                            const std::uint32_t expected = i < static_cast<std::size_t>(length)
                                                               ? Ref::Additive(dest[i], source[i], colour, hasAlpha)
                                                               : dest[i];
                            if (out[i] != expected && ++wrong <= 5)
                                ADD_FAILURE() << std::hex << "source " << source[i] << " onto " << dest[i]
                                              << " gave " << out[i] << ", expected " << expected
                                              << (ahead ? " (amounts made ahead)" : "");
                        }
                        EXPECT_EQ(wrong, 0);
                    }
            }
}

// Runs shorter than the vectors and a little longer, at every length, give
// the scalar set's words and leave the words past them alone: the vector
// sets finish a run in a padded vector.
TEST(BlitKernels, ShortRunsMatchTheScalarSet)
{
    std::mt19937 rng(41);
    constexpr std::uint32_t Alphas[] = {0, 1, 128, 254, 255};
    const auto pixels = [&](std::size_t count) {
        std::vector<std::uint32_t> out = RandomColours(rng, count);
        for (std::uint32_t& p : out)
            p |= Alphas[rng() % 5] << 24;
        return out;
    };
    const std::uint32_t tints[] = {Color(90, 90, 90, 200).ToInt(), Color(255, 40, 7, 255).ToInt()};
    const BlitKernels::RunKernels scalar = BlitKernels::Available().front();
    using Run = std::function<void(const BlitKernels::RunKernels&, std::uint32_t*, const std::uint32_t*, int)>;
    const std::pair<const char*, Run> kernels[] = {
        {"white", [](const auto& set, auto* d, const auto* s, int n) { set.compositeWhite(d, s, n); }},
        {"separate", [](const auto& set, auto* d, const auto* s, int n) { set.compositeSeparate(d, s, n); }},
        {"grey tint", [&](const auto& set, auto* d, const auto* s, int n) { set.tint(d, s, n, tints[0]); }},
        {"colour tint", [&](const auto& set, auto* d, const auto* s, int n) { set.tint(d, s, n, tints[1]); }},
        {"amounts", [](const auto& set, auto* d, const auto* s, int n) { set.addAmounts(d, s, n); }},
    };
    for (const BlitKernels::RunKernels& set : BlitKernels::Available())
        for (const auto& [name, run] : kernels)
            for (int length = 0; length <= 40; ++length) {
                SCOPED_TRACE(testing::Message() << set.name << " " << name << ", " << length << " pixels");
                std::vector<std::uint32_t> source = pixels(static_cast<std::size_t>(length) + 8);
                // Amounts have no alpha.
                if (name == std::string("amounts"))
                    for (std::uint32_t& p : source)
                        p &= 0xFFFFFF;
                std::vector<std::uint32_t> dest = pixels(static_cast<std::size_t>(length) + 8);
                // One opaque destination in three: the common weights.
                if (length % 3 == 0)
                    for (std::uint32_t& p : dest)
                        p |= 0xFF000000;
                std::vector<std::uint32_t> expected = dest, got = dest;
                run(scalar, expected.data(), source.data(), length);
                run(set, got.data(), source.data(), length);
                EXPECT_EQ(got, expected);
            }
}

// Indices through a palette, with its table made, at lengths around the
// vectors' 64: every colour comes out and nothing past the run is written.
TEST(BlitKernels, ExpandGivesThePalettesColours)
{
    std::mt19937 rng(43);
    std::vector<std::uint32_t> colours(256);
    for (std::uint32_t& c : colours)
        c = static_cast<std::uint32_t>(rng());
    BlitKernels::PaletteTable table;
    BlitKernels::PreparePalette(table, colours.data());
    std::vector<std::uint8_t> indices(300);
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<std::uint8_t>(i < 256 ? 255 - i : rng());
    for (const BlitKernels::RunKernels& set : BlitKernels::Available())
        for (const int length : {0, 1, 15, 16, 17, 63, 64, 65, 127, 128, 200, 256, 300})
            for (const int from : {0, 3}) {
                SCOPED_TRACE(testing::Message() << set.name << ", " << length << " from " << from);
                const int count = std::min(length, 300 - from);
                std::vector<std::uint32_t> out(static_cast<std::size_t>(count) + 20, 0xDEADBEEF);
                set.expand(out.data(), indices.data() + from, table, count);
                for (int i = 0; i < count + 20; ++i) {
                    const std::uint32_t expected =
                        i < count ? colours[indices[static_cast<std::size_t>(from + i)]] : 0xDEADBEEF;
                    ASSERT_EQ(out[static_cast<std::size_t>(i)], expected) << "at " << i;
                }
            }
}

TEST(BlitKernels, RotateMatchesTheScalarSet)
{
    std::mt19937 rng(41);
    const auto scalar = BlitKernels::Available().front();
    std::uniform_int_distribution<std::uint32_t> any(0, 0xFFFFFFFF), fraction(0, 32767), pick(0, 4);
    const auto texel = [&] {
        const std::uint32_t p = any(rng);
        const std::uint32_t kind = pick(rng);
        return kind == 0 ? p & 0xFFFFFF : kind == 1 ? p | 0xFF000000 : p;
    };
    for (const BlitKernels::RunKernels& set : BlitKernels::Available()) {
        SCOPED_TRACE(set.name);
        for (int round = 0; round < 400; ++round) {
            const int count = std::uniform_int_distribution<int>(0, 40)(rng);
            std::vector<std::uint32_t> t[4], fu(static_cast<std::size_t>(count)), fv(static_cast<std::size_t>(count));
            for (auto& texels : t) {
                texels.resize(static_cast<std::size_t>(count));
                for (std::uint32_t& p : texels)
                    p = texel();
            }
            // Whole transparent groups now and then.
            if (round % 5 == 0)
                for (auto& texels : t)
                    for (std::uint32_t& p : texels)
                        p &= 0xFFFFFF;
            for (int i = 0; i < count; ++i) {
                fu[static_cast<std::size_t>(i)] = fraction(rng) * 2 + 1;
                fv[static_cast<std::size_t>(i)] = fraction(rng) * 2 + 1;
            }
            std::vector<std::uint32_t> dest(static_cast<std::size_t>(count));
            for (std::uint32_t& p : dest)
                p = round % 3 == 0 ? any(rng) | 0xFF000000 : any(rng);
            const std::uint32_t k[3] = {any(rng) & 0xFF, any(rng) & 0xFF, any(rng) & 0xFF};
            const std::uint32_t ca = any(rng) & 0xFF;
            BlitKernels::RotateMode mode{round % 2 == 1, round % 4 >= 2, ca, {k[0] + 1, k[1] + 1, k[2] + 1}};
            if (mode.additive)
                for (int c = 0; c < 3; ++c)
                    mode.tint[c] = k[c] * ca / 255;
            const BlitKernels::RotateSamples samples{t[0].data(), t[1].data(), t[2].data(), t[3].data(),
                                                     fu.data(), fv.data()};
            std::vector<std::uint32_t> expected = dest, got = dest;
            scalar.rotate(expected.data(), samples, count, mode);
            set.rotate(got.data(), samples, count, mode);
            ASSERT_EQ(got, expected) << "round " << round;
        }
    }
}

TEST(BlitKernels, ScalarSetCanBeForced)
{
    EXPECT_EQ(BlitKernels::Best().name, BlitKernels::Available().back().name);
    BlitKernels::ForceScalar(true);
    EXPECT_TRUE(BlitKernels::ScalarForced());
    EXPECT_STREQ(BlitKernels::Best().name, "scalar");
    BlitKernels::ForceScalar(false);
    EXPECT_EQ(BlitKernels::Best().name, BlitKernels::Available().back().name);
}
