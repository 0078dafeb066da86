#pragma once

#include <string>

namespace Kova {

// One text file held whole in memory and scanned by index: the character
// source of the configuration reader. The line is the number of line feeds
// read so far.
class TextReader {
public:
    TextReader() = default;
    virtual ~TextReader() = default;

    // Reads the whole file (text mode, through the pak-aware file functions).
    // Position, mark and line are left as they are.
    bool OpenFile(const std::string& path);
    void Close();

    bool AtEnd() const { return mPosition >= mSize; }
    // The next byte, or zero at the end without moving.
    char GetChar();
    char PeekChar() const { return AtEnd() ? '\0' : mText[static_cast<std::size_t>(mPosition)]; }
    void UngetChar();
    void UngetChars(int count);
    void MarkPosition() { mMark = mPosition; }
    void RestorePosition() { mPosition = mMark; }
    void SkipWhitespace();
    bool SkipToChar(char c, bool consume);
    bool SkipToString(const std::string& s, bool consume);

    int GetLine() const { return mLine; }
    int GetPosition() const { return mPosition; }
    int GetSize() const { return mSize; }

private:
    std::string mText;
    int mSize = 0;
    int mPosition = 0;
    int mMark = 0;
    int mLine = 0;
};

} // namespace Kova
