#include "framework/core/Md5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace Kova;

namespace {

std::string ToHex(const Md5Digest& digest)
{
    std::string text;
    char pair[3];
    for (const std::uint8_t byte : digest) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

std::string Md5Of(const std::string& message)
{
    Md5Context context;
    Md5Init(context);
    Md5Update(context, message.data(), message.size());
    return ToHex(Md5Final(context));
}

BigInt H(const char* text)
{
    return BigInt::FromHexString(text);
}

} // namespace

TEST(Md5, Rfc1321TestSuite)
{
    struct Case {
        const char* message;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Md5Of(c.message), c.digest) << '"' << c.message << '"';
}

TEST(Md5, PiecewiseUpdatesMatchOneUpdate)
{
    // Lengths around the 56- and 64-byte padding boundaries, fed in awkward pieces.
    for (std::size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 200u}) {
        std::string message;
        for (std::size_t i = 0; i < length; ++i)
            message += static_cast<char>('a' + i % 26);
        Md5Context context;
        Md5Init(context);
        for (std::size_t at = 0; at < length; at += 7)
            Md5Update(context, message.data() + at, std::min<std::size_t>(7, length - at));
        Md5Update(context, nullptr, 0);
        EXPECT_EQ(ToHex(Md5Final(context)), Md5Of(message)) << length;
    }
}

TEST(Md5, DigestToBigIntKeeps94TopBits)
{
    // d41d8cd9...: top bit set, shifted right by 34.
    const BigInt empty = DigestToBigInt("", 0);
    EXPECT_TRUE(BigInt::Equals(empty, H("d41d8cd98f00b204e9800998ecf8427e").ShiftRight(34)));
    EXPECT_TRUE(BigInt::Equals(empty, H("3507633663c02c813a600266")));
    EXPECT_EQ(empty.BitLength(), 94);

    // 0cc175b9...: four leading zero bits, shifted right by 30.
    const BigInt a = DigestToBigInt("a", 1);
    EXPECT_TRUE(BigInt::Equals(a, H("0cc175b9c0f1b6a831c399e269772661").ShiftRight(30)));
    EXPECT_EQ(a.BitLength(), 94);
}

TEST(Md5, DigestWithManyLeadingZerosIsTakenWhole)
{
    struct Case {
        Md5Digest digest;
        const char* expected;
    } cases[] = {
        // 34 leading zero bits: exactly 94 bits, no shift.
        {{0, 0, 0, 0, 0x20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "200000000000000000000001"},
        // 35 leading zero bits: below 94 bits, taken whole.
        {{0, 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}, "100000000000000000000003"},
        {{}, "0"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(BigInt::Equals(DigestValueToBigInt(c.digest), H(c.expected))) << c.expected;
}
