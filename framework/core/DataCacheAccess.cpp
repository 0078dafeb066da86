#include "framework/core/DataCacheAccess.h"

#include <atomic>

namespace Kova {

namespace {
std::atomic<DataCacheAccess*> gDataCacheAccess{nullptr};
}

DataCacheAccess* GetDataCacheAccess()
{
    return gDataCacheAccess.load(std::memory_order_acquire);
}

void SetDataCacheAccess(DataCacheAccess* access)
{
    gDataCacheAccess.store(access, std::memory_order_release);
}

} // namespace Kova
