#include "framework/resources/XMLParser.h"

#include "ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kova;

namespace {

// One line per element: kind, [section], value, then the decoded attributes
// in their order, e.g. "start [a] b {x=1}".
std::string Describe(const XMLElement& element)
{
    static const char* const kKinds[] = {"none", "start", "end", "text", "pi", "comment"};
    std::string text = std::string(kKinds[element.kind]) + " [" + element.section + "] " + element.value;
    for (const std::string& name : element.attributeOrder)
        text += " {" + name + "=" + element.attributes.at(name) + "}";
    if (element.kind == XMLElement::INSTRUCTION)
        text += " |" + element.instruction + "|";
    return text;
}

struct ReadResult {
    std::vector<std::string> elements;
    std::string error; // empty at a clean end
    int line = 0;
};

ReadResult ReadAll(XMLParser& parser)
{
    ReadResult result;
    XMLElement element;
    while (parser.NextElement(element))
        result.elements.push_back(Describe(element));
    if (parser.HasFailed())
        result.error = parser.GetErrorText();
    result.line = parser.GetCurrentLineNum();
    return result;
}

ReadResult ReadString(const std::wstring& text)
{
    XMLParser parser;
    parser.SetStringSource(text);
    return ReadAll(parser);
}

struct Case {
    const char* name;
    const wchar_t* input;
    std::vector<std::string> elements;
    const char* error;
    int line;
};

const Case kCases[] = {
    {"Empty", L"", {}, "", 1},
    {"BlanksOnly", L"  \n\t \n", {}, "", 3},
    {"EmptyElementInside",
     L"<a><b x=\"1\"/></a>",
     {"start [] a", "start [a] b {x=1}", "end [a/b] b", "end [a] a"},
     "",
     1},
    {"EmptyElementWithBlank",
     L"<a><b x=\"1\" /></a>",
     {"start [] a", "start [a] b {x=1}", "end [a/b] b", "end [a] a"},
     "",
     1},
    {"EmptyElementWithoutAttributes", L"<a/><b />", {"start [] a", "end [a] a", "start [] b", "end [b] b"}, "", 1},
    {"LastValueEndsInSlashUnquoted", L"<a x=1/>", {"start [] a {x=1}", "end [a] a"}, "", 1},
    {"LastValueEndsInSlashQuoted", L"<a x=\"p/\">", {"start [] a {x=p}", "end [a] a"}, "", 1},
    {"BlanksAroundEquals", L"<a x = \" 1  2 \" y=3></a>", {"start [] a {x= 1  2 } {y=3}", "end [a] a"}, "", 1},
    {"AttributeWithoutValue", L"<a flag other=1></a>", {"start [] a {flag=} {other=1}", "end [a] a"}, "", 1},
    {"RepeatedAttributeKeepsPlace", L"<a x=1 y=2 x=3></a>", {"start [] a {x=3} {y=2}", "end [a] a"}, "", 1},
    {"TextBlanks",
     L"<a>  one   two\n\tthree  </a>",
     {"start [] a", "text [a] one two three", "end [a] a"},
     "",
     2},
    {"QuotedTextKeepsBlanks",
     L"<a>say \"a  <b>\" now</a>",
     {"start [] a", "text [a] say \"a  <b>\" now", "end [a] a"},
     "",
     1},
    {"Entities", L"<a>&lt;b&gt; &amp; &#65;</a>", {"start [] a", "text [a] <b> & A", "end [a] a"}, "", 1},
    {"Comment",
     L"<a><!-- note\n<x> --><b/></a>",
     {"start [] a", "start [a] b", "end [a/b] b", "end [a] a"},
     "",
     2},
    {"CommentNeedsBlank", L"<!--x-->", {"start [] !--x--"}, "", 1},
    {"Instruction",
     L"<?xml version=\"1.0\"?><a/>",
     {"pi [] xml | version=\"1.0\"|", "start [] a", "end [a] a"},
     "",
     1},
    {"WideCharacterCut", L"<a>\u263A\u00E9</a>", {"start [] a", "text [a] :\xE9", "end [a] a"}, "", 1},
    {"SingleQuotesAreOrdinary", L"<a x='1'></a>", {"start [] a {x='1'}", "end [a] a"}, "", 1},

    {"TextToEnd", L"<a>text", {"start [] a"}, "Unexpected End of File", 1},
    {"TagToEnd", L"<a x=\"1", {}, "Unexpected End of File", 1},
    {"CommentToEnd", L"<!-- open\n", {}, "Unexpected End of File", 2},
    {"Mismatch", L"<a>\n\n</b>", {"start [] a"}, "End 'b' Doesn't Match Start 'a'", 3},
    {"EndWithoutStart", L"</a>", {}, "Unexpected End", 1},
    {"LessThanInTag", L"<a<b>", {}, "Unexpected '<'", 1},
    {"GreaterThanInText", L"<a>x > y</a>", {"start [] a"}, "Unexpected '>'", 1},
    {"GreaterThanAtTop", L">", {}, "Unexpected '>'", 1},
    {"ControlCharacter", L"<a>\x01</a>", {"start [] a"}, "Illegal Character", 1},
};

class XMLParserCases : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(XMLParserCases, ReadsElementsAndErrors)
{
    const Case& c = GetParam();
    const ReadResult result = ReadString(c.input);
    EXPECT_EQ(result.elements, c.elements);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.line, c.line);
}

INSTANTIATE_TEST_SUITE_P(Grammar, XMLParserCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(XMLParser, KeepsRawFormsBesideDecodedOnes)
{
    XMLParser parser;
    parser.SetStringSource(L"<a x=\"&amp;&#x42;\" &amp;=\"&quot;\">&lt;&unknown;</a>");
    XMLElement element;
    ASSERT_TRUE(parser.NextElement(element));
    EXPECT_EQ(element.attributes.at("x"), "&B");
    EXPECT_EQ(element.rawAttributes.at("x"), "&amp;&#x42;");
    EXPECT_EQ(element.attributes.at("&"), "\"");
    EXPECT_EQ(element.rawAttributeOrder, (std::vector<std::string>{"x", "&amp;"}));
    ASSERT_TRUE(parser.NextElement(element));
    EXPECT_EQ(element.value, "<&");
    EXPECT_EQ(element.rawValue, "&lt;&unknown;");
}

TEST(XMLParser, LoneSlashIsStoredButNotListed)
{
    XMLElement element;
    EXPECT_TRUE(XMLParser::AddAttribute("x", element, "1"));
    EXPECT_TRUE(XMLParser::AddAttribute("/", element, ""));
    EXPECT_FALSE(XMLParser::AddAttribute("x", element, "2"));
    EXPECT_EQ(element.attributes.size(), 2u);
    EXPECT_EQ(element.attributes.at("x"), "2");
    EXPECT_EQ(element.attributeOrder, std::vector<std::string>{"x"});
}

TEST(XMLParser, NestingIsCapped)
{
    std::wstring ok, deep;
    for (int i = 0; i < XMLParser::kMaxDepth; ++i)
        ok += L"<e>";
    deep = ok + L"<e>";

    const ReadResult fine = ReadString(ok);
    EXPECT_EQ(fine.error, "");
    EXPECT_EQ(fine.elements.size(), static_cast<std::size_t>(XMLParser::kMaxDepth));

    const ReadResult tooDeep = ReadString(deep);
    EXPECT_EQ(tooDeep.error, "Elements Nested Too Deeply");
    EXPECT_EQ(tooDeep.elements.size(), static_cast<std::size_t>(XMLParser::kMaxDepth));
}

TEST(XMLParser, ReadsFiles)
{
    KovaTest::TempFolder folder;
    KovaTest::CurrentFolder here(folder.Path());

    XMLParser missing;
    EXPECT_FALSE(missing.OpenFile("nowhere.xml"));
    EXPECT_TRUE(missing.HasFailed());
    EXPECT_EQ(missing.GetErrorText(), "Unable to open file nowhere.xml");
    EXPECT_EQ(missing.GetCurrentLineNum(), 0);
    EXPECT_EQ(missing.GetFileName(), "");

    // A UTF-8 file with its mark and Windows line ends.
    KovaTest::WriteBytes(folder.File("data/m.xml"), KovaTest::ToBytes("\xEF\xBB\xBF<a t=\"\xC3\xA9\">\r\n</b>"));
    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile("data/m.xml"));
    EXPECT_EQ(parser.GetFileName(), "data/m.xml");
    EXPECT_EQ(parser.GetCurrentLineNum(), 1);
    const ReadResult result = ReadAll(parser);
    EXPECT_EQ(result.elements, std::vector<std::string>{"start [] a {t=\xE9}"});
    EXPECT_EQ(result.error, "End 'b' Doesn't Match Start 'a'");
    EXPECT_EQ(result.line, 2);
}
