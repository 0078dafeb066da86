#include "framework/swtri/FillerGroups.h"

namespace Kova {

constexpr TriangleFillerGroup XrgbTriangleFillers = MakeTriangleFillerGroup<XrgbPixels>();

constexpr TriangleFiller FillXrgbTex = XrgbTriangleFillers[FillTextured];
constexpr TriangleFiller FillXrgbTexBilinear = XrgbTriangleFillers[FillTextured | FillBilinear];

} // namespace Kova
