#pragma once

#include "framework/swtri/TriangleFill.h"
#include "framework/swtri/TriangleFillerTable.h"

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

// Builds the 32 rows of one format group from the filler frame; each group is
// instantiated in a file of its own.

namespace Kova {

using TriangleFillerGroup = std::array<TriangleFiller, 32>;

extern const TriangleFillerGroup ArgbTriangleFillers;
extern const TriangleFillerGroup XrgbTriangleFillers;
extern const TriangleFillerGroup Rgb565TriangleFillers;
extern const TriangleFillerGroup Rgb555TriangleFillers;

template <class Pixels, unsigned Row>
constexpr TriangleFiller TriangleFillerForRow()
{
    constexpr bool textured = (Row & FillTextured) != 0;
    constexpr bool vertexColor = (Row & FillVertexColor) != 0;
    if constexpr (!textured && !vertexColor) {
        return &EmptyTriangleFiller;
    } else if constexpr (!textured) {
        // Without a texture the alpha and bilinear flags change nothing.
        return &TriangleFill<Pixels, Row & (FillVertexColor | FillConstantColor)>;
    } else if constexpr (std::is_same_v<Pixels, ArgbPixels> && (Row & ~FillBilinear) == FillTextured) {
        // A plain opaque texture copy writes alpha 255 anyway: the XRGB member serves.
        return &TriangleFill<XrgbPixels, Row>;
    } else {
        return &TriangleFill<Pixels, Row>;
    }
}

template <class Pixels, std::size_t... Rows>
constexpr TriangleFillerGroup MakeTriangleFillerGroup(std::index_sequence<Rows...>)
{
    return {TriangleFillerForRow<Pixels, static_cast<unsigned>(Rows)>()...};
}

template <class Pixels>
constexpr TriangleFillerGroup MakeTriangleFillerGroup()
{
    return MakeTriangleFillerGroup<Pixels>(std::make_index_sequence<32>());
}

} // namespace Kova
