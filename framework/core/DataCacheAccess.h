#pragma once

#include <cstdint>
#include <string>

namespace Kova {

// The data-cache client as every layer sees it: entries of bytes stored
// under a name and a type by an optional cache process. The client itself
// lives with the resources (DataCacheClient); images, fonts and sounds reach
// it through this seam. Without a client, or without the process (the
// default), nothing is stored and nothing is found.
class DataCacheAccess {
public:
    virtual ~DataCacheAccess() = default;

    virtual bool IsDataCacheAvailable() = 0;
    // Writable bytes for a new entry, or null.
    virtual std::uint8_t* AllocCachedDataBlock(const std::string& name, const std::string& type,
                                               std::uint32_t size) = 0;
    virtual bool StoreCachedDataBlock(std::uint8_t* data) = 0;
    virtual void FreeCachedDataBlock(std::uint8_t* data) = 0;
    virtual void SetCachedDataDependency(const std::string& dependency, const std::string& name,
                                         const std::string& type) = 0;
    // On success `data` and `size` give the entry's bytes until ReleaseCachedData.
    virtual bool GetCachedData(std::uint32_t& size, const std::string& name, const std::string& type,
                               const std::uint8_t*& data) = 0;
    virtual void ReleaseCachedData(const std::uint8_t* data) = 0;
};

// The process-wide client; null when there is none.
DataCacheAccess* GetDataCacheAccess();
void SetDataCacheAccess(DataCacheAccess* access);

} // namespace Kova
