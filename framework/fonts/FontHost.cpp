#include "framework/fonts/FontHost.h"

#include <atomic>

namespace Kova {

namespace {
std::atomic<FontHost*> gFontHost{nullptr};
}

FontHost* GetFontHost()
{
    return gFontHost.load(std::memory_order_acquire);
}

void SetFontHost(FontHost* host)
{
    gFontHost.store(host, std::memory_order_release);
}

} // namespace Kova
