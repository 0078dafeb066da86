#include "framework/swtri/FillerGroups.h"

namespace Kova {

constexpr TriangleFillerGroup ArgbTriangleFillers = MakeTriangleFillerGroup<ArgbPixels>();

constexpr TriangleFiller FillArgbGouraud = ArgbTriangleFillers[FillVertexColor];
constexpr TriangleFiller FillArgbGouraudColor = ArgbTriangleFillers[FillVertexColor | FillConstantColor];
constexpr TriangleFiller FillArgbTexColor = ArgbTriangleFillers[FillTextured | FillConstantColor];
constexpr TriangleFiller FillArgbTexColorBilinear = ArgbTriangleFillers[FillTextured | FillConstantColor | FillBilinear];
constexpr TriangleFiller FillArgbTexGouraud = ArgbTriangleFillers[FillTextured | FillVertexColor];
constexpr TriangleFiller FillArgbTexGouraudBilinear = ArgbTriangleFillers[FillTextured | FillVertexColor | FillBilinear];
constexpr TriangleFiller FillArgbTexGouraudColor = ArgbTriangleFillers[FillTextured | FillVertexColor | FillConstantColor];
constexpr TriangleFiller FillArgbTexGouraudColorBilinear =
    ArgbTriangleFillers[FillTextured | FillVertexColor | FillConstantColor | FillBilinear];
constexpr TriangleFiller FillArgbTexAlpha = ArgbTriangleFillers[FillTextured | FillAlpha];
constexpr TriangleFiller FillArgbTexAlphaBilinear = ArgbTriangleFillers[FillTextured | FillAlpha | FillBilinear];
constexpr TriangleFiller FillArgbTexAlphaColor = ArgbTriangleFillers[FillTextured | FillAlpha | FillConstantColor];
constexpr TriangleFiller FillArgbTexAlphaColorBilinear =
    ArgbTriangleFillers[FillTextured | FillAlpha | FillConstantColor | FillBilinear];
constexpr TriangleFiller FillArgbTexAlphaGouraud = ArgbTriangleFillers[FillTextured | FillAlpha | FillVertexColor];
constexpr TriangleFiller FillArgbTexAlphaGouraudBilinear =
    ArgbTriangleFillers[FillTextured | FillAlpha | FillVertexColor | FillBilinear];
constexpr TriangleFiller FillArgbTexAlphaGouraudColor =
    ArgbTriangleFillers[FillTextured | FillAlpha | FillVertexColor | FillConstantColor];
constexpr TriangleFiller FillArgbTexAlphaGouraudColorBilinear =
    ArgbTriangleFillers[FillTextured | FillAlpha | FillVertexColor | FillConstantColor | FillBilinear];

} // namespace Kova
