// PNG through libpng. Library errors longjmp back to the function that set
// the jump point; those functions keep their state in a caller's record, so
// nothing with a destructor lives in a frame that a jump leaves.

#include "framework/resources/ImageLib.h"

#include "framework/resources/ImageLibDetail.h"
#include "platform/FileSystem.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace Kova::ImageLib {

namespace {

// The file's bytes, read whole: one read instead of many small ones.
struct PngSource {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
};

void PngReadCallback(png_structp png, png_bytep data, png_size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->size - source->position)
        png_error(png, "Read Error");
    std::memcpy(data, source->data + source->position, length);
    source->position += length;
}

// Every chunk of the file walked and its CRC checked, in one pass over each
// chunk's bytes: libpng's own check runs per read, a few bytes at a time
// (three per palette entry). False when a CRC is wrong or the chunks do not
// walk to the end chunk: then libpng checks and answers as it always does.
bool ChunksCheckOut(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t SignatureSize = 8;
    const auto word = [data](std::size_t at) {
        return std::uint32_t{data[at]} << 24 | std::uint32_t{data[at + 1]} << 16 | std::uint32_t{data[at + 2]} << 8 |
               data[at + 3];
    };
    if (size < SignatureSize)
        return false;
    std::size_t at = SignatureSize;
    while (size - at >= 12) {
        const std::uint32_t length = word(at);
        if (length > 0x7FFFFFFFu || length > size - at - 12)
            return false;
        const std::uint8_t* type = data + at + 4;
        const uLong crc = crc32(crc32(0, nullptr, 0), type, static_cast<uInt>(length + 4));
        if (crc != word(at + 8 + length))
            return false;
        if (std::memcmp(type, "IEND", 4) == 0)
            return true;
        at += std::size_t(length) + 12;
    }
    return false;
}

struct PngReadState {
    PngSource* source = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    PictureForm form = PictureForm::Pixels;
    bool checked = false; // every chunk's CRC already checked
    std::unique_ptr<Image> image;
    std::vector<png_bytep> rows;
};

// The colours a palette file's indices stand for, as the expansion to pixels
// gives them: entries past the file's palette are opaque black, alpha comes
// from the transparency chunk (255 past it).
void ReadPaletteColours(png_structp png, png_infop info, std::uint32_t* colours)
{
    png_colorp entries = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &entries, &count);
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t alpha = i < alphaCount ? alphas[i] : 0xFF;
        colours[i] = alpha << 24;
        if (i < count)
            colours[i] |= std::uint32_t{entries[i].red} << 16 | std::uint32_t{entries[i].green} << 8 | entries[i].blue;
    }
}

bool DecodePng(PngReadState& state)
{
    if (setjmp(png_jmpbuf(state.png)))
        return false;

    png_set_read_fn(state.png, state.source, PngReadCallback);
    png_set_user_limits(state.png, kMaxImageSide, kMaxImageSide);
    if (state.checked) {
        // The CRCs of the compressed data checked out, so the stream is as it
        // was written: the zlib stream's own checksum adds nothing.
        png_set_crc_action(state.png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
        png_set_option(state.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    }
    png_read_info(state.png, state.info);
    const png_uint_32 width = png_get_image_width(state.png, state.info);
    const png_uint_32 height = png_get_image_height(state.png, state.info);
    if (!IsAcceptedImageSize(width, height))
        return false;

    const bool indexed = state.form == PictureForm::PaletteWhenStored &&
                         png_get_color_type(state.png, state.info) == PNG_COLOR_TYPE_PALETTE;
    if (indexed) {
        // One index byte per pixel, whatever the file's depth.
        png_set_packing(state.png);
    } else {
        // Palette, grey and low-depth images become 8-bit BGRA in memory; a
        // transparency chunk becomes alpha, images without alpha get 255.
        png_set_expand(state.png);
        png_set_filler(state.png, 0xFF, PNG_FILLER_AFTER);
        png_set_gray_to_rgb(state.png);
        png_set_bgr(state.png);
        png_set_strip_16(state.png);
    }
    png_set_interlace_handling(state.png);
    png_read_update_info(state.png, state.info);
    const std::size_t bytesPerPixel = indexed ? 1 : 4;
    if (png_get_rowbytes(state.png, state.info) != std::size_t(width) * bytesPerPixel)
        return false;

    // Every row is written before the read succeeds.
    png_bytep pixels = nullptr;
    if (indexed) {
        state.image = std::make_unique<Image>();
        state.image->width = static_cast<int>(width);
        state.image->height = static_cast<int>(height);
        state.image->indices = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(width) * height);
        state.image->palette = std::make_unique_for_overwrite<std::uint32_t[]>(256);
        ReadPaletteColours(state.png, state.info, state.image->palette.get());
        pixels = state.image->indices.get();
    } else {
        state.image = NewImage(width, height, NewPixels::Unset);
        if (!state.image)
            return false;
        pixels = reinterpret_cast<png_bytep>(state.image->bits);
    }
    state.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        state.rows[y] = pixels + std::size_t(y) * width * bytesPerPixel;
    png_read_image(state.png, state.rows.data());
    png_read_end(state.png, nullptr);
    return true;
}

void PngWriteCallback(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    try {
        out->insert(out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        png_error(png, "Write Error");
    }
}

void PngFlushCallback(png_structp) {}

struct PngWriteState {
    const Image* image = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<unsigned char> bytes;
};

bool EncodePng(PngWriteState& state)
{
    if (setjmp(png_jmpbuf(state.png)))
        return false;

    png_set_write_fn(state.png, &state.bytes, PngWriteCallback, PngFlushCallback);
    png_color_8 significant{};
    significant.red = 8;
    significant.green = 8;
    significant.blue = 8;
    significant.alpha = 8;
    png_set_sBIT(state.png, state.info, &significant);
    png_set_bgr(state.png);
    const Image& image = *state.image;
    png_set_IHDR(state.png, state.info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height),
                 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(state.png, state.info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(state.png, reinterpret_cast<png_const_bytep>(image.bits + std::size_t(y) * image.width));
    png_write_end(state.png, state.info);
    return true;
}

} // namespace

std::unique_ptr<Image> ReadPngImage(const std::uint8_t* bytes, std::size_t size, PictureForm form)
{
    PngSource source{bytes, size};

    PngReadState state;
    state.source = &source;
    state.form = form;
    state.checked = ChunksCheckOut(bytes, size);
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (state.png == nullptr)
        return nullptr;
    state.info = png_create_info_struct(state.png);
    if (state.info == nullptr) {
        png_destroy_read_struct(&state.png, nullptr, nullptr);
        return nullptr;
    }
    const bool ok = DecodePng(state);
    png_destroy_read_struct(&state.png, &state.info, nullptr);
    if (!ok)
        return nullptr;
    return std::move(state.image);
}

std::unique_ptr<Image> ReadPngImage(const std::string& fileName, PictureForm form)
{
    // The thread's buffer for the file's bytes, kept while it stays small.
    constexpr std::size_t KeptCapacity = std::size_t(1) << 20;
    thread_local std::vector<std::uint8_t> bytes;
    std::unique_ptr<Image> image = PakFileReadAll(fileName, bytes) ? ReadPngImage(bytes.data(), bytes.size(), form) : nullptr;
    if (bytes.capacity() > KeptCapacity)
        std::vector<std::uint8_t>().swap(bytes);
    return image;
}

bool WritePngImage(const std::string& fileName, const Image* image)
{
    if (image == nullptr || image->bits == nullptr || image->width <= 0 || image->height <= 0)
        return false;

    PngWriteState state;
    state.image = image;
    state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (state.png == nullptr)
        return false;
    state.info = png_create_info_struct(state.png);
    if (state.info == nullptr) {
        png_destroy_write_struct(&state.png, nullptr);
        return false;
    }
    const bool ok = EncodePng(state);
    png_destroy_write_struct(&state.png, &state.info);
    // Written whole or not at all: a failed save keeps the old file.
    return ok && Platform::WriteFileAtomically(fileName, state.bytes.data(), state.bytes.size());
}

} // namespace Kova::ImageLib
