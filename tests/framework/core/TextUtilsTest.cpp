#include "framework/core/TextUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace Kova;

TEST(TextUtils, TrimAndCase)
{
    std::string text = "xxabcxx";
    EXPECT_EQ(TrimCharacters(text, "x"), "abc");
    text = "xyxy";
    EXPECT_EQ(TrimCharacters(text, "yx"), "");
    text = "--a-b--";
    EXPECT_EQ(TrimRightCharacters(text, "-"), "--a-b");
    EXPECT_EQ(Trim(" \t\r\n\v\f"), "");
    EXPECT_EQ(Trim("\t a b \n"), "a b");

    const std::string mixed = "aZ09_\xE9\xC9";
    EXPECT_EQ(StringToUpper(mixed), "AZ09_\xE9\xC9"); // only a..z change
    EXPECT_EQ(ToUpperCase(mixed), StringToUpper(mixed));
    EXPECT_EQ(StringToLower(mixed), "az09_\xE9\xC9");
}

TEST(TextUtils, WidthConversions)
{
    std::string all;
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    EXPECT_EQ(WideToNarrow(NarrowToWide(all)), all);
    EXPECT_EQ(NarrowToWide("\xE9")[0], L'\xE9');
    EXPECT_EQ(WideToNarrow(std::wstring(1, static_cast<wchar_t>(0x263A))), "\x3A");
    EXPECT_EQ(CopyNarrowString("abc"), "abc");
}

TEST(TextUtils, CaseInsensitiveSearchAndOrder)
{
    EXPECT_EQ(FindNoCase("Hello World", "WORLD"), 6);
    EXPECT_EQ(FindNoCase("Hello World", "worlds"), -1);
    EXPECT_EQ(FindNoCase("abc", ""), 0);
    EXPECT_EQ(FindNoCase("", ""), -1);
    EXPECT_EQ(FindNoCase("", "a"), -1);
    EXPECT_EQ(FindNoCase("aaab", "AAB"), 1);

    EXPECT_TRUE(StartsWithNoCase("", "anything"));
    EXPECT_TRUE(StartsWithNoCase("HeLLo", "hello world"));
    EXPECT_FALSE(StartsWithNoCase("hello world", "hello"));
    EXPECT_FALSE(StartsWithNoCase("help", "hello"));

    EXPECT_TRUE(StringLessNoCase("apple", "Banana"));
    EXPECT_FALSE(StringLessNoCase("Banana", "apple"));
    EXPECT_FALSE(StringLessNoCase("ABC", "abc"));
    EXPECT_FALSE(StringLessNoCase("abc", "ABC"));
    EXPECT_TRUE(StringLessNoCase("ab", "ABC"));
    EXPECT_TRUE(StringLessNoCase("z", "\xE9")); // bytes compare unsigned
    std::map<std::string, int, StringLessNoCaseCompare> map;
    map["Key"] = 1;
    map["KEY"] = 2;
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map["key"], 2);
}

TEST(TextUtils, StringToInt)
{
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"0", true, 0},
        {"123", true, 123},
        {"-45", true, -45},
        {"0x1f", true, 31},
        {"0X1F", true, 31},
        {"0x", true, 0},
        {"-", true, 0},
        {"-x1F", true, -31}, // the 'x' stands at index 1
        {"-0x1F", false, 0},
        {"+5", false, 0},
        {"12a", false, 0},
        {"1f", false, 0},
        {"x1", false, 0},
        {"1x2", false, 0},
        {"", false, 0},
        {" 1", false, 0},
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        // Overflow wraps (no undefined behaviour).
        {"2147483648", true, INT_MIN},
        {"4294967297", true, 1},
        {"0xFFFFFFFF", true, -1},
        {"0x1FFFFFFFF", true, -1},
        {"99999999999999999999", true, 1661992959},
    };
    for (const Case& c : cases) {
        int value = 12345;
        EXPECT_EQ(StringToInt(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        int wideValue = 12345;
        std::wstring wide;
        for (const char* p = c.text; *p != '\0'; ++p)
            wide += static_cast<wchar_t>(*p);
        EXPECT_EQ(StringToIntWide(wide, wideValue), c.ok) << c.text;
        EXPECT_EQ(wideValue, c.value) << c.text;
    }
    int value = 7;
    // A wide unit whose low byte is a digit is not a digit.
    EXPECT_FALSE(StringToIntWide(std::wstring(1, static_cast<wchar_t>(0x0131)), value));
    EXPECT_EQ(value, 0);
}

TEST(TextUtils, StringToDouble)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"-3.25", true, -3.25}, {"12", true, 12}, {"0.5", true, 0.5}, {".", true, 0},   {"-", true, 0},
        {"5.", true, 5},        {".25", true, 0.25}, {"1e5", false, 0}, {"+1", false, 0}, {"", false, 0},
        {"1.2.3", false, 0},    {"1,5", false, 0},
    };
    for (const Case& c : cases) {
        double value = 99;
        EXPECT_EQ(StringToDouble(c.text, value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
}

TEST(TextUtils, DecodeXmlEntities)
{
    struct Case {
        const char* text;
        std::string decoded;
    } cases[] = {
        {"a &lt; b &amp;&amp; c", "a < b && c"},
        {"&#65;&#x42;", "AB"},
        {"&foo;bar", "&bar"},
        {"&no end", "&no end"},
        {"&gt;&quot;&apos;&nbsp;&cr;", ">\"' \n"},
        {"&LT;", "&"},          // names are case-sensitive
        {"&#X41;", std::string(1, '\0')}, // upper-case X is not hexadecimal
        {"&#zz;", std::string(1, '\0')},
        {"&#;", "&"},
        {"&#321;", "A"}, // cut to 8 bits
        {"&amp;lt;", "&lt;"},
        {"x&;y", "x&y"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeXmlEntities(c.text), c.decoded) << c.text;
        EXPECT_EQ(WideToNarrow(DecodeXmlEntitiesWide(NarrowToWide(c.text))), c.decoded) << c.text;
    }
    EXPECT_EQ(DecodeXmlEntitiesWide(L"&#x263A;&#9787;"), std::wstring({static_cast<wchar_t>(0x263A), static_cast<wchar_t>(9787)}));
    EXPECT_EQ(DecodeXmlEntitiesWide(L"&#x1263A;"), std::wstring(1, static_cast<wchar_t>(0x263A)));

    // A long run of '&' with no ';' after it is copied in one pass.
    const std::string ampersands(1 << 20, '&');
    EXPECT_EQ(DecodeXmlEntities("&lt;" + ampersands), "<" + ampersands);
}

TEST(TextUtils, UrlEncode)
{
    EXPECT_EQ(UrlEncode("a b&c"), "a%20b%26c");
    EXPECT_EQ(UrlEncode("\t\n\r %&+?"), "%09%0A%0D%20%25%26%2B%3F");
    EXPECT_EQ(UrlEncode("x=1/\xE9"), "x=1/\xE9");
}

TEST(TextUtils, ExpandPercentTokens)
{
    const std::map<std::string, std::string> values = {
        {"WHO", "world"}, {"NEST", "%WHO%"}, {"SELF", "[%SELF%]"}, {"A", "%B%"}, {"B", "%A%"}};
    struct Case {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"Hello %WHO%!", "Hello world!"},
        {"Hello %NOBODY%!", "Hello !"},
        {"%NEST% and %WHO%", "world and world"},
        {"50% off", "50% off"},
        {"50% off 10%", "50"}, // a stray '%' pairs with the next one
        {"%%", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandPercentTokens(c.text, values), c.expanded) << c.text;

    // Values that bring their own token back still end.
    const std::string self = ExpandPercentTokens("%SELF%", values);
    EXPECT_EQ(self.substr(0, 3), "[[[");
    EXPECT_LE(self.size(), 2u * 1000 + 8);
    const std::string cycle = ExpandPercentTokens("<%A%>", values);
    EXPECT_TRUE(cycle == "<%A%>" || cycle == "<%B%>") << cycle;
}

TEST(TextUtils, FormatString)
{
    EXPECT_EQ(FormatString("(%s:%d)", "file.cpp", 42), "(file.cpp:42)");
    EXPECT_EQ(FormatString("%x %c %05.1f", 255, 'Q', 3.14159), "ff Q 003.1");
    EXPECT_EQ(FormatString("%s", ""), "");

    for (const std::size_t length : {159u, 160u, 161u, 1000u, 100000u, 1310720u}) {
        const std::string text(length, 'a');
        EXPECT_EQ(FormatString("%s", text.c_str()), text) << length;
    }
    // Beyond the largest buffer the result is empty text.
    const std::string huge(1310721, 'b');
    EXPECT_EQ(FormatString("%s", huge.c_str()), "");
}

TEST(TextUtils, GroupedNumbers)
{
    SetNumberLocale("English_United States");
    struct Case {
        int number;
        const char* text;
    } cases[] = {
        {0, "0"},           {7, "7"},           {999, "999"},          {1000, "1,000"},
        {-1000, "-1,000"},  {-999, "-999"},     {1234567, "1,234,567"}, {100000, "100,000"},
        {INT_MAX, "2,147,483,647"}, {INT_MIN, "-2,147,483,648"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumberGrouped(c.number), c.text) << c.number;

    SetNumberLocale("german_germany.1252");
    EXPECT_EQ(FormatNumberGrouped(-1234567), "-1.234.567");
    SetNumberLocale("No_Such Locale");
    EXPECT_EQ(FormatNumberGrouped(1234567), "1,234,567");
    SetNumberLocale("C"); // the C locale groups nothing
    EXPECT_EQ(FormatNumberGrouped(1234567), "1234567");
    SetNumberLocale("English_United States");
}
