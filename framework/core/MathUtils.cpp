#include "framework/core/MathUtils.h"

#include <cmath>
#include <cstdint>

namespace Kova {

namespace {


float Wrap(float a, float period)
{
    if (a >= 0.0f && a < period)
        return a;
    if (a < 0.0f)
        return period - std::fmod(-a, period);
    return std::fmod(a, period);
}

} // namespace

float PositiveModulo(float a, float b)
{
    if (a >= 0.0f)
        return std::fmod(a, b);
    return b - std::fmod(-a, b);
}

float WrapDegrees(float a)
{
    return Wrap(a, 360.0f);
}

float WrapRadians(float a)
{
    return Wrap(a, TwoPi);
}

float DistanceSquared(float x1, float y1, float x2, float y2)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    const float dx2 = dx * dx;
    const float dy2 = dy * dy;
    return dx2 + dy2;
}

float Distance(float x1, float y1, float x2, float y2)
{
    return std::sqrt(DistanceSquared(x1, y1, x2, y2));
}

float SinF(float a)
{
    return static_cast<float>(std::sin(static_cast<double>(a)));
}

float CosF(float a)
{
    return static_cast<float>(std::cos(static_cast<double>(a)));
}

float Atan2F(float y, float x)
{
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

void RotatePoint(float& x, float& y, float cx, float cy, float angle)
{
    const float dx = x - cx;
    const float dy = y - cy;
    // Same rounding as Matrix3::Rotate.
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    x = cx + c * dx + s * dy;
    y = cy + c * dy - s * dx;
}

float PingPongFraction(int t, int period)
{
    // A zero period has no rise to show.
    if (period == 0)
        return 0.0f;
    // 64-bit so that 2 * period cannot overflow.
    const std::int64_t p = period;
    std::int64_t r = t % (2 * p);
    if (r > p)
        r = 2 * p - r;
    return static_cast<float>(r) / static_cast<float>(p);
}

float PingPongFractionDelayed(int t, int period, int delay)
{
    const std::int64_t p = period;
    const std::int64_t cycle = 2 * p + delay;
    // An empty cycle, or one without a rise, stays at rest.
    if (cycle == 0 || p == 0)
        return 0.0f;
    const std::int64_t r = t % cycle;
    if (r < delay)
        return 0.0f;
    std::int64_t e = r - delay;
    if (e > p)
        e = 2 * p - e;
    return static_cast<float>(e) / static_cast<float>(p);
}

float LerpOverTime(int t, int duration, float a, float b)
{
    // A zero duration is over at once: the end value.
    if (t >= duration || duration == 0)
        return b;
    const float f = static_cast<float>(t) / static_cast<float>(duration);
    return (1.0f - f) * a + f * b;
}

float Lerp3OverTime(int t, int duration1, int duration2, float a, float b, float c)
{
    if (t < duration1) {
        // A zero first leg is over at once, even for t < 0: that leg's end value.
        if (duration1 == 0)
            return b;
        const float f = static_cast<float>(t) / static_cast<float>(duration1);
        return (1.0f - f) * a + f * b;
    }
    // 64-bit so that the sum of the legs cannot overflow; a zero second leg ends here.
    if (static_cast<std::int64_t>(t) >= static_cast<std::int64_t>(duration1) + duration2)
        return c;
    const float f = static_cast<float>(static_cast<std::int64_t>(t) - duration1) / static_cast<float>(duration2);
    return (1.0f - f) * b + f * c;
}

float BlendFloats(float weight, float a, float b)
{
    return weight * a + (1.0f - weight) * b;
}

} // namespace Kova
