#include "platform/SingleInstance.h"

#include "platform/Time.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A private runtime folder (mode 0700) for the whole program, made before any
// test runs and removed at exit.
const Kova::Test::TempFolder gRuntimeFolder("kova-instance");
const std::string kRuntime = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("XDG_RUNTIME_DIR", gRuntimeFolder.Path().c_str(), 1);
    return gRuntimeFolder.Path().string();
}();

struct Seen {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool fromOther;
    std::string data;
};

std::vector<Seen> gSeen;
UINT gReplyWith = 0;

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_REGISTERED_FIRST || message == WM_COPYDATA) {
        Seen seen{window, message, wParam, lParam, Platform::IsMessageFromOtherInstance(), {}};
        if (message == WM_COPYDATA) {
            const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            seen.wParam = copy->dwData;
            seen.data.assign(static_cast<const char*>(copy->lpData), copy->cbData);
        }
        gSeen.push_back(seen);
        if (message == WM_COPYDATA)
            return 77;
        // Answer a request from the other instance to that instance only.
        if (gReplyWith != 0 && seen.fromOther && wParam == 1)
            Platform::ReplyToInstanceSender(gReplyWith, 99, -1);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeWindow()
{
    static const bool registered = [] {
        WNDCLASSA windowClass;
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.lpszClassName = "InstanceTestClass";
        return RegisterClassA(&windowClass) != 0;
    }();
    EXPECT_TRUE(registered);
    return CreateWindowExA(0, "InstanceTestClass", "Instance", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                           nullptr);
}

// Pumps until the predicate holds or ten seconds pass.
template <class Predicate>
bool PumpUntil(Predicate done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

const Seen* FindSeen(UINT message, bool fromOther)
{
    for (const Seen& s : gSeen)
        if (s.message == message && s.fromOther == fromOther)
            return &s;
    return nullptr;
}

bool ConnectRaw(const std::string& path, int* fd)
{
    *fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return *fd >= 0 && connect(*fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

// Runs first, before this program starts SDL or any thread, so that the
// forked second instance is a clean process.
TEST(SingleInstance, ASecondProcessHandsOverByNameAndCopyData)
{
    ASSERT_FALSE(kRuntime.empty());
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char byte = 0;
        if (read(go[0], &byte, 1) != 1)
            _exit(10);
        HANDLE mutex = CreateMutexA(nullptr, TRUE, "ForkTestMutex");
        if (mutex == nullptr || GetLastError() != static_cast<DWORD>(ERROR_ALREADY_EXISTS))
            _exit(11);
        // Different registrations first, so the ids differ from the parent's.
        RegisterWindowMessageA("FillerOne");
        RegisterWindowMessageA("FillerTwo");
        const UINT notify = RegisterWindowMessageA("NotifyForkTest");
        if (!Platform::PostToRunningInstance(notify, 0, 1234))
            _exit(12);
        if (Platform::SendCopyDataToRunningInstance(nullptr, notify, "hello", 5) != 77)
            _exit(13);
        _exit(0);
    }
    ASSERT_TRUE(Platform::EnsureVideo());
    HWND window = MakeWindow();
    const UINT notify = RegisterWindowMessageA("NotifyForkTest");
    HANDLE mutex = CreateMutexA(nullptr, TRUE, "ForkTestMutex");
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    gSeen.clear();
    ASSERT_EQ(write(go[1], "g", 1), 1);

    EXPECT_TRUE(PumpUntil([&] { return FindSeen(notify, true) != nullptr && FindSeen(WM_COPYDATA, true) != nullptr; }));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const Seen* message = FindSeen(notify, true);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->window, window);
    EXPECT_EQ(message->lParam, 1234);
    const Seen* copy = FindSeen(WM_COPYDATA, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->wParam, notify); // a registered id as the code is translated too
    EXPECT_EQ(copy->data, "hello");

    // The lock file and the socket are the user's alone.
    struct stat info;
    ASSERT_EQ(stat((kRuntime + "/kova-ForkTestMutex.sock").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((kRuntime + "/kova-ForkTestMutex.lock").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    EXPECT_TRUE(CloseHandle(mutex));
    EXPECT_FALSE(fs::exists(kRuntime + "/kova-ForkTestMutex.sock"));
    DestroyWindow(window);
    close(go[0]);
    close(go[1]);
}

TEST(SingleInstance, TheNameIsHeldUntilItsOwnerClosesIt)
{
    HANDLE first = CreateMutexA(nullptr, TRUE, "LockTest/Name with spaces");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE second = CreateMutexA(nullptr, TRUE, "LockTest/Name with spaces");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(ReleaseMutex(first));
    EXPECT_TRUE(CloseHandle(second));
    EXPECT_TRUE(CloseHandle(first));
    EXPECT_FALSE(CloseHandle(first));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    HANDLE again = CreateMutexA(nullptr, TRUE, "LockTest/Name with spaces");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(again);
    // The name never becomes a path: one file pair in the runtime folder.
    for (const auto& entry : fs::recursive_directory_iterator(kRuntime))
        EXPECT_EQ(entry.path().parent_path(), fs::path(kRuntime)) << entry.path();
}

TEST(SingleInstance, BroadcastsReachTheRunningInstanceWhichAnswersOnlyTheAsker)
{
    ASSERT_TRUE(Platform::EnsureVideo());
    HWND window = MakeWindow();
    HANDLE owner = CreateMutexA(nullptr, TRUE, "BroadcastTest");
    HANDLE later = CreateMutexA(nullptr, TRUE, "BroadcastTest");
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    const UINT notify = RegisterWindowMessageA("NotifyBroadcastTest");
    gReplyWith = RegisterWindowMessageA("AnnounceBroadcastTest");
    gSeen.clear();

    // A later instance's broadcast of a registered message goes to its own
    // windows and across to the owner; the owner's reply comes back.
    ASSERT_TRUE(PostMessageA(HWND_BROADCAST, notify, 1, 0));
    EXPECT_TRUE(PumpUntil([&] { return FindSeen(gReplyWith, true) != nullptr; }));
    EXPECT_NE(FindSeen(notify, false), nullptr);
    EXPECT_NE(FindSeen(notify, true), nullptr);
    const Seen* reply = FindSeen(gReplyWith, true);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->wParam, 99u);
    EXPECT_EQ(reply->lParam, -1);
    EXPECT_FALSE(Platform::IsMessageFromOtherInstance());
    EXPECT_FALSE(Platform::ReplyToInstanceSender(gReplyWith, 0, 0)); // nobody is asking now

    // Copy data from the main thread while this thread is also the receiver.
    gSeen.clear();
    EXPECT_EQ(Platform::SendCopyDataToRunningInstance(window, 5, "abc", 3), 77);
    ASSERT_NE(FindSeen(WM_COPYDATA, true), nullptr);
    EXPECT_EQ(FindSeen(WM_COPYDATA, true)->data, "abc");
    EXPECT_EQ(Platform::SendCopyDataToRunningInstance(window, 5, nullptr, 70000), 0);

    // Unregistered messages do not cross.
    EXPECT_FALSE(Platform::PostToRunningInstance(WM_CLOSE, 0, 0));

    gReplyWith = 0;
    CloseHandle(later);
    CloseHandle(owner);
    // With the owner gone nothing is forwarded any more.
    EXPECT_FALSE(Platform::PostToRunningInstance(notify, 0, 0));
    DestroyWindow(window);
}

TEST(SingleInstance, BadPacketsAreIgnoredAndTheChannelKeepsWorking)
{
    ASSERT_TRUE(Platform::EnsureVideo());
    HWND window = MakeWindow();
    HANDLE owner = CreateMutexA(nullptr, TRUE, "PacketTest");
    ASSERT_NE(owner, nullptr);
    int fd = -1;
    ASSERT_TRUE(ConnectRaw(kRuntime + "/kova-PacketTest.sock", &fd));

    auto header = [](std::uint32_t kind, std::uint32_t id, std::uint32_t nameSize, std::uint32_t dataSize) {
        std::string p(64, '\0');
        auto put = [&p](std::size_t at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                p[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        put(0, 0x3149564Bu);
        put(4, kind);
        put(8, id);
        put(12, nameSize);
        put(56, dataSize);
        return p;
    };
    const std::vector<std::string> bad = {
        "short",
        std::string(64, 'x'),                          // wrong magic
        header(9, 0xC123, 0, 0),                       // unknown kind
        header(1, WM_CLOSE, 0, 0),                     // not a registered message
        header(1, 0xC123, 10, 0) + "abc",              // name longer than the packet
        header(1, 0xC123, 300, 0) + std::string(300, 'n'), // name too long
        header(2, 0, 0, 5) + "ab",                     // data shorter than said
        std::string(200000, 'z'),                      // larger than any packet
    };
    gSeen.clear();
    for (const std::string& packet : bad)
        send(fd, packet.data(), packet.size(), MSG_NOSIGNAL);
    const UINT notify = RegisterWindowMessageA("PacketTestNotify");
    const std::string name = "PacketTestNotify";
    const std::string good = header(1, 0, static_cast<std::uint32_t>(name.size()), 0) + name;
    ASSERT_EQ(send(fd, good.data(), good.size(), MSG_NOSIGNAL), static_cast<ssize_t>(good.size()));
    EXPECT_TRUE(PumpUntil([&] { return FindSeen(notify, true) != nullptr; }));
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(gSeen.size(), 1u);
    close(fd);
    CloseHandle(owner);
    DestroyWindow(window);
}

TEST(SingleInstance, OtherUsersCannotReachTheChannel)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    HANDLE owner = CreateMutexA(nullptr, TRUE, "UserTest");
    ASSERT_NE(owner, nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(20);
        int fd = -1;
        _exit(ConnectRaw(kRuntime + "/kova-UserTest.sock", &fd) ? 21 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    CloseHandle(owner);
}

TEST(SingleInstance, AnUnsafeRuntimeFolderIsNotUsed)
{
    const std::string open = kRuntime + "/shared";
    mkdir(open.c_str(), 0777);
    chmod(open.c_str(), 0777);
    setenv("XDG_RUNTIME_DIR", open.c_str(), 1);
    const std::string folder = Platform::InstanceRuntimeFolder();
    setenv("XDG_RUNTIME_DIR", kRuntime.c_str(), 1);
    EXPECT_NE(folder, open);
    EXPECT_EQ(folder, "/tmp/kova-" + std::to_string(geteuid()));
    struct stat info;
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, geteuid());
    EXPECT_EQ(Platform::InstanceRuntimeFolder(), kRuntime);
}

} // namespace
