#include "framework/resources/ConfigValueReader.h"

#include "framework/core/Conversions.h"
#include "framework/core/TextUtils.h"
#include "framework/resources/ParserException.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstdint>

namespace Kova {

namespace {

// The C locale's white-space test, independent of the process locale.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool EqualsNoCase(const std::string& text, std::string_view word)
{
    return text.size() == word.size() && StartsWithNoCase(word, text);
}

} // namespace

void ConfigValueReader::SetText(const std::string& text)
{
    mText = text;
    mSize = static_cast<int>(mText.size());
    mPosition = 0;
    mErrorText.clear();
}

void ConfigValueReader::SkipBlanks()
{
    while (mPosition < mSize && IsBlank(mText[mPosition]))
        ++mPosition;
}

char ConfigValueReader::PeekChar(int offset) const
{
    const long index = static_cast<long>(mPosition) + offset;
    if (index < 0 || index >= mSize)
        return '\0';
    return mText[static_cast<std::size_t>(index)];
}

bool ConfigValueReader::SkipChar(char ch)
{
    SkipBlanks();
    if (mPosition < mSize && mText[mPosition] == ch) {
        ++mPosition;
        return true;
    }
    return false;
}

bool ConfigValueReader::ExpectChar(char ch)
{
    if (SkipChar(ch))
        return true;
    return Fail(std::string("Expecting ") + ch, true);
}

bool ConfigValueReader::Fail(const std::string& text, bool allowThrow)
{
    mErrorText = text;
    if (mThrowErrors && allowThrow)
        throw ParserException(text);
    return false;
}

int ConfigValueReader::ReadIntOrFail(bool allowThrow)
{
    SkipBlanks();
    const int start = mPosition;
    bool negative = false;
    if (PeekChar() == '-') {
        negative = true;
        ++mPosition;
    }

    if (PeekChar() == '0' && (PeekChar(1) == 'x' || PeekChar(1) == 'X')) {
        if (HexDigitValue(PeekChar(2)) < 0) {
            mPosition = start;
            Fail("Expecting Integer", allowThrow);
            return 0;
        }
        mPosition += 2;
        // Too many digits clamp to the largest value, as strtoul does.
        std::uint64_t value = 0;
        for (int digit; (digit = HexDigitValue(PeekChar())) >= 0; ++mPosition) {
            value = value * 16 + static_cast<unsigned>(digit);
            if (value > UINT32_MAX)
                value = static_cast<std::uint64_t>(UINT32_MAX) + 1;
        }
        std::uint32_t bits = value > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(value);
        if (negative)
            bits = 0u - bits;
        return static_cast<int>(bits);
    }

    if (!IsDigit(PeekChar())) {
        mPosition = start;
        Fail("Expecting Integer", allowThrow);
        return 0;
    }
    // Out-of-range values clamp to the int range, as strtol does for the signed text.
    std::int64_t magnitude = 0;
    const std::int64_t limit = static_cast<std::int64_t>(INT_MAX) + 1;
    for (; IsDigit(PeekChar()); ++mPosition) {
        magnitude = magnitude * 10 + (PeekChar() - '0');
        if (magnitude > limit)
            magnitude = limit;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}

int ConfigValueReader::ReadIntDefault(int defaultValue)
{
    if (HasError())
        return defaultValue;
    const int value = ReadIntOrFail(false);
    if (HasError()) {
        mErrorText.clear();
        return defaultValue;
    }
    return value;
}

void ConfigValueReader::ReadNumber(double& value, bool& isFloat, bool allowThrow)
{
    value = 0;
    isFloat = false;
    SkipBlanks();
    const int start = mPosition;
    int scan = mPosition;
    if (scan < mSize && mText[scan] == '-')
        ++scan;
    bool sawPoint = false;
    bool sawDigit = false;
    for (; scan < mSize; ++scan) {
        const char c = mText[scan];
        if (IsDigit(c))
            sawDigit = true;
        else if (c == '.' && !sawPoint)
            sawPoint = true;
        else
            break;
    }

    if (!sawPoint) {
        value = ReadIntOrFail(allowThrow);
        return;
    }
    if (!sawDigit) {
        Fail("Expecting Number", allowThrow);
        return;
    }
    // Converts the text from the start as the C runtime's atof would (an
    // exponent after the scanned digits counts), independent of the locale.
    const char* first = mText.data() + start;
    const std::from_chars_result result = std::from_chars(first, mText.data() + mSize, value);
    if (result.ec == std::errc::result_out_of_range)
        value = std::strtod(first, nullptr); // the infinity or the zero the C runtime gives
    isFloat = true;
    mPosition = scan;
}

float ConfigValueReader::ReadFloatDefault(float defaultValue)
{
    if (HasError())
        return defaultValue;
    double value = 0;
    bool isFloat = false;
    ReadNumber(value, isFloat, false);
    if (HasError()) {
        mErrorText.clear();
        return defaultValue;
    }
    return static_cast<float>(value);
}

bool ConfigValueReader::ReadQuoted(std::string& out)
{
    for (;;) {
        if (mPosition >= mSize)
            return true; // no closing quote: what was read is the string
        const char c = mText[mPosition++];
        if (c == '"') {
            if (PeekChar() != '+')
                return true;
            ++mPosition;
            SkipBlanks();
            if (PeekChar() != '"')
                return Fail("Missing continued quote", true);
            ++mPosition;
            continue;
        }
        if (c == '\n')
            return Fail("Missing end quote", true);
        if (c == '\\') {
            const char next = PeekChar();
            if (mPosition < mSize)
                ++mPosition;
            switch (next) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            default:
                return Fail(next == '\0' ? std::string("Invalid escape char: \\")
                                         : std::string("Invalid escape char: \\") + next,
                            true);
            }
            continue;
        }
        out += c;
    }
}

bool ConfigValueReader::ReadString(std::string& out, bool stopAtBlank, bool trim)
{
    out.clear();
    SkipBlanks();
    if (PeekChar() == '"' && mPosition < mSize) {
        ++mPosition;
        return ReadQuoted(out);
    }
    while (mPosition < mSize) {
        const char c = mText[mPosition];
        if (c == ',' || (stopAtBlank && IsBlank(c)))
            break;
        out += c;
        ++mPosition;
    }
    if (!stopAtBlank && trim)
        TrimCharacters(out, " \t\r\n");
    return true;
}

std::string ConfigValueReader::GetString(bool stopAtBlank, bool trim)
{
    std::string out;
    ReadString(out, stopAtBlank, trim);
    return out;
}

bool ConfigValueReader::ReadText(std::string& out)
{
    out.clear();
    SkipBlanks();
    if (PeekChar() == '"' && mPosition < mSize)
        return ReadString(out, false, true);

    bool blankPending = false;
    while (mPosition < mSize) {
        const char c = mText[mPosition++];
        if (IsBlank(c)) {
            blankPending = true;
            continue;
        }
        if (c == '\\') {
            const char next = PeekChar();
            if (mPosition < mSize)
                ++mPosition;
            if (next == '\n') {
                // A forced line break: no space around it.
                out += '\n';
                SkipBlanks();
                blankPending = false;
                continue;
            }
            if (next != '\\') {
                return Fail(next == '\0' ? std::string("Invalid escape char: \\")
                                         : std::string("Invalid escape char: \\") + next,
                            true);
            }
        }
        if (blankPending && !out.empty()) {
            out += (out.back() == '.') ? "  " : " ";
        }
        blankPending = false;
        out += c;
    }
    return true;
}

bool ConfigValueReader::ReadBool()
{
    std::string word;
    ReadString(word, true, true);
    if (EqualsNoCase(word, "true") || EqualsNoCase(word, "y"))
        return true;
    if (EqualsNoCase(word, "false") || EqualsNoCase(word, "n"))
        return false;
    Fail("Expecting Boolean", true);
    return false;
}

bool ReadConfigStringList(std::vector<std::string>& list, ConfigValueReader& reader)
{
    list.clear();
    reader.SkipBlanks();
    while (!reader.AtEnd()) {
        list.emplace_back();
        reader.ReadString(list.back(), true, true);
        if (!reader.SkipChar(','))
            break;
    }
    return true;
}

bool ReadConfigIntList(std::vector<int>& list, ConfigValueReader& reader)
{
    list.clear();
    reader.SkipBlanks();
    while (!reader.AtEnd()) {
        const int value = reader.ReadInt();
        if (reader.HasError())
            return false;
        list.push_back(value);
        if (!reader.SkipChar(','))
            break;
    }
    return true;
}

} // namespace Kova
