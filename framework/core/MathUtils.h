#pragma once

#include <numbers>

namespace Kova {

inline constexpr float Pi = std::numbers::pi_v<float>;
inline constexpr float TwoPi = 2 * Pi;

// Single-precision helpers for game code; every intermediate is rounded to
// float so replays re-simulate identically. Angles are radians except in WrapDegrees.

// a >= 0: fmod(a, b); a < 0: b - fmod(-a, b), so an exact negative multiple gives b.
float PositiveModulo(float a, float b);
float WrapDegrees(float a);
float WrapRadians(float a);

float DistanceSquared(float x1, float y1, float x2, float y2);
float Distance(float x1, float y1, float x2, float y2);

// sin, cos and atan2 of float angles: computed in double and rounded once,
// so every build gets the same float.
float SinF(float a);
float CosF(float a);
float Atan2F(float y, float x);

// Turns (x, y) about (cx, cy) the way Matrix3::Rotate does.
void RotatePoint(float& x, float& y, float cx, float cy, float angle);

// 0 -> 1 over the period, back to 0 over the next; keeps the sign of a negative t.
float PingPongFraction(int t, int period);
// Rests at 0 for the delay, then rises and falls as PingPongFraction.
float PingPongFractionDelayed(int t, int period, int delay);

float LerpOverTime(int t, int duration, float a, float b);
float Lerp3OverTime(int t, int duration1, int duration2, float a, float b, float c);

// weight 1 gives a, weight 0 gives b.
float BlendFloats(float weight, float a, float b);

} // namespace Kova
