#pragma once

#include <string>
#include <vector>

namespace Kova {

// Scans the value text of one configuration key and converts it into
// integers, numbers, strings, running text, booleans and lists. Errors stay in
// the reader until the next SetText; with throwing on, those marked "allow
// throw" also leave as a ParserException.
class ConfigValueReader {
public:
    void SetText(const std::string& text);
    void SetThrowErrors(bool throwErrors) { mThrowErrors = throwErrors; }

    void SkipBlanks();
    // The character at position + offset; zero outside the text.
    char PeekChar(int offset = 0) const;
    bool SkipChar(char ch);
    bool ExpectChar(char ch);
    bool Fail(const std::string& text, bool allowThrow);

    int ReadIntOrFail(bool allowThrow);
    int ReadInt() { return ReadIntOrFail(true); }
    int ReadIntDefault(int defaultValue);
    void ReadNumber(double& value, bool& isFloat, bool allowThrow);
    float ReadFloatDefault(float defaultValue);
    bool ReadString(std::string& out, bool stopAtBlank, bool trim);
    std::string GetString(bool stopAtBlank, bool trim);
    bool ReadText(std::string& out);
    bool ReadBool();

    bool HasError() const { return !mErrorText.empty(); }
    const std::string& GetErrorText() const { return mErrorText; }
    int GetPosition() const { return mPosition; }
    bool AtEnd() const { return mPosition >= mSize; }

private:
    bool ReadQuoted(std::string& out);

    std::string mText;
    int mSize = 0;
    int mPosition = 0;
    std::string mErrorText;
    bool mThrowErrors = false;
};

// Comma-separated strings; unquoted items end at a blank.
bool ReadConfigStringList(std::vector<std::string>& list, ConfigValueReader& reader);
// Comma-separated integers; false at the first bad one (the earlier ones stay).
bool ReadConfigIntList(std::vector<int>& list, ConfigValueReader& reader);

} // namespace Kova
