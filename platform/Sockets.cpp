#include "platform/Sockets.h"

#include <fcntl.h>
#include <netdb.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

std::atomic<bool (*)(const std::string&, in_addr&)> gResolver{nullptr};
thread_local int gLastError = 0;

int ToWinsockError(int error)
{
    switch (error) {
    case EWOULDBLOCK:
#if EAGAIN != EWOULDBLOCK
    case EAGAIN:
#endif
    case EINPROGRESS:
        return WSAEWOULDBLOCK;
    case EALREADY:
        return WSAEINPROGRESS;
    case ECONNREFUSED:
        return WSAECONNREFUSED;
    case ETIMEDOUT:
        return WSAETIMEDOUT;
    case ENETUNREACH:
        return WSAENETUNREACH;
    case EHOSTUNREACH:
        return WSAEHOSTUNREACH;
    case ECONNRESET:
    case EPIPE:
        return WSAECONNRESET;
    case EINTR:
        return WSAEINTR;
    default:
        return WSAEFAULT;
    }
}

int Failed()
{
    gLastError = ToWinsockError(errno);
    return SOCKET_ERROR;
}

} // namespace

int WSAStartup(WORD version, WSADATA* data)
{
    if (data != nullptr) {
        data->wVersion = version;
        data->wHighVersion = version;
    }
    return 0;
}

int WSACleanup()
{
    return 0;
}

int closesocket(SOCKET s)
{
    return close(s) == 0 ? 0 : Failed();
}

int ioctlsocket(SOCKET s, long command, unsigned long* argument)
{
    if (command != static_cast<long>(FIONBIO) || argument == nullptr) {
        gLastError = WSAEFAULT;
        return SOCKET_ERROR;
    }
    const int flags = fcntl(s, F_GETFL, 0);
    if (flags < 0)
        return Failed();
    const int wanted = *argument != 0 ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return fcntl(s, F_SETFL, wanted) == 0 ? 0 : Failed();
}

int WSAGetLastError()
{
    return gLastError;
}

int SocketConnect(SOCKET s, const sockaddr_in& address)
{
    return connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : Failed();
}

int SocketSend(SOCKET s, const char* bytes, int count)
{
    const ssize_t sent = send(s, bytes, static_cast<std::size_t>(count < 0 ? 0 : count), MSG_NOSIGNAL);
    return sent < 0 ? Failed() : static_cast<int>(sent);
}

namespace Platform {

bool ResolveHostAddress(const std::string& host, in_addr& address)
{
    if (host.empty())
        return false;
    if (inet_pton(AF_INET, host.c_str(), &address) == 1)
        return true;
    if (auto* resolver = gResolver.load())
        return resolver(host, address);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    bool ok = false;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addr != nullptr) {
            address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr;
            ok = true;
            break;
        }
    }
    freeaddrinfo(found);
    return ok;
}

void SetHostResolverForTesting(bool (*resolver)(const std::string& host, in_addr& address))
{
    gResolver = resolver;
}

} // namespace Platform

int SocketReceive(SOCKET s, char* bytes, int count)
{
    const ssize_t got = recv(s, bytes, static_cast<std::size_t>(count < 0 ? 0 : count), 0);
    return got < 0 ? Failed() : static_cast<int>(got);
}
