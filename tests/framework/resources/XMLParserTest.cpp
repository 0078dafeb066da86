#include "framework/resources/XMLParser.h"

#include "framework/core/TextUtils.h"

#include "ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <random>
#include <stdexcept>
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
    {"WideCharacterCutInTagName", L"<\u263Ab/>", {"start [] :b", "end [:b] :b"}, "", 1},
    {"AttributeNameEndingInSlash", L"<a b/>", {"start [] a {b/=}"}, "", 1},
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

// A '/' ending the last value makes an empty-element tag and is cut from each
// form it ends; one that only an entity makes is cut from the decoded form.
TEST(XMLParser, SlashEndingTheLastValueIsCutFromEachForm)
{
    const struct {
        const wchar_t* input;
        const char* decoded;
        const char* raw;
        bool empty;
    } cases[] = {
        {L"<a x=\"&#47;\">", "", "&#47;", true},
        {L"<a x=\"q&amp;/\">", "q&", "q&amp;", true},
        {L"<a x=\"&#47;\" y=\"1\">", "/", "&#47;", false},
        {L"<a x=\"p/\" y=\"1/\">", "p/", "p/", true},
        {L"<a x=\"&lt;\">", "<", "&lt;", false},
    };
    for (const auto& c : cases) {
        XMLParser parser;
        parser.SetStringSource(c.input);
        XMLElement element;
        ASSERT_TRUE(parser.NextElement(element)) << WideToNarrow(c.input);
        EXPECT_EQ(element.attributes.at("x"), c.decoded) << WideToNarrow(c.input);
        EXPECT_EQ(element.rawAttributes.at("x"), c.raw) << WideToNarrow(c.input);
        EXPECT_EQ(parser.NextElement(element) && element.kind == XMLElement::END_TAG, c.empty)
            << WideToNarrow(c.input);
    }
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

// The attribute containers against a map and a list of names: random runs of
// adds and clears on one element, names from a small pool (bytes above 0x7F
// sort after ASCII, as in a map), so that entries left from before a clear
// are taken up again.
TEST(XMLParser, AttributesBehaveAsMapAndOrderList)
{
    const std::string names[] = {"id", "i", "path", "pan", "", "/", "\xE9t\xE9", "z", "pa", "idprefix"};
    std::mt19937 rng(3);
    XMLElement element;
    for (int round = 0; round < 400; ++round) {
        element.Clear();
        std::map<std::string, std::string> map;
        std::vector<std::string> order;
        const int count = static_cast<int>(rng() % 12);
        for (int i = 0; i < count; ++i) {
            const std::string& name = names[rng() % std::size(names)];
            const std::string value = std::to_string(rng() % 100) + std::string(rng() % 30, 'v');
            const bool fresh = map.insert_or_assign(name, value).second;
            if (fresh && name != "/")
                order.push_back(name);
            ASSERT_EQ(XMLParser::AddAttribute(name, element, value), fresh) << round;
        }
        EXPECT_EQ(element.attributes.size(), map.size());
        const std::map<std::string, std::string> read(element.attributes.begin(), element.attributes.end());
        EXPECT_EQ(read, map);
        EXPECT_EQ(element.attributeOrder, order);
        for (const std::string& name : names) {
            const auto it = map.find(name);
            const std::string* found = element.FindAttribute(name);
            ASSERT_EQ(found != nullptr, it != map.end()) << name;
            if (found != nullptr) {
                EXPECT_EQ(*found, it->second);
            }
            EXPECT_EQ(element.attributes.count(name), map.count(name));
        }
    }
    EXPECT_THROW((void)element.attributes.at("missing"), std::out_of_range);
}

// An element reused from tag to tag shows only the attributes of the tag
// just read, also where earlier tags had more, or the same names in another
// order or with entities.
TEST(XMLParser, ReusedElementShowsOnlyItsOwnAttributes)
{
    const ReadResult result = ReadString(L"<a z=\"1\" y=\"2\" x=\"3\"/><a x=\"4\"/><a y=\"5\" z=\"6\"/>"
                                         L"<b a&amp;b=\"7\" c=\"8&amp;\"/><b c=\"9\"><c/></b>");
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.elements,
              (std::vector<std::string>{"start [] a {z=1} {y=2} {x=3}", "end [a] a", "start [] a {x=4}", "end [a] a",
                                        "start [] a {y=5} {z=6}", "end [a] a", "start [] b {a&b=7} {c=8&}",
                                        "end [b] b", "start [] b {c=9}", "start [b] c", "end [b/c] c", "end [b] b"}));

    XMLParser parser;
    parser.SetStringSource(L"<b a&amp;b=\"7\" c=\"8&amp;\"/><b c=\"9\">");
    XMLElement element;
    ASSERT_TRUE(parser.NextElement(element));
    ASSERT_TRUE(parser.NextElement(element));
    ASSERT_TRUE(parser.NextElement(element));
    EXPECT_EQ(element.rawAttributes.size(), 1u);
    EXPECT_EQ(element.rawAttributes.at("c"), "9");
    EXPECT_EQ(element.rawAttributeOrder, std::vector<std::string>{"c"});
    EXPECT_EQ(element.FindAttribute("a&b"), nullptr);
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

TEST(XMLParser, EntitiesDecodeAsTheEntityDecoderDoes)
{
    // Nothing after the last ';' can be an entity; the tail is copied as it is.
    const std::string texts[] = {"&", "&&", "a&b;c", "&lt;&", "&lt;&gt", "x&amp;;&", "&#65;&#x42", ";&;", "&&&;&&",
                                 "&lt;&&gt;x&", "&#x263A;&"};
    for (const std::string& text : texts) {
        XMLParser parser;
        parser.SetStringSource(NarrowToWide("<a x=\"" + text + "\">" + text + "</a>"));
        XMLElement element;
        ASSERT_TRUE(parser.NextElement(element)) << text;
        EXPECT_EQ(element.attributes.at("x"), WideToNarrow(DecodeXmlEntitiesWide(NarrowToWide(text)))) << text;
        EXPECT_EQ(element.rawAttributes.at("x"), text);
        ASSERT_TRUE(parser.NextElement(element)) << text;
        EXPECT_EQ(element.value, DecodeXmlEntities(text)) << text;
        EXPECT_EQ(element.rawValue, text);
    }

    // A megabyte of '&' without a ';' after them: searching the rest of the
    // text for a ';' at every one of them would take minutes.
    const std::string many(1 << 20, '&');
    XMLParser parser;
    parser.SetStringSource(NarrowToWide("<a x=\"&lt;" + many + "\">&gt;" + many + "</a>"));
    XMLElement element;
    ASSERT_TRUE(parser.NextElement(element));
    EXPECT_EQ(element.attributes.at("x"), "<" + many);
    ASSERT_TRUE(parser.NextElement(element));
    EXPECT_EQ(element.value, ">" + many);
}

namespace {

// Every result of the character source up to its end, an invalid sequence as -1.
std::vector<int> ReadCharacters(EncodingParser& source)
{
    std::vector<int> read;
    for (int i = 0; i < 10000; ++i) {
        wchar_t c = 0;
        const auto result = source.GetNextChar(&c);
        if (result == EncodingParser::END_OF_FILE)
            break;
        read.push_back(result == EncodingParser::INVALID_CHARACTER ? -1 : static_cast<int>(c));
    }
    return read;
}

} // namespace

TEST(XMLParser, FilesGiveTheCharactersOfTheCharacterSource)
{
    // The reader decodes files itself; what it reads must be what the
    // character source would give, invalid sequences and marks included.
    const struct {
        const char* name;
        std::string bytes;
        int encoding; // forced when 0 or above
    } cases[] = {
        {"Empty", "", -1},
        {"EightBit", "line \xE9\r\nnext\n", -1},
        {"CarriageReturns", "\ra\r\r\nb\rc\r\n\r\n\n\r", -1},
        {"Utf8Mark", "\xEF\xBB\xBF" "caf\xC3\xA9 \xE2\x98\xBA \xEF\xBB\xBF kept\r\n", -1},
        {"Utf8Invalid",
         "\xEF\xBB\xBF" "a\xC0\x80" "b\xE2\x98" "c\xF0\x9F\x98\x80" "d\xFF\x80\xED\xA0\x80"
         "e\xF8\x88\x80\x80\x80\xE2\x98",
         -1},
        {"Utf8ForcedWithoutMark", "\xF0\x9F\xBB\xBFx\xEF\xBB\xBFy\xEF\xBB\xBFz", EncodingParser::UTF_8},
        {"EightBitForced", "\xEF\xBB\xBF" "a\xC3\xA9", EncodingParser::ASCII},
        {"Utf16LittleEndian", std::string("\xFF\xFE" "a\0\x3A\x26\r\0\n\0\x3D\xD8\x00\xDE" "b", 13), -1},
        {"Utf16BigEndian", std::string("\xFE\xFF\0a\x26\x3A\0\r\0\n\xD8\x3D\0z", 14), -1},
    };
    KovaTest::TempFolder folder;
    for (const auto& c : cases) {
        const std::string path = folder.File(std::string(c.name) + ".xml");
        KovaTest::WriteBytes(path, KovaTest::ToBytes(c.bytes));
        EncodingParser source;
        XMLParser parser;
        if (c.encoding >= 0) {
            source.SetEncoding(static_cast<EncodingParser::Encoding>(c.encoding));
            parser.SetEncoding(static_cast<EncodingParser::Encoding>(c.encoding));
        }
        ASSERT_TRUE(source.OpenFile(path)) << c.name;
        ASSERT_TRUE(parser.OpenFile(path)) << c.name;
        const std::vector<int> expected = ReadCharacters(source);
        EXPECT_FALSE(expected.empty() && !c.bytes.empty()) << c.name;
        EXPECT_EQ(ReadCharacters(parser), expected) << c.name;
        EXPECT_TRUE(parser.EndOfFile()) << c.name;
    }

    // A string source is read first, then the rest of the open file.
    const std::string path = folder.File("Mixed.xml");
    KovaTest::WriteBytes(path, KovaTest::ToBytes("\xEF\xBB\xBF" "file\xC3\xA9"));
    EncodingParser source;
    XMLParser parser;
    ASSERT_TRUE(source.OpenFile(path));
    ASSERT_TRUE(parser.OpenFile(path));
    for (EncodingParser* p : {static_cast<EncodingParser*>(&source), static_cast<EncodingParser*>(&parser)}) {
        wchar_t c = 0;
        ASSERT_EQ(p->GetNextChar(&c), EncodingParser::SUCCESSFUL);
        p->SetStringSource(L"str");
        p->PutString(L"<>");
        p->PutChar(L'!');
    }
    EXPECT_EQ(ReadCharacters(parser), ReadCharacters(source));
    EXPECT_EQ(parser.GetNextChar(nullptr), EncodingParser::FAILURE);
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

    // What comes before an invalid sequence is read; the sequence is the error.
    KovaTest::WriteBytes(folder.File("data/bad.xml"), KovaTest::ToBytes("\xEF\xBB\xBF<a>\n<b/>\xC0\x80</a>"));
    XMLParser bad;
    ASSERT_TRUE(bad.OpenFile("data/bad.xml"));
    const ReadResult invalid = ReadAll(bad);
    EXPECT_EQ(invalid.elements, (std::vector<std::string>{"start [] a", "start [a] b", "end [a/b] b"}));
    EXPECT_EQ(invalid.error, "Illegal Character");
    EXPECT_EQ(invalid.line, 2);

    // UTF-16 with its mark.
    const std::string utf16("\xFF\xFE<\0a\0 \0x\0=\0\x3A\x26/\0>\0", 18);
    KovaTest::WriteBytes(folder.File("data/wide.xml"), KovaTest::ToBytes(utf16));
    XMLParser wide;
    ASSERT_TRUE(wide.OpenFile("data/wide.xml"));
    const ReadResult wideResult = ReadAll(wide);
    EXPECT_EQ(wideResult.elements, (std::vector<std::string>{"start [] a {x=:}", "end [a] a"}));
    EXPECT_EQ(wideResult.error, "");

    // Opening again starts over.
    ASSERT_TRUE(wide.OpenFile("data/wide.xml"));
    EXPECT_EQ(ReadAll(wide).elements.size(), 2u);
    EXPECT_FALSE(wide.OpenFile("data/none.xml"));
    EXPECT_EQ(wide.GetErrorText(), "Unable to open file data/none.xml");
    XMLElement element;
    EXPECT_FALSE(wide.NextElement(element));
}

namespace {

// Everything an element carries, raw forms and orders included.
std::string DescribeFully(const XMLElement& element)
{
    std::string text = Describe(element) + " raw " + element.rawValue + " |" + element.instruction + "|";
    for (const auto& [name, value] : element.attributes)
        text += " (" + name + "=" + value + ")";
    for (const std::string& name : element.rawAttributeOrder)
        text += " <" + name + ">";
    for (const auto& [name, value] : element.rawAttributes)
        text += " [" + name + "=" + value + "]";
    return text;
}

// The whole reading of a parser, and its error and line at the end. With
// `characters` the pending end tag of an empty-element tag is turned back
// into characters after every element, as it is when they are asked for.
std::vector<std::string> ReadFully(XMLParser& parser, bool characters)
{
    std::vector<std::string> out;
    XMLElement element;
    while (parser.NextElement(element)) {
        out.push_back(DescribeFully(element));
        if (characters)
            parser.PutString(L"");
    }
    out.push_back(parser.GetErrorText() + " @" + std::to_string(parser.GetCurrentLineNum()));
    return out;
}

} // namespace

// The runs the reader takes whole from its buffer against the same text put
// back and read a character at a time: random documents of tag pieces and
// loose characters, well formed or not, give the same elements and errors.
TEST(XMLParser, BufferedRunsReadAsSingleCharacters)
{
    const wchar_t* const pieces[] = {
        L"<a", L"<b x=\"1\"", L" y = 2", L" z=\"p q\"", L" w=\"a/\"", L"/>", L" />", L">", L"</a>", L"</b>",
        L"<!-- c -->", L"<?pi d e?>", L"text", L"  ", L"\n", L"\t", L"<", L"/", L"?", L"=", L"\"", L"'", L"&amp;",
        L"&lt;", L"&#65;", L"&", L";", L"\u263A", L"\u0126", L"x", L"--", L"!--", L"\x01", L"<c&amp;d",
        L"<e\"f g\"", L"a=\"&quot;/\""};
    std::mt19937 rng(8);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    for (int round = 0; round < 3000; ++round) {
        std::wstring text;
        const int count = 1 + static_cast<int>(rng() % 40);
        for (int i = 0; i < count; ++i)
            text += pieces[pick(rng)];
        XMLParser buffered, single, putBack;
        buffered.SetStringSource(text);
        single.SetStringSource(L"");
        single.PutString(text);
        putBack.SetStringSource(text);
        const std::vector<std::string> expected = ReadFully(single, false);
        ASSERT_EQ(ReadFully(buffered, false), expected) << "round " << round;
        ASSERT_EQ(ReadFully(putBack, true), expected) << "round " << round;
    }
}

// The room a file was read into passes to the next file read: a short file
// after a long one reads as itself, whether by the same parser or another.
TEST(XMLParser, ShortFileAfterLongOneReadsAsItself)
{
    KovaTest::TempFolder folder;
    std::string longText = "<list>";
    for (int i = 0; i < 20000; ++i)
        longText += "<item n=\"" + std::to_string(i) + "\"/>";
    longText += "</list>";
    const std::string longPath = folder.File("long.xml"), shortPath = folder.File("short.xml");
    KovaTest::WriteBytes(longPath, KovaTest::ToBytes(longText));
    KovaTest::WriteBytes(shortPath, KovaTest::ToBytes("<a/>"));
    const std::vector<std::string> shortElements = {"start [] a", "end [a] a"};

    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile(longPath));
    EXPECT_EQ(ReadAll(parser).elements.size(), 40002u);
    ASSERT_TRUE(parser.OpenFile(shortPath));
    EXPECT_EQ(ReadAll(parser).elements, shortElements);

    for (const std::string& path : {longPath, shortPath}) {
        XMLParser other;
        ASSERT_TRUE(other.OpenFile(path));
        const ReadResult result = ReadAll(other);
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(result.elements.size(), path == longPath ? 40002u : 2u);
    }
    XMLParser last;
    ASSERT_TRUE(last.OpenFile(shortPath));
    EXPECT_EQ(ReadAll(last).elements, shortElements);
    EXPECT_TRUE(last.EndOfFile());
}
