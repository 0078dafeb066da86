// The JPEG 2000 codec module: the interface of J2kCodec.h over OpenJPEG.
// A stream keeps the whole file in memory, so the header and the image can be
// read in separate calls without seeking the caller's file again.

#include "platform/modules/J2kCodec.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

#ifndef J2K_CODEC_VERSION
#define J2K_CODEC_VERSION 0x200000
#endif

constexpr int kVersion = J2K_CODEC_VERSION;
constexpr std::size_t kMaxFileSize = std::size_t(256) << 20;
constexpr std::int64_t kMaxSide = 32767;
constexpr std::int64_t kMaxPixels = std::int64_t(1) << 25;
constexpr OPJ_UINT32 kMaxComponents = 4;

thread_local int tLastError = J2K_OK;

int Fail(int code)
{
    tLastError = code;
    return code;
}

void IgnoreMessage(const char*, void*) {}

struct MemoryReader {
    const std::vector<unsigned char>* data = nullptr;
    std::size_t position = 0;
};

OPJ_SIZE_T ReadMemory(void* buffer, OPJ_SIZE_T count, void* user)
{
    auto* reader = static_cast<MemoryReader*>(user);
    const std::size_t left = reader->data->size() - reader->position;
    if (left == 0)
        return static_cast<OPJ_SIZE_T>(-1);
    const std::size_t n = std::min<std::size_t>(count, left);
    std::memcpy(buffer, reader->data->data() + reader->position, n);
    reader->position += n;
    return n;
}

OPJ_OFF_T SkipMemory(OPJ_OFF_T count, void* user)
{
    auto* reader = static_cast<MemoryReader*>(user);
    const auto size = static_cast<OPJ_OFF_T>(reader->data->size());
    const auto position = static_cast<OPJ_OFF_T>(reader->position);
    const OPJ_OFF_T target = std::clamp<OPJ_OFF_T>(position + count, 0, size);
    reader->position = static_cast<std::size_t>(target);
    return target - position;
}

OPJ_BOOL SeekMemory(OPJ_OFF_T offset, void* user)
{
    auto* reader = static_cast<MemoryReader*>(user);
    if (offset < 0 || static_cast<std::uint64_t>(offset) > reader->data->size())
        return OPJ_FALSE;
    reader->position = static_cast<std::size_t>(offset);
    return OPJ_TRUE;
}

bool StartsWith(const std::vector<unsigned char>& data, const unsigned char* magic, std::size_t length)
{
    return data.size() >= length && std::memcmp(data.data(), magic, length) == 0;
}

std::int64_t CeilDivPow2(std::int64_t value, int power)
{
    return (value + (std::int64_t(1) << power) - 1) >> power;
}

} // namespace

struct J2K_Stream {
    void* user = nullptr;
    J2K_Callbacks callbacks{};
    std::vector<unsigned char> data;
    OPJ_CODEC_FORMAT format = OPJ_CODEC_UNKNOWN;
    MemoryReader reader;
    opj_codec_t* codec = nullptr;
    opj_stream_t* input = nullptr;
    opj_image_t* image = nullptr;
    bool headerRead = false;
    bool decoded = false;

    ~J2K_Stream()
    {
        if (image != nullptr)
            opj_image_destroy(image);
        if (input != nullptr)
            opj_stream_destroy(input);
        if (codec != nullptr)
            opj_destroy_codec(codec);
    }
};

namespace {

J2K_Stream* OpenData(std::vector<unsigned char> data)
{
    static const unsigned char kCodestream[] = {0xFF, 0x4F, 0xFF, 0x51};
    static const unsigned char kJp2Box[] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
    OPJ_CODEC_FORMAT format = OPJ_CODEC_UNKNOWN;
    if (StartsWith(data, kCodestream, sizeof kCodestream))
        format = OPJ_CODEC_J2K;
    else if (StartsWith(data, kJp2Box, sizeof kJp2Box))
        format = OPJ_CODEC_JP2;
    if (format == OPJ_CODEC_UNKNOWN) {
        Fail(J2K_ERROR_FORMAT);
        return nullptr;
    }
    auto* stream = new (std::nothrow) J2K_Stream;
    if (stream == nullptr) {
        Fail(J2K_ERROR_MEMORY);
        return nullptr;
    }
    stream->data = std::move(data);
    stream->format = format;
    return stream;
}

// Reads the main header once; the image's size and components come from it.
int ReadHeader(J2K_Stream* stream)
{
    if (stream->headerRead)
        return stream->image != nullptr ? J2K_OK : Fail(J2K_ERROR_FORMAT);
    stream->headerRead = true;

    stream->codec = opj_create_decompress(stream->format);
    if (stream->codec == nullptr)
        return Fail(J2K_ERROR_MEMORY);
    opj_set_info_handler(stream->codec, IgnoreMessage, nullptr);
    opj_set_warning_handler(stream->codec, IgnoreMessage, nullptr);
    opj_set_error_handler(stream->codec, IgnoreMessage, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(stream->codec, &parameters))
        return Fail(J2K_ERROR_DECODE);

    stream->reader.data = &stream->data;
    stream->reader.position = 0;
    stream->input = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
    if (stream->input == nullptr)
        return Fail(J2K_ERROR_MEMORY);
    opj_stream_set_user_data(stream->input, &stream->reader, nullptr);
    opj_stream_set_user_data_length(stream->input, stream->data.size());
    opj_stream_set_read_function(stream->input, ReadMemory);
    opj_stream_set_skip_function(stream->input, SkipMemory);
    opj_stream_set_seek_function(stream->input, SeekMemory);

    opj_image_t* image = nullptr;
    if (!opj_read_header(stream->input, stream->codec, &image)) {
        if (image != nullptr)
            opj_image_destroy(image);
        return Fail(J2K_ERROR_FORMAT);
    }
    stream->image = image;
    const std::int64_t width = std::int64_t(image->x1) - image->x0;
    const std::int64_t height = std::int64_t(image->y1) - image->y0;
    // Refuse what a hostile header could make us allocate before any data is read.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || width * height > kMaxPixels ||
        image->numcomps == 0 || image->numcomps > kMaxComponents) {
        opj_image_destroy(stream->image);
        stream->image = nullptr;
        return Fail(J2K_ERROR_FORMAT);
    }
    return J2K_OK;
}

void LevelDimensions(const opj_image_t* image, int level, int* width, int* height)
{
    *width = static_cast<int>(CeilDivPow2(image->x1, level) - CeilDivPow2(image->x0, level));
    *height = static_cast<int>(CeilDivPow2(image->y1, level) - CeilDivPow2(image->y0, level));
}

bool ParseOptions(const char* options, int* level)
{
    *level = 0;
    if (options == nullptr)
        return true;
    std::string text(options);
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, end - start);
        start = end + 1;
        if (item.empty())
            continue;
        const std::size_t equals = item.find('=');
        if (equals == std::string::npos)
            return false;
        const std::string key = item.substr(0, equals);
        const std::string value = item.substr(equals + 1);
        if (value.empty() || value.size() > 2 || value.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const int number = std::stoi(value);
        if (key == "bpp") {
            if (number != 4)
                return false;
        } else if (key == "rl") {
            if (number > 31)
                return false;
            *level = number;
        } else {
            return false;
        }
    }
    return true;
}

// One component's sample for an output pixel, scaled to 8 bits.
int Sample(const opj_image_comp_t& component, int x, int y)
{
    const OPJ_UINT32 dx = std::max<OPJ_UINT32>(component.dx, 1);
    const OPJ_UINT32 dy = std::max<OPJ_UINT32>(component.dy, 1);
    const OPJ_UINT32 cx = std::min<OPJ_UINT32>(static_cast<OPJ_UINT32>(x) / dx, component.w - 1);
    const OPJ_UINT32 cy = std::min<OPJ_UINT32>(static_cast<OPJ_UINT32>(y) / dy, component.h - 1);
    std::int64_t value = component.data[std::size_t(cy) * component.w + cx];
    const int precision = static_cast<int>(std::clamp<OPJ_UINT32>(component.prec, 1, 31));
    if (component.sgnd)
        value += std::int64_t(1) << (precision - 1);
    if (precision > 8)
        value >>= precision - 8;
    else if (precision < 8)
        value = value * 255 / ((std::int64_t(1) << precision) - 1);
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, 255));
}

} // namespace

extern "C" {

int J2K_getVersion(void)
{
    return kVersion;
}

J2K_Stream* J2K_OpenCustom(void* user, const J2K_Callbacks* callbacks)
{
    if (callbacks == nullptr || callbacks->read == nullptr) {
        Fail(J2K_ERROR_ARGUMENT);
        return nullptr;
    }
    std::vector<unsigned char> data;
    unsigned char chunk[65536];
    for (;;) {
        const int n = callbacks->read(chunk, static_cast<int>(sizeof chunk), user);
        if (n <= 0)
            break;
        const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(n), sizeof chunk);
        if (data.size() + count > kMaxFileSize) {
            Fail(J2K_ERROR_MEMORY);
            return nullptr;
        }
        data.insert(data.end(), chunk, chunk + count);
    }
    J2K_Stream* stream = OpenData(std::move(data));
    if (stream != nullptr) {
        stream->user = user;
        stream->callbacks = *callbacks;
    }
    return stream;
}

J2K_Stream* J2K_OpenFile(const char* fileName)
{
    if (fileName == nullptr) {
        Fail(J2K_ERROR_ARGUMENT);
        return nullptr;
    }
    std::FILE* file = std::fopen(fileName, "rb");
    if (file == nullptr) {
        Fail(J2K_ERROR_READ);
        return nullptr;
    }
    std::vector<unsigned char> data;
    unsigned char chunk[65536];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (data.size() + n > kMaxFileSize) {
            std::fclose(file);
            Fail(J2K_ERROR_MEMORY);
            return nullptr;
        }
        data.insert(data.end(), chunk, chunk + n);
    }
    std::fclose(file);
    return OpenData(std::move(data));
}

int J2K_GetInfo(J2K_Stream* stream, int* width, int* height, int* components)
{
    if (stream == nullptr)
        return Fail(J2K_ERROR_ARGUMENT);
    if (const int error = ReadHeader(stream); error != J2K_OK)
        return error;
    int w = 0;
    int h = 0;
    LevelDimensions(stream->image, 0, &w, &h);
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
    if (components != nullptr)
        *components = static_cast<int>(stream->image->numcomps);
    return J2K_OK;
}

int J2K_GetResolutionDimensions(J2K_Stream* stream, int level, int* width, int* height)
{
    if (stream == nullptr || level < 0 || level > 31 || width == nullptr || height == nullptr)
        return Fail(J2K_ERROR_ARGUMENT);
    if (const int error = ReadHeader(stream); error != J2K_OK)
        return error;
    LevelDimensions(stream->image, level, width, height);
    return J2K_OK;
}

int J2K_Decode(J2K_Stream* stream, unsigned char** buffer, int* size, const char* options, int* pitch)
{
    if (stream == nullptr || buffer == nullptr || *buffer == nullptr || size == nullptr || pitch == nullptr)
        return Fail(J2K_ERROR_ARGUMENT);
    int level = 0;
    if (!ParseOptions(options, &level))
        return Fail(J2K_ERROR_OPTIONS);
    if (const int error = ReadHeader(stream); error != J2K_OK)
        return error;
    if (stream->decoded)
        return Fail(J2K_ERROR_DECODE);
    stream->decoded = true;

    int width = 0;
    int height = 0;
    LevelDimensions(stream->image, level, &width, &height);
    if (width <= 0 || height <= 0)
        return Fail(J2K_ERROR_ARGUMENT);
    // The caller's buffer must hold every row at its pitch.
    const std::int64_t rowBytes = std::int64_t(width) * 4;
    if (*pitch < rowBytes || *size < 0 || std::int64_t(height - 1) * *pitch + rowBytes > *size)
        return Fail(J2K_ERROR_BUFFER);

    if (level > 0 && !opj_set_decoded_resolution_factor(stream->codec, static_cast<OPJ_UINT32>(level)))
        return Fail(J2K_ERROR_OPTIONS);
    if (!opj_decode(stream->codec, stream->input, stream->image) ||
        !opj_end_decompress(stream->codec, stream->input))
        return Fail(J2K_ERROR_DECODE);

    const opj_image_t& image = *stream->image;
    const OPJ_UINT32 count = image.numcomps;
    for (OPJ_UINT32 c = 0; c < count; ++c) {
        if (image.comps[c].data == nullptr || image.comps[c].w == 0 || image.comps[c].h == 0)
            return Fail(J2K_ERROR_DECODE);
    }
    for (int y = 0; y < height; ++y) {
        unsigned char* row = *buffer + std::int64_t(y) * *pitch;
        for (int x = 0; x < width; ++x) {
            int red = 0;
            int green = 0;
            int blue = 0;
            int alpha = 255;
            if (count >= 3) {
                red = Sample(image.comps[0], x, y);
                green = Sample(image.comps[1], x, y);
                blue = Sample(image.comps[2], x, y);
                if (count >= 4)
                    alpha = Sample(image.comps[3], x, y);
            } else {
                red = green = blue = Sample(image.comps[0], x, y);
                if (count == 2)
                    alpha = Sample(image.comps[1], x, y);
            }
            row[x * 4 + 0] = static_cast<unsigned char>(blue);
            row[x * 4 + 1] = static_cast<unsigned char>(green);
            row[x * 4 + 2] = static_cast<unsigned char>(red);
            row[x * 4 + 3] = static_cast<unsigned char>(alpha);
        }
    }
    return J2K_OK;
}

void J2K_Close(J2K_Stream* stream)
{
    if (stream == nullptr)
        return;
    if (stream->callbacks.close != nullptr)
        stream->callbacks.close(stream->user);
    delete stream;
}

int J2K_getLastError(void)
{
    return tLastError;
}

const char* J2K_getErrorStr(int code)
{
    switch (code) {
    case J2K_OK: return "no error";
    case J2K_ERROR_ARGUMENT: return "invalid argument";
    case J2K_ERROR_MEMORY: return "out of memory";
    case J2K_ERROR_READ: return "cannot read the file";
    case J2K_ERROR_FORMAT: return "not a JPEG 2000 file";
    case J2K_ERROR_DECODE: return "cannot decode the image";
    case J2K_ERROR_BUFFER: return "the buffer is too small";
    case J2K_ERROR_OPTIONS: return "invalid options";
    default: return "unknown error";
    }
}

} // extern "C"
