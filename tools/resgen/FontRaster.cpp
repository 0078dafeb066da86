#include "tools/resgen/FontRaster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <tuple>

namespace Kova::ResGen {

namespace {

// 0x80..0x9F of Windows-1252.
constexpr std::array<std::uint16_t, 32> HighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

struct Library {
    FT_Library library = nullptr;
    std::map<Face, FT_Face> faces;
    std::map<std::tuple<Face, int, bool, unsigned char>, Glyph> glyphs;
    std::mutex lock;

    Library()
    {
        if (FT_Init_FreeType(&library) != 0)
            throw std::runtime_error("FreeType does not start");
    }
    ~Library()
    {
        for (auto& [face, handle] : faces)
            FT_Done_Face(handle);
        FT_Done_FreeType(library);
    }

    FT_Face Open(Face face, int pixelSize)
    {
        auto it = faces.find(face);
        if (it == faces.end()) {
            const std::string file = FaceFile(face);
            FT_Face handle = nullptr;
            if (file.empty() || FT_New_Face(library, file.c_str(), 0, &handle) != 0)
                throw std::runtime_error("the font file of DejaVu is missing (fonts-dejavu-core)");
            it = faces.emplace(face, handle).first;
        }
        if (FT_Set_Pixel_Sizes(it->second, 0, static_cast<FT_UInt>(pixelSize)) != 0)
            throw std::runtime_error("the font cannot take size " + std::to_string(pixelSize));
        return it->second;
    }
};

Library& TheLibrary()
{
    static Library library;
    return library;
}

int Pixels26(FT_Pos value)
{
    return static_cast<int>((value + 32) >> 6);
}

} // namespace

std::string FaceFile(Face face)
{
    const char* name = "DejaVuSans.ttf";
    switch (face) {
    case Face::Sans: name = "DejaVuSans.ttf"; break;
    case Face::SansBold: name = "DejaVuSans-Bold.ttf"; break;
    case Face::Mono: name = "DejaVuSansMono.ttf"; break;
    case Face::MonoBold: name = "DejaVuSansMono-Bold.ttf"; break;
    case Face::Condensed: name = "DejaVuSansCondensed.ttf"; break;
    case Face::CondensedBold: name = "DejaVuSansCondensed-Bold.ttf"; break;
    }
    const std::string path = std::string("/usr/share/fonts/truetype/dejavu/") + name;
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) ? path : std::string();
}

std::uint32_t CodePointOf(unsigned char character)
{
    if (character >= 0x80 && character <= 0x9F)
        return HighControls[character - 0x80u];
    return character;
}

std::vector<unsigned char> PrintableCharacters()
{
    std::vector<unsigned char> out;
    for (int c = 0x20; c <= 0xFF; ++c)
        if (c != 0x7F && CodePointOf(static_cast<unsigned char>(c)) != 0)
            out.push_back(static_cast<unsigned char>(c));
    return out;
}

const Glyph& RenderGlyph(Face face, unsigned char character, int pixelSize, bool smooth)
{
    Library& lib = TheLibrary();
    const std::lock_guard<std::mutex> hold(lib.lock);
    const auto key = std::make_tuple(face, pixelSize, smooth, character);
    if (const auto it = lib.glyphs.find(key); it != lib.glyphs.end())
        return it->second;
    FT_Face handle = lib.Open(face, pixelSize);
    const FT_Int32 flags = smooth ? FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT
                                  : FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;
    Glyph glyph;
    if (FT_Load_Char(handle, CodePointOf(character), flags) == 0) {
        const FT_GlyphSlot slot = handle->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.height = static_cast<int>(bitmap.rows);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.advance = Pixels26(slot->advance.x);
        glyph.coverage.assign(static_cast<std::size_t>(glyph.width * glyph.height), 0);
        for (int y = 0; y < glyph.height; ++y) {
            const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
            for (int x = 0; x < glyph.width; ++x) {
                const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
                const int value = mono ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255 : row[x];
                glyph.coverage[static_cast<std::size_t>(y * glyph.width + x)] = static_cast<std::uint8_t>(value);
            }
        }
    }
    return lib.glyphs.emplace(key, std::move(glyph)).first->second;
}

FaceMetrics MetricsOf(Face face, int pixelSize)
{
    Library& lib = TheLibrary();
    const std::lock_guard<std::mutex> hold(lib.lock);
    FT_Face handle = lib.Open(face, pixelSize);
    return {Pixels26(handle->size->metrics.ascender), -Pixels26(handle->size->metrics.descender)};
}

} // namespace Kova::ResGen
