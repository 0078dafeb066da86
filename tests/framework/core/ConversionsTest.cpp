#include "framework/core/Conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace Kova;

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr int IntMin = std::numeric_limits<int>::min();
constexpr int IntMax = std::numeric_limits<int>::max();
constexpr long long Huge = 4'000'000'000'000'000'000;

} // namespace

// The ranges are those the callers pass: the whole int range, half of it,
// +-2^30, 32-bit fixed point with NaN at the low end, and +-4e18.
TEST(Conversions, TruncSaturateTable)
{
    struct Case {
        double value;
        long long lo, hi, ifNaN;
        long long expected;
    } cases[] = {
        {2.9, IntMin, IntMax, 0, 2},
        {-2.9, IntMin, IntMax, 0, -2},
        {-0.0, IntMin, IntMax, 0, 0},
        {0.9999999999999999, IntMin, IntMax, 0, 0},
        {2147483647.9, IntMin, IntMax, 0, IntMax},
        {2147483648.0, IntMin, IntMax, 0, IntMax},
        {-2147483648.9, IntMin, IntMax, 0, IntMin},
        {1e300, IntMin, IntMax, 0, IntMax},
        {Inf, IntMin, IntMax, 0, IntMax},
        {-Inf, IntMin, IntMax, 0, IntMin},
        {NaN, IntMin, IntMax, 0, 0},
        // Half the int range: one step past the end cannot overflow.
        {1073741823.5, IntMin / 2, IntMax / 2, 0, 1073741823},
        {1073741824.0, IntMin / 2, IntMax / 2, 0, 1073741823},
        {-1073741825.0, IntMin / 2, IntMax / 2, 0, -1073741824},
        // +-2^30: the upper end is one above half the int range.
        {1073741824.0, -(1 << 30), 1 << 30, 0, 1073741824},
        {-Inf, -(1 << 30), 1 << 30, 0, -1073741824},
        // 16.16 records: NaN takes the low end.
        {NaN, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MIN},
        {-2147483648.0, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MIN},
        {65536.0 * 40000, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX},
        // Wider than a double's exact integers, and beyond 2^63.
        {4e18 + 4096, -Huge, Huge, 0, Huge},
        {-9.3e18, -Huge, Huge, 0, -Huge},
        {0x1p63, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max(), 0,
         std::numeric_limits<long long>::max()},
        {-0x1p63, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max(), 0,
         std::numeric_limits<long long>::min()},
        {9007199254740993.0, -Huge, Huge, 0, 9007199254740992},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " in [" + std::to_string(c.lo) + ", " + std::to_string(c.hi) + "]");
        EXPECT_EQ(TruncSaturate(c.value, c.lo, c.hi, c.ifNaN), c.expected);
        if (c.lo >= IntMin && c.hi <= IntMax) {
            EXPECT_EQ(TruncSaturate<int>(c.value, static_cast<int>(c.lo), static_cast<int>(c.hi),
                                         static_cast<int>(c.ifNaN)),
                      c.expected);
        }
    }
    EXPECT_EQ(TruncSaturate<int>(-Inf), IntMin);
    EXPECT_EQ(TruncSaturate<std::int16_t>(40000.0), 32767);
    static_assert(TruncSaturate(-7.5, -5, 5) == -5);
}

TEST(Conversions, RoundSaturateRoundsHalfAwayFromZero)
{
    constexpr long long E = 9'000'000'000'000'000;
    const struct {
        double value;
        long long expected;
    } cases[] = {
        {0.5, 1},      {-0.5, -1},  {1.4999999999999998, 1}, {2.5, 3}, {-2.5, -3},
        {9.1e15, E},   {-Inf, -E},  {NaN, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundSaturate(c.value, -E, E), c.expected) << c.value;
}

TEST(Conversions, ClampToByte)
{
    const struct {
        int value;
        int expected;
    } cases[] = {{-1, 0}, {0, 0}, {128, 128}, {255, 255}, {256, 255}, {IntMin, 0}, {IntMax, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(ClampToByte(c.value), c.expected) << c.value;
}

TEST(Conversions, HexDigitValue)
{
    const std::string digits = "0123456789abcdefABCDEF";
    for (std::size_t i = 0; i < digits.size(); ++i)
        EXPECT_EQ(HexDigitValue(digits[i]), i < 16 ? static_cast<int>(i) : static_cast<int>(i) - 6) << digits[i];
    for (const char c : {'g', 'G', 'x', ' ', '/', ':', '@', '`', '\0', '\xE9'})
        EXPECT_EQ(HexDigitValue(c), -1) << static_cast<int>(c);
    EXPECT_EQ(HexDigitValue(L'F'), 15);
    EXPECT_EQ(HexDigitValue(wchar_t(0xFF10)), -1);  // a full-width digit is not a hexadecimal one
}
