#include "framework/resources/DataCacheClient.h"

#include "platform/Threads.h"

#include <cstring>

namespace Kova {

namespace {

void PutWord(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetWord(const std::uint8_t* at)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return value;
}

} // namespace

DataCacheClient::DataCacheClient(std::unique_ptr<DataCacheTransport> transport) : mTransport(std::move(transport))
{
    if (!mTransport || !mTransport->ReadPublishedBlock(mPublished))
        return;
    mCacheWindow = mPublished[1];
    mMessageId = mTransport->RegisterMessage("KovaCacheMessage");
}

DataCacheClient::~DataCacheClient() = default;

bool DataCacheClient::IsDataCacheAvailable()
{
    return mMessageId.load() != 0;
}

std::size_t DataCacheClient::GetOpenViewCount() const
{
    std::lock_guard lock(mViewLock);
    return mViews.size();
}

void DataCacheClient::ReleaseAllViews()
{
    std::lock_guard lock(mViewLock);
    mViews.clear();
}

std::unique_ptr<CacheBlock> DataCacheClient::MakeRequestBlock(const std::string& name, const std::string& type,
                                                              std::uint32_t size)
{
    // Both texts keep their terminating zero inside their fields.
    if (name.size() >= NameFieldSize || type.size() >= TypeFieldSize)
        return nullptr;
    const std::size_t total = HeaderSize + size;
    std::unique_ptr<CacheBlock> block =
        mTransport->CreateBlock("KovaCacheReq#" + std::to_string(GetCurrentThreadId()), total);
    if (!block || block->Size() < total)
        return nullptr;
    std::uint8_t* header = block->Data();
    std::memset(header, 0, HeaderSize);
    std::memcpy(header, name.data(), name.size());
    std::memcpy(header + NameFieldSize, type.data(), type.size());
    PutWord(header + DataSizeOffset, size);
    return block;
}

bool DataCacheClient::HoldsRequestBlock(std::uint32_t threadId) const
{
    std::lock_guard lock(mViewLock);
    for (const auto& [key, view] : mViews)
        if (view.request && view.threadId == threadId)
            return true;
    return false;
}

std::optional<std::int32_t> DataCacheClient::Send(RequestCode code, std::uint32_t threadId)
{
    const unsigned message = mMessageId.load();
    if (message == 0)
        return std::nullopt;
    const std::optional<std::int32_t> reply =
        mTransport->SendRequest(mCacheWindow, message, code, threadId, RequestTimeoutMs);
    // A process that does not answer in time would hold up every later load.
    if (!reply)
        mMessageId = 0;
    return reply;
}

bool DataCacheClient::GetCachedData(std::uint32_t& size, const std::string& name, const std::string& type,
                                    const std::uint8_t*& data)
{
    if (!IsDataCacheAvailable())
        return false;
    const std::uint32_t threadId = GetCurrentThreadId();
    // The request block's name is the thread's: one at a time.
    if (HoldsRequestBlock(threadId))
        return false;
    const std::unique_ptr<CacheBlock> request = MakeRequestBlock(name, type, 0);
    if (!request)
        return false;
    const std::optional<std::int32_t> reply = Send(RequestGet, threadId);
    if (!reply || *reply == 0)
        return false;

    const std::uint32_t entrySize = GetWord(request->Data() + DataSizeOffset);
    size = entrySize;
    if (entrySize == 0 || entrySize > MaxEntrySize)
        return false;
    std::unique_ptr<CacheBlock> entry = mTransport->OpenBlock("KovaCacheData#" + std::to_string(*reply), entrySize);
    if (!entry || entry->Size() < entrySize)
        return false;
    data = entry->Data();
    std::lock_guard lock(mViewLock);
    mViews[data] = View{std::move(entry), threadId, false};
    return true;
}

void DataCacheClient::ReleaseCachedData(const std::uint8_t* data)
{
    ReleaseView(data);
}

std::uint8_t* DataCacheClient::AllocCachedDataBlock(const std::string& name, const std::string& type,
                                                    std::uint32_t size)
{
    if (!IsDataCacheAvailable() || size > MaxEntrySize)
        return nullptr;
    const std::uint32_t threadId = GetCurrentThreadId();
    if (HoldsRequestBlock(threadId))
        return nullptr;
    std::unique_ptr<CacheBlock> block = MakeRequestBlock(name, type, size);
    if (!block)
        return nullptr;
    std::uint8_t* data = block->Data() + HeaderSize;
    std::lock_guard lock(mViewLock);
    mViews[data] = View{std::move(block), threadId, true};
    return data;
}

bool DataCacheClient::StoreCachedDataBlock(std::uint8_t* data)
{
    std::uint32_t threadId = 0;
    {
        std::lock_guard lock(mViewLock);
        const auto it = mViews.find(data);
        if (it == mViews.end() || !it->second.request)
            return false;
        threadId = it->second.threadId;
    }
    const std::optional<std::int32_t> reply = Send(RequestStore, threadId);
    if (!reply)
        return false;
    if (*reply == RefusedReply) {
        mMessageId = 0;
        return false;
    }
    return true;
}

void DataCacheClient::FreeCachedDataBlock(std::uint8_t* data)
{
    ReleaseView(data);
}

void DataCacheClient::ReleaseView(const std::uint8_t* key)
{
    std::unique_ptr<CacheBlock> block;
    {
        std::lock_guard lock(mViewLock);
        const auto it = mViews.find(key);
        if (it == mViews.end())
            return;
        block = std::move(it->second.block);
        mViews.erase(it);
    }
    // Unmapped outside the lock.
    block.reset();
}

void DataCacheClient::SetCachedDataDependency(const std::string& dependency, const std::string& name,
                                              const std::string& type)
{
    if (dependency.size() >= MaxEntrySize)
        return;
    const auto size = static_cast<std::uint32_t>(dependency.size() + 1);
    std::uint8_t* data = AllocCachedDataBlock(name, type, size);
    if (data == nullptr)
        return;
    std::memcpy(data, dependency.c_str(), size);
    Send(RequestDependency, GetCurrentThreadId());
    FreeCachedDataBlock(data);
}

// ---- The process-wide client -------------------------------------------------

namespace {

std::mutex gClientLock;

// Made once and never destroyed, so that no installed pointer outlives it,
// not even in the exit handlers that run after static destruction.
DataCacheClient& ProcessClient()
{
    static DataCacheClient* const client = new DataCacheClient(MakeSharedMemoryCacheTransport());
    return *client;
}

} // namespace

void InitDataCacheClient()
{
    std::lock_guard lock(gClientLock);
    DataCacheClient& client = ProcessClient();
    if (GetDataCacheAccess() == nullptr)
        SetDataCacheAccess(&client);
}

void ShutdownDataCacheClient()
{
    std::lock_guard lock(gClientLock);
    DataCacheClient& client = ProcessClient();
    if (GetDataCacheAccess() == &client)
        SetDataCacheAccess(nullptr);
    client.ReleaseAllViews();
}

// ---- Record helpers ---------------------------------------------------------------

void WriteCacheBytes(const void* source, std::uint8_t*& at, std::size_t count)
{
    if (count == 0)
        return;
    std::memcpy(at, source, count);
    at += count;
}

void WriteCacheString(std::uint8_t*& at, const std::string& text)
{
    PutWord(at, static_cast<std::uint32_t>(text.size()));
    at += 4;
    WriteCacheBytes(text.data(), at, text.size());
}

bool ReadCacheBytes(void* destination, CacheReadPos& pos, std::size_t count)
{
    if (static_cast<std::size_t>(pos.end - pos.at) < count)
        return false;
    if (count != 0)
        std::memcpy(destination, pos.at, count);
    pos.at += count;
    return true;
}

bool ReadCacheString(CacheReadPos& pos, std::string& text)
{
    std::uint8_t length[4];
    if (!ReadCacheBytes(length, pos, 4))
        return false;
    const std::uint32_t count = GetWord(length);
    if (static_cast<std::size_t>(pos.end - pos.at) < count)
        return false;
    text.assign(reinterpret_cast<const char*>(pos.at), count);
    pos.at += count;
    return true;
}

} // namespace Kova
