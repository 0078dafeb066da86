#include "platform/CRandom.h"

#include <atomic>
#include <cstdint>

namespace {
std::atomic<std::uint32_t> gState{1};
}

int CRand()
{
    std::uint32_t state = gState.load(std::memory_order_relaxed);
    std::uint32_t next;
    do {
        next = state * 214013u + 2531011u;
    } while (!gState.compare_exchange_weak(state, next, std::memory_order_relaxed));
    return static_cast<int>((next >> 16) & 0x7FFF);
}

void CSRand(unsigned seed)
{
    gState.store(seed, std::memory_order_relaxed);
}
