#include "platform/modules/FModDecoder.h"

#include "platform/modules/MemoryFile.h"
#include "platform/modules/Mpg123Decoder.h"

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace FMod {

namespace {

using Platform::Little16;
using Platform::Little32;

bool DecodeWav(const std::uint8_t* data, std::size_t size, DecodedSound& out)
{
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    for (std::size_t at = 12; size - at >= 8;) {
        const std::uint8_t* chunk = data + at;
        const std::size_t length = Little32(chunk + 4);
        const std::size_t body = at + 8;
        if (length > size - body)
            return false;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || Little16(chunk + 8) != 1)
                return false;
            out.format.channels = Little16(chunk + 10);
            out.format.sampleRate = Little32(chunk + 12);
            out.format.bitsPerSample = Little16(chunk + 22);
            if (!out.format.IsValid())
                return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return false;
            out.pcm.assign(chunk + 8, chunk + 8 + length - length % out.format.BlockAlign());
            return true;
        }
        // Chunks are padded to even sizes.
        at = body + length + (length & 1);
        if (at > size)
            return false;
    }
    return false;
}

// ---- Ogg Vorbis -----------------------------------------------------------------

bool DecodeOgg(const std::uint8_t* data, std::size_t size, DecodedSound& out)
{
    if (size < 4 || std::memcmp(data, "OggS", 4) != 0)
        return false;
    Platform::MemoryFile reader{data, size, 0};
    OggVorbis_File file;
    if (ov_open_callbacks(&reader, &file, nullptr, 0, Platform::MemoryFileOggCallbacks()) < 0)
        return false;
    bool ok = false;
    if (const vorbis_info* info = ov_info(&file, -1); info != nullptr && info->rate > 0) {
        out.format.channels = static_cast<unsigned>(info->channels);
        out.format.bitsPerSample = 16;
        out.format.sampleRate = static_cast<unsigned>(info->rate);
        ok = out.format.IsValid();
        char block[8192];
        while (ok) {
            int section = 0;
            const long got = ov_read(&file, block, sizeof(block), &section);
            if (got == 0)
                break;
            const vorbis_info* now = ov_info(&file, section);
            if (got < 0 || now == nullptr || now->channels != info->channels || now->rate != info->rate ||
                out.pcm.size() + static_cast<std::size_t>(got) > MaxDecodedBytes) {
                ok = false;
                break;
            }
            out.pcm.insert(out.pcm.end(), block, block + got);
        }
    }
    ov_clear(&file);
    return ok && !out.pcm.empty();
}

// ---- MP3 ------------------------------------------------------------------------

bool DecodeMp3(const std::uint8_t* data, std::size_t size, DecodedSound& out)
{
    mpg123_handle* handle = Platform::NewPcm16Decoder();
    if (handle == nullptr)
        return false;

    bool ok = mpg123_open_feed(handle) == MPG123_OK && mpg123_feed(handle, data, size) == MPG123_OK;
    bool haveFormat = false;
    std::uint8_t block[16384];
    while (ok) {
        std::size_t got = 0;
        const int result = mpg123_read(handle, block, sizeof(block), &got);
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(handle, &rate, &channels, &encoding);
            if (haveFormat && (out.format.sampleRate != static_cast<unsigned>(rate) ||
                               out.format.channels != static_cast<unsigned>(channels))) {
                ok = false;
                break;
            }
            out.format = {static_cast<unsigned>(channels), 16, static_cast<unsigned>(rate)};
            haveFormat = out.format.IsValid() && encoding == MPG123_ENC_SIGNED_16;
            ok = haveFormat;
        }
        if (got > 0) {
            if (!haveFormat || out.pcm.size() + got > MaxDecodedBytes) {
                ok = false;
                break;
            }
            out.pcm.insert(out.pcm.end(), block, block + got);
        }
        if (result == MPG123_NEED_MORE || result == MPG123_DONE)
            break;
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            ok = false;
    }
    mpg123_delete(handle);
    return ok && haveFormat && !out.pcm.empty();
}

} // namespace

bool DecodeSound(const std::uint8_t* data, std::size_t size, DecodedSound& out)
{
    out = DecodedSound{};
    if (data == nullptr || size == 0)
        return false;
    if (size >= 4 && std::memcmp(data, "RIFF", 4) == 0)
        return DecodeWav(data, size, out);
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0)
        return DecodeOgg(data, size, out);
    return DecodeMp3(data, size, out);
}

} // namespace FMod
