#include "framework/app/HTTPTransfer.h"

#include "platform/Sockets.h"
#include "tests/support/LoopbackServer.h"

#include <future>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <tuple>
#include <vector>

namespace Kova {
namespace {

using Test::LoopbackServer;
using Test::ScriptedReply;

int WaitForResult(HTTPTransfer& transfer)
{
    // Generous: well past the time-outs the tests set; this only keeps a
    // broken build from hanging the suite.
    for (int i = 0; i < 2000; ++i) {
        const int result = transfer.GetResultState();
        if (result != HTTPTransfer::ResultInProgress)
            return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return HTTPTransfer::ResultInProgress;
}

bool NoHostResolves(const std::string&, in_addr&)
{
    return false;
}

class NoResolver {
public:
    NoResolver() { Platform::SetHostResolverForTesting(&NoHostResolves); }
    ~NoResolver() { Platform::SetHostResolverForTesting(nullptr); }
};

TEST(HTTPTransferTest, SplitsTheAddress)
{
    NoResolver resolver;
    struct Case {
        const char* url;
        const char* protocol;
        const char* host;
        int port;
        const char* path;
    };
    const Case cases[] = {
        {"http://h:8080/dir/file.txt", "http", "h", 8080, "/dir/file.txt"},
        {"http://h", "http", "h", 80, "/"},
        {"h/x", "", "h", 80, "/x"},
        {"http://h:/x", "http", "h", 0, "/x"},
    };
    for (const Case& c : cases) {
        HTTPTransfer transfer;
        transfer.GetURL(c.url);
        EXPECT_EQ(WaitForResult(transfer), HTTPTransfer::ResultUnresolved) << c.url;
        EXPECT_EQ(transfer.GetProtocol(), c.protocol) << c.url;
        EXPECT_EQ(transfer.GetHost(), c.host) << c.url;
        EXPECT_EQ(transfer.GetPort(), c.port) << c.url;
        EXPECT_EQ(transfer.GetPath(), c.path) << c.url;
        EXPECT_EQ(transfer.GetTargetName(), c.url);
    }
}

TEST(HTTPTransferTest, MakesAbsoluteAddresses)
{
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"a.jpg", "http://host/ads/list.txt", "http://host/ads/a.jpg"},
        {"/x.jpg", "http://host/ads/list.txt", "http://host/x.jpg"},
        {"a.jpg", "http://host", "http://host/a.jpg"},
        {"/x.jpg", "http://host", "http://host/x.jpg"},
        {"http://other/y", "http://host/ads/list.txt", "http://other/y"},
    };
    for (const auto& [name, base, expected] : cases)
        EXPECT_EQ(MakeAbsoluteURL(name, base), expected) << name << " against " << base;
}

TEST(HTTPTransferTest, SendsTheGetRequest)
{
    LoopbackServer server;
    server.Push({"HTTP/1.1 200 OK\r\n\r\n"});
    HTTPTransfer transfer;
    transfer.GetURL(server.Url("/dir/list.txt"));
    ASSERT_EQ(WaitForResult(transfer), HTTPTransfer::ResultFinished);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0], "GET /dir/list.txt HTTP/1.0\r\nUser-Agent: Mozilla/4.0 (compatible; quorin)\r\n"
                                    "Host: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

struct ResponseCase {
    const char* name;
    std::string response;
    int result;
    std::string content;
};

class HTTPResponseTest : public ::testing::TestWithParam<std::size_t> {};

// Each case is answered at once and again one byte at a time.
TEST_P(HTTPResponseTest, ReadsTheResponse)
{
    const std::string longLine(HTTPTransfer::MaxHeaderLine + 10, 'x');
    const std::vector<ResponseCase> cases = {
        {"length cuts the body", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello world", 0, "hello"},
        {"no length reads to the close", "HTTP/1.0 200 OK\r\nServer: t\r\n\r\nall of it", 0, "all of it"},
        {"zero length reads to the close", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\nmore", 0, "more"},
        {"chunks are joined", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n5\r\nefghi\r\n0\r\n\r\n",
         0, "abcdefghi"},
        {"a chunk extension ends the body",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n5;x=y\r\nefghi\r\n0\r\n\r\n", 0, "abcd"},
        {"identity is no chunking", "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\n\r\n4\r\nab", 0, "4\r\nab"},
        {"header names are case-sensitive", "HTTP/1.1 200 OK\r\ncontent-length: 2\r\n\r\nabc", 0, "abc"},
        {"404", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nnot", 3, ""},
        {"302", "HTTP/1.1 302 Found\r\nLocation: http://x/\r\n\r\n", 4, ""},
        {"a short status line", "HTTP/1.1 2\r\n\r\nx", 4, ""},
        {"a chunk size that wraps", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFF\r\nab", 10, ""},
        {"a chunk size beyond int", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n80000000\r\nab", 10, ""},
        {"a chunk size of many digits",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n100000000000000005\r\nab", 10, ""},
        {"a length over the cap", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\nab", 10, ""},
        {"a header line over the cap", "HTTP/1.1 200 OK\r\n" + longLine, 10, ""},
    };
    const bool dribble = GetParam() == 1;
    LoopbackServer server;
    for (const ResponseCase& c : cases)
        server.Push({c.response, dribble ? 1u : 0u});
    for (const ResponseCase& c : cases) {
        HTTPTransfer transfer;
        transfer.GetURL(server.Url("/x"));
        EXPECT_EQ(WaitForResult(transfer), c.result) << c.name;
        if (c.result == HTTPTransfer::ResultFinished) {
            EXPECT_EQ(transfer.GetContent(), c.content) << c.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WholeAndByteByByte, HTTPResponseTest, ::testing::Values(0u, 1u));

TEST(HTTPTransferTest, CapsTheBody)
{
    LoopbackServer server;
    server.Push({"HTTP/1.0 200 OK\r\n\r\n" + std::string(300, 'a')});
    server.Push({"HTTP/1.0 200 OK\r\nContent-Length: 101\r\n\r\n" + std::string(101, 'a')});
    server.Push({"HTTP/1.0 200 OK\r\n\r\n" + std::string(100, 'a')});
    for (const int expected : {HTTPTransfer::ResultInvalid, HTTPTransfer::ResultInvalid, HTTPTransfer::ResultFinished}) {
        HTTPTransfer transfer;
        transfer.SetContentLimit(100);
        transfer.GetURL(server.Url("/big"));
        EXPECT_EQ(WaitForResult(transfer), expected);
    }
}

TEST(HTTPTransferTest, ReportsConnectionFailures)
{
    {
        HTTPTransfer transfer;
        transfer.GetURL("http://127.0.0.1:" + std::to_string(Kova::Test::UnusedLoopbackPort()) + "/");
        EXPECT_EQ(WaitForResult(transfer), HTTPTransfer::ResultConnectFailed);
    }
    {
        NoResolver resolver;
        HTTPTransfer transfer;
        transfer.GetURL("http://no-such-host.invalid/");
        EXPECT_EQ(WaitForResult(transfer), HTTPTransfer::ResultUnresolved);
    }
}

TEST(HTTPTransferTest, RefusesAddressesThatWouldAddHeaders)
{
    LoopbackServer server;
    HTTPTransfer transfer;
    transfer.GetURL(server.Url("/a\r\nX-Evil: 1"));
    EXPECT_EQ(transfer.GetResultState(), HTTPTransfer::ResultInvalid);
    transfer.SendRequest("127.0.0.1 x", "GET / HTTP/1.0\r\n\r\n");
    EXPECT_EQ(transfer.GetResultState(), HTTPTransfer::ResultInvalid);
    EXPECT_TRUE(server.Requests().empty());
}

TEST(HTTPTransferTest, AbortEndsAnUnansweredTransfer)
{
    LoopbackServer server;
    ScriptedReply hang;
    hang.hang = true;
    server.Push(hang);
    HTTPTransfer transfer;
    transfer.GetURL(server.Url("/slow"));
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_EQ(transfer.GetResultState(), HTTPTransfer::ResultInProgress);
    EXPECT_EQ(transfer.GetContent(), "");
    transfer.Abort();
    EXPECT_EQ(WaitForResult(transfer), HTTPTransfer::ResultAborted);
}

// A server that accepts and never answers, or stops mid-body, ends the
// transfer once nothing arrived for the idle time-out.
TEST(HTTPTransferTest, AStalledServerEndsTheTransferAfterTheIdleTimeout)
{
    const std::string replies[] = {"", "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nhalf"};
    for (const std::string& bytes : replies) {
        LoopbackServer server;
        ScriptedReply stall;
        stall.bytes = bytes;
        stall.hang = true;
        server.Push(stall);
        HTTPTransfer transfer;
        transfer.SetTimeouts(2000, 300);
        const auto start = std::chrono::steady_clock::now();
        transfer.GetURL(server.Url("/stalled"));
        EXPECT_EQ(WaitForResult(transfer), HTTPTransfer::ResultSocketError) << bytes;
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_GE(took, std::chrono::milliseconds(300)) << bytes;
        EXPECT_LT(took, std::chrono::seconds(3)) << bytes;
    }
    EXPECT_EQ(HTTPTransfer::DefaultConnectTimeoutMs, 15000);
    EXPECT_EQ(HTTPTransfer::DefaultIdleTimeoutMs, 30000);
}

TEST(HTTPTransferTest, SendRequestPostsTheTextUnchangedAndResetGoesBackToIdle)
{
    LoopbackServer server;
    server.Push({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"});
    HTTPTransfer transfer;
    const std::string request("POST /x HTTP/1.1\r\nContent-Length: 3\r\n\r\na\0b", 42);
    transfer.SendRequest("127.0.0.1:" + std::to_string(server.Port()), request);
    EXPECT_EQ(transfer.GetPath(), "/");
    ASSERT_EQ(WaitForResult(transfer), HTTPTransfer::ResultFinished);
    EXPECT_EQ(transfer.GetContent(), "ok");
    EXPECT_EQ(server.Requests().at(0), request);

    const int id = transfer.GetId();
    transfer.Reset();
    EXPECT_EQ(transfer.GetResultState(), HTTPTransfer::ResultIdle);
    EXPECT_EQ(transfer.GetContent(), "");
    EXPECT_GT(transfer.GetId(), id);
}

class FakeDemoLog : public TransferDemoLog {
public:
    bool recording = false;
    bool playing = false;
    struct Entry {
        int id;
        int result;
        std::string content;
    };
    std::vector<Entry> recorded;
    std::vector<Entry> toReplay;
    // Called with each record before it is kept.
    std::function<void(const Entry&)> onRecord;

    bool IsRecordingDemo() const override { return recording; }
    bool IsPlayingDemo() const override { return playing; }
    void RecordTransferResult(int id, int result, const std::string& content) override
    {
        if (onRecord)
            onRecord({id, result, content});
        recorded.push_back({id, result, content});
    }
    bool ReplayTransferResult(int id, int& result, std::string& content) override
    {
        if (toReplay.empty() || toReplay.front().id != id)
            return false;
        result = toReplay.front().result;
        content = toReplay.front().content;
        toReplay.erase(toReplay.begin());
        return true;
    }
};

class ScopedDemoLog {
public:
    explicit ScopedDemoLog(TransferDemoLog* log) { SetTransferDemoLog(log); }
    ~ScopedDemoLog() { SetTransferDemoLog(nullptr); }
};

TEST(HTTPTransferTest, RecordsEachNewResultAndReplaysWithoutConnecting)
{
    LoopbackServer server;
    server.Push({"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody"});
    FakeDemoLog log;
    log.recording = true;
    ScopedDemoLog scoped(&log);
    int recordedId = 0;
    {
        HTTPTransfer transfer;
        transfer.GetURL(server.Url("/r"));
        recordedId = transfer.GetId();
        ASSERT_EQ(WaitForResult(transfer), HTTPTransfer::ResultFinished);
        transfer.GetResultState();
    }
    ASSERT_GE(log.recorded.size(), 1u);
    EXPECT_EQ(log.recorded.back().id, recordedId);
    EXPECT_EQ(log.recorded.back().result, 0);
    EXPECT_EQ(log.recorded.back().content, "body");
    for (const auto& entry : log.recorded) {
        if (entry.result == HTTPTransfer::ResultInProgress) {
            EXPECT_EQ(entry.content, "");
        }
    }

    // Playback: the same start order gives the transfer an id whose command
    // the log holds; until it is offered the transfer stays in progress.
    log.recording = false;
    log.playing = true;
    HTTPTransfer replayed;
    replayed.GetURL(server.Url("/r"));
    EXPECT_EQ(replayed.GetResultState(), HTTPTransfer::ResultInProgress);
    log.toReplay.push_back({replayed.GetId() + 1, 0, "other"});
    EXPECT_EQ(replayed.GetResultState(), HTTPTransfer::ResultInProgress);
    log.toReplay.insert(log.toReplay.begin(), {replayed.GetId(), 0, "body"});
    EXPECT_EQ(replayed.GetResultState(), HTTPTransfer::ResultFinished);
    EXPECT_EQ(replayed.GetContent(), "body");
    EXPECT_EQ(log.toReplay.size(), 1u);
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(HTTPTransferTest, EachCallSeesTheResultItRecorded)
{
    // The worker finishes while the first result (in progress) is being
    // recorded: the caller must still see that result, or its playback,
    // which sees only what was recorded, would take another path.
    // The reply is held back until that first result is being recorded, so
    // a slow caller cannot find the transfer already finished.
    std::promise<void> recordingFirst;
    std::shared_future<void> released = recordingFirst.get_future().share();
    bool releasedYet = false;
    LoopbackServer server;
    ScriptedReply reply{"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody"};
    reply.beforeSending = [released] { released.wait_for(std::chrono::seconds(10)); };
    server.Push(std::move(reply));
    FakeDemoLog log;
    log.recording = true;
    log.onRecord = [&](const FakeDemoLog::Entry& entry) {
        if (entry.result != HTTPTransfer::ResultInProgress || releasedYet)
            return;
        releasedYet = true;
        recordingFirst.set_value();
        if (server.WaitForRequests(1))
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
    ScopedDemoLog scoped(&log);
    HTTPTransfer transfer;
    transfer.GetURL(server.Url("/r"));
    std::vector<int> seen;
    for (int i = 0; i < 10000 && (seen.empty() || seen.back() == HTTPTransfer::ResultInProgress); ++i) {
        seen.push_back(transfer.GetResultState());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    log.onRecord = nullptr;
    EXPECT_EQ(transfer.GetContent(), "body");
    std::vector<int> recordedResults;
    for (const auto& entry : log.recorded)
        recordedResults.push_back(entry.result);
    EXPECT_EQ(seen.front(), HTTPTransfer::ResultInProgress);
    std::erase(seen, HTTPTransfer::ResultInProgress);
    EXPECT_EQ(recordedResults, (std::vector<int>{HTTPTransfer::ResultInProgress, HTTPTransfer::ResultFinished}));
    EXPECT_EQ(seen, (std::vector<int>{HTTPTransfer::ResultFinished}));

    // A caller that asks only for the content: its playback, offered each
    // record at the call that made it, gets the same content at each call.
    FakeDemoLog second;
    second.recording = true;
    SetTransferDemoLog(&second);
    server.Push({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"});
    std::vector<std::string> contents;
    std::vector<std::pair<std::size_t, FakeDemoLog::Entry>> byCall;
    {
        HTTPTransfer other;
        other.GetURL(server.Url("/s"));
        for (int i = 0; i < 10000 && (contents.empty() || contents.back().empty()); ++i) {
            const std::size_t before = second.recorded.size();
            contents.push_back(other.GetContent());
            for (std::size_t k = before; k < second.recorded.size(); ++k)
                byCall.emplace_back(contents.size() - 1, second.recorded[k]);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ASSERT_EQ(contents.back(), "ok");
    second.recording = false;
    second.playing = true;
    HTTPTransfer replayed;
    replayed.GetURL(server.Url("/s"));
    for (std::size_t call = 0; call < contents.size(); ++call) {
        for (const auto& [at, entry] : byCall)
            if (at == call)
                second.toReplay.push_back({replayed.GetId(), entry.result, entry.content});
        EXPECT_EQ(replayed.GetContent(), contents[call]) << "call " << call;
    }
    EXPECT_TRUE(second.toReplay.empty());
}

} // namespace
} // namespace Kova
