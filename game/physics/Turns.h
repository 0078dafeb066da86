#pragma once
// Whole turns taken off angles in radians, one at a time as the objects
// always did. Damaged data can hold any finite angle, where a turn is below
// the float's spacing and such a loop would never end: beyond a thousand
// turns one remainder takes the place of the loop.

namespace Kova {

// Turns off while the angle is above a whole turn (nothing below zero).
float ReduceTurns(float angle);
// Turns off or on until the angle lies within half a turn of zero; an
// infinite or undefined angle stays as it is.
float WrapHalfTurn(float angle);

} // namespace Kova
