#pragma once
// The random numbers of drawing only (wobbles, jitters, sparkles): a 15-bit
// generator of its own, so that how many frames are drawn never changes what
// a step, a spawner or the rules draw from the game's generator next.

#include <cstdint>

namespace Kova {

class DrawRandom {
public:
    static constexpr int Max = 32767;

    explicit DrawRandom(std::uint32_t seed = 1) : mState(seed) {}
    void Seed(std::uint32_t seed) { mState = seed; }
    // 0 to 32767.
    int Next()
    {
        mState = mState * 1103515245u + 12345u;
        return static_cast<int>((mState >> 16) & 0x7FFFu);
    }

private:
    std::uint32_t mState;
};

// The one the presentation's drawing shares.
DrawRandom& GetDrawRandom();
// A value of it, 0 to 32767.
inline int DrawRand()
{
    return GetDrawRandom().Next();
}

} // namespace Kova
