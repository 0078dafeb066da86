#include "framework/app/HTTPTransfer.h"

#include "framework/core/Conversions.h"
#include "framework/core/TextUtils.h"
#include "platform/Sockets.h"
#include "platform/Time.h"

#include <poll.h>
#include <sys/ioctl.h>

#include <climits>

namespace Kova {

namespace {

// Advanced on construction, on every Reset and on every start, so that the
// transfers of a demo's recording and of its playback get the same ids.
std::atomic<int> TransferCounter{1};
std::atomic<TransferDemoLog*> DemoLog{nullptr};

int NextTransferId()
{
    return TransferCounter.fetch_add(1);
}

bool HasControlOrBlank(const std::string& text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F)
            return true;
    }
    return false;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// Leading decimal digits as atoi reads them, held to [0, limit].
long long LeadingDecimal(const std::string& text, std::size_t from, long long limit)
{
    std::size_t i = from;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > limit)
            return limit;
    }
    return value;
}

enum class ChunkSize { Number, NotANumber, OutOfRange };

// A chunk-size line's hexadecimal number; anything after it (an extension)
// makes it no number. Sizes beyond the int range are refused, never wrapped.
ChunkSize ParseChunkSize(const std::string& line, int& size)
{
    const std::string text = Trim(line);
    size = 0;
    if (text.empty())
        return ChunkSize::NotANumber;
    long long value = 0;
    for (const char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return ChunkSize::NotANumber;
        value = value * 16 + digit;
        if (value > INT_MAX)
            return ChunkSize::OutOfRange;
    }
    size = static_cast<int>(value);
    return ChunkSize::Number;
}

} // namespace

void SetTransferDemoLog(TransferDemoLog* log)
{
    DemoLog = log;
}

std::string MakeAbsoluteURL(const std::string& name, const std::string& base)
{
    if (StartsWith(name, "http://"))
        return name;
    if (StartsWith(name, "/")) {
        const std::size_t hostEnd = base.size() > 7 ? base.find('/', 7) : std::string::npos;
        if (hostEnd == std::string::npos)
            return base + name;
        return base.substr(0, hostEnd) + name;
    }
    const std::size_t lastSlash = base.rfind('/');
    if (lastSlash != std::string::npos && lastSlash > 6)
        return base.substr(0, lastSlash + 1) + name;
    return base + "/" + name;
}

HTTPTransfer::HTTPTransfer() : id(NextTransferId())
{
}

HTTPTransfer::~HTTPTransfer()
{
    Abort();
    JoinWorker();
}

void HTTPTransfer::JoinWorker()
{
    if (worker.joinable())
        worker.join();
}

void HTTPTransfer::Get(const std::string& address)
{
    PrepareTransfer(address);
    if (HasControlOrBlank(host) || HasControlOrBlank(path)) {
        // A name with a line break would add headers of its own.
        result = ResultInvalid;
        return;
    }
    request = "GET " + path + " HTTP/1.0\r\nUser-Agent: Mozilla/4.0 (compatible; quorin)\r\nHost: " + host +
              "\r\nConnection: close\r\n\r\n";
    StartTransfer();
}

void HTTPTransfer::GetURL(const std::string& address)
{
    baseURL.clear();
    targetName = address;
    Get(address);
}

void HTTPTransfer::GetRelative(const std::string& fileName, const std::string& base)
{
    targetName = fileName;
    baseURL = base;
    Get(MakeAbsoluteURL(fileName, base));
}

void HTTPTransfer::SendRequest(const std::string& hostName, const std::string& requestText)
{
    baseURL.clear();
    targetName.clear();
    PrepareTransfer(hostName);
    if (HasControlOrBlank(host)) {
        result = ResultInvalid;
        return;
    }
    request = requestText;
    StartTransfer();
}

void HTTPTransfer::Abort()
{
    aborted = true;
    done = true;
}

void HTTPTransfer::Reset()
{
    if (threadRunning) {
        Abort();
        WaitFinished();
    }
    JoinWorker();
    id = NextTransferId();
    result = ResultIdle;
    lastRecordedResult = ResultIdle;
    failure = ResultInProgress;
    content.clear();
    done = false;
    aborted = false;
    busy = false;
    url.clear();
    request.clear();
    path.clear();
}

int HTTPTransfer::GetResultState()
{
    return UpdateStatus();
}

std::string HTTPTransfer::GetContent()
{
    // The demo is brought up to date first, as GetResultState does, so that a
    // playback reaches the same result at the same call as its recording.
    if (UpdateStatus() == ResultInProgress)
        return {};
    return content;
}

void HTTPTransfer::WaitFinished()
{
    while (busy) {
        UpdateStatus();
        if (!threadRunning && busy) {
            // Demo playback: no worker, the outcome comes from the demo.
            TransferDemoLog* log = DemoLog;
            if (log == nullptr || !log->IsPlayingDemo())
                break;
        }
        Sleep(20);
    }
}

void HTTPTransfer::PrepareTransfer(const std::string& address)
{
    Reset();
    id = NextTransferId();
    url = address;
    done = false;
    aborted = false;
    content.clear();
    contentLength = 0;
    port = 80;
    protocol.clear();

    std::size_t start = 0;
    const std::size_t slashes = url.find("//");
    if (slashes != std::string::npos) {
        protocol = slashes > 0 ? url.substr(0, slashes - 1) : std::string();
        start = slashes + 2;
    }
    const std::size_t pathStart = url.find('/', start);
    if (pathStart == std::string::npos) {
        host = url.substr(start);
        path = "/";
    } else {
        host = url.substr(start, pathStart - start);
        path = url.substr(pathStart);
    }
    const std::size_t colon = host.find(':');
    if (colon != std::string::npos) {
        port = static_cast<int>(LeadingDecimal(host, colon + 1, 65536));
        host.resize(colon);
    }
    result = ResultInProgress;
}

void HTTPTransfer::StartTransfer()
{
    busy = true;
    TransferDemoLog* log = DemoLog;
    if (log != nullptr && log->IsPlayingDemo())
        return;
    threadRunning = true;
    worker = std::thread([this] { RunTransfer(); });
}

void HTTPTransfer::Fail(int code)
{
    failure = code;
    done = true;
}

bool HTTPTransfer::WaitForSocket(bool read, bool write, DWORD since, int timeoutMs, int timeoutResult)
{
    while (!done) {
        const DWORD waited = GetTickCount() - since;
        if (waited >= static_cast<DWORD>(std::max(timeoutMs, 0))) {
            Fail(timeoutResult);
            return false;
        }
        pollfd entry{};
        entry.fd = socketHandle;
        entry.events = static_cast<short>((read ? POLLIN : 0) | (write ? POLLOUT : 0));
        const int slice = static_cast<int>(std::min<DWORD>(WaitSliceMs, static_cast<DWORD>(timeoutMs) - waited));
        const int ready = poll(&entry, 1, slice);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            Fail(ResultSocketError);
            return false;
        }
        if (ready == 0)
            continue;
        // A reset or refused connection is the exception set's report.
        if ((entry.revents & (POLLERR | POLLNVAL)) != 0) {
            Fail(ResultSocketError);
            return false;
        }
        if ((entry.revents & (POLLIN | POLLOUT | POLLHUP)) != 0)
            return true;
    }
    return true;
}

void HTTPTransfer::RunTransfer()
{
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
    socketHandle = socket(AF_INET, SOCK_STREAM, 0);
    if (socketHandle == INVALID_SOCKET) {
        Fail(ResultSocketError);
    } else {
        unsigned long nonBlocking = 1;
        ioctlsocket(socketHandle, static_cast<long>(FIONBIO), &nonBlocking);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        if (!Platform::ResolveHostAddress(host, address.sin_addr)) {
            Fail(ResultUnresolved);
        } else if (port <= 0 || port > 65535) {
            Fail(ResultConnectFailed);
        } else {
            const DWORD connectStart = GetTickCount();
            if (SocketConnect(socketHandle, address) == SOCKET_ERROR) {
                if (WSAGetLastError() != WSAEWOULDBLOCK)
                    Fail(ResultConnectFailed);
                if (!WaitForSocket(false, true, connectStart, connectTimeoutMs, ResultConnectFailed)) {
                    Fail(ResultConnectFailed);
                } else if (!done) {
                    int error = 0;
                    socklen_t size = sizeof error;
                    if (getsockopt(socketHandle, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
                        Fail(ResultConnectFailed);
                }
            }
            DWORD lastProgress = GetTickCount();
            while (!request.empty() && !done) {
                if (!WaitForSocket(false, true, lastProgress, idleTimeoutMs, ResultSocketError) || done)
                    break;
                const int chunk = static_cast<int>(std::min<std::size_t>(request.size(), INT_MAX));
                const int sent = SocketSend(socketHandle, request.data(), chunk);
                if (sent < 1) {
                    if (sent == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK)
                        continue;
                    Fail(ResultSendFailed);
                    break;
                }
                request.erase(0, static_cast<std::size_t>(sent));
                lastProgress = GetTickCount();
            }
            if (!done)
                ReceiveResponse();
        }
        closesocket(socketHandle);
    }
    socketHandle = -1;
    WSACleanup();

    int finalResult = failure;
    if (aborted)
        finalResult = ResultAborted;
    else if (finalResult == ResultInProgress)
        finalResult = ResultFinished;
    result.store(finalResult, std::memory_order_release);
    threadRunning = false;
    busy = false;
}

void HTTPTransfer::ReceiveResponse()
{
    HTTPResponseReader reader(content, contentLimit);
    char bytes[ReceiveSize];
    DWORD lastProgress = GetTickCount();
    while (!done) {
        if (!WaitForSocket(true, false, lastProgress, idleTimeoutMs, ResultSocketError) || done)
            break;
        const int got = SocketReceive(socketHandle, bytes, ReceiveSize);
        if (got == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK)
            continue;
        // A closed connection ends a body without a length normally.
        if (got <= 0)
            break;
        lastProgress = GetTickCount();
        const HTTPResponseReader::State state = reader.Feed(bytes, static_cast<std::size_t>(got));
        if (state == HTTPResponseReader::State::Failed)
            Fail(reader.GetFailure());
        if (state != HTTPResponseReader::State::Reading)
            break;
    }
    contentLength = reader.GetContentLength();
}

HTTPResponseReader::HTTPResponseReader(std::string& target, std::size_t limit) : content(target), contentLimit(limit)
{
}

HTTPResponseReader::State HTTPResponseReader::Feed(const char* bytes, std::size_t count)
{
    if (state != State::Reading)
        return state;
    // What was read through is dropped now and then, so the buffer stays
    // short whatever the body's length.
    if (pos > 4096 && pos * 2 > buffer.size()) {
        buffer.erase(0, pos);
        pos = 0;
    }
    buffer.append(bytes, count);
    while (state == State::Reading && Step()) {
    }
    return state;
}

void HTTPResponseReader::Fail(int code)
{
    failure = code;
    state = State::Failed;
}

bool HTTPResponseReader::Append(std::size_t count)
{
    if (count > contentLimit - content.size()) {
        Fail(HTTPTransfer::ResultInvalid);
        return false;
    }
    content.append(buffer, pos, count);
    pos += count;
    return true;
}

bool HTTPResponseReader::HeaderLine(const std::string& line)
{
    if (StartsWith(line, "HTTP/1.")) {
        const std::string status = line.size() > 9 ? line.substr(9, 3) : std::string();
        if (status == "404") {
            Fail(HTTPTransfer::ResultNotFound);
            return false;
        }
        if (status != "200") {
            Fail(HTTPTransfer::ResultBadStatus);
            return false;
        }
    } else if (line == "Transfer-Encoding: chunked" ||
               (StartsWith(line, "Transfer-Encoding: ") && line.compare(19, std::string::npos, "identity") != 0)) {
        chunked = true;
    } else if (StartsWith(line, "Content-Length: ")) {
        const auto limit = static_cast<long long>(contentLimit);
        lengthRemaining = LeadingDecimal(line, 16, limit + 1);
        contentLength = lengthRemaining;
        if (lengthRemaining > limit) {
            Fail(HTTPTransfer::ResultInvalid);
            return false;
        }
    } else if (line.empty()) {
        headersDone = true;
    }
    return true;
}

bool HTTPResponseReader::Step()
{
    const std::size_t available = buffer.size() - pos;
    if (skipPending > 0) {
        // The CR LF after a chunk's data, not verified.
        const std::size_t n = std::min(skipPending, available);
        pos += n;
        skipPending -= n;
        return n > 0;
    }
    if (!headersDone || (chunked && !chunkOpen)) {
        const std::size_t end = buffer.find("\r\n", pos);
        if (end == std::string::npos) {
            if (available > HTTPTransfer::MaxHeaderLine)
                Fail(HTTPTransfer::ResultInvalid);
            return false;
        }
        const std::string line = buffer.substr(pos, end - pos);
        pos = end + 2;
        if (!headersDone)
            return HeaderLine(line);
        int size = 0;
        const ChunkSize kind = ParseChunkSize(line, size);
        if (kind == ChunkSize::OutOfRange) {
            Fail(HTTPTransfer::ResultInvalid);
            return false;
        }
        if (kind == ChunkSize::NotANumber || size == 0) {
            // Trailers are not read.
            state = State::Ended;
            return false;
        }
        chunkOpen = true;
        chunkRemaining = size;
        return true;
    }
    if (chunked) {
        const auto n = static_cast<std::size_t>(std::min<long long>(chunkRemaining, static_cast<long long>(available)));
        if (n == 0 || !Append(n))
            return false;
        chunkRemaining -= static_cast<long long>(n);
        if (chunkRemaining == 0) {
            chunkOpen = false;
            skipPending = 2;
        }
        return true;
    }
    if (lengthRemaining > 0) {
        const auto n = static_cast<std::size_t>(std::min<long long>(lengthRemaining, static_cast<long long>(available)));
        if (n == 0 || !Append(n))
            return false;
        lengthRemaining -= static_cast<long long>(n);
        if (lengthRemaining == 0)
            state = State::Ended;
        return state == State::Reading;
    }
    // No length: everything up to the close.
    if (available == 0)
        return false;
    return Append(available);
}

int HTTPTransfer::UpdateStatus()
{
    // One reading of the worker's result: a second one could see a result
    // that the recording never got, and its playback would differ.
    const int current = result.load(std::memory_order_acquire);
    TransferDemoLog* log = DemoLog;
    if (log == nullptr)
        return current;
    if (log->IsRecordingDemo()) {
        if (current != lastRecordedResult) {
            log->RecordTransferResult(id, current, current == ResultInProgress ? std::string() : content);
            lastRecordedResult = current;
        }
        return current;
    }
    if (log->IsPlayingDemo()) {
        int recorded = 0;
        std::string recordedContent;
        if (log->ReplayTransferResult(id, recorded, recordedContent)) {
            content = std::move(recordedContent);
            result = recorded;
            lastRecordedResult = recorded;
            if (recorded != ResultInProgress && !threadRunning)
                busy = false;
        }
    }
    return result.load(std::memory_order_acquire);
}

} // namespace Kova
