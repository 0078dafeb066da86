#include "platform/SingleInstance.h"

#include "platform/DebugOutput.h"
#include "platform/Threads.h"
#include "platform/WindowInternal.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// ---- Packets ---------------------------------------------------------------

constexpr std::uint32_t kMagic = 0x3149564Bu; // "KVI1"
constexpr std::uint32_t kKindMessage = 1;
constexpr std::uint32_t kKindCopyData = 2;
constexpr std::uint32_t kKindResult = 3;
constexpr std::size_t kHeaderSize = 64;
constexpr std::size_t kMaxName = 255;
constexpr std::size_t kMaxData = 65536;
constexpr std::size_t kMaxPacket = kHeaderSize + kMaxName + kMaxData;
constexpr DWORD kDeliveryTimeoutMs = 5000;
constexpr DWORD kReplyTimeoutMs = 5000;

struct Packet {
    std::uint32_t kind = 0;
    std::uint32_t messageId = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
    std::uint64_t requestId = 0;
    std::uint64_t code = 0;
    std::uint64_t target = 0;
    std::string name;
    std::string data;
};

void Put32(std::string& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void Put64(std::string& out, std::size_t at, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint32_t Get32(const char* in)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(in[i]);
    return v;
}

std::uint64_t Get64(const char* in)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(in[i]);
    return v;
}

std::string Encode(const Packet& p)
{
    std::string out(kHeaderSize, '\0');
    Put32(out, 0, kMagic);
    Put32(out, 4, p.kind);
    Put32(out, 8, p.messageId);
    Put32(out, 12, static_cast<std::uint32_t>(p.name.size()));
    Put64(out, 16, p.wParam);
    Put64(out, 24, static_cast<std::uint64_t>(p.lParam));
    Put64(out, 32, p.requestId);
    Put64(out, 40, p.code);
    Put64(out, 48, p.target);
    Put32(out, 56, static_cast<std::uint32_t>(p.data.size()));
    return out + p.name + p.data;
}

bool Decode(const char* in, std::size_t size, Packet* p)
{
    if (size < kHeaderSize || Get32(in) != kMagic)
        return false;
    p->kind = Get32(in + 4);
    p->messageId = Get32(in + 8);
    const std::uint32_t nameSize = Get32(in + 12);
    p->wParam = Get64(in + 16);
    p->lParam = static_cast<std::int64_t>(Get64(in + 24));
    p->requestId = Get64(in + 32);
    p->code = Get64(in + 40);
    p->target = Get64(in + 48);
    const std::uint32_t dataSize = Get32(in + 56);
    if (p->kind < kKindMessage || p->kind > kKindResult || nameSize > kMaxName || dataSize > kMaxData ||
        kHeaderSize + nameSize + dataSize != size)
        return false;
    p->name.assign(in + kHeaderSize, nameSize);
    p->data.assign(in + kHeaderSize + nameSize, dataSize);
    return true;
}

// ---- Files and sockets -----------------------------------------------------

bool IsPrivateFolder(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 077) == 0;
}

std::string EncodeName(const std::string& name)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (const char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
            out += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    if (out.size() > 64) {
        std::uint64_t hash = 1469598103934665603ull;
        for (const char c : name)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "~%016llx", static_cast<unsigned long long>(hash));
        out = out.substr(0, 44) + suffix;
    }
    return out;
}

bool SameUser(int fd)
{
    struct ucred credentials{};
    socklen_t length = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           length == sizeof credentials && credentials.uid == ::geteuid();
}

bool MakeAddress(const std::string& path, sockaddr_un* address)
{
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (path.size() >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// ---- The channel: a listening owner or a connected later instance ----------

class Channel;

struct Sender {
    Channel* channel = nullptr;
    int connection = 0;
};
thread_local Sender tSender;

class Channel {
public:
    static std::unique_ptr<Channel> Listen(const std::string& path)
    {
        sockaddr_un address;
        if (!MakeAddress(path, &address))
            return nullptr;
        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return nullptr;
        // We hold the lock, so a socket file left here is a dead owner's.
        ::unlink(path.c_str());
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 8) != 0) {
            ::close(fd);
            ::unlink(path.c_str());
            return nullptr;
        }
        auto channel = std::unique_ptr<Channel>(new Channel(fd, path));
        if (!channel->Start())
            return nullptr;
        return channel;
    }

    static std::unique_ptr<Channel> Connect(const std::string& path)
    {
        sockaddr_un address;
        if (!MakeAddress(path, &address))
            return nullptr;
        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return nullptr;
        int result = 0;
        do {
            result = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        } while (result != 0 && errno == EINTR);
        if (result != 0 || !SameUser(fd)) {
            ::close(fd);
            return nullptr;
        }
        auto channel = std::unique_ptr<Channel>(new Channel(-1, {}));
        channel->AddConnection(fd);
        if (!channel->Start())
            return nullptr;
        return channel;
    }

    ~Channel()
    {
        stopping_ = true;
        if (thread_.joinable()) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t ignored = ::write(wakeWrite_, &byte, 1);
            // The channel thread may wait for this thread to deliver a message:
            // run that work (it sees the stop and returns) until the thread ends.
            while (!finished_.load()) {
                Platform::Internal::RunPendingWork();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            thread_.join();
        }
        {
            std::lock_guard lock(mutex_);
            for (auto& connection : connections_) {
                std::lock_guard sendLock(connection->sendMutex);
                ::close(connection->fd);
                connection->fd = -1;
            }
            connections_.clear();
        }
        if (listenFd_ >= 0) {
            ::close(listenFd_);
            ::unlink(socketPath_.c_str());
        }
        if (wakeRead_ >= 0)
            ::close(wakeRead_);
        if (wakeWrite_ >= 0)
            ::close(wakeWrite_);
    }

    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    bool Connected()
    {
        std::lock_guard lock(mutex_);
        return !connections_.empty();
    }

    // connection 0: the first (a later instance's only) connection.
    bool Send(int connection, const Packet& packet)
    {
        std::shared_ptr<Connection> target;
        {
            std::lock_guard lock(mutex_);
            for (auto& c : connections_)
                if (connection == 0 || c->id == connection) {
                    target = c;
                    break;
                }
        }
        if (target == nullptr)
            return false;
        const std::string bytes = Encode(packet);
        std::lock_guard sendLock(target->sendMutex);
        if (target->fd < 0)
            return false;
        ssize_t sent = 0;
        do {
            sent = ::send(target->fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        return sent == static_cast<ssize_t>(bytes.size());
    }

    // Sends a copy-data packet and waits for its result.
    std::optional<std::int64_t> Request(Packet packet, DWORD timeoutMs)
    {
        {
            std::lock_guard lock(mutex_);
            packet.requestId = nextRequest_++;
            pending_[packet.requestId] = std::nullopt;
        }
        if (!Send(0, packet)) {
            std::lock_guard lock(mutex_);
            pending_.erase(packet.requestId);
            return std::nullopt;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        const bool mainThread = Platform::Internal::MainThreadId() == GetCurrentThreadId();
        std::unique_lock lock(mutex_);
        for (;;) {
            if (pending_[packet.requestId].has_value() || std::chrono::steady_clock::now() >= deadline)
                break;
            if (mainThread) {
                // The answer may need this thread (the running instance is this process).
                lock.unlock();
                Platform::Internal::RunPendingWork();
                lock.lock();
                resultReady_.wait_for(lock, std::chrono::milliseconds(1));
            } else {
                resultReady_.wait_until(lock, deadline);
            }
        }
        const std::optional<std::int64_t> result = pending_[packet.requestId];
        pending_.erase(packet.requestId);
        return result;
    }

private:
    struct Connection {
        int id = 0;
        int fd = -1;
        std::mutex sendMutex;
    };

    Channel(int listenFd, std::string socketPath) : listenFd_(listenFd), socketPath_(std::move(socketPath)) {}

    bool Start()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
            return false;
        wakeRead_ = fds[0];
        wakeWrite_ = fds[1];
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (...) {
            return false;
        }
        return true;
    }

    void AddConnection(int fd)
    {
        auto connection = std::make_shared<Connection>();
        connection->fd = fd;
        std::lock_guard lock(mutex_);
        connection->id = nextConnection_++;
        connections_.push_back(connection);
    }

    void RemoveConnection(int id)
    {
        // Kept alive here until its send lock is released: erasing it from the
        // list may drop its last reference.
        std::shared_ptr<Connection> removed;
        {
            std::lock_guard lock(mutex_);
            const auto it = std::find_if(connections_.begin(), connections_.end(),
                                         [id](const std::shared_ptr<Connection>& c) { return c->id == id; });
            if (it == connections_.end())
                return;
            removed = std::move(*it);
            connections_.erase(it);
        }
        std::lock_guard sendLock(removed->sendMutex);
        ::close(removed->fd);
        removed->fd = -1;
    }

    void Run()
    {
        std::vector<char> buffer(kMaxPacket + 1);
        while (!stopping_) {
            std::vector<pollfd> fds;
            std::vector<int> ids;
            fds.push_back(pollfd{wakeRead_, POLLIN, 0});
            ids.push_back(-1);
            if (listenFd_ >= 0) {
                fds.push_back(pollfd{listenFd_, POLLIN, 0});
                ids.push_back(-2);
            }
            {
                std::lock_guard lock(mutex_);
                for (auto& c : connections_) {
                    fds.push_back(pollfd{c->fd, POLLIN, 0});
                    ids.push_back(c->id);
                }
            }
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            for (std::size_t i = 0; i < fds.size() && !stopping_; ++i) {
                if (fds[i].revents == 0)
                    continue;
                if (ids[i] == -1) {
                    char drain[16];
                    while (::read(wakeRead_, drain, sizeof drain) > 0) {
                    }
                } else if (ids[i] == -2) {
                    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
                    if (fd < 0)
                        continue;
                    if (SameUser(fd))
                        AddConnection(fd);
                    else
                        ::close(fd); // another user's process: not ours to listen to
                } else {
                    const ssize_t n = ::recv(fds[i].fd, buffer.data(), buffer.size(), MSG_TRUNC);
                    if (n < 0 && errno == EINTR)
                        continue;
                    if (n <= 0) {
                        RemoveConnection(ids[i]);
                        continue;
                    }
                    Packet packet;
                    if (static_cast<std::size_t>(n) <= kMaxPacket &&
                        Decode(buffer.data(), static_cast<std::size_t>(n), &packet))
                        Handle(ids[i], packet);
                }
            }
        }
        finished_ = true;
    }

    void Handle(int connection, const Packet& packet)
    {
        if (packet.kind == kKindResult) {
            std::lock_guard lock(mutex_);
            const auto it = pending_.find(packet.requestId);
            if (it != pending_.end())
                it->second = packet.lParam;
            resultReady_.notify_all();
            return;
        }
        std::int64_t result = 0;
        const DWORD mainThread = Platform::Internal::MainThreadId();
        if (mainThread != 0) {
            Platform::Internal::RunOnThread(
                mainThread, [&] { result = Deliver(connection, packet); }, kDeliveryTimeoutMs);
        }
        if (packet.kind == kKindCopyData) {
            Packet reply;
            reply.kind = kKindResult;
            reply.requestId = packet.requestId;
            reply.lParam = result;
            Send(connection, reply);
        }
    }

    // On the main thread.
    std::int64_t Deliver(int connection, const Packet& packet)
    {
        if (stopping_)
            return 0;
        const Sender previous = tSender;
        tSender = Sender{this, connection};
        std::int64_t result = 0;
        if (packet.kind == kKindMessage) {
            UINT message = packet.messageId;
            if (!packet.name.empty())
                message = RegisterWindowMessageA(packet.name.c_str());
            if (message >= WM_REGISTERED_FIRST && message <= 0xFFFF) {
                for (HWND window : Platform::Internal::TopLevelWindows())
                    SendMessageA(window, message, static_cast<WPARAM>(packet.wParam),
                                 static_cast<LPARAM>(packet.lParam));
            }
        } else if (packet.kind == kKindCopyData) {
            HWND target = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(packet.target));
            const std::vector<HWND> windows = Platform::Internal::TopLevelWindows();
            bool known = false;
            for (HWND window : windows)
                known = known || window == target;
            if (!known)
                target = Platform::Internal::PreferredTopLevelWindow();
            if (target != nullptr) {
                std::string data = packet.data;
                COPYDATASTRUCT copy;
                copy.dwData = static_cast<ULONG_PTR>(packet.code);
                if (!packet.name.empty())
                    copy.dwData = RegisterWindowMessageA(packet.name.c_str());
                copy.cbData = static_cast<DWORD>(data.size());
                copy.lpData = data.empty() ? nullptr : data.data();
                result = SendMessageA(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
            }
        }
        tSender = previous;
        return result;
    }

    int listenFd_ = -1;
    std::string socketPath_;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> finished_{false};
    std::mutex mutex_;
    std::condition_variable resultReady_;
    std::vector<std::shared_ptr<Connection>> connections_;
    int nextConnection_ = 1;
    std::map<std::uint64_t, std::optional<std::int64_t>> pending_;
    std::uint64_t nextRequest_ = 1;
};

// ---- Mutex handles ---------------------------------------------------------

struct MutexRecord {
    std::string socketPath;
    int lockFd = -1;
    bool owner = false;
    std::unique_ptr<Channel> channel; // the owner's listener, or a later instance's connection
};

// Recursive: delivering a message on this thread may post to the running instance.
std::recursive_mutex gMutexesLock;
std::map<std::uintptr_t, std::unique_ptr<MutexRecord>> gMutexes;
std::uintptr_t gNextMutex = 0x50000;
MutexRecord* gRunningInstance = nullptr; // the record of the name found taken last

HANDLE AddMutex(std::unique_ptr<MutexRecord> record)
{
    const std::uintptr_t id = gNextMutex;
    gNextMutex += 2;
    gMutexes[id] = std::move(record);
    return reinterpret_cast<HANDLE>(id);
}

Channel* RunningInstanceChannel()
{
    if (gRunningInstance == nullptr)
        return nullptr;
    if (gRunningInstance->channel == nullptr || !gRunningInstance->channel->Connected())
        gRunningInstance->channel = Channel::Connect(gRunningInstance->socketPath);
    return gRunningInstance->channel.get();
}

} // namespace

HANDLE CreateMutexA(void*, BOOL, const char* name)
{
    std::lock_guard lock(gMutexesLock);
    if (name == nullptr || name[0] == '\0') {
        SetLastError(ERROR_SUCCESS);
        return AddMutex(std::make_unique<MutexRecord>());
    }
    const std::string folder = Platform::InstanceRuntimeFolder();
    if (folder.empty()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const std::string base = folder + "/kova-" + EncodeName(name);
    const int fd = ::open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        if (fd >= 0)
            ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    auto record = std::make_unique<MutexRecord>();
    record->socketPath = base + ".sock";
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        MutexRecord* raw = record.get();
        HANDLE handle = AddMutex(std::move(record));
        gRunningInstance = raw;
        Platform::SetBroadcastForwarder([](UINT message, WPARAM wParam, LPARAM lParam) {
            Platform::PostToRunningInstance(message, wParam, lParam);
        });
        SetLastError(ERROR_ALREADY_EXISTS);
        return handle;
    }
    record->lockFd = fd;
    record->owner = true;
    record->channel = Channel::Listen(record->socketPath);
    if (record->channel == nullptr)
        OutputDebugStringA(("Instance hand-over unavailable: " + record->socketPath + "\r\n").c_str());
    HANDLE handle = AddMutex(std::move(record));
    SetLastError(ERROR_SUCCESS);
    return handle;
}

BOOL ReleaseMutex(HANDLE mutex)
{
    std::lock_guard lock(gMutexesLock);
    return gMutexes.count(reinterpret_cast<std::uintptr_t>(mutex)) != 0 ? TRUE : FALSE;
}

BOOL CloseHandle(HANDLE handle)
{
    std::unique_ptr<MutexRecord> record;
    {
        std::lock_guard lock(gMutexesLock);
        const auto it = gMutexes.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == gMutexes.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        record = std::move(it->second);
        gMutexes.erase(it);
        if (gRunningInstance == record.get()) {
            gRunningInstance = nullptr;
            Platform::SetBroadcastForwarder({});
        }
    }
    // Outside the lock: stopping the channel may run window procedures.
    record->channel.reset();
    if (record->lockFd >= 0)
        ::close(record->lockFd);
    return TRUE;
}

namespace Platform {

std::string InstanceRuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && IsPrivateFolder(runtime))
        return runtime;
    const std::string folder = "/tmp/kova-" + std::to_string(::geteuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat info;
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return {}; // someone else's, or not a folder: never use it
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return {};
    return IsPrivateFolder(folder) ? folder : std::string();
}

bool IsMessageFromOtherInstance()
{
    return tSender.channel != nullptr;
}

bool ReplyToInstanceSender(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (tSender.channel == nullptr || message < WM_REGISTERED_FIRST)
        return false;
    Packet packet;
    packet.kind = kKindMessage;
    packet.messageId = message;
    packet.name = RegisteredMessageName(message);
    packet.wParam = wParam;
    packet.lParam = lParam;
    return tSender.channel->Send(tSender.connection, packet);
}

bool PostToRunningInstance(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message < WM_REGISTERED_FIRST)
        return false;
    Packet packet;
    packet.kind = kKindMessage;
    packet.messageId = message;
    packet.name = RegisteredMessageName(message);
    packet.wParam = wParam;
    packet.lParam = lParam;
    std::lock_guard lock(gMutexesLock);
    Channel* channel = RunningInstanceChannel();
    return channel != nullptr && channel->Send(0, packet);
}

LRESULT SendCopyDataToRunningInstance(HWND target, ULONG_PTR code, const void* data, DWORD size)
{
    if (size > kMaxData || (data == nullptr && size != 0))
        return 0;
    Packet packet;
    packet.kind = kKindCopyData;
    packet.code = code;
    // A registered message id as the code travels by name, like messages do.
    if (code >= WM_REGISTERED_FIRST && code <= 0xFFFF)
        packet.name = RegisteredMessageName(static_cast<UINT>(code));
    packet.target = reinterpret_cast<std::uintptr_t>(target);
    if (size != 0)
        packet.data.assign(static_cast<const char*>(data), size);
    std::lock_guard lock(gMutexesLock);
    Channel* channel = RunningInstanceChannel();
    if (channel == nullptr)
        return 0;
    const std::optional<std::int64_t> result = channel->Request(packet, kReplyTimeoutMs);
    return result.has_value() ? static_cast<LRESULT>(*result) : 0;
}

} // namespace Platform
