#pragma once
// A growable byte array with bit-level read and write positions. Values are
// little-endian and may start at any bit; bits fill each byte from its least
// significant bit upward.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kova {

class Buffer {
public:
    Buffer() = default;
    virtual ~Buffer() = default;

    void Clear();
    // Replaces the bytes; the read and write positions are left as they are.
    void SetData(const void* bytes, std::size_t count);
    void RewindRead() { mReadBitPos = 0; }

    // Null when the buffer holds no bytes.
    const std::uint8_t* GetData() const { return mData.empty() ? nullptr : mData.data(); }
    std::size_t GetDataLength() const { return (mDataBitSize + 7) / 8; }
    // The data's length in bits (the last byte may be partly used).
    std::size_t GetDataBitLength() const { return mDataBitSize; }
    bool AtEnd() const { return mReadBitPos >= mDataBitSize; }
    // The read position in bits, and the bits left to read after it.
    std::size_t GetReadBitPos() const { return mReadBitPos; }
    void SetReadBitPos(std::size_t bit) { mReadBitPos = bit < mDataBitSize ? bit : mDataBitSize; }
    std::size_t GetBitsLeft() const { return mReadBitPos < mDataBitSize ? mDataBitSize - mReadBitPos : 0; }

    void WriteByte(std::uint8_t value);
    // The low `bitCount` (1..32) bits of the value, least significant first.
    void WriteBits(std::uint32_t value, int bitCount);
    void WriteBool(bool value);
    void WriteInt16(std::uint16_t value);
    void WriteInt32(std::uint32_t value);
    void WriteBytes(const void* bytes, std::size_t count);
    // A 16-bit length and the bytes. Longer strings are cut to the longest
    // length that reads back as a positive signed 16-bit value.
    void WriteString(const std::string& text);
    // The bytes followed by CR LF, no length.
    void WriteLine(const std::string& text);

    // Reads past the end give 0 and leave the read position where it is.
    std::uint8_t ReadByte();
    std::int32_t ReadBits(int bitCount, bool signExtend);
    bool ReadBool();
    std::int16_t ReadInt16();
    std::int32_t ReadInt32();
    void ReadBytes(std::size_t count, void* destination);
    std::string ReadString();
    // Up to a line feed (consumed, not kept); carriage returns are dropped and
    // a zero byte ends the line.
    std::string ReadLine();

    // The whole data as UTF-8 (a leading U+FEFF dropped), up to the first
    // invalid sequence. The read position is not used.
    std::wstring DecodeUtf8ToWide() const;

    // The longest string WriteString stores whole.
    static constexpr std::size_t MaxStringLength = 32767;

private:
    std::uint8_t& ByteAt(std::size_t index);

    std::vector<std::uint8_t> mData;
    std::size_t mDataBitSize = 0;
    std::size_t mWriteBitPos = 0;
    std::size_t mReadBitPos = 0;
};

// Decodes one code point of UTF-8 (sequences of up to 5 bytes) from *bytes.
// On success stores its low 16 bits, moves *bytes past it and returns its
// length; returns 0 for an invalid or incomplete sequence and moves nothing.
std::size_t DecodeUtf8Char(const std::uint8_t** bytes, std::size_t available, wchar_t* out);

} // namespace Kova
