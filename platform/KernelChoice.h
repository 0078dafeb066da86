#pragma once
// Whether the pixel kernels run their plain scalar forms instead of the vector
// forms picked by what the processor offers, so that both stay testable: set
// by KOVA_SCALAR_BLIT=1 in the environment at start, or by ForceScalarKernels.

namespace Platform {

bool ScalarKernelsForced();
void ForceScalarKernels(bool scalar);

} // namespace Platform
