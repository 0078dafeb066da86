#pragma once
// A small key pair of the tests' own for properties files and a signer with
// it, as the maker's signing tool signs: the tests' build configures this key
// (tools/test.sh), so that a signed "properties\partner.xml" reaches the
// running program too.

#include <cstdint>
#include <string>

namespace Kova::Test {

// 96 bits: n = p q, e = 0x10001, d = e^-1 mod (p-1)(q-1).
inline constexpr const char* TestModulus = "CEE37B3A6FF37AEDB9AAB05B";
inline constexpr const char* TestExponent = "10001";
inline constexpr const char* TestPrivateExponent = "C315D28F4A1BD4BE389F00A1";
inline constexpr std::uint32_t TestBuildValue = 20260314;

// The signature of a file's text: the digest of the build value and the
// text's bytes without white space, raised to the private exponent (hex).
std::string SignWithTestKey(const std::string& text, std::uint32_t buildValue = TestBuildValue);

// Whether the build's programs check signatures with this key (the cmake
// settings KOVA_SIGNATURE_MODULUS, _EXPONENT and _BUILD_VALUE).
bool BuildUsesTestKey();

} // namespace Kova::Test
