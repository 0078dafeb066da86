#pragma once
// Helpers of the image reader tests: a temporary folder, raw file bytes, and
// PNG and JPEG files made here with libpng and libjpeg themselves.

#include "framework/resources/ImageLib.h"
#include "platform/Library.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ImageTest {

using Bytes = std::vector<unsigned char>;
using Pixels = std::vector<std::uint32_t>;

using Kova::Test::TempFolder;

inline void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

inline Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline Pixels PixelsOf(const Kova::ImageLib::Image& image)
{
    return Pixels(image.bits, image.bits + std::size_t(image.width) * std::size_t(image.height));
}

// A small picture whose every pixel differs, with varied alpha.
inline Pixels TestPattern(int width, int height, bool withAlpha)
{
    Pixels pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t alpha = withAlpha ? std::uint32_t((x * 37 + y * 11) & 0xFF) : 0xFF;
            pixels.push_back(alpha << 24 | std::uint32_t(x * 29 & 0xFF) << 16 | std::uint32_t(y * 41 & 0xFF) << 8 |
                             std::uint32_t((x + y) * 13 & 0xFF));
        }
    return pixels;
}

// Writes an image of the given pixels through the writer under test.
inline bool WritePng(const std::string& path, int width, int height, Pixels pixels)
{
    Kova::ImageLib::Image image;
    image.width = width;
    image.height = height;
    image.bits = pixels.data();
    const bool ok = Kova::ImageLib::WritePngImage(path, &image);
    image.bits = nullptr;
    return ok;
}

// A PNG written with libpng directly: rows hold raw samples of the given
// colour type and depth. Optional palette (RGB triples) and transparency.
struct PngLayout {
    int width = 0;
    int height = 0;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<Bytes> rows;
    std::vector<png_color> palette;
    Bytes transparency;
};

inline Bytes MakePng(const PngLayout& layout)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // No jump point: a libpng error here aborts the test program.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* bytes = static_cast<Bytes*>(png_get_io_ptr(p));
            bytes->insert(bytes->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(layout.width), static_cast<png_uint_32>(layout.height),
                 layout.bitDepth, layout.colorType, layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!layout.palette.empty())
        png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
    if (!layout.transparency.empty())
        png_set_tRNS(png, info, layout.transparency.data(), static_cast<int>(layout.transparency.size()), nullptr);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (const Bytes& row : layout.rows)
        rows.push_back(const_cast<png_bytep>(row.data()));
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A JPEG written with libjpeg directly: components 1 (grey) or 3 (RGB).
inline Bytes MakeJpeg(int width, int height, int components, const Bytes& samples, int quality = 100)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < height; ++y) {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + std::size_t(y) * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// The 18-byte header of a TGA with the given size, depth and descriptor.
inline Bytes TgaHeader(int width, int height, int depth, int descriptor)
{
    Bytes header(18, 0);
    header[2] = 2;
    header[12] = static_cast<unsigned char>(width);
    header[13] = static_cast<unsigned char>(width >> 8);
    header[14] = static_cast<unsigned char>(height);
    header[15] = static_cast<unsigned char>(height >> 8);
    header[16] = static_cast<unsigned char>(depth);
    header[17] = static_cast<unsigned char>(descriptor);
    return header;
}

inline Bytes MakeTga(int width, int height, const Pixels& pixels)
{
    Bytes bytes = TgaHeader(width, height, 32, 0x28);
    for (const std::uint32_t p : pixels)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<unsigned char>(p >> shift));
    return bytes;
}

// GIF pieces. Colour tables are RGB triples with a power-of-two count of entries.
struct LzwCode {
    std::size_t start = 0; // index of the first pixel the code stands for
    bool added = false;    // the encoder added a table entry after it
};

// LZW as GIF packs it, with the decoder's code-size schedule. Without
// clearWhenFull a full table is simply kept, as some encoders do.
inline Bytes LzwEncode(const Bytes& indices, int minimumCodeSize, bool clearWhenFull = true,
                       std::vector<LzwCode>* codes = nullptr)
{
    Bytes packed;
    std::uint32_t bits = 0;
    int bitCount = 0;
    const int clear = 1 << minimumCodeSize;
    int size = minimumCodeSize + 1;
    int next = clear + 2;
    std::map<std::pair<int, int>, int> table;
    const auto emit = [&](int code) {
        bits |= std::uint32_t(code) << bitCount;
        bitCount += size;
        while (bitCount >= 8) {
            packed.push_back(static_cast<unsigned char>(bits));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    const auto reset = [&] {
        table.clear();
        size = minimumCodeSize + 1;
        next = clear + 2;
    };
    emit(clear);
    if (!indices.empty()) {
        int w = indices[0];
        std::size_t start = 0;
        for (std::size_t i = 1; i <= indices.size(); ++i) {
            if (i < indices.size()) {
                const auto found = table.find({w, indices[i]});
                if (found != table.end()) {
                    w = found->second;
                    continue;
                }
            }
            emit(w);
            LzwCode record{start, false};
            if (i < indices.size()) {
                if (next < 4096) {
                    table[{w, indices[i]}] = next++;
                    record.added = true;
                    if (next == (1 << size) + 1 && size < 12)
                        ++size;
                } else if (clearWhenFull) {
                    emit(clear);
                    reset();
                }
                w = indices[i];
                start = i;
            }
            if (codes != nullptr)
                codes->push_back(record);
        }
    }
    emit(clear + 1);
    if (bitCount > 0)
        packed.push_back(static_cast<unsigned char>(bits));
    return packed;
}

inline int GifTableSizeField(std::size_t entries)
{
    int field = 0;
    while ((std::size_t(2) << field) < entries)
        ++field;
    return field;
}

inline void AppendSubBlocks(Bytes& out, const Bytes& data)
{
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - at);
        out.push_back(static_cast<unsigned char>(n));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    out.push_back(0);
}

inline Bytes GifHeader(const Bytes& globalTable, const char* signature = "GIF89a")
{
    Bytes out(signature, signature + 6);
    const unsigned char packed =
        globalTable.empty() ? 0 : static_cast<unsigned char>(0x80 | GifTableSizeField(globalTable.size() / 3));
    const Bytes screen = {16, 0, 16, 0, packed, 0, 0};
    out.insert(out.end(), screen.begin(), screen.end());
    out.insert(out.end(), globalTable.begin(), globalTable.end());
    return out;
}

inline void AppendGraphicControl(Bytes& out, bool transparentFlag, int transparentIndex)
{
    const Bytes block = {0x21, 0xF9, 4, static_cast<unsigned char>(transparentFlag ? 1 : 0), 10, 0,
                         static_cast<unsigned char>(transparentIndex), 0};
    out.insert(out.end(), block.begin(), block.end());
}

struct GifFrame {
    int width = 0;
    int height = 0;
    Bytes indices; // in display order, row by row
    int minimumCodeSize = 2;
    bool interlaced = false;
    Bytes localTable;
    bool clearWhenFull = true;
};

inline void AppendGifImage(Bytes& out, const GifFrame& frame, std::vector<LzwCode>* codes = nullptr)
{
    unsigned char packed = frame.interlaced ? 0x40 : 0;
    if (!frame.localTable.empty())
        packed |= static_cast<unsigned char>(0x80 | GifTableSizeField(frame.localTable.size() / 3));
    const Bytes descriptor = {',', 0, 0, 0, 0,
                              static_cast<unsigned char>(frame.width), static_cast<unsigned char>(frame.width >> 8),
                              static_cast<unsigned char>(frame.height), static_cast<unsigned char>(frame.height >> 8),
                              packed};
    out.insert(out.end(), descriptor.begin(), descriptor.end());
    out.insert(out.end(), frame.localTable.begin(), frame.localTable.end());
    Bytes stored = frame.indices;
    if (frame.interlaced) {
        stored.clear();
        const int starts[4] = {0, 4, 2, 1};
        const int steps[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = starts[pass]; y < frame.height; y += steps[pass])
                stored.insert(stored.end(), frame.indices.begin() + std::ptrdiff_t(y) * frame.width,
                              frame.indices.begin() + std::ptrdiff_t(y + 1) * frame.width);
    }
    out.push_back(static_cast<unsigned char>(frame.minimumCodeSize));
    AppendSubBlocks(out, LzwEncode(stored, frame.minimumCodeSize, frame.clearWhenFull, codes));
}

inline Bytes MakeGif(const Bytes& globalTable, const GifFrame& frame)
{
    Bytes out = GifHeader(globalTable);
    AppendGifImage(out, frame);
    out.push_back(';');
    return out;
}

// Runs a program with an argument vector (no shell); true when it exits with 0.
inline bool RunProgram(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The build's modules/ folder: test programs sit in the build's tests/ folder.
inline std::string BuildModulesFolder(const std::string& sub = "")
{
    std::string folder = Platform::ProgramFolder() + "/../modules";
    if (!sub.empty())
        folder += "/" + sub;
    return folder;
}

} // namespace ImageTest
