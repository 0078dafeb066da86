#pragma once
// Windows sockets: the stand-ins of the few Winsock calls the HTTP client
// makes, over POSIX sockets. The calls that BSD sockets share keep their
// POSIX names (socket, connect, recv, select); those that differ take the
// Winsock names, and errors come back as Winsock error numbers.

#include "platform/WinTypes.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>

#include <cstdint>
#include <string>

using SOCKET = int;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;

constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAEINTR = 10004;
// Any other failure.
constexpr int WSAEFAULT = 10014;

constexpr WORD MAKEWORD(int low, int high)
{
    return static_cast<WORD>((low & 0xFF) | ((high & 0xFF) << 8));
}

struct WSADATA {
    WORD wVersion = 0;
    WORD wHighVersion = 0;
};

// Nothing to start on Linux: answers 0 and reports the version asked for.
int WSAStartup(WORD version, WSADATA* data);
int WSACleanup();
int closesocket(SOCKET s);
// FIONBIO with a non-zero argument makes the socket non-blocking.
int ioctlsocket(SOCKET s, long command, unsigned long* argument);
// The Winsock number of the calling thread's last failed call of these.
int WSAGetLastError();
// connect, send and recv with their failures kept for WSAGetLastError;
// send never raises SIGPIPE on a connection the peer closed.
int SocketConnect(SOCKET s, const sockaddr_in& address);
int SocketSend(SOCKET s, const char* bytes, int count);
int SocketReceive(SOCKET s, char* bytes, int count);

namespace Platform {

// A dotted IPv4 address, else the host's first IPv4 address through the
// system resolver (thread-safe, unlike gethostbyname). False when none.
bool ResolveHostAddress(const std::string& host, in_addr& address);

// Tests answer every name look-up while set (an empty function restores the
// resolver), so that "unresolvable" needs no network.
void SetHostResolverForTesting(bool (*resolver)(const std::string& host, in_addr& address));

} // namespace Platform
