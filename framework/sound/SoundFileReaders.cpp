#include "framework/sound/SoundFileReaders.h"

#include "framework/resources/PakFile.h"
#include "framework/resources/PakInterface.h"
#include "framework/sound/DSoundManager.h"

#include "platform/FileSystem.h"

#include <tremor/ivorbisfile.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace Kova {

namespace {

constexpr std::uint64_t FileTimeUnixEpoch = 116444736000000000ull; // 100 ns ticks from 1601 to 1970

// Closes the file when it goes out of scope unless released first.
class PakFile {
public:
    explicit PakFile(PakFileHandle* handle) : mHandle(handle) {}
    ~PakFile() { Close(); }
    PakFile(const PakFile&) = delete;
    PakFile& operator=(const PakFile&) = delete;

    PakFileHandle* Get() const { return mHandle; }
    explicit operator bool() const { return mHandle != nullptr; }
    void Close()
    {
        if (mHandle != nullptr)
            PakFileClose(mHandle);
        mHandle = nullptr;
    }
    PakFileHandle* Release() { return std::exchange(mHandle, nullptr); }

    bool Read(void* buffer, std::size_t count) { return PakFileRead(buffer, 1, count, mHandle) == count; }
    bool ReadTag(const char* expected)
    {
        char tag[4];
        return Read(tag, 4) && std::memcmp(tag, expected, 4) == 0;
    }
    // The file's length, or -1; the position is kept.
    long Size()
    {
        const long position = PakFileTell(mHandle);
        if (position < 0 || PakFileSeek(mHandle, 0, SEEK_END) != 0)
            return -1;
        const long size = PakFileTell(mHandle);
        return PakFileSeek(mHandle, position, SEEK_SET) == 0 ? size : -1;
    }

private:
    PakFileHandle* mHandle;
};

std::uint16_t Little16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Little32(const std::uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint32_t Big32(const std::uint8_t* p)
{
    return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

void PutLittle(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

// Locks a whole buffer and unlocks it on every path; Unlock reports success.
class LockedBuffer {
public:
    LockedBuffer(IDirectSoundBuffer* buffer, DWORD bytes) : mBuffer(buffer)
    {
        if (mBuffer != nullptr && SUCCEEDED(mBuffer->Lock(0, bytes, &mData, &mBytes, nullptr, nullptr, 0)))
            mLocked = true;
    }
    ~LockedBuffer() { Unlock(0); }
    LockedBuffer(const LockedBuffer&) = delete;
    LockedBuffer& operator=(const LockedBuffer&) = delete;

    bool IsLocked() const { return mLocked; }
    std::uint8_t* Data() const { return static_cast<std::uint8_t*>(mData); }
    DWORD Bytes() const { return mBytes; }
    // Publishes the first `written` bytes.
    bool Unlock(DWORD written)
    {
        if (!mLocked)
            return false;
        mLocked = false;
        return SUCCEEDED(mBuffer->Unlock(mData, std::min(written, mBytes), nullptr, 0));
    }

private:
    IDirectSoundBuffer* mBuffer;
    void* mData = nullptr;
    DWORD mBytes = 0;
    bool mLocked = false;
};

// ---- Ogg Vorbis through the pak layer -------------------------------------------

std::size_t OggReadCallback(void* buffer, std::size_t size, std::size_t count, void* file)
{
    return PakFileRead(buffer, size, count, static_cast<PakFileHandle*>(file));
}

int OggSeekCallback(void* file, ogg_int64_t offset, int origin)
{
    if (file == nullptr)
        return -1;
    return PakFileSeek(static_cast<PakFileHandle*>(file), static_cast<long>(offset), origin);
}

int OggCloseCallback(void* file)
{
    return PakFileClose(static_cast<PakFileHandle*>(file));
}

long OggTellCallback(void* file)
{
    return PakFileTell(static_cast<PakFileHandle*>(file));
}

// Opens a Tremor stream that reads the file; the stream owns the file from
// then on and closes it when cleared.
int OpenOggCallbacks(PakFileHandle* file, OggVorbis_File* stream)
{
    const ov_callbacks callbacks{&OggReadCallback, &OggSeekCallback, &OggCloseCallback, &OggTellCallback};
    return ov_open_callbacks(file, stream, nullptr, 0, callbacks);
}

// ---- Sun AU ---------------------------------------------------------------------

std::int16_t MuLawToSample(std::uint8_t byte)
{
    const int sign = byte >= 0x80 ? 1 : -1;
    const int c = byte | 0x80;
    int magnitude;
    if (c >= 0xF0)
        magnitude = (255 - c) * 2;
    else if (c >= 0xE0)
        magnitude = (247 - c) * 4;
    else if (c >= 0xD0)
        magnitude = (235 - c) * 8;
    else if (c >= 0xC0)
        magnitude = (221 - c) * 16;
    else if (c >= 0xB0)
        magnitude = (206 - c) * 32;
    else if (c >= 0xA0)
        magnitude = 12192 - 64 * c;
    else if (c >= 0x90)
        magnitude = 22368 - 128 * c;
    else
        magnitude = 40672 - 256 * c;
    return static_cast<std::int16_t>(sign * magnitude * 4);
}

} // namespace

bool GetFileWriteTime(const std::string& fileName, std::uint64_t& fileTime)
{
    fileTime = 0;
    std::FILE* file = Platform::OpenFile(fileName, "rb");
    if (file == nullptr)
        return false;
    struct stat info;
    const bool ok = ::fstat(fileno(file), &info) == 0;
    std::fclose(file);
    if (!ok)
        return false;
    const auto seconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    const std::int64_t ticks = seconds * 10000000 + info.st_mtim.tv_nsec / 100;
    fileTime = static_cast<std::uint64_t>(ticks) + FileTimeUnixEpoch;
    return true;
}

bool ReadWholePakFile(const std::string& fileName, std::size_t maxBytes, std::vector<std::uint8_t>& bytes)
{
    PakFile file(PakFileOpen(fileName, "rb"));
    if (!file)
        return false;
    const long size = file.Size();
    if (size <= 0 || static_cast<unsigned long>(size) > maxBytes)
        return false;
    bytes.resize(static_cast<std::size_t>(size));
    return PakFileRead(bytes.data(), 1, bytes.size(), file.Get()) == bytes.size();
}

bool ReadWavFile(DSoundManager& manager, unsigned int id, const std::string& fileName)
{
    PakFile file(PakFileOpen(fileName, "rb"));
    if (!file)
        return false;
    std::uint8_t ignored[4];
    if (!file.ReadTag("RIFF") || !file.Read(ignored, 4) || !file.ReadTag("WAVE"))
        return false;
    const long fileSize = file.Size();
    if (fileSize < 0)
        return false;

    unsigned int bitsPerSample = 16;
    unsigned int channels = 1;
    unsigned int sampleRate = 22050;
    std::uint8_t key = 0;
    for (;;) {
        if (PakFileEof(file.Get()))
            return false;
        std::uint8_t header[8];
        if (!file.Read(header, sizeof(header)))
            return false;
        const std::uint32_t chunkSize = Little32(header + 4);
        const long start = PakFileTell(file.Get());
        if (start < 0)
            return false;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            std::uint8_t format[16];
            if (chunkSize < sizeof(format) || !file.Read(format, sizeof(format)) || Little16(format) != 1)
                return false;
            channels = Little16(format + 2);
            sampleRate = Little32(format + 4);
            bitsPerSample = Little16(format + 14);
        } else if (std::memcmp(header, "dep ", 4) == 0) {
            std::uint8_t length[2];
            if (!file.Read(length, sizeof(length)))
                return false;
            std::string source(std::min<std::size_t>(Little16(length), 255), '\0');
            std::uint8_t time[8];
            if (!file.Read(source.data(), source.size()) || !file.Read(time, sizeof(time)))
                return false;
            std::uint64_t sourceTime = 0;
            GetFileWriteTime(source, sourceTime);
            if (Little32(time) + (std::uint64_t{Little32(time + 4)} << 32) != sourceTime)
                return false;
        } else if (std::memcmp(header, "xor ", 4) == 0) {
            if (!file.Read(&key, 1))
                return false;
        } else if (std::memcmp(header, "data", 4) == 0) {
            // A size past the end of the file is damage, not a sound.
            if (chunkSize > static_cast<std::uint64_t>(fileSize - start))
                return false;
            IDirectSoundBuffer* buffer =
                manager.CreateSoundBuffer(id, channels, sampleRate, bitsPerSample, chunkSize);
            LockedBuffer locked(buffer, chunkSize);
            if (!locked.IsLocked())
                return false;
            const bool complete = file.Read(locked.Data(), locked.Bytes());
            file.Close();
            if (key != 0)
                for (DWORD i = 0; i < locked.Bytes(); ++i)
                    locked.Data()[i] ^= key;
            return locked.Unlock(locked.Bytes()) && complete;
        }
        // No pad byte after an odd-sized chunk.
        if (PakFileSeek(file.Get(), start + static_cast<long>(chunkSize), SEEK_SET) != 0)
            return false;
    }
}

bool ReadOggFile(DSoundManager& manager, unsigned int id, const std::string& fileName)
{
    PakFile file(PakFileOpen(fileName, "rb"));
    if (!file)
        return false;
    OggVorbis_File stream;
    if (OpenOggCallbacks(file.Get(), &stream) < 0)
        return false;
    file.Release();

    bool ok = false;
    const vorbis_info* info = ov_info(&stream, -1);
    const ogg_int64_t samples = ov_pcm_total(&stream, -1);
    if (info != nullptr && info->channels > 0 && samples > 0) {
        const std::uint64_t bytes = static_cast<std::uint64_t>(samples) * static_cast<unsigned>(info->channels) * 2;
        IDirectSoundBuffer* buffer =
            bytes <= DSBSIZE_MAX ? manager.CreateSoundBuffer(id, static_cast<unsigned>(info->channels),
                                                             static_cast<unsigned>(info->rate), 16,
                                                             static_cast<DWORD>(bytes))
                                 : nullptr;
        LockedBuffer locked(buffer, static_cast<DWORD>(bytes));
        if (locked.IsLocked()) {
            DWORD filled = 0;
            while (filled < locked.Bytes()) {
                int section = 0;
                const int want = static_cast<int>(std::min<DWORD>(locked.Bytes() - filled, 65536));
                const long got =
                    ov_read(&stream, reinterpret_cast<char*>(locked.Data() + filled), want, &section);
                if (got <= 0)
                    break;
                filled += static_cast<DWORD>(got);
            }
            ok = locked.Unlock(filled) && filled == locked.Bytes();
        }
    }
    ov_clear(&stream);
    return ok;
}

bool ReadAuFile(DSoundManager& manager, unsigned int id, const std::string& fileName)
{
    PakFile file(PakFileOpen(fileName, "rb"));
    if (!file || !file.ReadTag(".snd"))
        return false;
    std::uint8_t header[20];
    if (!file.Read(header, sizeof(header)))
        return false;
    const std::uint32_t dataOffset = Big32(header);
    const std::uint32_t dataSize = Big32(header + 4);
    const std::uint32_t encoding = Big32(header + 8);
    const std::uint32_t sampleRate = Big32(header + 12);
    const std::uint32_t channels = Big32(header + 16);
    const long fileSize = file.Size();
    // The header's sizes must fit the file.
    if (fileSize < 0 || dataOffset > static_cast<std::uint64_t>(fileSize) ||
        dataSize > static_cast<std::uint64_t>(fileSize) - dataOffset ||
        PakFileSeek(file.Get(), static_cast<long>(dataOffset), SEEK_SET) != 0)
        return false;

    unsigned int bitsPerSample = 0;
    std::uint64_t bytes = 0;
    if (encoding == 1) {
        bitsPerSample = 16;
        bytes = std::uint64_t{dataSize} * 2;
    } else if (encoding == 2) {
        bitsPerSample = 8;
        bytes = dataSize;
    } else {
        return false;
    }
    if (bytes > DSBSIZE_MAX)
        return false;
    IDirectSoundBuffer* buffer =
        manager.CreateSoundBuffer(id, channels, sampleRate, bitsPerSample, static_cast<DWORD>(bytes));
    LockedBuffer locked(buffer, static_cast<DWORD>(bytes));
    if (!locked.IsLocked())
        return false;
    std::vector<std::uint8_t> data(dataSize);
    const bool complete = file.Read(data.data(), data.size());
    file.Close();
    if (encoding == 1) {
        for (std::size_t i = 0; i < data.size(); ++i) {
            const std::int16_t sample = MuLawToSample(data[i]);
            std::memcpy(locked.Data() + 2 * i, &sample, sizeof(sample));
        }
    } else {
        // The file's signed bytes become the buffer's unsigned ones.
        for (std::size_t i = 0; i < data.size(); ++i)
            locked.Data()[i] = static_cast<std::uint8_t>(data[i] ^ 0x80);
    }
    return locked.Unlock(locked.Bytes()) && complete;
}

void AppendWavHeader(std::vector<std::uint8_t>& out, std::uint32_t riffSize, unsigned int channels,
                     unsigned int sampleRate, unsigned int bitsPerSample)
{
    const unsigned int blockAlign = channels * bitsPerSample / 8;
    PutTag(out, "RIFF");
    PutLittle(out, riffSize, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLittle(out, 16, 4);
    PutLittle(out, WAVE_FORMAT_PCM, 2);
    PutLittle(out, channels, 2);
    PutLittle(out, sampleRate, 4);
    PutLittle(out, std::uint64_t{sampleRate} * blockAlign, 4);
    PutLittle(out, blockAlign, 2);
    PutLittle(out, bitsPerSample, 2);
}

bool WriteCachedWav(const std::string& cacheFileName, const std::string& sourceFileName, DSoundManager& manager,
                    unsigned int id)
{
    if (cacheFileName.empty() || id >= DSoundManager::MaxSounds || sourceFileName.size() > 0xFFFF)
        return false;
    IDirectSoundBuffer* buffer = manager.GetSoundBuffer(id);
    const DWORD bytes = manager.GetBufferSize(id);
    LockedBuffer locked(buffer, bytes);
    if (!locked.IsLocked())
        return false;
    WAVEFORMATEX format;
    buffer->GetFormat(&format, sizeof(format), nullptr);
    std::uint64_t sourceTime = 0;
    GetFileWriteTime(sourceFileName, sourceTime);

    std::vector<std::uint8_t> file;
    file.reserve(71 + sourceFileName.size() + locked.Bytes());
    AppendWavHeader(file, locked.Bytes() + 36, format.nChannels, format.nSamplesPerSec, format.wBitsPerSample);
    PutTag(file, "dep ");
    PutLittle(file, sourceFileName.size() + 10, 4);
    PutLittle(file, sourceFileName.size(), 2);
    file.insert(file.end(), sourceFileName.begin(), sourceFileName.end());
    PutLittle(file, sourceTime, 8);
    PutTag(file, "xor ");
    PutLittle(file, 1, 4);
    file.push_back(PakScrambleKey);
    PutTag(file, "data");
    PutLittle(file, locked.Bytes(), 4);
    for (DWORD i = 0; i < locked.Bytes(); ++i)
        file.push_back(static_cast<std::uint8_t>(locked.Data()[i] ^ PakScrambleKey));

    // Nothing was changed in the buffer: publish none of the copy.
    const bool unlocked = locked.Unlock(0);
    const bool written = Platform::WriteFileAtomically(cacheFileName, file.data(), file.size());
    if (written)
        Platform::FlushPathCache();
    return unlocked && written;
}

} // namespace Kova
