#pragma once

#include "framework/swtri/FillerRecords.h"

#include <array>

namespace Kova {

// 128 rows: format group x 32 + features (textured 16, alpha 8, vertex colour 4,
// constant colour 2, bilinear 1). Groups: 0 ARGB8888 (any code not below),
// 1 XRGB8888 (0x888), 2 RGB565 (0x565), 3 RGB555 (0x555). An empty row draws
// nothing. Written at start-up only, before any thread draws.
extern std::array<TriangleFiller, 128> TriangleFillerTable;

// Draws nothing; serves the rows without texture and without vertex colours.
void EmptyTriangleFiller(const FillerVertex* vertices, void* destPixels, int pitch, const FillerTexture* texture,
                         const FillerColor* color);

// Fills all 128 rows.
void RegisterAllTriangleFillers();

// Stores one filler in the row these flags and this format code select.
void RegisterTriangleFiller(bool textured, bool alpha, bool vertexColor, bool constantColor, int formatCode,
                            bool bilinear, TriangleFiller filler);

// Draws one triangle with the filler of its row; an empty row draws nothing.
void DispatchTriangleFill(bool textured, bool alpha, bool vertexColor, bool constantColor,
                          const FillerVertex* vertices, void* destPixels, int pitch, const FillerTexture* texture,
                          const FillerColor* color, int formatCode, bool bilinear);

// The members of the ARGB8888 group (composited over the destination's alpha).
extern const TriangleFiller FillArgbGouraud;
extern const TriangleFiller FillArgbGouraudColor;
extern const TriangleFiller FillArgbTexColor;
extern const TriangleFiller FillArgbTexColorBilinear;
extern const TriangleFiller FillArgbTexGouraud;
extern const TriangleFiller FillArgbTexGouraudBilinear;
extern const TriangleFiller FillArgbTexGouraudColor;
extern const TriangleFiller FillArgbTexGouraudColorBilinear;
extern const TriangleFiller FillArgbTexAlpha;
extern const TriangleFiller FillArgbTexAlphaBilinear;
extern const TriangleFiller FillArgbTexAlphaColor;
extern const TriangleFiller FillArgbTexAlphaColorBilinear;
extern const TriangleFiller FillArgbTexAlphaGouraud;
extern const TriangleFiller FillArgbTexAlphaGouraudBilinear;
extern const TriangleFiller FillArgbTexAlphaGouraudColor;
extern const TriangleFiller FillArgbTexAlphaGouraudColorBilinear;

// Opaque texture copies of the XRGB8888 group, also serving ARGB8888 rows 16 and 17.
extern const TriangleFiller FillXrgbTex;
extern const TriangleFiller FillXrgbTexBilinear;

} // namespace Kova
