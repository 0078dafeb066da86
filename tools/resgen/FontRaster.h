#pragma once
// Glyphs of the installed free fonts (DejaVu, from fonts-dejavu-core),
// rendered with FreeType for the generator's words, numbers and image fonts.
// Characters are Windows-1252 bytes, as the game's text is.

#include <cstdint>
#include <string>
#include <vector>

namespace Kova::ResGen {

enum class Face { Sans, SansBold, Mono, MonoBold, Condensed, CondensedBold };

// A glyph's coverage, rows from the top; left and top place it against the
// pen and the baseline (top is the height above the baseline).
struct Glyph {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int advance = 0;
    std::vector<std::uint8_t> coverage; // 0..255
};

struct FaceMetrics {
    int ascent = 0;
    int descent = 0; // positive, below the baseline
};

// The font file of a face; empty when it is not installed.
std::string FaceFile(Face face);
// Throws std::runtime_error when the face's file is missing or unreadable.
// Unsmoothed glyphs have coverage 0 or 255 only.
const Glyph& RenderGlyph(Face face, unsigned char character, int pixelSize, bool smooth = true);
FaceMetrics MetricsOf(Face face, int pixelSize);
// The Unicode code point of a Windows-1252 byte; 0 for the five bytes it leaves undefined.
std::uint32_t CodePointOf(unsigned char character);
// Every byte that prints: 0x20 to 0x7E and 0x80 to 0xFF without the five undefined ones.
std::vector<unsigned char> PrintableCharacters();

} // namespace Kova::ResGen
