#include "framework/resources/EncodingParser.h"

#include "framework/resources/PakFile.h"

#include <algorithm>

namespace Kova {

namespace {

unsigned SwapUnit(unsigned unit)
{
    return ((unit & 0xFF) << 8) | (unit >> 8);
}

} // namespace

EncodingParser::~EncodingParser()
{
    CloseFile();
}

void EncodingParser::SetEncoding(Encoding encoding)
{
    if (encoding < ASCII || encoding > UTF_16_BE)
        return;
    mReader = encoding;
    mEncodingForced = true;
}

bool EncodingParser::OpenFile(const std::string& path)
{
    CloseFile();
    mFile = PakFileOpen(path, "r");
    if (!mFile)
        return false;

    if (!mEncodingForced) {
        PakFileSeek(mFile, 0, SEEK_END);
        const long size = PakFileTell(mFile);
        PakFileSeek(mFile, 0, SEEK_SET);

        // The first bytes are sniffed with GetChar, which skips carriage
        // returns of archive entries, so pushing the bytes back one by one
        // would not return to the start: seek back to it instead.
        const int count = size >= 3 ? 3 : (size >= 2 ? 2 : 0);
        int first[3] = {-1, -1, -1};
        for (int i = 0; i < count; ++i)
            first[i] = PakFileGetChar(mFile);
        PakFileSeek(mFile, 0, SEEK_SET);

        mReader = ASCII;
        if ((first[0] == 0xFF && first[1] == 0xFE) || (first[0] == 0xFE && first[1] == 0xFF))
            mReader = UTF_16;
        else if (first[0] == 0xEF && first[1] == 0xBB && first[2] == 0xBF)
            mReader = UTF_8;
    }
    // Text mode drops every carriage-return byte of a loose file, which would
    // tear UTF-16 units apart; UTF-16 reads the file's bytes as they are.
    const bool utf16 = mReader == UTF_16 || mReader == UTF_16_LE || mReader == UTF_16_BE;
    if (utf16 && mFile->file) {
        PakFileHandle* binary = PakFileOpen(path, "rb");
        if (!binary) {
            CloseFile();
            return false;
        }
        PakFileClose(mFile);
        mFile = binary;
    }
    ReadWhole(mFile);
    mFile = nullptr;
    mMarkPending = true;
    return true;
}

void EncodingParser::ReadWhole(PakFileHandle* file)
{
    mEndAtLastByte = file->IsEntry();
    mReadPastEnd = false;
    mPosition = 0;
    mBytes.clear();
    std::size_t size = 0;
    for (;;) {
        if (mBytes.size() - size < 4096)
            mBytes.resize(std::max<std::size_t>(mBytes.size() * 2, 16384));
        const std::size_t got = PakFileRead(mBytes.data() + size, 1, mBytes.size() - size, file);
        if (got == 0)
            break;
        size += got;
    }
    mBytes.resize(size);
    PakFileClose(file);
    mFileOpen = true;
}

bool EncodingParser::CloseFile()
{
    if (mFile) {
        PakFileClose(mFile);
        mFile = nullptr;
    }
    const bool wasOpen = mFileOpen;
    mFileOpen = false;
    mBytes.clear();
    mBytes.shrink_to_fit();
    mPosition = 0;
    return wasOpen;
}

bool EncodingParser::EndOfFile()
{
    if (!mPutBack.empty())
        return false;
    return !mFileOpen || mReadPastEnd || (mEndAtLastByte && mPosition >= mBytes.size());
}

void EncodingParser::SetStringSource(const std::wstring& source)
{
    mPutBack.assign(source.rbegin(), source.rend());
}

EncodingParser::GetCharReturnType EncodingParser::GetNextChar(wchar_t* character)
{
    if (!character)
        return FAILURE;
    if (!mPutBack.empty()) {
        *character = mPutBack.back();
        mPutBack.pop_back();
        return SUCCESSFUL;
    }
    if (!mFileOpen || mReadPastEnd || (mEndAtLastByte && mPosition >= mBytes.size()))
        return END_OF_FILE;

    ReadResult result = ReadResult::End;
    switch (mReader) {
    case ASCII:
        result = ReadChar8Bit(*character);
        break;
    case UTF_8:
        result = ReadCharUtf8(*character);
        break;
    case UTF_16:
        result = ReadCharUtf16(*character);
        break;
    case UTF_16_LE:
        result = ReadCharUtf16LE(*character);
        break;
    case UTF_16_BE:
        result = ReadCharUtf16BE(*character);
        break;
    }
    switch (result) {
    case ReadResult::Char:
        return SUCCESSFUL;
    case ReadResult::Invalid:
        return INVALID_CHARACTER;
    case ReadResult::End:
        break;
    }
    return END_OF_FILE;
}

bool EncodingParser::PutChar(wchar_t character)
{
    mPutBack.push_back(character);
    return true;
}

bool EncodingParser::PutString(const std::wstring& text)
{
    mPutBack.insert(mPutBack.end(), text.rbegin(), text.rend());
    return true;
}

bool EncodingParser::ReadByte(unsigned& byte)
{
    if (mPosition >= mBytes.size()) {
        mReadPastEnd = true;
        return false;
    }
    byte = mBytes[mPosition++];
    return true;
}

bool EncodingParser::ReadUnit(unsigned& unit)
{
    // A lone last byte is taken and the unit is not read, as a two-byte fread would.
    if (mBytes.size() - mPosition < 2) {
        mPosition = mBytes.size();
        mReadPastEnd = true;
        return false;
    }
    unit = mBytes[mPosition] | (mBytes[mPosition + 1] << 8);
    mPosition += 2;
    return true;
}

EncodingParser::ReadResult EncodingParser::ReadChar8Bit(wchar_t& out)
{
    unsigned byte = 0;
    if (!ReadByte(byte))
        return ReadResult::End;
    out = static_cast<wchar_t>(byte);
    return ReadResult::Char;
}

EncodingParser::ReadResult EncodingParser::ReadCharUtf8(wchar_t& out)
{
    for (;;) {
        unsigned lead = 0;
        if (!ReadByte(lead))
            return ReadResult::End;
        if (lead < 0x80) {
            out = static_cast<wchar_t>(lead);
            return ReadResult::Char;
        }
        if ((lead & 0xC0) != 0xC0)
            return ReadResult::Invalid;

        int length = 0;
        unsigned value = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
        } else if ((lead & 0xFC) == 0xF8) {
            length = 5;
            value = lead & 0x03;
        } else {
            return ReadResult::Invalid;
        }

        unsigned firstContinuation = 0;
        for (int i = 1; i < length; ++i) {
            unsigned byte = 0;
            if (!ReadByte(byte) || (byte & 0xC0) != 0x80)
                return ReadResult::Invalid;
            if (i == 1)
                firstContinuation = byte;
            value = (value << 6) | (byte & 0x3F);
        }

        const bool overlong = (length == 2 && lead < 0xC2) || (lead == 0xE0 && firstContinuation < 0xA0) ||
                              (lead == 0xF0 && firstContinuation < 0x90) || (lead == 0xF8 && firstContinuation < 0x88);
        if (overlong)
            return ReadResult::Invalid;
        if ((value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF)
            return ReadResult::Invalid;

        if (value == 0xFEFF && mMarkPending) {
            mMarkPending = false;
            continue;
        }
        out = static_cast<wchar_t>(value & 0xFFFF);
        return ReadResult::Char;
    }
}

EncodingParser::ReadResult EncodingParser::ReadCharUtf16(wchar_t& out)
{
    return ReadUtf16Unit(false, true, out);
}

EncodingParser::ReadResult EncodingParser::ReadCharUtf16LE(wchar_t& out)
{
    return ReadUtf16Unit(false, false, out);
}

EncodingParser::ReadResult EncodingParser::ReadCharUtf16BE(wchar_t& out)
{
    return ReadUtf16Unit(true, false, out);
}

EncodingParser::ReadResult EncodingParser::ReadUtf16Unit(bool swap, bool checkMark, wchar_t& out)
{
    unsigned unit = 0;
    if (!ReadUnit(unit))
        return ReadResult::End;
    if (checkMark) {
        if (mMarkPending) {
            mMarkPending = false;
            if (unit == 0xFEFF || unit == 0xFFFE) {
                mSwapBytes = unit == 0xFFFE;
                if (!ReadUnit(unit))
                    return ReadResult::End;
            }
        }
        swap = mSwapBytes;
    }
    if (swap)
        unit = SwapUnit(unit);

    if (unit >= 0xD800 && unit <= 0xDBFF) {
        unsigned low = 0;
        if (!ReadUnit(low))
            return ReadResult::Invalid;
        if (swap)
            low = SwapUnit(low);
        if (low < 0xDC00 || low > 0xDFFF)
            return ReadResult::Invalid;
        unit = ((unit << 10) | (low & 0x3FF)) & 0xFFFF;
    }
    out = static_cast<wchar_t>(unit);
    return ReadResult::Char;
}

} // namespace Kova
