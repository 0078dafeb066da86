#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace Kova {

// Thrown for a division by zero and for a modular power whose modulus is not
// positive: values that can come from settings, so they fail instead of
// giving a meaningless number.
class BigIntDomainError : public std::domain_error {
public:
    using std::domain_error::domain_error;
};

// Arbitrary-precision signed integer: a sign and a magnitude of 16-bit limbs,
// least significant first. Zero has no limbs and is never negative.
class BigInt {
public:
    struct DivModResult;

    BigInt() = default;
    BigInt(const BigInt&) = default;
    BigInt(BigInt&&) noexcept = default;
    BigInt& operator=(const BigInt&) = default;
    BigInt& operator=(BigInt&&) noexcept = default;
    virtual ~BigInt() = default;

    static BigInt FromInt(int value);
    // Hex digits of either case; any other character counts as the digit 0.
    static BigInt FromHexString(std::string_view text);

    bool IsNegative() const { return mNegative; }
    bool IsZero() const { return mLimbs.empty(); }
    int Length() const { return static_cast<int>(mLimbs.size()); }
    // Limbs beyond the length read as 0.
    std::uint16_t Limb(int index) const;

    int BitLength() const;
    bool IsOdd() const;

    // The magnitude shifted by bits >= 0; the sign is kept (zero stays non-negative).
    BigInt ShiftLeft(int bits) const;
    BigInt ShiftRight(int bits) const;

    static BigInt Or(const BigInt& a, const BigInt& b);
    static BigInt Add(const BigInt& a, const BigInt& b);
    static BigInt Subtract(const BigInt& a, const BigInt& b);
    static BigInt Multiply(const BigInt& a, const BigInt& b);
    // Truncating division of the magnitudes: the quotient is negative when
    // exactly one operand is, the remainder takes the sign of a. A zero b
    // throws BigIntDomainError.
    static DivModResult DivMod(const BigInt& a, const BigInt& b);
    static BigInt Mod(const BigInt& a, const BigInt& b);

    // Compares magnitudes only: 5 equals -5.
    static bool Equals(const BigInt& a, const BigInt& b);
    static bool Greater(const BigInt& a, const BigInt& b);
    static bool Less(const BigInt& a, const BigInt& b);

    // The base is not reduced before the first multiplication, so exponent 0
    // gives 1 whatever the modulus. A zero or negative modulus throws
    // BigIntDomainError, whatever the exponent.
    static BigInt ModPow(const BigInt& base, const BigInt& exponent, const BigInt& modulus);

private:
    static int CompareMagnitudes(const BigInt& a, const BigInt& b);
    static BigInt AddMagnitudes(const BigInt& a, const BigInt& b);
    // Requires |a| >= |b|.
    static BigInt SubtractMagnitudes(const BigInt& a, const BigInt& b);

    bool TestBit(int bit) const;
    void SetBit(int bit);
    void Normalise();

    bool mNegative = false;
    std::vector<std::uint16_t> mLimbs;
};

struct BigInt::DivModResult {
    BigInt quotient;
    BigInt remainder;
};

} // namespace Kova
