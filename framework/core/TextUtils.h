#pragma once
// Text and number helpers shared by the whole framework. Narrow text is a
// string of Windows-1252 bytes; wide text holds 16-bit units. Nothing here
// throws: failures give false, empty text or -1.

#include <cstdarg>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Kova {

// Removes every character of `set` from the end, then from the start.
std::string& TrimCharacters(std::string& text, std::string_view set);
std::string& TrimRightCharacters(std::string& text, std::string_view set);
// Without leading and trailing blanks (space, \t, \n, \v, \f, \r).
std::string Trim(const std::string& text);

// Only a..z / A..Z change, whatever the locale.
std::string StringToUpper(const std::string& text);
std::string ToUpperCase(const std::string& text);
std::string StringToLower(const std::string& text);

// Byte <-> 16-bit unit, without code page conversion (units are cut to 8 bits).
std::wstring NarrowToWide(const std::string& text);
std::string WideToNarrow(const std::wstring& text);
std::string CopyNarrowString(const std::string& text);

// Byte order with A..Z folded to lower case: below 0, 0 or above 0 as a
// comes before, equals or comes after b.
int CompareNoCase(std::string_view a, std::string_view b);
bool StringLessNoCase(const std::string& a, const std::string& b);
struct StringLessNoCaseCompare {
    bool operator()(const std::string& a, const std::string& b) const { return StringLessNoCase(a, b); }
};

// Index of the first case-insensitive occurrence, -1 when absent (an empty
// pattern is found at 0 in a text that is not empty).
int FindNoCase(std::string_view text, std::string_view pattern);
bool StartsWithNoCase(std::string_view prefix, std::string_view text);

std::string DecodeXmlEntities(const std::string& text);
std::wstring DecodeXmlEntitiesWide(const std::wstring& text);
std::string UrlEncode(const std::string& text);
// Replaces %name% tokens by their values (unknown names by nothing).
std::string ExpandPercentTokens(const std::string& text, const std::map<std::string, std::string>& values);

// printf-style formatting; empty text when the result would exceed about a megabyte.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// Strict parsers: the whole text must be a number ("-" and "0x" allowed for
// ints, "-" and "." for doubles). On failure the value is 0 and the result false.
bool StringToInt(const std::string& text, int& value);
bool StringToIntWide(const std::wstring& text, int& value);
bool StringToDouble(const std::string& text, double& value);
// As "%x" scans: leading blanks, an optional sign and "0x", then hexadecimal
// digits; false, with the value unchanged, without a digit.
bool ScanHex(const std::string& text, std::uint32_t& value);

// Chooses the digit grouping and thousands separator of a Windows locale
// name ("English_United States"); unknown names fall back to that one.
void SetNumberLocale(const std::string& localeName);
std::string FormatNumberGrouped(int number);

} // namespace Kova
