#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace Kova::Test {

namespace {

int BoundLoopbackSocket(int& port)
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        throw std::runtime_error("socket");
    const int yes = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("bind");
    socklen_t size = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    return s;
}

bool Readable(int s, int ms)
{
    pollfd entry{s, POLLIN, 0};
    return poll(&entry, 1, ms) > 0;
}

// The request's headers and, by its Content-Length, its body.
std::string ReadRequest(int s, const std::atomic<bool>& stopping)
{
    std::string text;
    char bytes[4096];
    std::size_t wanted = std::string::npos;
    while (!stopping && (wanted == std::string::npos || text.size() < wanted)) {
        if (!Readable(s, 50))
            continue;
        const ssize_t got = recv(s, bytes, sizeof bytes, 0);
        if (got <= 0)
            break;
        text.append(bytes, static_cast<std::size_t>(got));
        const std::size_t end = text.find("\r\n\r\n");
        if (wanted == std::string::npos && end != std::string::npos) {
            std::size_t body = 0;
            const std::size_t length = text.find("Content-Length: ");
            if (length != std::string::npos && length < end)
                body = std::strtoul(text.c_str() + length + 16, nullptr, 10);
            wanted = end + 4 + body;
        }
    }
    return text;
}

} // namespace

LoopbackServer::LoopbackServer()
{
    listener = BoundLoopbackSocket(port);
    listen(listener, 8);
    thread = std::thread([this] { Serve(); });
    // Back only once the thread runs its loop, which takes no lock a forked
    // child could need: a test that forks next (a death test) must not catch
    // the thread starting, when it may hold the allocator's locks.
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return serving; });
}

LoopbackServer::~LoopbackServer()
{
    stopping = true;
    thread.join();
    close(listener);
}

std::string LoopbackServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

void LoopbackServer::Push(ScriptedReply reply)
{
    std::lock_guard lock(mutex);
    replies.push_back(std::move(reply));
}

void LoopbackServer::Serve(const std::string& path, ScriptedReply reply)
{
    std::lock_guard lock(mutex);
    byPath[path] = std::move(reply);
}

std::vector<std::string> LoopbackServer::Requests()
{
    std::lock_guard lock(mutex);
    return requests;
}

bool LoopbackServer::WaitForRequests(std::size_t count)
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return requests.size() >= count; });
}

void LoopbackServer::Serve()
{
    {
        std::lock_guard lock(mutex);
        serving = true;
    }
    changed.notify_all();
    while (!stopping) {
        if (!Readable(listener, 50))
            continue;
        const int connection = accept(listener, nullptr, nullptr);
        if (connection < 0)
            continue;
        const std::string request = ReadRequest(connection, stopping);
        ScriptedReply reply;
        {
            std::lock_guard lock(mutex);
            requests.push_back(request);
            const std::size_t pathStart = request.find(' ');
            const std::size_t pathEnd = request.find(' ', pathStart + 1);
            const auto found = pathStart == std::string::npos || pathEnd == std::string::npos
                                   ? byPath.end()
                                   : byPath.find(request.substr(pathStart + 1, pathEnd - pathStart - 1));
            if (found != byPath.end()) {
                reply = found->second;
            } else if (!replies.empty()) {
                reply = std::move(replies.front());
                replies.pop_front();
            }
        }
        changed.notify_all();
        if (reply.beforeSending)
            reply.beforeSending();
        const std::size_t piece = reply.pieceSize == 0 ? reply.bytes.size() : reply.pieceSize;
        for (std::size_t at = 0; at < reply.bytes.size(); at += piece) {
            const std::size_t n = std::min(piece, reply.bytes.size() - at);
            if (send(connection, reply.bytes.data() + at, n, MSG_NOSIGNAL) < 0)
                break;
            // Pauses between the first pieces, so that they arrive apart.
            if (reply.pieceSize != 0 && at < 512)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (reply.hang) {
            while (!stopping)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        close(connection);
    }
}

int UnusedLoopbackPort()
{
    int port = 0;
    const int s = BoundLoopbackSocket(port);
    close(s);
    return port;
}

} // namespace Kova::Test
