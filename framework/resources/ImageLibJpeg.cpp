// JPEG through libjpeg. As for PNG, library errors longjmp back to the
// function that set the jump point, and state lives in a caller's record.

#include "framework/resources/ImageLib.h"

#include "framework/resources/ImageLibDetail.h"
#include "platform/FileSystem.h"

#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdlib>
#include <vector>

namespace Kova {

namespace {

// libjpeg's compressor state before jpeg_start_compress (not in its public headers).
constexpr int kCompressorStartState = 100;
constexpr int kJpegQuality = 80;
constexpr std::size_t kSourceBufferSize = 4096;

using QuantTable = std::array<int, 64>;
using QuantSet = std::array<QuantTable, 12>;

// Table 9 of each set is what quality 80 writes; the others are the standard
// example tables scaled from coarse (0) to fine (11).
constexpr QuantTable kLuminance9 = {
    2, 2, 2, 2, 3,  4,  5,  6,  2, 2, 2, 2, 3,  4,  5,  6,  2, 2, 2, 2, 4,  5,  7,  9,  2, 2, 2, 4, 5, 7, 9, 12,
    3, 3, 4, 5, 8, 10, 12,  1,  4, 4, 5, 7, 10, 12, 12, 12, 5, 5, 7, 9, 12, 12, 12, 12, 6, 6, 9, 12, 12, 12, 12, 12,
};
constexpr QuantTable kChrominance9 = {
    3,  3,  5,  9,  13, 15, 15, 15, 3,  4,  6,  11, 14, 12, 12, 12, 5,  6,  9,  14, 12, 12, 12, 12,
    9,  11, 14, 12, 12, 12, 12, 12, 13, 14, 12, 12, 12, 12, 12, 12, 15, 12, 12, 12, 12, 12, 12, 12,
    15, 12, 12, 12, 12, 12, 12, 12, 15, 12, 12, 12, 12, 12, 12, 12,
};
constexpr QuantTable kLuminanceBase = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,  14, 13, 16, 24, 40,  57,  69,  56,
    14, 17, 22, 29, 51,  87,  80,  62,  18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99,
};
constexpr QuantTable kChrominanceBase = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99, 99, 99,
    47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
};
constexpr int kScalePercent[12] = {150, 120, 100, 80, 64, 50, 40, 30, 20, 0, 6, 1};

constexpr QuantSet MakeQuantSet(const QuantTable& base, const QuantTable& table9)
{
    QuantSet set{};
    for (int t = 0; t < 12; ++t) {
        for (int i = 0; i < 64; ++i) {
            const int scaled = (base[i] * kScalePercent[t] + 50) / 100;
            set[t][i] = t == 9 ? table9[i] : std::clamp(scaled, 1, 255);
        }
    }
    return set;
}

constexpr QuantSet kQuantSets[2] = {MakeQuantSet(kLuminanceBase, kLuminance9),
                                    MakeQuantSet(kChrominanceBase, kChrominance9)};

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void JpegErrorExit(j_common_ptr info)
{
    (*info->err->output_message)(info);
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

struct JpegPakSource {
    jpeg_source_mgr manager;
    PakFileHandle* file;
    JOCTET* buffer;
    bool atStart;
};

void JpegSourceInit(j_decompress_ptr info)
{
    reinterpret_cast<JpegPakSource*>(info->src)->atStart = true;
}

boolean JpegSourceFill(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<JpegPakSource*>(info->src);
    std::size_t count = PakFileRead(source->buffer, 1, kSourceBufferSize, source->file);
    if (count == 0) {
        if (source->atStart)
            ERREXIT(info, JERR_INPUT_EMPTY);
        // A file cut short ends as if its end-of-image code had come.
        WARNMS(info, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        count = 2;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = count;
    source->atStart = false;
    return TRUE;
}

void JpegSourceSkip(j_decompress_ptr info, long count)
{
    auto* source = reinterpret_cast<JpegPakSource*>(info->src);
    if (count <= 0)
        return;
    while (count > static_cast<long>(source->manager.bytes_in_buffer)) {
        count -= static_cast<long>(source->manager.bytes_in_buffer);
        JpegSourceFill(info);
    }
    source->manager.next_input_byte += count;
    source->manager.bytes_in_buffer -= static_cast<std::size_t>(count);
}

void JpegSourceTerm(j_decompress_ptr) {}

void SetJpegPakSource(j_decompress_ptr info, PakFileHandle* file)
{
    auto* source = static_cast<JpegPakSource*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(JpegPakSource)));
    source->buffer = static_cast<JOCTET*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, kSourceBufferSize));
    source->file = file;
    source->atStart = true;
    source->manager.init_source = JpegSourceInit;
    source->manager.fill_input_buffer = JpegSourceFill;
    source->manager.skip_input_data = JpegSourceSkip;
    source->manager.resync_to_restart = jpeg_resync_to_restart;
    source->manager.term_source = JpegSourceTerm;
    source->manager.bytes_in_buffer = 0;
    source->manager.next_input_byte = nullptr;
    info->src = &source->manager;
}

struct JpegReadState {
    PakFileHandle* file = nullptr;
    jpeg_decompress_struct info{};
    JpegError error{};
    std::unique_ptr<ImageLib::Image> image;
};

bool DecodeJpeg(JpegReadState& state)
{
    jpeg_decompress_struct& info = state.info;
    if (setjmp(state.error.jump))
        return false;

    jpeg_create_decompress(&info);
    SetJpegPakSource(&info, state.file);
    jpeg_read_header(&info, TRUE);
    if (!ImageLib::IsAcceptedImageSize(info.image_width, info.image_height))
        return false;
    // Four-component (CMYK) files are not converted.
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK)
        return false;
    jpeg_start_decompress(&info);
    const int components = info.output_components;
    if (components != 1 && components != 3)
        return false;

    JSAMPARRAY scanline = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                    info.output_width * static_cast<JDIMENSION>(components), 1);
    state.image = ImageLib::NewImage(info.output_width, info.output_height);
    if (!state.image)
        return false;
    const std::size_t width = info.output_width;
    while (info.output_scanline < info.output_height) {
        std::uint32_t* out = state.image->bits + std::size_t(info.output_scanline) * width;
        if (jpeg_read_scanlines(&info, scanline, 1) != 1)
            return false;
        const JSAMPLE* in = scanline[0];
        if (components == 1) {
            for (std::size_t x = 0; x < width; ++x)
                out[x] = 0xFF000000u + in[x] * 0x010101u;
        } else {
            for (std::size_t x = 0; x < width; ++x, in += 3)
                out[x] = 0xFF000000u | (std::uint32_t(in[0]) << 16) | (std::uint32_t(in[1]) << 8) | in[2];
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

struct JpegWriteState {
    const ImageLib::Image* image = nullptr;
    jpeg_compress_struct info{};
    JpegError error{};
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    std::vector<JSAMPLE> row;
};

bool EncodeJpeg(JpegWriteState& state)
{
    jpeg_compress_struct& info = state.info;
    if (setjmp(state.error.jump))
        return false;

    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &state.bytes, &state.size);
    const ImageLib::Image& image = *state.image;
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    info.optimize_coding = TRUE;
    jpeg_set_colorspace(&info, JCS_YCbCr);
    SetJpegQualityTable(kJpegQuality, 0, &info, 0);
    SetJpegQualityTable(kJpegQuality, 1, &info, 1);
    if (kJpegQuality > 50) {
        // Full-resolution chroma.
        info.comp_info[0].h_samp_factor = 1;
        info.comp_info[0].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    JSAMPLE* row = state.row.data();
    for (int y = 0; y < image.height; ++y) {
        const std::uint32_t* in = image.bits + std::size_t(y) * image.width;
        for (int x = 0; x < image.width; ++x) {
            row[x * 3 + 0] = static_cast<JSAMPLE>(in[x] >> 16);
            row[x * 3 + 1] = static_cast<JSAMPLE>(in[x] >> 8);
            row[x * 3 + 2] = static_cast<JSAMPLE>(in[x]);
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

} // namespace

void SetJpegQualityTable(int quality, int tableSet, jpeg_compress_struct* compressor, int slot)
{
    quality = std::clamp(quality, 0, 100);
    if (compressor->global_state != kCompressorStartState)
        ERREXIT1(compressor, JERR_BAD_STATE, compressor->global_state);
    if (slot < 0 || slot >= NUM_QUANT_TBLS)
        ERREXIT1(compressor, JERR_DQT_INDEX, slot);
    JQUANT_TBL*& table = compressor->quant_tbl_ptrs[slot];
    if (table == nullptr)
        table = jpeg_alloc_quant_table(reinterpret_cast<j_common_ptr>(compressor));

    const QuantSet& set = kQuantSets[tableSet == 0 ? 0 : 1];
    const int w = 10 * (quality % 10);
    const int lower = quality <= 50 ? quality / 10 : quality / 10 + 1;
    const int upper = std::min(lower + 1, 11);
    for (int i = 0; i < 64; ++i) {
        const int value = (set[lower][i] * (100 - w) + set[upper][i] * w) / 100;
        table->quantval[i] = static_cast<UINT16>(std::clamp(value, 1, 255));
    }
    table->sent_table = FALSE;
}

namespace ImageLib {

std::unique_ptr<Image> ReadJpegImage(const std::string& fileName)
{
    ScopedPakFile file = OpenImageFile(fileName);
    if (!file)
        return nullptr;

    JpegReadState state;
    state.file = file.get();
    state.info.err = jpeg_std_error(&state.error.manager);
    state.error.manager.error_exit = JpegErrorExit;
    const bool ok = DecodeJpeg(state);
    jpeg_destroy_decompress(&state.info);
    if (!ok)
        return nullptr;
    return std::move(state.image);
}

bool WriteJpegImage(const std::string& fileName, const Image* image)
{
    if (image == nullptr || image->bits == nullptr || image->width <= 0 || image->height <= 0 ||
        image->width > JPEG_MAX_DIMENSION || image->height > JPEG_MAX_DIMENSION)
        return false;

    JpegWriteState state;
    state.image = image;
    state.row.resize(std::size_t(image->width) * 3);
    state.info.err = jpeg_std_error(&state.error.manager);
    state.error.manager.error_exit = JpegErrorExit;
    const bool ok = EncodeJpeg(state);
    jpeg_destroy_compress(&state.info);
    // Written whole or not at all: a failed save keeps the old file.
    const bool written = ok && Platform::WriteFileAtomically(fileName, state.bytes, state.size);
    std::free(state.bytes);
    return written;
}

} // namespace ImageLib

} // namespace Kova
