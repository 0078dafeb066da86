#include "framework/core/MersenneTwister.h"

#include <gtest/gtest.h>

#include <random>

using namespace Kova;

// Must stay the first test: it checks the state the process starts with.
TEST(MersenneTwister, GlobalStartsSeededWith4357)
{
    EXPECT_EQ(RandomNumber(), 2146374468);
    EXPECT_EQ(RandomNumber(), 699692587);
    EXPECT_EQ(RandomNumber(), 1213834231);

    SeedRandomNumbers(5489);
    EXPECT_EQ(RandomNumber(), 1351727964);
    SeedRandomNumbers(0);
    EXPECT_EQ(RandomNumber(), 2146374468);
}

TEST(MersenneTwister, MatchesReferenceWithTopBitCleared)
{
    // Past two regenerations of the state, so the recurrence's wrap-around is covered.
    for (std::uint32_t seed : {5489u, 4357u, 1u, 0xFFFFFFFFu, 123456789u}) {
        MersenneTwister mt(seed);
        std::mt19937 reference(seed);
        for (int i = 0; i < 1500; ++i) {
            const int value = mt.Next();
            ASSERT_EQ(value, static_cast<int>(reference() & 0x7FFFFFFFu)) << "seed " << seed << " draw " << i;
            ASSERT_GE(value, 0);
        }
    }
}

TEST(MersenneTwister, KnownFirstAnswers)
{
    struct Case {
        std::uint32_t seed;
        int first[3];
    } cases[] = {
        {5489, {1351727964, 581869302, 1742863086}},
        {4357, {2146374468, 699692587, 1213834231}},
        {0, {2146374468, 699692587, 1213834231}},
    };
    for (const Case& c : cases) {
        MersenneTwister mt;
        mt.Seed(c.seed);
        for (int expected : c.first)
            EXPECT_EQ(mt.Next(), expected) << "seed " << c.seed;
    }
}

TEST(MersenneTwister, ReseedRestartsSequence)
{
    MersenneTwister a(77);
    const int first = a.Next();
    for (int i = 0; i < 700; ++i)
        a.Next();
    a.Seed(77);
    EXPECT_EQ(a.Next(), first);

    MersenneTwister zero(0);
    MersenneTwister fallback(4357);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(zero.Next(), fallback.Next());
}
