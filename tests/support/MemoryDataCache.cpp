#include "tests/support/MemoryDataCache.h"

namespace Kova::Test {

std::uint8_t* MemoryDataCache::AllocCachedDataBlock(const std::string& name, const std::string& type,
                                                    std::uint32_t size)
{
    if (!available)
        return nullptr;
    auto block = std::make_unique<Block>();
    block->key = {name, type};
    block->bytes.resize(size + 1);
    mBlocks.push_back(std::move(block));
    return mBlocks.back()->bytes.data();
}

bool MemoryDataCache::StoreCachedDataBlock(std::uint8_t* data)
{
    for (const auto& block : mBlocks) {
        if (block->bytes.data() == data) {
            entries[block->key].assign(block->bytes.begin(), block->bytes.end() - 1);
            return true;
        }
    }
    return false;
}

void MemoryDataCache::SetCachedDataDependency(const std::string& dependency, const std::string& name,
                                              const std::string& type)
{
    if (available)
        dependencies[{name, type}] = dependency;
}

void MemoryDataCache::FreeCachedDataBlock(std::uint8_t* data)
{
    std::erase_if(mBlocks, [data](const auto& block) { return block->bytes.data() == data; });
}

bool MemoryDataCache::GetCachedData(std::uint32_t& size, const std::string& name, const std::string& type,
                                    const std::uint8_t*& data)
{
    const auto it = entries.find({name, type});
    if (!available || it == entries.end())
        return false;
    size = static_cast<std::uint32_t>(it->second.size());
    data = it->second.data();
    return true;
}

ScopedCache::ScopedCache(DataCacheAccess* cache) : mPrevious(GetDataCacheAccess())
{
    SetDataCacheAccess(cache);
}

ScopedCache::~ScopedCache()
{
    SetDataCacheAccess(mPrevious);
}

} // namespace Kova::Test
