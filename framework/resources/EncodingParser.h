#pragma once
// The character source of the text-language readers: 16-bit characters from
// a file (8-bit, UTF-8 or UTF-16, recognised by its byte-order mark) or from a
// wide string, with characters that can be pushed back to be read again.
// Files are opened through the archive-aware file functions and read whole
// when they open: the characters come from that one buffer.

#include "framework/resources/PakInterfaceBase.h"

#include <string>
#include <vector>

namespace Kova {

class EncodingParser {
public:
    enum Encoding : int {
        ASCII = 0, // one byte per character
        UTF_8 = 1,
        UTF_16 = 2, // the first unit may be a byte-order mark
        UTF_16_LE = 3,
        UTF_16_BE = 4,
    };

    enum GetCharReturnType {
        SUCCESSFUL = 0,
        INVALID_CHARACTER = 1,
        END_OF_FILE = 2,
        FAILURE = 3, // no place for the character was given
    };

    EncodingParser() = default;
    EncodingParser(const EncodingParser&) = delete;
    EncodingParser& operator=(const EncodingParser&) = delete;
    virtual ~EncodingParser();

    // Forces the decoding of the next files; a value outside the enum changes nothing.
    virtual void SetEncoding(Encoding encoding);
    // Opens in text mode and, unless the encoding is forced, picks the decoding
    // from the first bytes: FF FE or FE FF UTF-16, EF BB BF UTF-8, else 8-bit.
    virtual bool OpenFile(const std::string& path);
    virtual bool CloseFile();
    virtual bool EndOfFile();
    // Replaces the pushed-back characters with the string; when it is used up,
    // reading continues from the file if one is open.
    virtual void SetStringSource(const std::wstring& source);
    virtual GetCharReturnType GetNextChar(wchar_t* character);
    virtual bool PutChar(wchar_t character);
    // The string is read next, first character first, then what was pending before.
    virtual bool PutString(const std::wstring& text);

private:
    enum class ReadResult { Char, Invalid, End };

    ReadResult ReadChar8Bit(wchar_t& out);
    ReadResult ReadCharUtf8(wchar_t& out);
    ReadResult ReadCharUtf16(wchar_t& out);
    ReadResult ReadCharUtf16LE(wchar_t& out);
    ReadResult ReadCharUtf16BE(wchar_t& out);
    ReadResult ReadUtf16Unit(bool swap, bool checkMark, wchar_t& out);
    bool ReadByte(unsigned& byte);
    bool ReadUnit(unsigned& unit);
    // Takes every byte the handle gives, as reads through it would, and closes it.
    void ReadWhole(PakFileHandle* file);

    PakFileHandle* mFile = nullptr; // while the file opens
    bool mFileOpen = false;
    std::vector<unsigned char> mBytes; // the open file's bytes
    std::size_t mPosition = 0;
    // Where the file's end shows: an archive entry at its last byte, a file
    // on disk once a read went past it (as the C library's end flag).
    bool mEndAtLastByte = false;
    bool mReadPastEnd = false;
    std::vector<wchar_t> mPutBack; // the last element is read next
    Encoding mReader = UTF_8;
    bool mEncodingForced = false;
    bool mMarkPending = false;
    bool mSwapBytes = false;
};

} // namespace Kova
