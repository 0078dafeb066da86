#pragma once
// Image file readers and writers. Readers open their files through the pak
// file functions, so pictures come from mounted archives and folders alike.

#include "platform/Library.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct jpeg_compress_struct;

namespace Kova {

// Loads "j2k-codec.dll", the JPEG 2000 codec module, and keeps it for the
// reader; without it every JPEG 2000 read gives none.
HMODULE LoadJ2kCodecLibrary();
// Waits for the JPEG 2000 reads in progress on any thread, then frees the
// module: no read uses it after this returns.
void FreeJ2kCodecLibrary();

// Fills one quantisation table slot of a compressor still in its start state.
// tableSet: 0 luminance, 1 chrominance.
void SetJpegQualityTable(int quality, int tableSet, jpeg_compress_struct* compressor, int slot);

namespace ImageLib {

// width x height pixels of 0xAARRGGBB, rows from the top, no padding. The
// fields are open: callers may point bits at pixels they own to write them,
// and must set it back to null before the image is destroyed.
class Image {
public:
    int width = 0;
    int height = 0;
    std::uint32_t* bits = nullptr;
    // Set by the readers: bits holds one word more than the pixels, so a
    // MemoryImage can take the array as it is instead of copying it.
    bool spareWord = false;
    // A picture read in its palette form (see PictureForm) has no bits: an
    // index byte per pixel into 256 colours (0xAARRGGBB).
    std::unique_ptr<std::uint8_t[]> indices;
    std::unique_ptr<std::uint32_t[]> palette;

    Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    std::uint32_t* GetBits() const { return bits; }
};

// Colour (0xRRGGBB) given to an image built from an alpha companion alone.
extern std::uint32_t gAlphaColor;
// While set, JPEG 2000 images come out fully opaque.
extern bool gJ2kOpaque;

// What a reader hands back: always the pixels, or a palette picture (indices
// and palette, no bits) where the file holds one, for callers that would
// palettize the picture anyway. The colours are the ones the pixels would hold.
enum class PictureForm { Pixels, PaletteWhenStored };

// By extension (.tga .jpg .png .gif .j2k .jp2, any case); a name without one
// tries each in that order. With alpha, "_name" or "name_" supplies alpha
// (the picture then comes as pixels). Null when nothing could be read.
std::unique_ptr<Image> LoadImage(const std::string& fileName, bool withAlpha,
                                 PictureForm form = PictureForm::Pixels);
// The same with the colour of a picture made from an alpha companion alone
// given here instead of taken from gAlphaColor.
std::unique_ptr<Image> LoadImage(const std::string& fileName, bool withAlpha, PictureForm form,
                                 std::uint32_t alphaColor);

// The palette picture's pixels in bits; the indices and palette go.
void ExpandPalette(Image& image);

std::unique_ptr<Image> ReadTgaImage(const std::string& fileName);
std::unique_ptr<Image> ReadJpegImage(const std::string& fileName);
std::unique_ptr<Image> ReadPngImage(const std::string& fileName, PictureForm form = PictureForm::Pixels);
// The same from the file's bytes.
std::unique_ptr<Image> ReadPngImage(const std::uint8_t* bytes, std::size_t size,
                                    PictureForm form = PictureForm::Pixels);
std::unique_ptr<Image> ReadGifImage(const std::string& fileName);
std::unique_ptr<Image> ReadJ2kImage(const std::string& fileName);

// 8-bit RGBA PNG; true when the file was written.
bool WritePngImage(const std::string& fileName, const Image* image);
// Quality 80, no chroma subsampling; true when the file was written.
bool WriteJpegImage(const std::string& fileName, const Image* image);

} // namespace ImageLib

} // namespace Kova
