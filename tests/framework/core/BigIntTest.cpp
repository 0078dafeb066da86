#include "framework/core/BigInt.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>

using namespace Kova;

namespace {

// Lower-case hex of the magnitude with a leading '-' for negatives; "0" for zero.
std::string Hex(const BigInt& value)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < value.Length(); ++i) {
        for (int shift = 0; shift < 16; shift += 4)
            text.insert(text.begin(), digits[(value.Limb(i) >> shift) & 0xF]);
    }
    const std::size_t first = text.find_first_not_of('0');
    text = first == std::string::npos ? "0" : text.substr(first);
    return value.IsNegative() ? "-" + text : text;
}

BigInt H(const char* text)
{
    return BigInt::FromHexString(text);
}

} // namespace

TEST(BigInt, FromHexString)
{
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"ff", "ff"}, {"FF", "ff"}, {"0ff", "ff"}, {"g1", "1"}, {"", "0"}, {"0000", "0"},
        {"123456789abcdef0123456789", "123456789abcdef0123456789"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex(H(c.text)), c.expected) << c.text;
    EXPECT_EQ(H("0000").Length(), 0);
    EXPECT_EQ(H("10000").Length(), 2);
}

TEST(BigInt, FromIntAndBitLength)
{
    EXPECT_EQ(Hex(BigInt::FromInt(0)), "0");
    EXPECT_EQ(BigInt::FromInt(0).Length(), 0);
    EXPECT_EQ(Hex(BigInt::FromInt(-5)), "-5");
    EXPECT_EQ(Hex(BigInt::FromInt(0x12345678)), "12345678");
    EXPECT_EQ(Hex(BigInt::FromInt(INT_MIN)), "-80000000");

    struct Case {
        const char* text;
        int bits;
    } cases[] = {{"0", 0}, {"1", 1}, {"ffff", 16}, {"10000", 17}, {"3fffffffffffffffffffffff", 94}};
    for (const Case& c : cases)
        EXPECT_EQ(H(c.text).BitLength(), c.bits) << c.text;

    EXPECT_TRUE(BigInt::FromInt(3).IsOdd());
    EXPECT_FALSE(BigInt::FromInt(4).IsOdd());
    EXPECT_FALSE(BigInt().IsOdd());
}

TEST(BigInt, Shifts)
{
    const BigInt twoLimbs = H("12345678");
    ASSERT_EQ(twoLimbs.Length(), 2);
    const BigInt gone = twoLimbs.ShiftRight(32);
    EXPECT_EQ(gone.Length(), 0);
    EXPECT_FALSE(gone.IsNegative());
    EXPECT_FALSE(BigInt::FromInt(-0x10000).ShiftRight(17).IsNegative());

    EXPECT_EQ(Hex(twoLimbs.ShiftRight(4)), "1234567");
    EXPECT_EQ(Hex(twoLimbs.ShiftRight(17)), "91a");
    EXPECT_EQ(Hex(twoLimbs.ShiftLeft(4)), "123456780");
    EXPECT_EQ(Hex(twoLimbs.ShiftLeft(20)), "1234567800000");
    EXPECT_EQ(Hex(H("ffff").ShiftLeft(1)), "1fffe");
    EXPECT_EQ(Hex(BigInt::FromInt(-3).ShiftLeft(2)), "-c");
    EXPECT_EQ(Hex(BigInt().ShiftLeft(40)), "0");
}

TEST(BigInt, Arithmetic)
{
    const BigInt a = H("123456789abcdef0123456789");
    const BigInt b = H("fedcba987");
    EXPECT_EQ(Hex(BigInt::Add(a, b)), "123456789abcdef1111111110");
    EXPECT_EQ(Hex(BigInt::Subtract(a, b)), "123456789abcdeef13579be02");
    EXPECT_EQ(Hex(BigInt::Subtract(b, a)), "-123456789abcdeef13579be02");
    EXPECT_EQ(Hex(BigInt::Multiply(a, b)), "121fa00ad70a3d5fa6310013cc59960a3f");
    const BigInt::DivModResult qr = BigInt::DivMod(a, b);
    EXPECT_EQ(Hex(qr.quotient), "124924924998d0e9");
    EXPECT_EQ(Hex(qr.remainder), "a14026baa");
    EXPECT_EQ(Hex(BigInt::Mod(a, b)), "a14026baa");
    EXPECT_EQ(Hex(BigInt::Or(H("f0f0"), H("10f0f"))), "1ffff");

    // Carries and borrows across limbs.
    EXPECT_EQ(Hex(BigInt::Add(H("ffffffff"), BigInt::FromInt(1))), "100000000");
    EXPECT_EQ(Hex(BigInt::Subtract(H("100000000"), BigInt::FromInt(1))), "ffffffff");
    EXPECT_EQ(Hex(BigInt::Subtract(a, a)), "0");
    EXPECT_FALSE(BigInt::Subtract(a, a).IsNegative());
}

TEST(BigInt, Signs)
{
    struct Case {
        int a, b;
    } cases[] = {{7, 5}, {-7, 5}, {7, -5}, {-7, -5}, {5, 7}, {-5, 7}, {0, -3}, {-3, 0}, {100000, -70000}};
    for (const Case& c : cases) {
        const BigInt a = BigInt::FromInt(c.a);
        const BigInt b = BigInt::FromInt(c.b);
        const auto expect = [&](const BigInt& got, long long want, const char* op) {
            EXPECT_EQ(Hex(got), Hex(BigInt::FromInt(static_cast<int>(want)))) << c.a << op << c.b;
        };
        expect(BigInt::Add(a, b), static_cast<long long>(c.a) + c.b, " + ");
        expect(BigInt::Subtract(a, b), static_cast<long long>(c.a) - c.b, " - ");
        if (std::abs(static_cast<long long>(c.a) * c.b) <= INT_MAX)
            expect(BigInt::Multiply(a, b), static_cast<long long>(c.a) * c.b, " * ");
        if (c.b != 0) {
            const BigInt::DivModResult qr = BigInt::DivMod(a, b);
            expect(qr.quotient, c.a / c.b, " / ");
            expect(qr.remainder, c.a % c.b, " % ");
        }
        EXPECT_EQ(BigInt::Greater(a, b), c.a > c.b) << c.a << " > " << c.b;
        EXPECT_EQ(BigInt::Less(a, b), c.a < c.b) << c.a << " < " << c.b;
    }
    EXPECT_TRUE(BigInt::Equals(BigInt::FromInt(5), BigInt::FromInt(-5)));
    EXPECT_FALSE(BigInt::Equals(BigInt::FromInt(5), BigInt::FromInt(6)));
    EXPECT_FALSE(BigInt::Greater(BigInt::FromInt(5), BigInt::FromInt(5)));
}

TEST(BigInt, DivModSmallerThanDivisor)
{
    const BigInt a = H("1234");
    const BigInt::DivModResult qr = BigInt::DivMod(a, H("123456789"));
    EXPECT_EQ(Hex(qr.quotient), "0");
    EXPECT_EQ(Hex(qr.remainder), "1234");
}

TEST(BigInt, ModPow)
{
    // Expected values from an independent big-integer implementation.
    struct Case {
        const char* base;
        const char* exponent;
        const char* modulus;
        const char* expected;
    } cases[] = {
        {"4", "d", "1f1", "1bd"},
        {"2", "a", "3e8", "18"},
        {"3", "c8", "f4243", "518a2"},
        {"123456789abcdef", "10001", "fedcba9876543210fedcba99", "cdc4fa251640bdfb4b0364c9"},
        {"abcdef0123456789abcdef01", "3", "c0ffee0000000000000000f1", "b39e608ea4d863be36b70a70"},
        // Exponent 0 gives 1 whatever the base and modulus.
        {"7", "0", "5", "1"},
        {"0", "0", "1", "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex(BigInt::ModPow(H(c.base), H(c.exponent), H(c.modulus))), c.expected) << c.base << "^" << c.exponent;
}

TEST(BigInt, DivisionByZeroAndABadModulusAreRefused)
{
    // The signature test takes its modulus from settings: a zero or negative
    // one must fail, not answer an all-ones quotient or an unreduced power.
    const BigInt zero;
    for (const char* dividend : {"0", "1", "123456789abcdef"}) {
        EXPECT_THROW(BigInt::DivMod(H(dividend), zero), BigIntDomainError) << dividend;
        EXPECT_THROW(BigInt::Mod(H(dividend), zero), BigIntDomainError) << dividend;
    }
    EXPECT_THROW(BigInt::DivMod(BigInt::FromInt(-7), zero), BigIntDomainError);

    struct Case {
        const char* exponent;
        BigInt modulus;
    } cases[] = {
        {"10001", zero},
        {"ffffffffffffffffffffffff", zero}, // would grow without bound
        {"0", zero},
        {"3", BigInt::FromInt(-5)},
        {"0", BigInt::FromInt(-1)},
    };
    for (const Case& c : cases)
        EXPECT_THROW(BigInt::ModPow(H("123456789"), H(c.exponent), c.modulus), BigIntDomainError) << c.exponent;

    // The failure is an ordinary exception a caller can answer with "no match".
    try {
        BigInt::ModPow(H("2"), H("3"), zero);
        FAIL() << "no exception";
    } catch (const std::domain_error& error) {
        EXPECT_NE(std::string(error.what()), "");
    }
}

TEST(BigInt, CopiesAreIndependent)
{
    BigInt a = H("123456789");
    BigInt b = a;
    a = BigInt::Add(a, BigInt::FromInt(1));
    EXPECT_EQ(Hex(b), "123456789");
    EXPECT_EQ(Hex(a), "12345678a");
}
