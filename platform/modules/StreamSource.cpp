#include "platform/modules/StreamSource.h"

#include "platform/modules/MemoryFile.h"
#include "platform/modules/Mpg123Decoder.h"

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Music {

namespace {

using Platform::Little16;
using Platform::Little32;

// What every stream does alike: the file it decodes, its format, its
// position and the loop at its end.
class FileStream : public PcmSource {
public:
    unsigned Rate() const override { return mRate; }
    unsigned Channels() const override { return mChannels; }
    void SetLooping(bool looping) override { mLooping = looping; }
    std::uint64_t Tell() const override { return mPosition; }

    std::size_t Read(std::int16_t* out, std::size_t frames) override
    {
        std::size_t done = Decode(out, frames);
        if (done == 0 && mLooping && mPosition > 0) {
            // The loop start comes on the call after the end.
            Seek(0);
            done = Decode(out, frames);
        }
        mPosition += done;
        return done;
    }

protected:
    explicit FileStream(std::vector<std::uint8_t> file) : mFile(std::move(file)), mReader{mFile.data(), mFile.size(), 0}
    {
    }
    // Up to `frames` frames from the decoder's position; 0 at its end.
    virtual std::size_t Decode(std::int16_t* out, std::size_t frames) = 0;

    std::vector<std::uint8_t> mFile;
    Platform::MemoryFile mReader;
    unsigned mRate = 0;
    unsigned mChannels = 0;
    std::uint64_t mPosition = 0;
    bool mLooping = false;
};

// ---- WAV ------------------------------------------------------------------------

class WavStream final : public FileStream {
public:
    static std::unique_ptr<PcmSource> Open(std::vector<std::uint8_t> file)
    {
        std::unique_ptr<WavStream> stream(new WavStream(std::move(file)));
        return stream->Parse() ? std::move(stream) : nullptr;
    }

    void Seek(std::uint64_t frame) override { mPosition = std::min<std::uint64_t>(frame, mFrames); }
    std::uint64_t Length() const override { return mFrames; }

private:
    explicit WavStream(std::vector<std::uint8_t> file) : FileStream(std::move(file)) {}

    bool Parse()
    {
        const std::uint8_t* data = mFile.data();
        const std::size_t size = mFile.size();
        if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
            return false;
        bool haveFormat = false;
        for (std::size_t at = 12; size - at >= 8;) {
            const std::uint8_t* chunk = data + at;
            const std::size_t body = at + 8;
            // A data chunk cut short plays what there is.
            const std::size_t length = std::min<std::size_t>(Little32(chunk + 4), size - body);
            if (std::memcmp(chunk, "fmt ", 4) == 0) {
                if (length < 16 || Little16(chunk + 8) != 1)
                    return false;
                mChannels = Little16(chunk + 10);
                mRate = Little32(chunk + 12);
                mBits = Little16(chunk + 22);
                haveFormat = (mChannels == 1 || mChannels == 2) && (mBits == 8 || mBits == 16) && mRate > 0;
                if (!haveFormat)
                    return false;
            } else if (std::memcmp(chunk, "data", 4) == 0) {
                if (!haveFormat)
                    return false;
                mData = body;
                mFrames = length / (mChannels * mBits / 8);
                return true;
            }
            at = body + length + (length & 1);
            if (at > size)
                return false;
        }
        return false;
    }

    std::size_t Decode(std::int16_t* out, std::size_t frames) override
    {
        const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(frames, mFrames - mPosition));
        const std::size_t samples = count * mChannels;
        const std::uint8_t* from = mFile.data() + mData + mPosition * mChannels * (mBits / 8);
        if (mBits == 8) {
            for (std::size_t i = 0; i < samples; ++i)
                out[i] = static_cast<std::int16_t>((from[i] - 128) * 256);
        } else {
            for (std::size_t i = 0; i < samples; ++i)
                out[i] = static_cast<std::int16_t>(Little16(from + 2 * i));
        }
        return count;
    }

    unsigned mBits = 16;
    std::size_t mData = 0;
    std::uint64_t mFrames = 0;
};

// ---- Ogg Vorbis -------------------------------------------------------------------

class OggStream final : public FileStream {
public:
    static std::unique_ptr<PcmSource> Open(std::vector<std::uint8_t> file)
    {
        std::unique_ptr<OggStream> stream(new OggStream(std::move(file)));
        return stream->Start() ? std::move(stream) : nullptr;
    }

    ~OggStream() override
    {
        if (mOpen)
            ov_clear(&mVorbis);
    }

    void Seek(std::uint64_t frame) override
    {
        const std::uint64_t target = std::min(frame, Length());
        if (ov_pcm_seek(&mVorbis, static_cast<ogg_int64_t>(target)) == 0)
            mPosition = target;
    }

    std::uint64_t Length() const override { return mFrames; }

private:
    explicit OggStream(std::vector<std::uint8_t> file) : FileStream(std::move(file)) {}

    bool Start()
    {
        if (ov_open_callbacks(&mReader, &mVorbis, nullptr, 0, Platform::MemoryFileOggCallbacks()) < 0)
            return false;
        mOpen = true;
        const vorbis_info* info = ov_info(&mVorbis, -1);
        if (info == nullptr || info->rate <= 0 || (info->channels != 1 && info->channels != 2))
            return false;
        mRate = static_cast<unsigned>(info->rate);
        mChannels = static_cast<unsigned>(info->channels);
        const ogg_int64_t total = ov_pcm_total(&mVorbis, -1);
        mFrames = total > 0 ? static_cast<std::uint64_t>(total) : 0;
        return true;
    }

    std::size_t Decode(std::int16_t* out, std::size_t frames) override
    {
        constexpr int MaxHolesPerRead = 16;
        const std::size_t frameBytes = 2 * mChannels;
        std::size_t done = 0;
        int holes = 0;
        while (done < frames) {
            int section = 0;
            const int want = static_cast<int>(std::min<std::size_t>((frames - done) * frameBytes, 1 << 16));
            const long got = ov_read(&mVorbis, reinterpret_cast<char*>(out + done * mChannels), want, &section);
            // A gap in the data is skipped; the stream goes on after it.
            if (got == OV_HOLE && ++holes < MaxHolesPerRead)
                continue;
            const vorbis_info* now = got > 0 ? ov_info(&mVorbis, section) : nullptr;
            // A chained stream that changes its format ends there.
            if (now == nullptr || static_cast<unsigned>(now->channels) != mChannels ||
                static_cast<unsigned>(now->rate) != mRate)
                break;
            done += static_cast<std::size_t>(got) / frameBytes;
        }
        return done;
    }

    OggVorbis_File mVorbis{};
    bool mOpen = false;
    std::uint64_t mFrames = 0;
};

// ---- MP3 --------------------------------------------------------------------------

class Mp3Stream final : public FileStream {
public:
    static std::unique_ptr<PcmSource> Open(std::vector<std::uint8_t> file)
    {
        std::unique_ptr<Mp3Stream> stream(new Mp3Stream(std::move(file)));
        return stream->Start() ? std::move(stream) : nullptr;
    }

    ~Mp3Stream() override
    {
        if (mHandle != nullptr)
            mpg123_delete(mHandle);
    }

    void Seek(std::uint64_t frame) override
    {
        const off_t at = mpg123_seek(mHandle, static_cast<off_t>(frame), SEEK_SET);
        if (at >= 0)
            mPosition = static_cast<std::uint64_t>(at);
    }

    std::uint64_t Length() const override
    {
        const off_t length = mpg123_length(mHandle);
        return length > 0 ? static_cast<std::uint64_t>(length) : 0;
    }

private:
    explicit Mp3Stream(std::vector<std::uint8_t> file) : FileStream(std::move(file)) {}

    static mpg123_ssize_t ReadBytes(void* handle, void* buffer, std::size_t count)
    {
        return static_cast<mpg123_ssize_t>(static_cast<Platform::MemoryFile*>(handle)->Read(buffer, 1, count));
    }

    static off_t SeekBytes(void* handle, off_t offset, int origin)
    {
        return static_cast<off_t>(static_cast<Platform::MemoryFile*>(handle)->Seek(offset, origin));
    }

    bool Start()
    {
        mHandle = Platform::NewPcm16Decoder();
        if (mHandle == nullptr)
            return false;
        if (mpg123_replace_reader_handle(mHandle, &ReadBytes, &SeekBytes, nullptr) != MPG123_OK ||
            mpg123_open_handle(mHandle, &mReader) != MPG123_OK)
            return false;
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        if (mpg123_getformat(mHandle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
            (channels != 1 && channels != 2) || encoding != MPG123_ENC_SIGNED_16)
            return false;
        // The format stays what it is now.
        mpg123_format_none(mHandle);
        mpg123_format(mHandle, rate, channels, encoding);
        mRate = static_cast<unsigned>(rate);
        mChannels = static_cast<unsigned>(channels);
        return true;
    }

    std::size_t Decode(std::int16_t* out, std::size_t frames) override
    {
        const std::size_t frameBytes = 2 * mChannels;
        std::size_t done = 0;
        while (done < frames) {
            std::size_t got = 0;
            const int result = mpg123_read(mHandle, out + done * mChannels, (frames - done) * frameBytes, &got);
            done += got / frameBytes;
            // The format was fixed at the start, so a new one only repeats it.
            if (result == MPG123_NEW_FORMAT && got == 0 && !mFormatSeen) {
                mFormatSeen = true;
                continue;
            }
            if (result != MPG123_OK || got == 0)
                break;
        }
        return done;
    }

    mpg123_handle* mHandle = nullptr;
    bool mFormatSeen = false;
};

} // namespace

std::unique_ptr<PcmSource> OpenStream(std::vector<std::uint8_t> file)
{
    if (file.size() < 4 || file.size() > MaxStreamFileBytes)
        return nullptr;
    if (std::memcmp(file.data(), "RIFF", 4) == 0)
        return WavStream::Open(std::move(file));
    if (std::memcmp(file.data(), "OggS", 4) == 0)
        return OggStream::Open(std::move(file));
    return Mp3Stream::Open(std::move(file));
}

} // namespace Music
