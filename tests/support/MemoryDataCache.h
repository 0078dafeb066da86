#pragma once
// A data cache in memory for the tests of its users (images, fonts, sounds,
// the resource manager), and its installation for a scope.

#include "framework/core/DataCacheAccess.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kova::Test {

// Entries kept in memory, available unless told otherwise; each stored entry's
// dependency text is kept beside it.
class MemoryDataCache final : public DataCacheAccess {
public:
    bool available = true;
    std::map<std::pair<std::string, std::string>, std::vector<std::uint8_t>> entries;
    std::map<std::pair<std::string, std::string>, std::string> dependencies;

    bool IsDataCacheAvailable() override { return available; }
    std::uint8_t* AllocCachedDataBlock(const std::string& name, const std::string& type, std::uint32_t size) override;
    bool StoreCachedDataBlock(std::uint8_t* data) override;
    void FreeCachedDataBlock(std::uint8_t* data) override;
    void SetCachedDataDependency(const std::string& dependency, const std::string& name,
                                 const std::string& type) override;
    bool GetCachedData(std::uint32_t& size, const std::string& name, const std::string& type,
                       const std::uint8_t*& data) override;
    void ReleaseCachedData(const std::uint8_t*) override {}

private:
    struct Block {
        std::pair<std::string, std::string> key;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::unique_ptr<Block>> mBlocks;
};

// Installs a data cache for the scope.
class ScopedCache {
public:
    explicit ScopedCache(DataCacheAccess* cache);
    ~ScopedCache();
    ScopedCache(const ScopedCache&) = delete;
    ScopedCache& operator=(const ScopedCache&) = delete;

private:
    DataCacheAccess* mPrevious;
};

} // namespace Kova::Test
