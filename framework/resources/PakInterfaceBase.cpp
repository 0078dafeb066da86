#include "framework/resources/PakInterfaceBase.h"

#include <atomic>

namespace Kova {

namespace {

// Constant-initialised, so it is valid before any static constructor runs.
std::atomic<PakInterfaceBase*> gPublishedPakInterface{nullptr};

} // namespace

bool PakInterfaceBase::Publish(PakInterfaceBase* instance)
{
    PakInterfaceBase* expected = nullptr;
    return gPublishedPakInterface.compare_exchange_strong(expected, instance);
}

void PakInterfaceBase::Withdraw(PakInterfaceBase* instance)
{
    PakInterfaceBase* expected = instance;
    gPublishedPakInterface.compare_exchange_strong(expected, nullptr);
}

PakInterfaceBase* FindPakInterface()
{
    return gPublishedPakInterface.load(std::memory_order_acquire);
}

PakFileHandle* OpenRealFileHandle(const std::string& name, const char* mode)
{
    std::FILE* file = Platform::OpenFile(name, mode);
    if (!file)
        return nullptr;
    auto* handle = new PakFileHandle;
    handle->file = file;
    return handle;
}

} // namespace Kova
