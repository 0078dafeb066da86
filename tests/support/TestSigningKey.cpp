#include "tests/support/TestSigningKey.h"

#include "framework/core/BigInt.h"
#include "framework/core/Md5.h"

#include <cstdio>
#include <string>
#include <vector>

#if !defined(KOVA_SIGNATURE_MODULUS) || !defined(KOVA_SIGNATURE_EXPONENT) || !defined(KOVA_SIGNATURE_BUILD_VALUE)
#error "the build's signature key comes from CMakeLists.txt"
#endif

namespace Kova::Test {
namespace {

std::string ToHex(const BigInt& value)
{
    std::string hex;
    char limb[8];
    for (int i = value.Length() - 1; i >= 0; --i) {
        std::snprintf(limb, sizeof limb, "%04X", value.Limb(i));
        hex += limb;
    }
    const std::size_t first = hex.find_first_not_of('0');
    return first == std::string::npos ? "0" : hex.substr(first);
}

// Hex digits compared as numbers: case and leading zeros do not matter.
bool SameHex(const std::string& a, const std::string& b)
{
    return ToHex(BigInt::FromHexString(a)) == ToHex(BigInt::FromHexString(b));
}

} // namespace

std::string SignWithTestKey(const std::string& text, std::uint32_t buildValue)
{
    std::vector<std::uint8_t> message;
    for (int shift = 0; shift < 32; shift += 8)
        message.push_back(static_cast<std::uint8_t>(buildValue >> shift));
    for (const char c : text)
        if (std::string(" \t\n\v\f\r").find(c) == std::string::npos)
            message.push_back(static_cast<std::uint8_t>(c));
    const BigInt digest = DigestToBigInt(message.data(), message.size());
    return ToHex(BigInt::ModPow(digest, BigInt::FromHexString(TestPrivateExponent), BigInt::FromHexString(TestModulus)));
}

bool BuildUsesTestKey()
{
    return SameHex(KOVA_SIGNATURE_MODULUS, TestModulus) && SameHex(KOVA_SIGNATURE_EXPONENT, TestExponent) &&
           std::stoul(KOVA_SIGNATURE_BUILD_VALUE) == TestBuildValue;
}

} // namespace Kova::Test
