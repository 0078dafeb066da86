#pragma once

#include <cstdint>

namespace Kova {

// How the cells of an animated image follow each other in time; the manifest's
// "anim" words "none", "once", "pingpong" and "loop" in that order.
enum class AnimType : std::int32_t { AnimNone = 0, AnimOnce = 1, AnimPingPong = 2, AnimLoop = 3 };

} // namespace Kova
