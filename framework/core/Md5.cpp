#include "framework/core/Md5.h"

#include "framework/core/Conversions.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Kova {

namespace {

// floor(|sin(i + 1)| * 2^32)
constexpr std::uint32_t kSineTable[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee,
    0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be,
    0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa,
    0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c,
    0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05,
    0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039,
    0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1,
    0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Rotation amounts, four per round.
constexpr int kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// Bit length the signature test works with.
constexpr int kDigestBits = 94;

std::uint32_t LoadLittleEndian(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void StoreLittleEndian(std::uint32_t value, std::uint8_t* p)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void Transform(std::uint32_t state[4], const std::uint8_t block[64])
{
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = LoadLittleEndian(block + 4 * i);

    std::uint32_t a = state[0];
    std::uint32_t b = state[1];
    std::uint32_t c = state[2];
    std::uint32_t d = state[3];
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        std::uint32_t f;
        int word;
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            word = i;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            word = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            word = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            word = (7 * i) % 16;
            break;
        }
        const std::uint32_t rotated = std::rotl(a + f + x[word] + kSineTable[i], kShifts[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

void Md5Init(Md5Context& context)
{
    context.state[0] = 0x67452301;
    context.state[1] = 0xefcdab89;
    context.state[2] = 0x98badcfe;
    context.state[3] = 0x10325476;
    context.bitCount = 0;
    std::memset(context.buffer, 0, sizeof context.buffer);
}

void Md5Update(Md5Context& context, const void* data, std::size_t length)
{
    if (length == 0)
        return;
    const auto* input = static_cast<const std::uint8_t*>(data);
    std::size_t used = static_cast<std::size_t>((context.bitCount / 8) % 64);
    context.bitCount += static_cast<std::uint64_t>(length) * 8;

    if (used > 0) {
        const std::size_t take = std::min(length, 64 - used);
        std::memcpy(context.buffer + used, input, take);
        used += take;
        input += take;
        length -= take;
        if (used < 64)
            return;
        Transform(context.state, context.buffer);
    }
    for (; length >= 64; input += 64, length -= 64)
        Transform(context.state, input);
    if (length > 0)
        std::memcpy(context.buffer, input, length);
}

Md5Digest Md5Final(Md5Context& context)
{
    std::uint8_t lengthBytes[8];
    for (int i = 0; i < 8; ++i)
        lengthBytes[i] = static_cast<std::uint8_t>(context.bitCount >> (8 * i));

    // Pad with 0x80 and zeros to 56 bytes modulo 64, then the length in bits.
    const std::size_t used = static_cast<std::size_t>((context.bitCount / 8) % 64);
    const std::size_t padding = used < 56 ? 56 - used : 120 - used;
    std::uint8_t pad[64] = {0x80};
    Md5Update(context, pad, padding);
    Md5Update(context, lengthBytes, sizeof lengthBytes);

    Md5Digest digest;
    for (int i = 0; i < 4; ++i)
        StoreLittleEndian(context.state[i], digest.data() + 4 * i);
    context = Md5Context();
    return digest;
}

std::string Md5Hex(const void* data, std::size_t length)
{
    Md5Context context;
    Md5Init(context);
    Md5Update(context, data, length);
    std::string text;
    for (const std::uint8_t byte : Md5Final(context)) {
        text += HexDigitChar(byte >> 4, false);
        text += HexDigitChar(byte & 15, false);
    }
    return text;
}

BigInt DigestValueToBigInt(const Md5Digest& digest)
{
    BigInt value;
    for (const std::uint8_t byte : digest)
        value = BigInt::Add(value.ShiftLeft(8), BigInt::FromInt(byte));
    // A digest with 35 or more leading zero bits is already below 2^94 and is
    // taken whole rather than shifted left: signing uses this same function.
    const int excess = value.BitLength() - kDigestBits;
    return excess > 0 ? value.ShiftRight(excess) : value;
}

BigInt DigestToBigInt(const void* bytes, std::size_t count)
{
    Md5Context context;
    Md5Init(context);
    Md5Update(context, bytes, count);
    return DigestValueToBigInt(Md5Final(context));
}

} // namespace Kova
