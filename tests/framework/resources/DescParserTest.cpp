#include "framework/resources/DescParser.h"

#include "ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kova;

namespace {

// Records every command as text with its line; "Define" stores a resolved copy
// of its value the way the font description does; "Stop" fails.
class RecordingParser : public DescParser {
public:
    bool HandleCommand(const ListDataElement& params) override
    {
        std::string word;
        DataToString(*params.mElementVector[0], word);
        if (word == "Stop")
            return Error("stopped");
        if (word == "Define" && params.mElementVector.size() == 3) {
            std::string name;
            DataToString(*params.mElementVector[1], name);
            const DataElement& value = *params.mElementVector[2];
            std::unique_ptr<DataElement> stored;
            if (value.mIsList) {
                auto list = std::make_unique<ListDataElement>();
                if (!ResolveDataList(static_cast<const ListDataElement&>(value), *list))
                    return false;
                stored = std::move(list);
            } else if (const DataElement* define = FindDefine(static_cast<const SingleDataElement&>(value).mString)) {
                stored = define->Duplicate();
            } else {
                stored = value.Duplicate();
            }
            mDefineMap[StringUpper(name)] = std::move(stored);
        }
        commands.push_back(std::to_string(GetCurrentLine()) + ": " + DataElementToString(params));
        return true;
    }

    static std::string StringUpper(std::string text)
    {
        for (char& c : text)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        return text;
    }

    // The arguments of one command line, parsed without running it.
    std::unique_ptr<ListDataElement> Parse(const std::wstring& text)
    {
        auto list = std::make_unique<ListDataElement>();
        std::size_t position = 0;
        EXPECT_TRUE(ParseToList(text, *list, false, position)) << GetErrorText();
        return list;
    }

    std::vector<std::string> commands;
};

class DescParserTest : public ::testing::Test {
protected:
    bool Load(const std::string& bytes)
    {
        KovaTest::WriteBytes(mFolder.File("d.txt"), KovaTest::ToBytes(bytes));
        return parser.LoadDescriptor(mFolder.File("d.txt"));
    }

    KovaTest::TempFolder mFolder;
    RecordingParser parser;
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(DescParserTest, SplitsCommands)
{
    const struct {
        const char* text;
        Lines commands;
    } cases[] = {
        {"", {}},
        {"One a; Two b", {"1: (One, a)", "1: (Two, b)"}},
        {"Cmd a\n  b\n\n", {"1: (Cmd, a, b)"}},
        {"# comment; not run\n   # indented comment\nCmd x # y;", {"3: (Cmd, x, #, y)"}},
        {"\n\nCmd a, b (c d) 'x y' \"p q\";", {"3: (Cmd, a, b, (c, d), 'x y', \"p q\")"}},
        {"Cmd name=(1 2);", {"1: (Cmd, name=(1, 2))"}},
        {"Cmd a=b=c, d = e;", {"1: (Cmd, a=b=c, d=e)"}},
        {"Cmd 'a;b' \"c\\\"d;\" e\\,f;", {"1: (Cmd, 'a;b', \"c\\\"d;\", e\\,f)"}},
        {"Cmd\r\n  a;\r\n;;\r\nNext", {"1: (Cmd, a)", "4: (Next)"}},
        {"Cmd (a (b)) ()(c);", {"1: (Cmd, (a, (b)), (), (c))"}},
    };
    for (const auto& c : cases) {
        parser.commands.clear();
        EXPECT_TRUE(Load(c.text)) << c.text << ": " << parser.GetErrorText();
        EXPECT_EQ(parser.commands, c.commands) << c.text;
        EXPECT_EQ(parser.GetCurrentLine(), 0);
    }
}

TEST_F(DescParserTest, Errors)
{
    const struct {
        const char* text;
        const char* error;
        Lines commands; // run before the error
    } cases[] = {
        {"Cmd (a b", "Unterminated List", {}},
        {"Cmd a)", "Unexpected List End", {}},
        {"Cmd a(b)", "Unexpected List Start", {}},
        {"First; (a) b; Never", "Missing Command", {"1: (First)"}},
        {"Cmd 'abc", "Unterminated Single Quotes", {}},
        {"Cmd \"abc", "Unterminated Double Quotes", {}},
        {"Cmd; Stop; Never", "stopped", {"1: (Cmd)"}},
        {"Use Undefined", "", {"1: (Use, Undefined)"}},
        {"\xEF\xBB\xBF" "Cmd a;\nBad \xC0\x80;", "Invalid Character", {"1: (Cmd, a)"}},
    };
    for (const auto& c : cases) {
        RecordingParser fresh;
        KovaTest::WriteBytes(mFolder.File("e.txt"), KovaTest::ToBytes(c.text));
        EXPECT_EQ(fresh.LoadDescriptor(mFolder.File("e.txt")), *c.error == '\0') << c.text;
        EXPECT_EQ(fresh.GetErrorText(), c.error) << c.text;
        EXPECT_EQ(fresh.commands, c.commands) << c.text;
    }

    EXPECT_FALSE(parser.LoadDescriptor("no/such/file.txt"));
    EXPECT_EQ(parser.GetErrorText(), "Unable to open file: no/such/file.txt");
}

TEST_F(DescParserTest, WideCharactersAreCut)
{
    ASSERT_TRUE(Load("\xEF\xBB\xBF" "Cmd \xE2\x98\xBA\xC3\xA9"));
    EXPECT_EQ(parser.commands, Lines{"1: (Cmd, :\xE9)"});
}

TEST_F(DescParserTest, NestingIsCapped)
{
    const auto lists = [](int depth) { return "Cmd " + std::string(depth, '(') + std::string(depth, ')'); };
    const auto chain = [](int depth) {
        std::string text = "Cmd a";
        for (int i = 1; i < depth; ++i)
            text += "=a";
        return text;
    };
    EXPECT_TRUE(Load(lists(DescParser::kMaxDepth))) << parser.GetErrorText();
    EXPECT_TRUE(Load(chain(DescParser::kMaxDepth))) << parser.GetErrorText();
    EXPECT_FALSE(Load(lists(DescParser::kMaxDepth + 1)));
    EXPECT_EQ(parser.GetErrorText(), "List Nesting Too Deep");
    EXPECT_FALSE(Load(chain(DescParser::kMaxDepth + 1)));
    EXPECT_EQ(parser.GetErrorText(), "List Nesting Too Deep");

    // Defines wrapping defines grow one level each: capped as well.
    std::string wrapping = "Define L0 (1);";
    for (int i = 1; i <= DescParser::kMaxDepth; ++i)
        wrapping += "Define L" + std::to_string(i) + " (L" + std::to_string(i - 1) + ");";
    EXPECT_FALSE(Load(wrapping));
    EXPECT_EQ(parser.GetErrorText(), "List Nesting Too Deep");
}

TEST_F(DescParserTest, DefinesCannotGrowWithoutBound)
{
    // Each define holds eight copies of the one before.
    std::string text = "Define D0 ('" + std::string(4000, 'x') + "');";
    for (int i = 1; i < 8; ++i) {
        const std::string p = "D" + std::to_string(i - 1) + " ";
        text += "Define D" + std::to_string(i) + " (" + p + p + p + p + p + p + p + p + ");";
    }
    EXPECT_FALSE(Load(text));
    EXPECT_EQ(parser.GetErrorText(), "Definitions Too Large");
    EXPECT_NE(parser.FindDefine("D3"), nullptr);
    EXPECT_EQ(parser.FindDefine("D4"), nullptr);
}

TEST_F(DescParserTest, ConversionsAfterTheLoadAreNotBudgeted)
{
    // A define of some thousand items, converted more often after the load
    // than the load's budget would allow in all.
    std::string items;
    for (int i = 0; i < 4000; ++i)
        items += " " + std::to_string(i);
    ASSERT_TRUE(Load("Define Big (" + items + ");")) << parser.GetErrorText();
    const auto args = parser.Parse(L"Big");
    const std::size_t rounds = 2 * DescParser::kMaxResolvedSize / (4000 * 64) + 1;
    for (std::size_t i = 0; i < rounds; ++i) {
        ListDataElement list;
        ASSERT_TRUE(parser.DataToList(*args->mElementVector[0], list)) << i << ": " << parser.GetErrorText();
        EXPECT_EQ(list.mElementVector.size(), 4000u);
    }
    EXPECT_EQ(parser.GetErrorText(), "");
}

TEST_F(DescParserTest, Unquote)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain", "plain"}, {"", ""},          {"''", ""},           {"'", ""},           {"'a'", "a"},
        {"'it''s'", "it's"}, {"'a\\'b'", "a'b"}, {"\"a\\\"b\"", "a\"b"}, {"\"x\\\\y\"", "x\\y"}, {"\"it's\"", "it's"}, {"'a\\'", "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DescParser::Unquote(c.in), c.out) << c.in;
}

TEST_F(DescParserTest, ConversionsResolveDefines)
{
    ASSERT_TRUE(Load("Define Size 12;\nDefine Name 'Big Font';\nDefine Sizes (1, 2, Size);\n"
                     "Define Alias Sizes;\nDefine Nested ((1 2) 3);"))
        << parser.GetErrorText();

    const auto args = parser.Parse(L"SIZE 'text' Missing (Size, \"q\", -3, Name) Sizes name=1 Nested ('a' b)");
    const auto& items = args->mElementVector;
    ASSERT_EQ(items.size(), 8u);

    int number = -1;
    EXPECT_TRUE(parser.DataToInt(*items[0], number));
    EXPECT_EQ(number, 12);
    std::string text;
    EXPECT_TRUE(parser.DataToString(*items[1], text));
    EXPECT_EQ(text, "text");
    EXPECT_TRUE(parser.DataToString(*items[2], text)); // an undefined name is its own text
    EXPECT_EQ(text, "Missing");
    EXPECT_FALSE(parser.DataToInt(*items[2], number));
    EXPECT_EQ(number, 0);
    EXPECT_FALSE(parser.DataToString(*items[3], text)); // a list
    EXPECT_FALSE(parser.DataToString(*items[4], text)); // a list define
    EXPECT_FALSE(parser.DataToString(*items[5], text)); // a named value

    ListDataElement list;
    EXPECT_TRUE(parser.DataToList(*items[3], list));
    EXPECT_EQ(DescParser::DataElementToString(list), "(12, q, -3, 'Big Font')");
    EXPECT_TRUE(parser.DataToList(*items[4], list));
    EXPECT_EQ(DescParser::DataElementToString(list), "(1, 2, 12)");
    EXPECT_FALSE(parser.DataToList(*items[0], list));
    EXPECT_EQ(DescParser::DataElementToString(*parser.FindDefine("alias")), "(1, 2, 12)");

    std::vector<std::string> strings;
    EXPECT_TRUE(parser.DataToStringVector(*items[3], strings));
    EXPECT_EQ(strings, (std::vector<std::string>{"12", "q", "-3", "'Big Font'"}));
    EXPECT_FALSE(parser.DataToStringVector(*items[6], strings)); // holds a list
    EXPECT_TRUE(strings.empty());

    std::vector<int> ints;
    EXPECT_TRUE(parser.DataToIntVector(*items[4], ints));
    EXPECT_EQ(ints, (std::vector<int>{1, 2, 12}));
    EXPECT_FALSE(parser.DataToIntVector(*items[3], ints)); // "q" is no number
    EXPECT_EQ(ints, (std::vector<int>{12}));
    std::vector<double> doubles;
    EXPECT_TRUE(parser.DataToDoubleVector(*items[4], doubles));
    EXPECT_EQ(doubles, (std::vector<double>{1, 2, 12}));

    const auto unresolved = parser.Parse(L"(1 Nowhere) Nowhere");
    EXPECT_FALSE(parser.DataToList(*unresolved->mElementVector[0], list));
    EXPECT_EQ(parser.GetErrorText(), "Unable to Dereference \"Nowhere\"");
    RecordingParser other;
    EXPECT_FALSE(other.DataToStringVector(*unresolved->mElementVector[1], strings));
    EXPECT_EQ(other.GetErrorText(), "Unable to Dereference \"Nowhere\"");
    EXPECT_FALSE(other.DataToList(*unresolved->mElementVector[1], list)); // no message
}

TEST(DescParserValues, ImmediateValues)
{
    EXPECT_TRUE(IsImmediateValue("12"));
    EXPECT_TRUE(IsImmediateValue("-x"));
    EXPECT_TRUE(IsImmediateValue("+1"));
    EXPECT_TRUE(IsImmediateValue("'a'"));
    EXPECT_TRUE(IsImmediateValue("\"a\""));
    EXPECT_FALSE(IsImmediateValue("name"));
    EXPECT_FALSE(IsImmediateValue(""));
}
