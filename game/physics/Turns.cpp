#include "game/physics/Turns.h"

#include "framework/core/MathUtils.h"

#include <cmath>

namespace Kova {

namespace {

constexpr float LoopLimit = 1000 * TwoPi;

} // namespace

float ReduceTurns(float angle)
{
    // Also an infinite one, or NaN, which the loop would not end either.
    if (!(angle <= LoopLimit))
        return angle > LoopLimit ? WrapRadians(angle) : angle;
    while (angle > TwoPi)
        angle -= TwoPi;
    return angle;
}

float WrapHalfTurn(float angle)
{
    if (!std::isfinite(angle))
        return angle;
    if (angle > LoopLimit || angle < -LoopLimit) {
        const float wrapped = WrapRadians(angle);
        return wrapped > Pi ? wrapped - TwoPi : wrapped;
    }
    while (angle > Pi)
        angle -= TwoPi;
    while (angle < -Pi)
        angle += TwoPi;
    return angle;
}

} // namespace Kova
