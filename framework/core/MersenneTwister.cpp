#include "framework/core/MersenneTwister.h"

namespace Kova {

namespace {

constexpr int kMiddle = 397;
constexpr std::uint32_t kUpperMask = 0x80000000u;
constexpr std::uint32_t kLowerMask = 0x7FFFFFFFu;
constexpr std::uint32_t kTwist = 0x9908B0DFu;

constinit MersenneTwister gRandom(MersenneTwister::kDefaultSeed);

} // namespace

void MersenneTwister::Regenerate()
{
    for (int i = 0; i < kStateSize; ++i) {
        const std::uint32_t y = (mState[i] & kUpperMask) | (mState[(i + 1) % kStateSize] & kLowerMask);
        mState[i] = mState[(i + kMiddle) % kStateSize] ^ (y >> 1) ^ ((y & 1u) ? kTwist : 0u);
    }
    mIndex = 0;
}

int MersenneTwister::Next()
{
    if (mIndex >= kStateSize)
        Regenerate();

    std::uint32_t y = mState[mIndex++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return static_cast<int>(y & 0x7FFFFFFFu);
}

MersenneTwister& GlobalRandom()
{
    return gRandom;
}

int RandomNumber()
{
    return gRandom.Next();
}

void SeedRandomNumbers(std::uint32_t seed)
{
    gRandom.Seed(seed);
}

} // namespace Kova
