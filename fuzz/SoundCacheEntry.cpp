// A decoded sound's data-cache entry, as the cache process hands it over, read
// into a sound id: the entry comes from another program.

#include "framework/core/DataCacheAccess.h"

#include "fuzz/SoundReaderFuzz.h"

namespace {

// Answers every lookup with the input's bytes.
class InputCache final : public Kova::DataCacheAccess {
public:
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;

    bool IsDataCacheAvailable() override { return true; }
    std::uint8_t* AllocCachedDataBlock(const std::string&, const std::string&, std::uint32_t) override
    {
        return nullptr;
    }
    bool StoreCachedDataBlock(std::uint8_t*) override { return false; }
    void FreeCachedDataBlock(std::uint8_t*) override {}
    void SetCachedDataDependency(const std::string&, const std::string&, const std::string&) override {}
    bool GetCachedData(std::uint32_t& entrySize, const std::string&, const std::string& type,
                       const std::uint8_t*& data) override
    {
        if (type != "Sound")
            std::abort();
        entrySize = static_cast<std::uint32_t>(size);
        data = bytes;
        return true;
    }
    void ReleaseCachedData(const std::uint8_t*) override {}
};

InputCache gCache;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SoundReaderFuzz::Initialize();
    Kova::SetDataCacheAccess(&gCache);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    gCache.bytes = data;
    gCache.size = size;
    auto& manager = *SoundReaderFuzz::gManager;
    // A read that succeeds leaves a sound behind.
    if (manager.LoadSoundFromDataCache(0, "input") && manager.GetSoundBuffer(0) == nullptr)
        std::abort();
    manager.FreeSoundBuffer(0);
    return 0;
}
