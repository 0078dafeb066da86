// JPEG 2000 through the codec module "j2k-codec.dll", loaded at start-up and
// bound by name on the first read. Without the module every read gives none.

#include "framework/resources/ImageLib.h"

#include "framework/resources/ImageLibDetail.h"
#include "platform/modules/J2kCodec.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>

namespace Kova {

namespace ImageLib {
bool gJ2kOpaque = true;
}

namespace {

constexpr int kMinimumCodecVersion = 0x120000;

struct J2kCodec {
    // Cleared by a failed binding while other reads may look at it.
    std::atomic<HMODULE> module{nullptr};
    std::once_flag bindOnce;
    bool bound = false;
    decltype(&J2K_getVersion) getVersion = nullptr;
    decltype(&J2K_OpenCustom) openCustom = nullptr;
    decltype(&J2K_OpenFile) openFile = nullptr;
    decltype(&J2K_GetInfo) getInfo = nullptr;
    decltype(&J2K_GetResolutionDimensions) getResolutionDimensions = nullptr;
    decltype(&J2K_Decode) decode = nullptr;
    decltype(&J2K_Close) close = nullptr;
    decltype(&J2K_getLastError) getLastError = nullptr;
    decltype(&J2K_getErrorStr) getErrorStr = nullptr;
};

// The loaded module and its bindings. A read holds the lock shared for as long
// as it calls into the module; loading and freeing hold it exclusively, so the
// module is never freed under a decode on another thread.
std::shared_mutex gCodecLock;
std::unique_ptr<J2kCodec> gCodec;

template <typename Function>
bool BindExport(HMODULE module, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(GetProcAddress(module, name));
    return function != nullptr;
}

// Runs once per loaded module, whichever thread reads first; a module that
// lacks an export or is too old is freed for the rest of the run.
void BindCodec(J2kCodec& codec)
{
    const HMODULE module = codec.module.load();
    const bool complete =
        BindExport(module, "_J2K_getVersion@0", codec.getVersion) &&
        BindExport(module, "_J2K_OpenCustom@8", codec.openCustom) &&
        BindExport(module, "_J2K_OpenFile@4", codec.openFile) &&
        BindExport(module, "_J2K_GetInfo@16", codec.getInfo) &&
        BindExport(module, "_J2K_GetResolutionDimensions@16", codec.getResolutionDimensions) &&
        BindExport(module, "_J2K_Decode@20", codec.decode) && BindExport(module, "_J2K_Close@4", codec.close) &&
        BindExport(module, "_J2K_getLastError@0", codec.getLastError) &&
        BindExport(module, "_J2K_getErrorStr@4", codec.getErrorStr);
    if (complete && codec.getVersion() >= kMinimumCodecVersion) {
        codec.bound = true;
        return;
    }
    // Every read shares the lock with this one: none is inside the module.
    codec.module.store(nullptr);
    FreeLibrary(module);
}

int J2kSeekCallback(void* user, int offset)
{
    return PakFileSeek(static_cast<PakFileHandle*>(user), offset, SEEK_SET);
}

int J2kReadCallback(void* buffer, int size, void* user)
{
    if (size <= 0)
        return 0;
    return static_cast<int>(PakFileRead(buffer, 1, static_cast<std::size_t>(size), static_cast<PakFileHandle*>(user)));
}

void J2kCloseCallback(void*) {}

class J2kStreamCloser {
public:
    J2kStreamCloser(const J2kCodec& codec, J2K_Stream* stream) : mCodec(codec), mStream(stream) {}
    ~J2kStreamCloser()
    {
        if (mStream != nullptr)
            mCodec.close(mStream);
    }
    J2kStreamCloser(const J2kStreamCloser&) = delete;
    J2kStreamCloser& operator=(const J2kStreamCloser&) = delete;

private:
    const J2kCodec& mCodec;
    J2K_Stream* mStream;
};

} // namespace

HMODULE LoadJ2kCodecLibrary()
{
    const std::unique_lock lock(gCodecLock);
    if (gCodec != nullptr && gCodec->module.load() != nullptr)
        return gCodec->module.load();
    const HMODULE module = LoadLibraryA("j2k-codec.dll");
    if (module == nullptr)
        return nullptr;
    gCodec = std::make_unique<J2kCodec>();
    gCodec->module.store(module);
    return module;
}

void FreeJ2kCodecLibrary()
{
    // Waits for the reads in progress.
    const std::unique_lock lock(gCodecLock);
    if (gCodec == nullptr)
        return;
    if (const HMODULE module = gCodec->module.exchange(nullptr))
        FreeLibrary(module);
    gCodec.reset();
}

namespace ImageLib {

std::unique_ptr<Image> ReadJ2kImage(const std::string& fileName)
{
    const std::shared_lock lock(gCodecLock);
    J2kCodec* codec = gCodec.get();
    if (codec == nullptr || codec->module.load() == nullptr)
        return nullptr;
    ScopedPakFile file = OpenImageFile(fileName);
    if (!file)
        return nullptr;
    std::call_once(codec->bindOnce, BindCodec, std::ref(*codec));
    if (!codec->bound)
        return nullptr;

    J2K_Callbacks callbacks{J2kSeekCallback, J2kReadCallback, J2kCloseCallback};
    J2K_Stream* stream = codec->openCustom(file.get(), &callbacks);
    if (stream == nullptr)
        return nullptr;
    const J2kStreamCloser closer(*codec, stream);

    int width = 0;
    int height = 0;
    int components = 0;
    if (codec->getInfo(stream, &width, &height, &components) != 0)
        return nullptr;
    codec->getResolutionDimensions(stream, 0, &width, &height);

    // The buffer is sized from these numbers, and the codec is held to it.
    std::unique_ptr<Image> image = NewImage(width, height);
    if (!image)
        return nullptr;
    unsigned char* buffer = reinterpret_cast<unsigned char*>(image->bits);
    int size = width * height * 4;
    int pitch = width * 4;
    if (codec->decode(stream, &buffer, &size, "bpp=4,rl=0", &pitch) != 0)
        return nullptr;
    if (buffer != reinterpret_cast<unsigned char*>(image->bits) || pitch != width * 4 || size != width * height * 4)
        return nullptr;

    if (gJ2kOpaque) {
        const std::size_t count = std::size_t(width) * std::size_t(height);
        for (std::size_t i = 0; i < count; ++i)
            image->bits[i] |= 0xFF000000u;
    }
    return image;
}

} // namespace ImageLib

} // namespace Kova
