#pragma once
// The MD5 message digest (RFC 1321) and the number the signature test makes of it.

#include "framework/core/BigInt.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Kova {

using Md5Digest = std::array<std::uint8_t, 16>;

struct Md5Context {
    std::uint32_t state[4] = {};
    std::uint64_t bitCount = 0;
    std::uint8_t buffer[64] = {};
};

void Md5Init(Md5Context& context);
void Md5Update(Md5Context& context, const void* data, std::size_t length);
// Pads, returns the digest in the standard byte order and wipes the context.
Md5Digest Md5Final(Md5Context& context);
// The digest of the bytes as 32 lower-case hexadecimal digits.
std::string Md5Hex(const void* data, std::size_t length);

// The digest read as a big-endian number, cut to its 94 most significant bits
// counted from the highest set bit.
BigInt DigestToBigInt(const void* bytes, std::size_t count);
BigInt DigestValueToBigInt(const Md5Digest& digest);

} // namespace Kova
