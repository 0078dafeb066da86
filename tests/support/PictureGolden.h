#pragma once
// A drawn frame compared pixel for pixel with a stored picture, or stored
// when KOVA_UPDATE_GOLDENS=1.

#include <string>

namespace Kova {
class MemoryImage;
}

namespace Kova::Test {

// On a difference the frame is kept in the temporary folder for a look.
void CheckPictureGolden(const std::string& path, const MemoryImage& frame);

} // namespace Kova::Test
