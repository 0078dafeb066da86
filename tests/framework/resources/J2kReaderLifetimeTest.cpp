// The codec module outlives every JPEG 2000 read: freeing it waits for a read
// in progress on another thread (the loading thread's, during shutdown).

#include "framework/resources/ImageLib.h"
#include "framework/resources/PakInterfaceBase.h"

#include "tests/framework/resources/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace Kova;
using namespace ImageTest;

namespace {

// Serves real files, but once armed holds the next read until released: the
// codec reads through these callbacks, so a held read is a decode stopped
// inside the module.
class GatedFiles : public PakInterfaceBase {
public:
    GatedFiles() : published(Publish(this)) {}
    ~GatedFiles() { Withdraw(this); }

    void Arm()
    {
        const std::lock_guard lock(mMutex);
        mArmed = true;
    }
    bool WaitUntilHeld()
    {
        std::unique_lock lock(mMutex);
        return mChanged.wait_for(lock, std::chrono::seconds(10), [this] { return mHeld; });
    }
    void Release()
    {
        const std::lock_guard lock(mMutex);
        mArmed = false;
        mChanged.notify_all();
    }

    PakFileHandle* OpenWide(const wchar_t*, const wchar_t*) override { return nullptr; }
    PakFileHandle* Open(const std::string& name, const char* mode) override { return OpenRealFileHandle(name, mode); }
    // No archive: every file is a real one.
    void FindEntries(const std::string&, const std::vector<std::string>&, std::vector<bool>&) override {}
    bool ReadEntry(const std::string&, std::vector<std::uint8_t>&) override { return false; }
    int Close(PakFileHandle* handle) override
    {
        const int result = std::fclose(handle->file);
        delete handle;
        return result;
    }
    int Seek(PakFileHandle* handle, long offset, int origin) override
    {
        return std::fseek(handle->file, offset, origin);
    }
    long Tell(PakFileHandle* handle) override { return std::ftell(handle->file); }
    std::size_t Read(void* buffer, std::size_t itemSize, std::size_t itemCount, PakFileHandle* handle) override
    {
        {
            std::unique_lock lock(mMutex);
            if (mArmed) {
                mHeld = true;
                mChanged.notify_all();
                mChanged.wait(lock, [this] { return !mArmed; });
            }
        }
        return std::fread(buffer, itemSize, itemCount, handle->file);
    }
    int GetChar(PakFileHandle* handle) override { return std::fgetc(handle->file); }
    int UngetChar(int c, PakFileHandle* handle) override { return std::ungetc(c, handle->file); }
    wchar_t* GetLineWide(wchar_t*, int, PakFileHandle*) override { return nullptr; }
    char* GetLine(char* buffer, int size, PakFileHandle* handle) override
    {
        return std::fgets(buffer, size, handle->file);
    }
    int AtEof(PakFileHandle* handle) override { return std::feof(handle->file); }
    PakFindHandle FindFirst(const std::string&, WIN32_FIND_DATAA*) override { return InvalidPakFind; }
    BOOL FindNext(PakFindHandle, WIN32_FIND_DATAA*) override { return FALSE; }
    BOOL FindClose(PakFindHandle) override { return FALSE; }

    const bool published;

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mArmed = false;
    bool mHeld = false;
};

TEST(J2kReaderLifetimeTest, FreeingTheCodecWaitsForAReadInProgress)
{
    TempFolder folder;
    const Pixels pattern = TestPattern(9, 7, false);
    ASSERT_TRUE(WritePng(folder / "src.png", 9, 7, pattern));
    const std::string path = folder / "pic.j2k";
    ASSERT_TRUE(RunProgram({"opj_compress", "-i", folder / "src.png", "-o", path, "-n", "2"}));
    Platform::SetLibraryFolder(BuildModulesFolder());
    ASSERT_NE(LoadJ2kCodecLibrary(), nullptr);

    GatedFiles files;
    ASSERT_TRUE(files.published);
    files.Arm();
    std::unique_ptr<ImageLib::Image> image;
    std::thread reader([&] { image = ImageLib::ReadJ2kImage(path); });
    ASSERT_TRUE(files.WaitUntilHeld()) << "the read never reached the file";

    std::atomic<bool> freed{false};
    std::thread freer([&] {
        FreeJ2kCodecLibrary();
        freed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(freed) << "the codec module was freed under a read in progress";

    files.Release();
    reader.join();
    freer.join();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelsOf(*image), pattern);
    EXPECT_TRUE(freed);
    EXPECT_EQ(ImageLib::ReadJ2kImage(path), nullptr) << "no read after the module is gone";
}

} // namespace
