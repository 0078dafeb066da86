#include "framework/swtri/FillerGroups.h"

namespace Kova {

constexpr TriangleFillerGroup Rgb555TriangleFillers = MakeTriangleFillerGroup<Rgb555Pixels>();

} // namespace Kova
