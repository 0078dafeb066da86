#pragma once

#include <cstdint>

namespace Kova {

// MT19937, handing out 31-bit values. Replays depend on the exact sequence.
class MersenneTwister {
public:
    static constexpr int kStateSize = 624;
    static constexpr std::uint32_t kDefaultSeed = 4357;

    constexpr explicit MersenneTwister(std::uint32_t seed = kDefaultSeed) { Seed(seed); }

    // A seed of 0 is taken as the default seed.
    constexpr void Seed(std::uint32_t seed)
    {
        if (seed == 0)
            seed = kDefaultSeed;
        mState[0] = seed;
        for (int i = 1; i < kStateSize; ++i) {
            const std::uint32_t prev = mState[i - 1];
            mState[i] = 1812433253u * (prev ^ (prev >> 30)) + static_cast<std::uint32_t>(i);
        }
        mIndex = kStateSize;
    }

    // 0 .. 2^31 - 1.
    int Next();

private:
    void Regenerate();

    std::uint32_t mState[kStateSize] = {};
    int mIndex = kStateSize;
};

// The process-wide generator; usable from the first moment (constant-initialised).
MersenneTwister& GlobalRandom();

int RandomNumber();
void SeedRandomNumbers(std::uint32_t seed);

} // namespace Kova
