#pragma once

#include "framework/core/DataCacheAccess.h"
#include "framework/resources/DataCacheTransport.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Kova {

// The client of the optional data-cache process. Every request travels in a
// block named after the calling thread ("KovaCacheReq#<thread id>": name,
// type, data size, data) and is announced with the message
// "KovaCacheMessage"; a found entry comes back as the block
// "KovaCacheData#<reply>". The process is not trusted: the sizes it writes
// must fit the blocks, every wait has a time-out, and a refused or unanswered
// request switches the cache off for the rest of the run.
class DataCacheClient final : public DataCacheAccess {
public:
    static constexpr std::size_t NameFieldSize = 256;
    static constexpr std::size_t TypeFieldSize = 512;
    static constexpr std::size_t HeaderSize = 772;
    static constexpr std::size_t DataSizeOffset = 768;
    // Entries beyond this are refused both ways.
    static constexpr std::uint32_t MaxEntrySize = 1u << 30;
    static constexpr unsigned RequestTimeoutMs = 2000;
    static constexpr std::int32_t RefusedReply = -1;

    enum RequestCode : std::uint32_t { RequestGet = 0, RequestStore = 1, RequestDependency = 2 };

    // Looks for the process's published block once; without it the cache is
    // not available for the whole run.
    explicit DataCacheClient(std::unique_ptr<DataCacheTransport> transport);
    ~DataCacheClient() override;
    DataCacheClient(const DataCacheClient&) = delete;
    DataCacheClient& operator=(const DataCacheClient&) = delete;

    bool IsDataCacheAvailable() override;
    // Null when the cache is not available, the name or type does not fit its
    // field, the size is too large or this thread already holds a block.
    std::uint8_t* AllocCachedDataBlock(const std::string& name, const std::string& type,
                                       std::uint32_t size) override;
    bool StoreCachedDataBlock(std::uint8_t* data) override;
    void FreeCachedDataBlock(std::uint8_t* data) override;
    void SetCachedDataDependency(const std::string& dependency, const std::string& name,
                                 const std::string& type) override;
    bool GetCachedData(std::uint32_t& size, const std::string& name, const std::string& type,
                       const std::uint8_t*& data) override;
    void ReleaseCachedData(const std::uint8_t* data) override;

    // The views handed out and not yet given back.
    std::size_t GetOpenViewCount() const;
    // Frees the table at the end of the run.
    void ReleaseAllViews();
    // The three words of the published block the client does not use.
    const std::array<std::uint32_t, 4>& GetPublishedWords() const { return mPublished; }

private:
    struct View {
        std::unique_ptr<CacheBlock> block;
        std::uint32_t threadId = 0;
        bool request = false; // a block made by AllocCachedDataBlock
    };

    // The request block of this thread, with name, type and size written.
    std::unique_ptr<CacheBlock> MakeRequestBlock(const std::string& name, const std::string& type,
                                                 std::uint32_t size);
    bool HoldsRequestBlock(std::uint32_t threadId) const;
    // The reply; none (and the cache switched off) when the process did not answer in time.
    std::optional<std::int32_t> Send(RequestCode code, std::uint32_t threadId);
    void ReleaseView(const std::uint8_t* key);

    std::unique_ptr<DataCacheTransport> mTransport;
    std::atomic<unsigned> mMessageId{0};
    std::uint32_t mCacheWindow = 0;
    std::array<std::uint32_t, 4> mPublished{};
    mutable std::mutex mViewLock;
    std::map<const std::uint8_t*, View> mViews;
};

// The process-wide client over the shared-memory transport: made once and
// installed as the data-cache access of images, fonts and sounds. Shutdown
// uninstalls it and frees its table.
void InitDataCacheClient();
void ShutdownDataCacheClient();

// Record helpers for packing an entry in place: a string is a 32-bit
// little-endian length and its bytes, without a terminator.
void WriteCacheBytes(const void* source, std::uint8_t*& at, std::size_t count);
void WriteCacheString(std::uint8_t*& at, const std::string& text);

// A read position inside an entry; a read past its end copies nothing and
// answers false, so a short entry never reads beyond its block.
struct CacheReadPos {
    const std::uint8_t* at = nullptr;
    const std::uint8_t* end = nullptr;
};
bool ReadCacheBytes(void* destination, CacheReadPos& pos, std::size_t count);
bool ReadCacheString(CacheReadPos& pos, std::string& text);

} // namespace Kova
