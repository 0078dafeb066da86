#pragma once
// Rows on their way to the window: copied as they are, or a 5-6-5 picture
// widened to 32-bit X8R8G8B8 words, each channel by bit replication (0 and
// full scale exact, the rest within one of c x 255 / max), the top byte 0xFF.
// The vector forms give the scalar form's bytes bit for bit (the copy writes
// past the cache, as nothing here reads the window's pixels soon); the
// present path takes the scalar form while Platform::ScalarKernelsForced().

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform::PresentRows {

using WidenKernel = void (*)(std::uint32_t* out, const std::uint16_t* in, int count);
using CopyKernel = void (*)(std::uint8_t* out, const std::uint8_t* in, std::size_t bytes);

struct Kernels {
    const char* name;
    WidenKernel widen565;
    CopyKernel copy;
};

// Every form this processor runs, the scalar one first.
std::vector<Kernels> Available();
// The fastest form, or the scalar one while Platform::ScalarKernelsForced().
const Kernels& Best();
// Orders the streaming stores of the copies made so far before later stores
// (a fence per row would cost as much as the copy): call it once the rows
// of a present are written, before the window is shown.
void FinishCopies();

} // namespace Platform::PresentRows
