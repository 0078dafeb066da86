// The data-cache client against a fake process (a transport that answers from
// memory), the record helpers, and the shared-memory transport's blocks in the
// user's runtime folder.

#include "framework/resources/DataCacheClient.h"

#include "platform/Threads.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace Kova {
namespace {

using Bytes = std::vector<std::uint8_t>;

class VectorBlock final : public CacheBlock {
public:
    VectorBlock(std::string name, Bytes bytes, std::set<CacheBlock*>& live)
        : name(std::move(name)), bytes(std::move(bytes)), mLive(live)
    {
        mLive.insert(this);
    }
    ~VectorBlock() override { mLive.erase(this); }
    std::uint8_t* Data() override { return bytes.data(); }
    std::size_t Size() const override { return bytes.size(); }

    std::string name;
    Bytes bytes;

private:
    std::set<CacheBlock*>& mLive;
};

// What the fake process keeps and what the client did; outlives the client.
struct FakeProcess {
    struct Request {
        std::uint32_t window = 0;
        unsigned message = 0;
        std::uint32_t code = 0;
        std::uint32_t threadId = 0;
        unsigned timeout = 0;
        std::string name; // as the request block held them
        std::string type;
        std::uint32_t size = 0;
        Bytes data;
    };

    bool published = true;
    std::array<std::uint32_t, 4> words{11, 0x4321, 33, 44};
    unsigned messageId = 0xC0DE;
    std::map<std::pair<std::string, std::string>, Bytes> entries;
    std::map<std::string, Bytes> dataBlocks; // blocks the process made
    std::set<CacheBlock*> live;               // blocks the client holds
    std::vector<std::string> created;         // names of the blocks the client made
    std::vector<Request> requests;
    std::optional<std::int32_t> storeReply = 1;
    bool answer = true;
    // A get's reply: the size written into the request and the data block's length.
    std::optional<std::uint32_t> claimedSize;
    std::optional<std::size_t> blockLength;

    VectorBlock* RequestBlock(std::uint32_t threadId)
    {
        const std::string name = "KovaCacheReq#" + std::to_string(threadId);
        for (CacheBlock* block : live)
            if (static_cast<VectorBlock*>(block)->name == name)
                return static_cast<VectorBlock*>(block);
        return nullptr;
    }

    std::optional<std::int32_t> Handle(Request request)
    {
        if (!answer)
            return std::nullopt;
        VectorBlock* block = RequestBlock(request.threadId);
        if (block == nullptr)
            return 0;
        Bytes& raw = block->bytes;
        request.name = reinterpret_cast<const char*>(raw.data());
        request.type = reinterpret_cast<const char*>(raw.data() + 256);
        std::memcpy(&request.size, raw.data() + 768, 4);
        request.data.assign(raw.begin() + 772, raw.end());
        requests.push_back(request);
        const auto key = std::make_pair(request.name, request.type);
        switch (request.code) {
        case DataCacheClient::RequestGet: {
            const auto it = entries.find(key);
            if (it == entries.end())
                return 0;
            const std::uint32_t size = claimedSize.value_or(static_cast<std::uint32_t>(it->second.size()));
            std::memcpy(raw.data() + 768, &size, 4);
            Bytes bytes = it->second;
            bytes.resize(blockLength.value_or(bytes.size()));
            dataBlocks["KovaCacheData#7"] = bytes;
            return 7;
        }
        case DataCacheClient::RequestStore:
            entries[key] = request.data;
            return storeReply;
        default:
            return 0;
        }
    }
};

class FakeTransport final : public DataCacheTransport {
public:
    explicit FakeTransport(FakeProcess& process) : mProcess(process) {}

    bool ReadPublishedBlock(std::array<std::uint32_t, 4>& words) override
    {
        if (mProcess.published)
            words = mProcess.words;
        return mProcess.published;
    }
    unsigned RegisterMessage(const std::string& name) override
    {
        return name == "KovaCacheMessage" ? mProcess.messageId : 0;
    }
    std::unique_ptr<CacheBlock> CreateBlock(const std::string& name, std::size_t size) override
    {
        mProcess.created.push_back(name);
        return std::make_unique<VectorBlock>(name, Bytes(size, 0xEE), mProcess.live);
    }
    std::unique_ptr<CacheBlock> OpenBlock(const std::string& name, std::size_t size) override
    {
        const auto it = mProcess.dataBlocks.find(name);
        if (it == mProcess.dataBlocks.end() || it->second.size() < size)
            return nullptr;
        return std::make_unique<VectorBlock>(name, Bytes(it->second.begin(), it->second.begin() + size),
                                             mProcess.live);
    }
    std::optional<std::int32_t> SendRequest(std::uint32_t window, unsigned message, std::uint32_t code,
                                            std::uint32_t threadId, unsigned timeoutMs) override
    {
        FakeProcess::Request request;
        request.window = window;
        request.message = message;
        request.code = code;
        request.threadId = threadId;
        request.timeout = timeoutMs;
        return mProcess.Handle(request);
    }

private:
    FakeProcess& mProcess;
};

Bytes BytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

class DataCacheClientTest : public ::testing::Test {
protected:
    std::unique_ptr<DataCacheClient> MakeClient()
    {
        return std::make_unique<DataCacheClient>(std::make_unique<FakeTransport>(process));
    }

    // Stores the entry through the calling order of every writer.
    bool Store(DataCacheClient& client, const std::string& name, const std::string& type, const Bytes& bytes)
    {
        std::uint8_t* block = client.AllocCachedDataBlock(name, type, static_cast<std::uint32_t>(bytes.size()));
        if (block == nullptr)
            return false;
        std::uint8_t* at = block;
        WriteCacheBytes(bytes.data(), at, bytes.size());
        const bool stored = client.StoreCachedDataBlock(block);
        client.FreeCachedDataBlock(block);
        client.SetCachedDataDependency(name + ".*", name, type);
        return stored;
    }

    FakeProcess process;
};

TEST_F(DataCacheClientTest, WithoutThePublishedBlockNothingIsSentOrMade)
{
    process.published = false;
    const auto client = MakeClient();
    EXPECT_FALSE(client->IsDataCacheAvailable());

    std::uint32_t size = 99;
    const std::uint8_t* data = nullptr;
    EXPECT_FALSE(client->GetCachedData(size, "a.png", "DDImage:ResMan", data));
    EXPECT_EQ(size, 99u);
    EXPECT_EQ(client->AllocCachedDataBlock("a.png", "Buffer", 4), nullptr);
    std::uint8_t foreign[4] = {};
    EXPECT_FALSE(client->StoreCachedDataBlock(foreign));
    client->SetCachedDataDependency("a.*", "a", "Buffer");
    client->FreeCachedDataBlock(foreign);
    client->ReleaseCachedData(foreign);
    EXPECT_TRUE(process.created.empty());
    EXPECT_TRUE(process.requests.empty());
}

TEST_F(DataCacheClientTest, StoredEntriesComeBackThroughTheThreadsRequestBlock)
{
    const auto client = MakeClient();
    ASSERT_TRUE(client->IsDataCacheAvailable());
    EXPECT_EQ(client->GetPublishedWords()[2], 33u);

    const Bytes payload = BytesOf("decoded sound");
    ASSERT_TRUE(Store(*client, "c:\\game\\boom", "Sound", payload));
    EXPECT_EQ(client->GetOpenViewCount(), 0u);

    std::uint32_t size = 0;
    const std::uint8_t* data = nullptr;
    ASSERT_TRUE(client->GetCachedData(size, "c:\\game\\boom", "Sound", data));
    EXPECT_EQ(Bytes(data, data + size), payload);
    EXPECT_EQ(client->GetOpenViewCount(), 1u);
    client->ReleaseCachedData(data);
    EXPECT_EQ(client->GetOpenViewCount(), 0u);
    EXPECT_TRUE(process.live.empty()) << "every block is unmapped again";

    // Store, dependency, get: each named after the thread, to the published window.
    const std::uint32_t thread = GetCurrentThreadId();
    ASSERT_EQ(process.requests.size(), 3u);
    const std::uint32_t codes[] = {DataCacheClient::RequestStore, DataCacheClient::RequestDependency,
                                   DataCacheClient::RequestGet};
    for (std::size_t i = 0; i < 3; ++i) {
        const FakeProcess::Request& request = process.requests[i];
        EXPECT_EQ(request.code, codes[i]);
        EXPECT_EQ(request.threadId, thread);
        EXPECT_EQ(request.window, 0x4321u);
        EXPECT_EQ(request.message, 0xC0DEu);
        EXPECT_GT(request.timeout, 0u) << "no wait without a time-out";
        EXPECT_EQ(request.name, "c:\\game\\boom");
        EXPECT_EQ(request.type, "Sound");
    }
    EXPECT_EQ(process.requests[0].size, payload.size());
    EXPECT_EQ(process.requests[1].data, BytesOf(std::string("c:\\game\\boom.*") + '\0'));
    EXPECT_EQ(process.requests[2].size, 0u);
    for (const std::string& name : process.created)
        EXPECT_EQ(name, "KovaCacheReq#" + std::to_string(thread));
}

TEST_F(DataCacheClientTest, AMissLeavesTheSizeAlone)
{
    const auto client = MakeClient();
    std::uint32_t size = 5;
    const std::uint8_t* data = nullptr;
    EXPECT_FALSE(client->GetCachedData(size, "none", "Buffer", data));
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(data, nullptr);
    EXPECT_TRUE(client->IsDataCacheAvailable());
}

TEST_F(DataCacheClientTest, ARefusedStoreSwitchesTheCacheOff)
{
    const auto client = MakeClient();
    process.storeReply = -1;
    EXPECT_FALSE(Store(*client, "a", "Buffer", BytesOf("xyz")));
    EXPECT_FALSE(client->IsDataCacheAvailable());
    EXPECT_EQ(client->AllocCachedDataBlock("b", "Buffer", 3), nullptr);
    EXPECT_EQ(process.requests.size(), 1u) << "no dependency after the refusal";
}

TEST_F(DataCacheClientTest, AProcessThatDoesNotAnswerInTimeIsDropped)
{
    const auto client = MakeClient();
    process.entries[{"a", "Buffer"}] = BytesOf("abc");
    process.answer = false;
    std::uint32_t size = 0;
    const std::uint8_t* data = nullptr;
    EXPECT_FALSE(client->GetCachedData(size, "a", "Buffer", data));
    EXPECT_FALSE(client->IsDataCacheAvailable());
    EXPECT_TRUE(process.live.empty());
}

TEST_F(DataCacheClientTest, SizesThatDoNotFitTheirBlocksAreMisses)
{
    const auto client = MakeClient();
    process.entries[{"a", "Buffer"}] = BytesOf("abcdef");
    struct Case {
        std::optional<std::uint32_t> claimed;
        std::optional<std::size_t> length;
    };
    const Case cases[] = {
        {100u, std::nullopt},                       // larger than the process's block
        {DataCacheClient::MaxEntrySize + 1, 1u << 20}, // past any entry the client takes
        {0u, std::nullopt},                         // an entry of nothing
    };
    for (const Case& c : cases) {
        process.claimedSize = c.claimed;
        process.blockLength = c.length;
        std::uint32_t size = 0;
        const std::uint8_t* data = nullptr;
        EXPECT_FALSE(client->GetCachedData(size, "a", "Buffer", data)) << *c.claimed;
        EXPECT_EQ(size, *c.claimed) << "the size is reported all the same";
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(client->GetOpenViewCount(), 0u);
    }
    EXPECT_TRUE(client->IsDataCacheAvailable());

    // A block longer than the entry gives the entry's bytes only.
    process.claimedSize = 3;
    process.blockLength.reset();
    std::uint32_t size = 0;
    const std::uint8_t* data = nullptr;
    ASSERT_TRUE(client->GetCachedData(size, "a", "Buffer", data));
    EXPECT_EQ(Bytes(data, data + size), BytesOf("abc"));
    client->ReleaseCachedData(data);
}

TEST_F(DataCacheClientTest, NamesAndTypesMustFitTheirFields)
{
    const auto client = MakeClient();
    const std::string longName(256, 'n');
    const std::string longType(512, 't');
    std::uint32_t size = 0;
    const std::uint8_t* data = nullptr;
    EXPECT_FALSE(client->GetCachedData(size, longName, "Buffer", data));
    EXPECT_EQ(client->AllocCachedDataBlock("a", longType, 1), nullptr);
    EXPECT_TRUE(process.requests.empty());
    EXPECT_EQ(client->AllocCachedDataBlock(std::string(255, 'n'), std::string(511, 't'), 1) != nullptr, true);
}

TEST_F(DataCacheClientTest, AThreadHoldsOneRequestBlockAtATime)
{
    const auto client = MakeClient();
    std::uint8_t* first = client->AllocCachedDataBlock("a", "Buffer", 4);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(client->AllocCachedDataBlock("b", "Buffer", 4), nullptr);
    std::uint32_t size = 0;
    const std::uint8_t* data = nullptr;
    EXPECT_FALSE(client->GetCachedData(size, "a", "Buffer", data));
    // Pointers the client did not hand out change nothing.
    std::uint8_t other[4] = {};
    client->FreeCachedDataBlock(other);
    client->ReleaseCachedData(first + 1);
    EXPECT_EQ(client->GetOpenViewCount(), 1u);
    client->FreeCachedDataBlock(first);
    EXPECT_EQ(client->GetOpenViewCount(), 0u);
    EXPECT_NE(client->AllocCachedDataBlock("b", "Buffer", 4), nullptr);
}

TEST(DataCacheRecords, StringsAreALengthAndTheirBytes)
{
    std::uint8_t buffer[16] = {};
    std::uint8_t* at = buffer;
    WriteCacheString(at, "abc");
    EXPECT_EQ(at - buffer, 7);
    EXPECT_EQ(Bytes(buffer, buffer + 7), (Bytes{3, 0, 0, 0, 'a', 'b', 'c'}));

    CacheReadPos in{buffer, buffer + 7};
    std::string text = "old contents";
    ASSERT_TRUE(ReadCacheString(in, text));
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(in.at, buffer + 7);

    // Past the end nothing is read and the position stays.
    CacheReadPos shortString{buffer, buffer + 5};
    EXPECT_FALSE(ReadCacheString(shortString, text));
    std::uint8_t out[8];
    CacheReadPos bytes{buffer, buffer + 7};
    EXPECT_FALSE(ReadCacheBytes(out, bytes, 8));
    EXPECT_EQ(bytes.at, buffer);
}

// ---- The shared-memory transport ------------------------------------------------

class RuntimeFolderTest : public ::testing::Test {
protected:
    void Write(const std::string& name, const Bytes& bytes)
    {
        std::ofstream(runtime + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    Kova::Test::TempFolder root{"kova-cache"};
    std::string runtime = root.Folder("runtime");
    Kova::Test::ScopedEnv env{"XDG_RUNTIME_DIR", runtime};
};

TEST_F(RuntimeFolderTest, NoPublishedBlockMeansNoCache)
{
    DataCacheClient client(MakeSharedMemoryCacheTransport());
    EXPECT_FALSE(client.IsDataCacheAvailable());
}

TEST_F(RuntimeFolderTest, BlocksAreFilesOfTheRuntimeFolder)
{
    // A process whose window is gone: every get is a miss, every store stored.
    Write("KovaCacheData", Bytes{0, 0, 0, 0, 0x7F, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    DataCacheClient client(MakeSharedMemoryCacheTransport());
    ASSERT_TRUE(client.IsDataCacheAvailable());
    std::uint32_t size = 0;
    const std::uint8_t* data = nullptr;
    EXPECT_FALSE(client.GetCachedData(size, "a", "Buffer", data));

    std::uint8_t* block = client.AllocCachedDataBlock("a", "Buffer", 3);
    ASSERT_NE(block, nullptr);
    const std::string request = runtime + "/KovaCacheReq#" + std::to_string(GetCurrentThreadId());
    struct stat info {};
    ASSERT_EQ(stat(request.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 775);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(client.StoreCachedDataBlock(block));
    client.FreeCachedDataBlock(block);
    EXPECT_NE(stat(request.c_str(), &info), 0) << "the request block goes with its free";
    EXPECT_TRUE(client.IsDataCacheAvailable());
}

TEST_F(RuntimeFolderTest, DataBlocksMustHoldTheSizeTheProcessClaims)
{
    const auto transport = MakeSharedMemoryCacheTransport();
    Write("KovaCacheData#5", BytesOf("0123456789"));
    EXPECT_EQ(transport->OpenBlock("KovaCacheData#5", 11), nullptr);
    const auto block = transport->OpenBlock("KovaCacheData#5", 4);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Bytes(block->Data(), block->Data() + block->Size()), BytesOf("0123"));

    // A link is not followed, even to a file of the right size.
    std::filesystem::create_symlink(runtime + "/KovaCacheData#5", runtime + "/KovaCacheData#6");
    EXPECT_EQ(transport->OpenBlock("KovaCacheData#6", 4), nullptr);
    std::array<std::uint32_t, 4> words{};
    EXPECT_FALSE(transport->ReadPublishedBlock(words));
    Write("KovaCacheData", Bytes(15, 1));
    EXPECT_FALSE(transport->ReadPublishedBlock(words)) << "a short published block";
}

} // namespace
} // namespace Kova
