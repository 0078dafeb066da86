#include "framework/swtri/TriangleFillerTable.h"

#include "framework/swtri/FillerGroups.h"

#include <algorithm>

namespace Kova {

std::array<TriangleFiller, 128> TriangleFillerTable{};

namespace {

unsigned FillerRow(bool textured, bool alpha, bool vertexColor, bool constantColor, int formatCode, bool bilinear)
{
    unsigned row = (textured ? FillTextured : 0u) | (alpha ? FillAlpha : 0u) | (vertexColor ? FillVertexColor : 0u) |
                   (constantColor ? FillConstantColor : 0u) | (bilinear ? FillBilinear : 0u);
    switch (formatCode) {
    case FormatXrgb8888:
        row += 32;
        break;
    case FormatRgb565:
        row += 64;
        break;
    case FormatRgb555:
        row += 96;
        break;
    default:
        break;
    }
    return row;
}

} // namespace

void EmptyTriangleFiller(const FillerVertex*, void*, int, const FillerTexture*, const FillerColor*)
{
}

void RegisterAllTriangleFillers()
{
    auto out = TriangleFillerTable.begin();
    for (const TriangleFillerGroup* group :
         {&ArgbTriangleFillers, &XrgbTriangleFillers, &Rgb565TriangleFillers, &Rgb555TriangleFillers})
        out = std::copy(group->begin(), group->end(), out);
}

void RegisterTriangleFiller(bool textured, bool alpha, bool vertexColor, bool constantColor, int formatCode,
                            bool bilinear, TriangleFiller filler)
{
    TriangleFillerTable[FillerRow(textured, alpha, vertexColor, constantColor, formatCode, bilinear)] = filler;
}

void DispatchTriangleFill(bool textured, bool alpha, bool vertexColor, bool constantColor,
                          const FillerVertex* vertices, void* destPixels, int pitch, const FillerTexture* texture,
                          const FillerColor* color, int formatCode, bool bilinear)
{
    const TriangleFiller filler =
        TriangleFillerTable[FillerRow(textured, alpha, vertexColor, constantColor, formatCode, bilinear)];
    if (filler)
        filler(vertices, destPixels, pitch, texture, color);
}

} // namespace Kova
