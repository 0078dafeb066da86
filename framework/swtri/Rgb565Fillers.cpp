#include "framework/swtri/FillerGroups.h"

namespace Kova {

constexpr TriangleFillerGroup Rgb565TriangleFillers = MakeTriangleFillerGroup<Rgb565Pixels>();

} // namespace Kova
