#include "framework/core/TextUtils.h"

#include "framework/core/Conversions.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <locale.h>
#include <memory>
#include <vector>

namespace Kova {

namespace {

char FoldLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

char FoldUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
}

template <typename Char>
bool ParseInt(const std::basic_string<Char>& text, int& value)
{
    value = 0;
    if (text.empty())
        return false;
    std::size_t i = 0;
    const bool negative = text[0] == '-';
    if (negative)
        i = 1;
    // Unsigned, so that overflow wraps instead of being undefined.
    std::uint32_t result = 0;
    std::uint32_t base = 10;
    for (; i < text.size(); ++i) {
        const Char c = text[i];
        const int digit = HexDigitValue(c);
        if (digit >= 0 && static_cast<std::uint32_t>(digit) < base) {
            result = result * base + static_cast<std::uint32_t>(digit);
        } else if ((c == 'x' || c == 'X') && i == 1 && result == 0) {
            base = 16;
        } else {
            return false;
        }
    }
    value = static_cast<int>(negative ? 0u - result : result);
    return true;
}

template <typename Char>
std::basic_string<Char> DecodeEntities(const std::basic_string<Char>& text, std::uint32_t charMask)
{
    using String = std::basic_string<Char>;
    String out;
    out.reserve(text.size());
    // Past the last ';' no reference can close, so the tail is copied as is
    // (searching for ';' at every '&' there would be quadratic).
    const std::size_t lastSemicolon = text.rfind(Char(';'));
    std::size_t i = 0;
    while (i < text.size()) {
        if (lastSemicolon == String::npos || i >= lastSemicolon) {
            out.append(text, i, String::npos);
            break;
        }
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        const std::size_t semicolon = text.find(Char(';'), i + 1);
        const String name = text.substr(i + 1, semicolon - i - 1);
        auto is = [&name](const char* word) {
            std::size_t k = 0;
            for (; word[k] != '\0'; ++k)
                if (k >= name.size() || name[k] != Char(word[k]))
                    return false;
            return k == name.size();
        };
        Char decoded = '&';
        if (is("lt"))
            decoded = '<';
        else if (is("amp"))
            decoded = '&';
        else if (is("gt"))
            decoded = '>';
        else if (is("quot"))
            decoded = '"';
        else if (is("apos"))
            decoded = '\'';
        else if (is("nbsp"))
            decoded = ' ';
        else if (is("cr"))
            decoded = '\n';
        else if (name.size() >= 2 && name[0] == '#') {
            // "#x41" is read as "0x41"; a number that does not parse gives 0.
            String number = name[1] == 'x' ? String{Char('0'), Char('x')} + name.substr(2) : name.substr(1);
            int value = 0;
            ParseInt(number, value);
            decoded = static_cast<Char>(static_cast<std::uint32_t>(value) & charMask);
        }
        out += decoded;
        i = semicolon + 1;
    }
    return out;
}

struct NumberPunctuation {
    std::string grouping = "\3"; // lconv style: group sizes from the right
    std::string separator = ",";
};

NumberPunctuation gNumberPunctuation;

struct LocaleEntry {
    const char* name; // Windows locale name, compared without case
    const char* grouping;
    const char* separator; // Windows-1252
};

// The punctuation of common Windows locales, so that their names work
// without any system locale installed.
constexpr LocaleEntry kLocales[] = {
    {"English_United States", "\3", ","},
    {"English_United Kingdom", "\3", ","},
    {"English_Canada", "\3", ","},
    {"English_Australia", "\3", ","},
    {"English", "\3", ","},
    {"German_Germany", "\3", "."},
    {"German", "\3", "."},
    {"French_France", "\3", "\xA0"},
    {"French", "\3", "\xA0"},
    {"Spanish_Spain", "\3", "."},
    {"Spanish", "\3", "."},
    {"Italian_Italy", "\3", "."},
    {"Italian", "\3", "."},
    {"Dutch_Netherlands", "\3", "."},
    {"Dutch", "\3", "."},
    {"Swedish_Sweden", "\3", "\xA0"},
    {"Swedish", "\3", "\xA0"},
    {"Japanese_Japan", "\3", ","},
    {"Japanese", "\3", ","},
};

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldLower(a[i]) != FoldLower(b[i]))
            return false;
    return true;
}

const LocaleEntry* FindBuiltInLocale(std::string_view name)
{
    // "English_United States.1252" names the same punctuation.
    const std::size_t dot = name.find('.');
    if (dot != std::string_view::npos)
        name = name.substr(0, dot);
    for (const LocaleEntry& entry : kLocales)
        if (EqualNoCase(name, entry.name))
            return &entry;
    return nullptr;
}

bool ReadSystemLocale(const std::string& name, NumberPunctuation& punctuation)
{
    if (name.empty())
        return false;
    locale_t locale = ::newlocale(LC_NUMERIC_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return false;
    const locale_t previous = ::uselocale(locale);
    const lconv* conventions = ::localeconv();
    punctuation.grouping = conventions->grouping != nullptr ? conventions->grouping : "";
    punctuation.separator = Platform::Utf8ToNarrow(conventions->thousands_sep != nullptr ? conventions->thousands_sep : "");
    ::uselocale(previous);
    ::freelocale(locale);
    return true;
}

} // namespace

std::string& TrimCharacters(std::string& text, std::string_view set)
{
    TrimRightCharacters(text, set);
    const std::size_t first = text.find_first_not_of(set);
    text.erase(0, first == std::string::npos ? text.size() : first);
    return text;
}

std::string& TrimRightCharacters(std::string& text, std::string_view set)
{
    const std::size_t last = text.find_last_not_of(set);
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

std::string Trim(const std::string& text)
{
    std::string result = text;
    return TrimCharacters(result, " \t\n\v\f\r");
}

std::string StringToUpper(const std::string& text)
{
    std::string result = text;
    for (char& c : result)
        c = FoldUpper(c);
    return result;
}

std::string ToUpperCase(const std::string& text)
{
    return StringToUpper(text);
}

std::string StringToLower(const std::string& text)
{
    std::string result = text;
    for (char& c : result)
        c = FoldLower(c);
    return result;
}

std::wstring NarrowToWide(const std::string& text)
{
    std::wstring result(text.size(), L'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        result[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    return result;
}

std::string WideToNarrow(const std::wstring& text)
{
    std::string result(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        result[i] = static_cast<char>(static_cast<std::uint32_t>(text[i]) & 0xFF);
    return result;
}

std::string CopyNarrowString(const std::string& text)
{
    return text;
}

int CompareNoCase(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(FoldLower(a[i]));
        const auto cb = static_cast<unsigned char>(FoldLower(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool StringLessNoCase(const std::string& a, const std::string& b)
{
    return CompareNoCase(a, b) < 0;
}

int FindNoCase(std::string_view text, std::string_view pattern)
{
    if (text.empty() || pattern.size() > text.size())
        return -1;
    for (std::size_t start = 0; start + pattern.size() <= text.size(); ++start) {
        std::size_t k = 0;
        while (k < pattern.size() && FoldLower(text[start + k]) == FoldLower(pattern[k]))
            ++k;
        if (k == pattern.size())
            return static_cast<int>(start);
    }
    return -1;
}

bool StartsWithNoCase(std::string_view prefix, std::string_view text)
{
    constexpr std::size_t kLimit = 10'000'000;
    for (std::size_t i = 0; i < prefix.size() && i < kLimit; ++i)
        if (i >= text.size() || FoldLower(prefix[i]) != FoldLower(text[i]))
            return false;
    return true;
}

std::string DecodeXmlEntities(const std::string& text)
{
    return DecodeEntities(text, 0xFF);
}

std::wstring DecodeXmlEntitiesWide(const std::wstring& text)
{
    return DecodeEntities(text, 0xFFFF);
}

std::string UrlEncode(const std::string& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\t': case '\n': case '\r': case ' ': case '%': case '&': case '+': case '?': {
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
            break;
        }
        default:
            out += c;
        }
    }
    return out;
}

std::string ExpandPercentTokens(const std::string& text, const std::map<std::string, std::string>& values)
{
    // A value may bring back its own token; these bounds end such a chain
    // (the text is returned as far as it got).
    constexpr int kMaxReplacements = 1000;
    constexpr std::size_t kMaxLength = 1 << 20;

    std::string result = text;
    // Everything before the first '%' is final, so each scan starts there.
    std::size_t from = 0;
    for (int replaced = 0; replaced < kMaxReplacements && result.size() <= kMaxLength; ++replaced) {
        const std::size_t open = result.find('%', from);
        if (open == std::string::npos)
            break;
        const std::size_t close = result.find('%', open + 1);
        if (close == std::string::npos)
            break;
        const auto it = values.find(result.substr(open + 1, close - open - 1));
        result.replace(open, close - open + 1, it != values.end() ? it->second : std::string());
        from = open;
    }
    return result;
}

std::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = FormatStringV(format, args);
    va_end(args);
    return result;
}

std::string FormatStringV(const char* format, va_list args)
{
    // The longest text the doubling buffers (160, 320, ... characters) reach.
    constexpr std::size_t kMaxLength = 1'310'720;
    if (format == nullptr)
        return {};
    char small[160];
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (length < 0)
        return {};
    if (static_cast<std::size_t>(length) < sizeof small)
        return std::string(small, static_cast<std::size_t>(length));
    if (static_cast<std::size_t>(length) > kMaxLength)
        return {};
    std::string result(static_cast<std::size_t>(length), '\0');
    va_copy(copy, args);
    const int written = std::vsnprintf(result.data(), result.size() + 1, format, copy);
    va_end(copy);
    if (written != length)
        return {};
    return result;
}

bool StringToInt(const std::string& text, int& value)
{
    return ParseInt(text, value);
}

bool StringToIntWide(const std::wstring& text, int& value)
{
    return ParseInt(text, value);
}

bool ScanHex(const std::string& text, std::uint32_t& value)
{
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r')))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        negative = text[pos++] == '-';
    if (pos + 2 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X') &&
        HexDigitValue(text[pos + 2]) >= 0)
        pos += 2;
    std::uint32_t scanned = 0;
    bool any = false;
    for (int digit; pos < text.size() && (digit = HexDigitValue(text[pos])) >= 0; ++pos) {
        scanned = scanned * 16 + static_cast<std::uint32_t>(digit);
        any = true;
    }
    if (!any)
        return false;
    value = negative ? 0u - scanned : scanned;
    return true;
}

bool StringToDouble(const std::string& text, double& value)
{
    value = 0;
    if (text.empty())
        return false;
    std::size_t i = 0;
    const bool negative = text[0] == '-';
    if (negative)
        i = 1;
    double result = 0;
    for (; i < text.size() && text[i] != '.'; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        result = result * 10 + (text[i] - '0');
    }
    if (i < text.size()) {
        double weight = 0.1;
        for (++i; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            result += (text[i] - '0') * weight;
            weight /= 10;
        }
    }
    value = negative ? -result : result;
    return true;
}

void SetNumberLocale(const std::string& localeName)
{
    NumberPunctuation punctuation;
    if (const LocaleEntry* entry = FindBuiltInLocale(localeName)) {
        punctuation.grouping = entry->grouping;
        punctuation.separator = entry->separator;
    } else if (!ReadSystemLocale(localeName, punctuation)) {
        const LocaleEntry* fallback = FindBuiltInLocale("English_United States");
        punctuation.grouping = fallback->grouping;
        punctuation.separator = fallback->separator;
    }
    gNumberPunctuation = punctuation;
}

std::string FormatNumberGrouped(int number)
{
    if (number == 0)
        return "0";
    const NumberPunctuation& punctuation = gNumberPunctuation;
    const std::string& grouping = punctuation.grouping;
    std::uint32_t magnitude = number < 0 ? 0u - static_cast<std::uint32_t>(number) : static_cast<std::uint32_t>(number);

    auto entry = [&](std::size_t index) { return static_cast<int>(static_cast<signed char>(grouping[index])); };
    std::size_t groupIndex = 0;
    int groupSize = grouping.empty() ? 0 : entry(0);
    const bool grouped = groupSize > 0 && groupSize != 127;

    std::string digits; // built from the right, reversed at the end
    int inGroup = 0;
    while (magnitude != 0) {
        if (grouped && inGroup == groupSize) {
            digits.append(punctuation.separator.rbegin(), punctuation.separator.rend());
            inGroup = 0;
            if (groupIndex + 1 < grouping.size() && entry(groupIndex + 1) >= 1)
                groupSize = entry(++groupIndex);
        }
        digits += static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++inGroup;
    }
    if (number < 0)
        digits += '-';
    return std::string(digits.rbegin(), digits.rend());
}

} // namespace Kova
