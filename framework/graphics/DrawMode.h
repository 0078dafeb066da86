#pragma once

#include <cstdint>

namespace Kova {

// How a draw combines with the destination: alpha blending, or per-channel
// sums clamped at full intensity. The values are those that callers store.
enum class DrawMode : std::int32_t { Normal = 0, Additive = 1 };

} // namespace Kova
