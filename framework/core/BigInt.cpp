#include "framework/core/BigInt.h"

#include "framework/core/Conversions.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdlib>

namespace Kova {

BigInt BigInt::FromInt(int value)
{
    BigInt result;
    // Unsigned so that the most negative int has an absolute value too.
    const std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    result.mLimbs = {static_cast<std::uint16_t>(magnitude & 0xFFFF), static_cast<std::uint16_t>(magnitude >> 16)};
    result.mNegative = value < 0;
    result.Normalise();
    return result;
}

BigInt BigInt::FromHexString(std::string_view text)
{
    BigInt result;
    for (const char c : text) {
        result = result.ShiftLeft(4);
        // A character that is not a digit counts as 0.
        if (const int digit = HexDigitValue(c); digit > 0) {
            if (result.mLimbs.empty())
                result.mLimbs.push_back(0);
            result.mLimbs[0] = static_cast<std::uint16_t>(result.mLimbs[0] | digit);
        }
    }
    return result;
}

std::uint16_t BigInt::Limb(int index) const
{
    if (index < 0 || index >= Length())
        return 0;
    return mLimbs[static_cast<std::size_t>(index)];
}

int BigInt::BitLength() const
{
    if (mLimbs.empty())
        return 0;
    return 16 * (Length() - 1) + std::bit_width(static_cast<unsigned>(mLimbs.back()));
}

bool BigInt::IsOdd() const
{
    return !mLimbs.empty() && (mLimbs[0] & 1) != 0;
}

BigInt BigInt::ShiftLeft(int bits) const
{
    assert(bits >= 0);
    if (mLimbs.empty() || bits <= 0)
        return *this;
    const std::size_t wholeLimbs = static_cast<std::size_t>(bits / 16);
    const int rest = bits % 16;

    BigInt result;
    result.mNegative = mNegative;
    result.mLimbs.assign(wholeLimbs, 0);
    result.mLimbs.reserve(wholeLimbs + mLimbs.size() + 1);
    std::uint32_t carry = 0;
    for (const std::uint16_t limb : mLimbs) {
        const std::uint32_t shifted = (static_cast<std::uint32_t>(limb) << rest) | carry;
        result.mLimbs.push_back(static_cast<std::uint16_t>(shifted & 0xFFFF));
        carry = shifted >> 16;
    }
    if (carry != 0)
        result.mLimbs.push_back(static_cast<std::uint16_t>(carry));
    return result;
}

BigInt BigInt::ShiftRight(int bits) const
{
    assert(bits >= 0);
    if (bits <= 0)
        return *this;
    const std::size_t wholeLimbs = static_cast<std::size_t>(bits / 16);
    if (wholeLimbs >= mLimbs.size())
        return BigInt();
    const int rest = bits % 16;

    BigInt result;
    result.mNegative = mNegative;
    result.mLimbs.assign(mLimbs.begin() + static_cast<std::ptrdiff_t>(wholeLimbs), mLimbs.end());
    if (rest != 0) {
        std::uint32_t fromAbove = 0;
        for (std::size_t i = result.mLimbs.size(); i-- > 0;) {
            const std::uint32_t limb = result.mLimbs[i];
            result.mLimbs[i] = static_cast<std::uint16_t>((limb >> rest) | fromAbove);
            fromAbove = (limb << (16 - rest)) & 0xFFFF;
        }
    }
    result.Normalise();
    return result;
}

BigInt BigInt::Or(const BigInt& a, const BigInt& b)
{
    BigInt result;
    const int length = std::max(a.Length(), b.Length());
    result.mLimbs.resize(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i)
        result.mLimbs[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(a.Limb(i) | b.Limb(i));
    result.Normalise();
    return result;
}

BigInt BigInt::Add(const BigInt& a, const BigInt& b)
{
    if (b.mNegative) {
        BigInt magnitude = b;
        magnitude.mNegative = false;
        return Subtract(a, magnitude);
    }
    if (a.mNegative) {
        BigInt magnitude = a;
        magnitude.mNegative = false;
        return Subtract(b, magnitude);
    }
    return AddMagnitudes(a, b);
}

BigInt BigInt::Subtract(const BigInt& a, const BigInt& b)
{
    if (b.mNegative) {
        BigInt magnitude = b;
        magnitude.mNegative = false;
        return Add(a, magnitude);
    }
    if (a.mNegative) {
        BigInt sum = AddMagnitudes(a, b);
        sum.mNegative = !sum.IsZero();
        return sum;
    }
    if (CompareMagnitudes(a, b) < 0) {
        BigInt difference = SubtractMagnitudes(b, a);
        difference.mNegative = !difference.IsZero();
        return difference;
    }
    return SubtractMagnitudes(a, b);
}

BigInt BigInt::Multiply(const BigInt& a, const BigInt& b)
{
    if (a.IsZero() || b.IsZero())
        return BigInt();
    BigInt result;
    result.mLimbs.assign(a.mLimbs.size() + b.mLimbs.size(), 0);
    for (std::size_t j = 0; j < b.mLimbs.size(); ++j) {
        std::uint32_t carry = 0;
        const std::uint32_t factor = b.mLimbs[j];
        for (std::size_t i = 0; i < a.mLimbs.size(); ++i) {
            const std::uint32_t sum = a.mLimbs[i] * factor + result.mLimbs[i + j] + carry;
            result.mLimbs[i + j] = static_cast<std::uint16_t>(sum & 0xFFFF);
            carry = sum >> 16;
        }
        result.mLimbs[j + a.mLimbs.size()] = static_cast<std::uint16_t>(carry);
    }
    result.mNegative = a.mNegative != b.mNegative;
    result.Normalise();
    return result;
}

BigInt::DivModResult BigInt::DivMod(const BigInt& a, const BigInt& b)
{
    if (b.IsZero())
        throw BigIntDomainError("BigInt division by zero");
    DivModResult result;
    if (CompareMagnitudes(a, b) < 0) {
        result.remainder = a;
        return result;
    }
    BigInt divisor = b;
    divisor.mNegative = false;

    const int n = a.BitLength();
    const int m = b.BitLength();
    BigInt remainder = a.ShiftRight(n - m + 1);
    remainder.mNegative = false;
    for (int i = n - m; i >= 0; --i) {
        remainder = remainder.ShiftLeft(1);
        if (a.TestBit(i)) {
            if (remainder.mLimbs.empty())
                remainder.mLimbs.push_back(0);
            remainder.mLimbs[0] |= 1;
        }
        if (CompareMagnitudes(divisor, remainder) <= 0) {
            result.quotient.SetBit(i);
            remainder = SubtractMagnitudes(remainder, divisor);
        }
    }
    result.quotient.mNegative = a.mNegative != b.mNegative;
    result.quotient.Normalise();
    remainder.mNegative = a.mNegative;
    remainder.Normalise();
    result.remainder = std::move(remainder);
    return result;
}

BigInt BigInt::Mod(const BigInt& a, const BigInt& b)
{
    return DivMod(a, b).remainder;
}

bool BigInt::Equals(const BigInt& a, const BigInt& b)
{
    return a.mLimbs == b.mLimbs;
}

bool BigInt::Greater(const BigInt& a, const BigInt& b)
{
    if (a.mNegative != b.mNegative)
        return b.mNegative;
    const int order = CompareMagnitudes(a, b);
    return a.mNegative ? order < 0 : order > 0;
}

bool BigInt::Less(const BigInt& a, const BigInt& b)
{
    return Greater(b, a);
}

BigInt BigInt::ModPow(const BigInt& base, const BigInt& exponent, const BigInt& modulus)
{
    if (modulus.IsZero() || modulus.mNegative)
        throw BigIntDomainError("BigInt modular power needs a positive modulus");
    BigInt result = FromInt(1);
    BigInt b = base;
    BigInt e = exponent;
    while (!e.IsZero() && !e.mNegative) {
        if (e.IsOdd())
            result = Mod(Multiply(result, b), modulus);
        e = e.ShiftRight(1);
        b = Mod(Multiply(b, b), modulus);
    }
    return result;
}

int BigInt::CompareMagnitudes(const BigInt& a, const BigInt& b)
{
    if (a.mLimbs.size() != b.mLimbs.size())
        return a.mLimbs.size() < b.mLimbs.size() ? -1 : 1;
    for (std::size_t i = a.mLimbs.size(); i-- > 0;) {
        if (a.mLimbs[i] != b.mLimbs[i])
            return a.mLimbs[i] < b.mLimbs[i] ? -1 : 1;
    }
    return 0;
}

BigInt BigInt::AddMagnitudes(const BigInt& a, const BigInt& b)
{
    BigInt result;
    const int length = std::max(a.Length(), b.Length());
    result.mLimbs.reserve(static_cast<std::size_t>(length) + 1);
    std::uint32_t carry = 0;
    for (int i = 0; i < length; ++i) {
        const std::uint32_t sum = static_cast<std::uint32_t>(a.Limb(i)) + b.Limb(i) + carry;
        result.mLimbs.push_back(static_cast<std::uint16_t>(sum & 0xFFFF));
        carry = sum >> 16;
    }
    if (carry != 0)
        result.mLimbs.push_back(static_cast<std::uint16_t>(carry));
    return result;
}

BigInt BigInt::SubtractMagnitudes(const BigInt& a, const BigInt& b)
{
    assert(CompareMagnitudes(a, b) >= 0);
    BigInt result;
    result.mLimbs.resize(a.mLimbs.size());
    std::int32_t borrow = 0;
    for (int i = 0; i < a.Length(); ++i) {
        std::int32_t difference = static_cast<std::int32_t>(a.Limb(i)) - b.Limb(i) - borrow;
        borrow = difference < 0 ? 1 : 0;
        if (difference < 0)
            difference += 0x10000;
        result.mLimbs[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(difference);
    }
    result.Normalise();
    return result;
}

bool BigInt::TestBit(int bit) const
{
    return ((Limb(bit / 16) >> (bit % 16)) & 1) != 0;
}

void BigInt::SetBit(int bit)
{
    const std::size_t index = static_cast<std::size_t>(bit / 16);
    if (index >= mLimbs.size())
        mLimbs.resize(index + 1, 0);
    mLimbs[index] = static_cast<std::uint16_t>(mLimbs[index] | (1u << (bit % 16)));
}

void BigInt::Normalise()
{
    while (!mLimbs.empty() && mLimbs.back() == 0)
        mLimbs.pop_back();
    if (mLimbs.empty())
        mNegative = false;
}

} // namespace Kova
