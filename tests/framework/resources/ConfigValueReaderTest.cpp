#include "framework/resources/ConfigValueReader.h"

#include "framework/resources/ParserException.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

using namespace Kova;

TEST(ConfigValueReader, Integers)
{
    const struct {
        const char* text;
        int value;
        const char* error;
        int position; // where reading stops
    } cases[] = {
        {"  -42", -42, "", 5},
        {"0x1F", 31, "", 4},
        {"0XfF zz", 255, "", 4},
        {"-0x10", -16, "", 5},
        {"0xFFFFFFFF", -1, "", 10},
        {"0x123456789", -1, "", 11}, // too many digits clamp like strtoul
        {"12abc", 12, "", 2},
        {"007", 7, "", 3},
        // Decimal overflow clamps like strtol.
        {"2147483647", 2147483647, "", 10},
        {"2147483648", 2147483647, "", 10},
        {"99999999999999999999", 2147483647, "", 20},
        {"-2147483648", -2147483647 - 1, "", 11},
        {"-99999999999999999999", -2147483647 - 1, "", 21},
        {"0x", 0, "Expecting Integer", 0},
        {"-", 0, "Expecting Integer", 0},
        {"+5", 0, "Expecting Integer", 0},
        {"", 0, "Expecting Integer", 0},
        {"abc", 0, "Expecting Integer", 0},
    };
    ConfigValueReader reader;
    for (const auto& c : cases) {
        reader.SetText(c.text);
        EXPECT_EQ(reader.ReadInt(), c.value) << c.text;
        EXPECT_EQ(reader.GetErrorText(), c.error) << c.text;
        if (!*c.error) {
            EXPECT_EQ(reader.GetPosition(), c.position) << c.text;
        }
    }
}

TEST(ConfigValueReader, Numbers)
{
    const struct {
        const char* text;
        double value;
        bool isFloat;
        const char* error;
        int position;
    } cases[] = {
        {"3.25", 3.25, true, "", 4},
        {"7", 7, false, "", 1},
        {" -0.5x", -0.5, true, "", 5},
        {"1.2.3", 1.2, true, "", 3},
        {"5.", 5, true, "", 2},
        {".5", 0.5, true, "", 2},
        {"1.5e999", HUGE_VAL, true, "", 3},
        {"-1.5e-999", 0, true, "", 4},
        {".", 0, false, "Expecting Number", 0},
        {"-.", 0, false, "Expecting Number", 0},
        {"x", 0, false, "Expecting Integer", 0},
    };
    ConfigValueReader reader;
    for (const auto& c : cases) {
        reader.SetText(c.text);
        double value = -99;
        bool isFloat = !c.isFloat;
        reader.ReadNumber(value, isFloat, false);
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        EXPECT_EQ(isFloat, c.isFloat) << c.text;
        EXPECT_EQ(reader.GetErrorText(), c.error) << c.text;
        if (!*c.error) {
            EXPECT_EQ(reader.GetPosition(), c.position) << c.text;
        }
    }
}

TEST(ConfigValueReader, DefaultsNeverThrow)
{
    ConfigValueReader reader;
    reader.SetThrowErrors(true);
    reader.SetText("abc");
    EXPECT_EQ(reader.ReadIntDefault(9), 9);
    EXPECT_FALSE(reader.HasError());
    EXPECT_FLOAT_EQ(reader.ReadFloatDefault(1.5f), 1.5f);
    EXPECT_FALSE(reader.HasError());
    reader.SetText("2.5");
    EXPECT_FLOAT_EQ(reader.ReadFloatDefault(1.5f), 2.5f);

    // An error already held gives the default without reading.
    reader.SetText("12");
    reader.Fail("held", false);
    EXPECT_EQ(reader.ReadIntDefault(3), 3);
    EXPECT_EQ(reader.GetErrorText(), "held");
    reader.SetText("12");
    EXPECT_FALSE(reader.HasError());
    EXPECT_EQ(reader.ReadIntDefault(3), 12);
}

TEST(ConfigValueReader, Strings)
{
    const struct {
        const char* text;
        bool stopAtBlank;
        bool trim;
        const char* value;
        bool result;
        const char* error;
    } cases[] = {
        {"\"a\"+  \"b\"", false, true, "ab", true, ""},
        {"\"a\" +\"b\"", false, true, "a", true, ""},
        {"\"a\"+ b", false, true, "a", false, "Missing continued quote"},
        {"\"say \\\"hi\\\"\\n\\t\\\\\"", false, true, "say \"hi\"\n\t\\", true, ""},
        {"\"bad \\q\"", false, true, "bad ", false, "Invalid escape char: \\q"},
        {"\"line\nbreak\"", false, true, "line", false, "Missing end quote"},
        {"\"open to the end", false, true, "open to the end", true, ""},
        {"  two words , next", false, true, "two words", true, ""},
        {"  two words , next", false, false, "two words ", true, ""},
        {"two words", true, true, "two", true, ""},
    };
    ConfigValueReader reader;
    for (const auto& c : cases) {
        reader.SetText(c.text);
        std::string out;
        EXPECT_EQ(reader.ReadString(out, c.stopAtBlank, c.trim), c.result) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
        EXPECT_EQ(reader.GetErrorText(), c.error) << c.text;
    }
}

TEST(ConfigValueReader, RunningText)
{
    const struct {
        const char* text;
        const char* value;
        const char* error;
    } cases[] = {
        {"One.  Two   three", "One.  Two three", ""},
        {"One. Two", "One.  Two", ""},
        {"  lead and trail  \n", "lead and trail", ""},
        {"first line\\\n     second\n  third", "first line\nsecond third", ""},
        {"a \\\\ b", "a \\ b", ""},
        {"a \\x", "a", "Invalid escape char: \\x"},
        {"\"quoted  text\" ignored", "quoted  text", ""},
    };
    ConfigValueReader reader;
    for (const auto& c : cases) {
        reader.SetText(c.text);
        std::string out;
        EXPECT_EQ(reader.ReadText(out), *c.error == '\0') << c.text;
        EXPECT_EQ(out, c.value) << c.text;
        EXPECT_EQ(reader.GetErrorText(), c.error) << c.text;
    }
}

TEST(ConfigValueReader, Booleans)
{
    const struct {
        const char* text;
        bool value;
        bool valid;
    } cases[] = {
        {"true", true, true}, {"TRUE", true, true}, {"Y", true, true},   {"y", true, true},
        {"False", false, true}, {"n", false, true}, {"Yes", false, false}, {"1", false, false},
    };
    ConfigValueReader reader;
    for (const auto& c : cases) {
        reader.SetText(c.text);
        EXPECT_EQ(reader.ReadBool(), c.value) << c.text;
        EXPECT_EQ(reader.GetErrorText(), c.valid ? "" : "Expecting Boolean") << c.text;
    }
}

TEST(ConfigValueReader, ExpectChar)
{
    ConfigValueReader reader;
    reader.SetText("  ( 1 ]");
    EXPECT_TRUE(reader.ExpectChar('('));
    EXPECT_EQ(reader.ReadInt(), 1);
    EXPECT_FALSE(reader.ExpectChar(')'));
    EXPECT_EQ(reader.GetErrorText(), "Expecting )");
    EXPECT_EQ(reader.PeekChar(), ']');
    EXPECT_EQ(reader.PeekChar(5), '\0');
    EXPECT_EQ(reader.PeekChar(-100), '\0');
}

TEST(ConfigValueReader, Lists)
{
    ConfigValueReader reader;
    std::vector<std::string> strings{"old"};
    reader.SetText("a, \"b c\" ,d");
    EXPECT_TRUE(ReadConfigStringList(strings, reader));
    EXPECT_EQ(strings, (std::vector<std::string>{"a", "b c", "d"}));
    reader.SetText("a b, c");
    EXPECT_TRUE(ReadConfigStringList(strings, reader));
    EXPECT_EQ(strings, std::vector<std::string>{"a"});
    reader.SetText("   ");
    EXPECT_TRUE(ReadConfigStringList(strings, reader));
    EXPECT_TRUE(strings.empty());

    std::vector<int> ints{5};
    reader.SetText("1, 2, x");
    EXPECT_FALSE(ReadConfigIntList(ints, reader));
    EXPECT_EQ(ints, (std::vector<int>{1, 2}));
    EXPECT_EQ(reader.GetErrorText(), "Expecting Integer");

    reader.SetThrowErrors(true);
    reader.SetText("1, 2, x");
    try {
        ReadConfigIntList(ints, reader);
        FAIL() << "no exception";
    } catch (const ParserException& e) {
        EXPECT_STREQ(e.what(), "Expecting Integer");
    }
    EXPECT_EQ(ints, (std::vector<int>{1, 2}));
}
