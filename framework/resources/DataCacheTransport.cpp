#include "framework/resources/DataCacheTransport.h"

#include "platform/SingleInstance.h"
#include "platform/Window.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kova {

namespace {

// A file of the runtime folder opened without following links, when it is a
// plain file of this user.
int OpenOwnFile(const std::string& path, int flags, struct stat& info)
{
    const int fd = open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        close(fd);
        return -1;
    }
    return fd;
}

class MappedBlock final : public CacheBlock {
public:
    // `unlinkPath` is removed with the block (the client's own request blocks).
    MappedBlock(int fd, void* view, std::size_t size, std::string unlinkPath)
        : mFd(fd), mView(view), mSize(size), mUnlinkPath(std::move(unlinkPath))
    {
    }
    ~MappedBlock() override
    {
        munmap(mView, mSize);
        close(mFd);
        if (!mUnlinkPath.empty())
            unlink(mUnlinkPath.c_str());
    }
    MappedBlock(const MappedBlock&) = delete;
    MappedBlock& operator=(const MappedBlock&) = delete;

    std::uint8_t* Data() override { return static_cast<std::uint8_t*>(mView); }
    std::size_t Size() const override { return mSize; }

private:
    int mFd;
    void* mView;
    std::size_t mSize;
    std::string mUnlinkPath;
};

class SharedMemoryCacheTransport final : public DataCacheTransport {
public:
    explicit SharedMemoryCacheTransport(std::string folder) : mFolder(std::move(folder)) {}

    bool ReadPublishedBlock(std::array<std::uint32_t, 4>& words) override
    {
        if (mFolder.empty())
            return false;
        struct stat info {};
        const int fd = OpenOwnFile(Path("KovaCacheData"), O_RDONLY, info);
        if (fd < 0)
            return false;
        std::uint8_t bytes[16];
        const bool read = info.st_size >= 16 && pread(fd, bytes, sizeof bytes, 0) == sizeof bytes;
        close(fd);
        if (!read)
            return false;
        for (std::size_t i = 0; i < words.size(); ++i)
            words[i] = static_cast<std::uint32_t>(bytes[4 * i]) | static_cast<std::uint32_t>(bytes[4 * i + 1]) << 8 |
                       static_cast<std::uint32_t>(bytes[4 * i + 2]) << 16 |
                       static_cast<std::uint32_t>(bytes[4 * i + 3]) << 24;
        return true;
    }

    unsigned RegisterMessage(const std::string& name) override { return RegisterWindowMessageA(name.c_str()); }

    std::unique_ptr<CacheBlock> CreateBlock(const std::string& name, std::size_t size) override
    {
        if (mFolder.empty() || size == 0)
            return nullptr;
        const std::string path = Path(name);
        // A block left behind by an earlier run of this thread id.
        unlink(path.c_str());
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return nullptr;
        void* view = MAP_FAILED;
        if (ftruncate(fd, static_cast<off_t>(size)) == 0)
            view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (view == MAP_FAILED) {
            close(fd);
            unlink(path.c_str());
            return nullptr;
        }
        return std::make_unique<MappedBlock>(fd, view, size, path);
    }

    std::unique_ptr<CacheBlock> OpenBlock(const std::string& name, std::size_t size) override
    {
        if (mFolder.empty() || size == 0)
            return nullptr;
        struct stat info {};
        const int fd = OpenOwnFile(Path(name), O_RDONLY, info);
        if (fd < 0)
            return nullptr;
        // The reply's size is the process's word: the block must hold it.
        void* view = MAP_FAILED;
        if (info.st_size >= 0 && static_cast<std::uint64_t>(info.st_size) >= size)
            view = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
        if (view == MAP_FAILED) {
            close(fd);
            return nullptr;
        }
        return std::make_unique<MappedBlock>(fd, view, size, std::string());
    }

    std::optional<std::int32_t> SendRequest(std::uint32_t window, unsigned message, std::uint32_t code,
                                            std::uint32_t threadId, unsigned timeoutMs) override
    {
        // todo: deliver the message to a cache window of another process once a stand-in cache program exists
        // (the window layer reaches this process's windows only)
        HWND target = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
        if (!IsWindow(target))
            return 0;
        ULONG_PTR result = 0;
        if (SendMessageTimeoutA(target, message, code, static_cast<LPARAM>(threadId), SMTO_ABORTIFHUNG, timeoutMs,
                                &result) == 0)
            return std::nullopt;
        return static_cast<std::int32_t>(result);
    }

private:
    std::string Path(const std::string& name) const { return mFolder + "/" + name; }

    std::string mFolder;
};

} // namespace

std::unique_ptr<DataCacheTransport> MakeSharedMemoryCacheTransport()
{
    return std::make_unique<SharedMemoryCacheTransport>(Platform::InstanceRuntimeFolder());
}

} // namespace Kova
