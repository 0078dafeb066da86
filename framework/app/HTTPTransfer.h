#pragma once
// One HTTP exchange at a time on a worker thread of its own, over a plain TCP
// connection. The owner starts a GET of a URL (or hands over a whole request
// for a host), then polls GetResultState until it is no longer in progress
// and takes the body with GetContent. Outcomes take part in demos: recorded
// while a demo is recorded, and taken from the demo (without any connection)
// while one plays.

#include "platform/WinTypes.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

namespace Kova {

// What the transfers need of the demo recorder (the application implements
// it). Playback answers a transfer only with a command due now that carries
// its id; any other command stays pending for the transfer whose id it is.
class TransferDemoLog {
public:
    virtual ~TransferDemoLog() = default;
    virtual bool IsRecordingDemo() const = 0;
    virtual bool IsPlayingDemo() const = 0;
    virtual void RecordTransferResult(int id, int result, const std::string& content) = 0;
    virtual bool ReplayTransferResult(int id, int& result, std::string& content) = 0;
};

// The demo recorder every transfer consults; null (the default) for none.
void SetTransferDemoLog(TransferDemoLog* log);

// Reads an HTTP response as its bytes arrive: the status line and headers,
// then the body (by its length, in chunks, or up to the close), which it
// appends to the content it was given.
class HTTPResponseReader {
public:
    enum class State { Reading, Ended, Failed };

    HTTPResponseReader(std::string& content, std::size_t contentLimit);
    // Takes the next bytes; once the state is not Reading, further bytes are ignored.
    State Feed(const char* bytes, std::size_t count);
    State GetState() const { return state; }
    // The result code of a failed response (an HTTPTransfer::Result).
    int GetFailure() const { return failure; }
    // The value of the last Content-Length header.
    long long GetContentLength() const { return contentLength; }

private:
    // One step over the buffered bytes; false when it needs more bytes.
    bool Step();
    bool HeaderLine(const std::string& line);
    void Fail(int code);
    bool Append(std::size_t count);

    std::string& content;
    std::size_t contentLimit;
    std::string buffer;
    std::size_t pos = 0;
    State state = State::Reading;
    int failure = 0;
    bool headersDone = false;
    bool chunked = false;
    bool chunkOpen = false;
    long long chunkRemaining = 0;
    long long lengthRemaining = 0;
    long long contentLength = 0;
    std::size_t skipPending = 0;
};

class HTTPTransfer {
public:
    // Result states; every one but ResultInProgress is final until the next
    // start or Reset.
    enum Result {
        ResultFinished = 0,
        ResultIdle = 1,
        ResultInProgress = 2,
        ResultNotFound = 3,
        ResultBadStatus = 4,
        ResultAborted = 5,
        ResultSocketError = 6,
        ResultUnresolved = 7,
        ResultConnectFailed = 8,
        ResultSendFailed = 9,
        // The address held control characters or blanks, or the response
        // broke the rules: a chunk size beyond the int range, a header line
        // or a body beyond the size limit.
        ResultInvalid = 10,
    };

    static constexpr std::size_t DefaultContentLimit = 16u << 20;
    static constexpr std::size_t MaxHeaderLine = 16u << 10;
    static constexpr int ReceiveSize = 256;
    static constexpr int WaitSliceMs = 100;

    HTTPTransfer();
    virtual ~HTTPTransfer();
    HTTPTransfer(const HTTPTransfer&) = delete;
    HTTPTransfer& operator=(const HTTPTransfer&) = delete;

    // An HTTP/1.0 GET of the URL ("http://host[:port]/path").
    void Get(const std::string& url);
    // Get with the URL as the target name and no base.
    void GetURL(const std::string& url);
    // Get of the name resolved against the base; both are kept.
    void GetRelative(const std::string& fileName, const std::string& baseURL);
    // Sends the request text unchanged to the host ("name[:port]").
    void SendRequest(const std::string& host, const std::string& request);
    // Asks the worker to stop; does not wait.
    void Abort();
    // Stops a running worker and returns to idle under a new id.
    void Reset();
    int GetResultState();
    // The body; empty while the transfer is in progress.
    std::string GetContent();
    void WaitFinished();

    // Bodies longer than this end the transfer with ResultInvalid.
    void SetContentLimit(std::size_t bytes) { contentLimit = bytes; }
    // A connection not made within the connect time-out ends the transfer
    // with ResultConnectFailed; once connected, a wait of the idle time-out
    // without a byte sent or received ends it with ResultSocketError. Both in
    // milliseconds, for the next start.
    void SetTimeouts(int connectMs, int idleMs)
    {
        connectTimeoutMs = connectMs;
        idleTimeoutMs = idleMs;
    }
    // A reachable server answers a connection within a few seconds even over
    // a slow line; 15 s is how long a person waits for "can't connect".
    static constexpr int DefaultConnectTimeoutMs = 15000;
    // A server that sends nothing for 30 s is not coming back; a slow but
    // live one sends something long before.
    static constexpr int DefaultIdleTimeoutMs = 30000;

    int GetId() const { return id; }
    const std::string& GetURL() const { return url; }
    const std::string& GetBaseURL() const { return baseURL; }
    const std::string& GetTargetName() const { return targetName; }
    const std::string& GetProtocol() const { return protocol; }
    const std::string& GetHost() const { return host; }
    int GetPort() const { return port; }
    const std::string& GetPath() const { return path; }
    // The last Content-Length header's value (read it once the transfer ended).
    long long GetContentLength() const { return contentLength; }

private:
    void PrepareTransfer(const std::string& address);
    void StartTransfer();
    void RunTransfer();
    void ReceiveResponse();
    // False after a failure, or once the time-out passed since `since` (then
    // with the failure `timeoutResult`).
    bool WaitForSocket(bool read, bool write, DWORD since, int timeoutMs, int timeoutResult);
    void Fail(int code);
    // Records or replays the result for a demo; the result as the caller
    // must see it (the one recorded, not a later reading of the worker's).
    int UpdateStatus();
    void JoinWorker();

    int id = 0;
    int socketHandle = -1;
    std::string request;
    std::string baseURL;
    std::string targetName;
    std::string url;
    std::string protocol;
    std::string host;
    int port = 80;
    std::string path;
    long long contentLength = 0;
    std::string content;
    std::size_t contentLimit = DefaultContentLimit;
    int connectTimeoutMs = DefaultConnectTimeoutMs;
    int idleTimeoutMs = DefaultIdleTimeoutMs;
    std::atomic<bool> busy{false};
    std::atomic<bool> threadRunning{false};
    std::atomic<bool> done{false};
    std::atomic<bool> aborted{false};
    std::atomic<int> result{ResultIdle};
    // The worker's failure, published with its final result.
    int failure = ResultInProgress;
    int lastRecordedResult = ResultIdle;
    std::thread worker;
};

// The address of a name relative to a base URL: an "http://" name as it is,
// a name beginning with '/' on the base's host, any other name beside the
// base's last path component.
std::string MakeAbsoluteURL(const std::string& name, const std::string& base);

} // namespace Kova
