#include "framework/resources/Buffer.h"

#include <algorithm>
#include <cstring>

namespace Kova {

void Buffer::Clear()
{
    mData.clear();
    mDataBitSize = 0;
    mWriteBitPos = 0;
    mReadBitPos = 0;
}

void Buffer::SetData(const void* bytes, std::size_t count)
{
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    mData.assign(first, first + count);
    mDataBitSize = count * 8;
}

// Writes go to the byte of the write position, which is the end of the data
// unless SetData replaced the bytes; the byte array then grows to reach it, so
// the data never claims more bytes than the array holds.
std::uint8_t& Buffer::ByteAt(std::size_t index)
{
    if (index >= mData.size())
        mData.resize(index + 1, 0);
    return mData[index];
}

void Buffer::WriteByte(std::uint8_t value)
{
    const std::size_t index = mWriteBitPos / 8;
    const std::size_t shift = mWriteBitPos % 8;
    if (shift == 0) {
        ByteAt(index) = value;
    } else {
        ByteAt(index) |= static_cast<std::uint8_t>(value << shift);
        ByteAt(index + 1) = static_cast<std::uint8_t>(value >> (8 - shift));
    }
    mWriteBitPos += 8;
    mDataBitSize = std::max(mDataBitSize, mWriteBitPos);
}

void Buffer::WriteBits(std::uint32_t value, int bitCount)
{
    bitCount = std::clamp(bitCount, 0, 32);
    for (int i = 0; i < bitCount; ++i) {
        std::uint8_t& byte = ByteAt(mWriteBitPos / 8);
        if (mWriteBitPos % 8 == 0)
            byte = 0;
        if ((value >> i) & 1u)
            byte |= static_cast<std::uint8_t>(1u << (mWriteBitPos % 8));
        ++mWriteBitPos;
    }
    mDataBitSize = std::max(mDataBitSize, mWriteBitPos);
}

void Buffer::WriteBool(bool value)
{
    WriteByte(value ? 1 : 0);
}

void Buffer::WriteInt16(std::uint16_t value)
{
    WriteByte(static_cast<std::uint8_t>(value));
    WriteByte(static_cast<std::uint8_t>(value >> 8));
}

void Buffer::WriteInt32(std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        WriteByte(static_cast<std::uint8_t>(value >> (8 * i)));
}

void Buffer::WriteBytes(const void* bytes, std::size_t count)
{
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    for (std::size_t i = 0; i < count; ++i)
        WriteByte(p[i]);
}

void Buffer::WriteString(const std::string& text)
{
    // The length is read back as a signed 16-bit value: a longer string
    // would read as empty and leave its bytes to be misread as what follows.
    const std::size_t length = std::min(text.size(), MaxStringLength);
    WriteInt16(static_cast<std::uint16_t>(length));
    WriteBytes(text.data(), length);
}

void Buffer::WriteLine(const std::string& text)
{
    WriteBytes(text.data(), text.size());
    WriteByte('\r');
    WriteByte('\n');
}

std::uint8_t Buffer::ReadByte()
{
    const std::size_t index = mReadBitPos / 8;
    const std::size_t shift = mReadBitPos % 8;
    if (shift == 0) {
        if (index >= mData.size())
            return 0;
        mReadBitPos += 8;
        return mData[index];
    }
    if (index + 1 >= mData.size())
        return 0;
    mReadBitPos += 8;
    return static_cast<std::uint8_t>((mData[index] >> shift) | (mData[index + 1] << (8 - shift)));
}

std::int32_t Buffer::ReadBits(int bitCount, bool signExtend)
{
    bitCount = std::clamp(bitCount, 0, 32);
    std::uint32_t result = 0;
    bool lastBit = false;
    int taken = 0;
    for (; taken < bitCount; ++taken) {
        if (mReadBitPos / 8 >= mData.size())
            break;
        lastBit = (mData[mReadBitPos / 8] >> (mReadBitPos % 8)) & 1u;
        if (lastBit)
            result |= 1u << taken;
        ++mReadBitPos;
    }
    if (signExtend && lastBit && bitCount < 32)
        result |= ~0u << bitCount;
    return static_cast<std::int32_t>(result);
}

bool Buffer::ReadBool()
{
    return ReadByte() != 0;
}

std::int16_t Buffer::ReadInt16()
{
    const std::uint16_t low = ReadByte();
    const std::uint16_t high = ReadByte();
    return static_cast<std::int16_t>(low | (high << 8));
}

std::int32_t Buffer::ReadInt32()
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(ReadByte()) << (8 * i);
    return static_cast<std::int32_t>(value);
}

void Buffer::ReadBytes(std::size_t count, void* destination)
{
    auto* p = static_cast<std::uint8_t*>(destination);
    for (std::size_t i = 0; i < count; ++i)
        p[i] = ReadByte();
}

std::string Buffer::ReadString()
{
    const int length = ReadInt16();
    std::string text;
    if (length > 0) {
        text.resize(static_cast<std::size_t>(length));
        ReadBytes(text.size(), text.data());
    }
    return text;
}

std::string Buffer::ReadLine()
{
    std::string line;
    for (;;) {
        const char c = static_cast<char>(ReadByte());
        if (c == '\0' || c == '\n')
            break;
        if (c != '\r')
            line += c;
    }
    return line;
}

std::wstring Buffer::DecodeUtf8ToWide() const
{
    std::wstring text;
    const std::uint8_t* p = GetData();
    std::size_t left = std::min(GetDataLength(), mData.size());
    bool first = true;
    while (left > 0) {
        wchar_t c = 0;
        const std::size_t used = DecodeUtf8Char(&p, left, &c);
        if (used == 0)
            break;
        left -= used;
        if (!(first && c == 0xFEFF))
            text += c;
        first = false;
    }
    return text;
}

std::size_t DecodeUtf8Char(const std::uint8_t** bytes, std::size_t available, wchar_t* out)
{
    if (available == 0)
        return 0;
    const std::uint8_t* p = *bytes;
    const std::uint8_t lead = p[0];
    if (lead < 0x80) {
        *out = lead;
        *bytes = p + 1;
        return 1;
    }

    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead < 0xF0) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead < 0xF8) {
        length = 4;
        code = lead & 0x07;
    } else if (lead < 0xFC) {
        length = 5;
        code = lead & 0x03;
    } else {
        return 0;
    }
    if (length > available)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (p[i] & 0x3F);
    }

    const bool overlong = (length == 2 && lead < 0xC2) || (length == 3 && lead == 0xE0 && p[1] < 0xA0) ||
                          (length == 4 && lead == 0xF0 && p[1] < 0x90) ||
                          (length == 5 && lead == 0xF8 && p[1] < 0x88);
    if (overlong)
        return 0;
    if ((code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF)
        return 0;

    *out = static_cast<wchar_t>(code & 0xFFFF);
    *bytes = p + length;
    return length;
}

} // namespace Kova
