#pragma once
// The small conversions every layer shares: float to integer without undefined
// behaviour, channel clamps and hexadecimal digits. The range a caller relies
// on is an argument, so that callers with different limits share one body.

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

namespace Kova {

// Truncation toward zero into [lo, hi]: values beyond either end, infinities
// included, give that end; NaN gives `ifNaN`.
template <std::signed_integral T>
constexpr T TruncSaturate(double value, T lo, T hi, T ifNaN = 0)
{
    assert(lo <= hi);
    if (value != value)
        return ifNaN;
    // 2^63 is exact in a double; below it every double truncates into long long.
    long long whole = LLONG_MAX;
    if (value < -0x1p63)
        whole = LLONG_MIN;
    else if (value < 0x1p63)
        whole = static_cast<long long>(value);
    return static_cast<T>(std::clamp<long long>(whole, lo, hi));
}

// The same over the whole range of T.
template <std::signed_integral T>
constexpr T TruncSaturate(double value)
{
    return TruncSaturate<T>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
}

// Rounding half away from zero (as llround does), saturating as TruncSaturate.
template <std::signed_integral T>
T RoundSaturate(double value, T lo, T hi, T ifNaN = 0)
{
    if (value != value)
        return ifNaN;
    return TruncSaturate<T>(std::round(value), lo, hi);
}

// 32-bit addition that wraps instead of overflowing (step counters read from
// streams may hold any value).
constexpr int WrappingAdd(int a, int b)
{
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// A channel value held to 0..255.
constexpr std::uint8_t ClampToByte(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// The hexadecimal digit of a value 0..15.
constexpr char HexDigitChar(int value, bool upperCase = true)
{
    assert(value >= 0 && value < 16);
    return static_cast<char>(value < 10 ? '0' + value : (upperCase ? 'A' : 'a') + value - 10);
}

// The value of a hexadecimal digit of either case; -1 for any other character.
template <class Char>
constexpr int HexDigitValue(Char c)
{
    if (c >= Char('0') && c <= Char('9'))
        return static_cast<int>(c - Char('0'));
    if (c >= Char('a') && c <= Char('f'))
        return static_cast<int>(c - Char('a')) + 10;
    if (c >= Char('A') && c <= Char('F'))
        return static_cast<int>(c - Char('A')) + 10;
    return -1;
}

} // namespace Kova
