#include "platform/KernelChoice.h"

#include <atomic>
#include <cstdlib>

namespace Platform {

namespace {

std::atomic<bool>& ForcedFlag()
{
    static std::atomic<bool> forced = [] {
        const char* value = std::getenv("KOVA_SCALAR_BLIT");
        return value != nullptr && value[0] != '\0' && value[0] != '0';
    }();
    return forced;
}

} // namespace

bool ScalarKernelsForced()
{
    return ForcedFlag().load(std::memory_order_relaxed);
}

void ForceScalarKernels(bool scalar)
{
    ForcedFlag().store(scalar, std::memory_order_relaxed);
}

} // namespace Platform
