#include "framework/resources/TextReader.h"

#include "framework/resources/PakFile.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace Kova {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

bool TextReader::OpenFile(const std::string& path)
{
    PakFileHandle* file = PakFileOpen(path, "r");
    if (file == nullptr)
        return false;
    PakFileSeek(file, 0, SEEK_END);
    const long size = PakFileTell(file);
    PakFileSeek(file, 0, SEEK_SET);
    if (size < 0 || size > INT32_MAX - 1) {
        PakFileClose(file);
        return false;
    }
    mText.assign(static_cast<std::size_t>(size) + 1, '\0');
    // Text mode may deliver fewer bytes than the file holds.
    const std::size_t got = size > 0 ? PakFileRead(mText.data(), 1, static_cast<std::size_t>(size), file) : 0;
    mText.resize(got);
    mSize = static_cast<int>(got);
    PakFileClose(file);
    return true;
}

void TextReader::Close()
{
    mText.clear();
    mText.shrink_to_fit();
    mSize = 0;
    mPosition = 0;
    mMark = 0;
    mLine = 1;
}

char TextReader::GetChar()
{
    if (AtEnd())
        return '\0';
    const char c = mText[static_cast<std::size_t>(mPosition++)];
    if (c == '\n')
        ++mLine;
    return c;
}

void TextReader::UngetChar()
{
    if (mPosition <= 0)
        return;
    --mPosition;
    if (mText[static_cast<std::size_t>(mPosition)] == '\n')
        --mLine;
}

void TextReader::UngetChars(int count)
{
    for (int i = 0; i < count; ++i)
        UngetChar();
}

void TextReader::SkipWhitespace()
{
    while (!AtEnd() && IsBlank(PeekChar()))
        GetChar();
}

bool TextReader::SkipToChar(char c, bool consume)
{
    while (!AtEnd()) {
        if (GetChar() == c) {
            if (!consume)
                UngetChar();
            return true;
        }
    }
    return false;
}

bool TextReader::SkipToString(const std::string& s, bool consume)
{
    if (s.empty())
        return true;
    const int length = static_cast<int>(s.size());
    while (!AtEnd()) {
        // A failed partial match restarts one character after its start.
        if (mSize - mPosition >= length && std::memcmp(mText.data() + mPosition, s.data(), s.size()) == 0) {
            for (int i = 0; i < length; ++i)
                GetChar();
            if (!consume)
                UngetChars(length);
            return true;
        }
        GetChar();
    }
    return false;
}

} // namespace Kova
