#pragma once
// Rows of a 5-6-5 picture widened to 32-bit X8R8G8B8 words on their way to
// the window: each channel by bit replication (0 and full scale exact, the
// rest within one of c x 255 / max), the top byte 0xFF. The vector forms give
// the scalar form's words bit for bit; the present path takes the scalar form
// while Platform::ScalarKernelsForced().

#include <cstdint>
#include <vector>

namespace Platform::PresentRows {

using WidenKernel = void (*)(std::uint32_t* out, const std::uint16_t* in, int count);

struct Kernels {
    const char* name;
    WidenKernel widen565;
};


// Every form this processor runs, the scalar one first.
std::vector<Kernels> Available();
// The fastest form, or the scalar one while Platform::ScalarKernelsForced().
const Kernels& Best();

} // namespace Platform::PresentRows
