#include "framework/resources/ConfigParser.h"

#include "framework/resources/ParserException.h"

#include "ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <string>
#include <vector>

using namespace Kova;

namespace {

class ConfigParserTest : public ::testing::Test {
public:
    ConfigParserTest() : mHere(mFolder.Path()) {}

    void Write(const std::string& path, const std::string& text)
    {
        KovaTest::WriteBytes(mFolder.File(path), KovaTest::ToBytes(text));
    }

    // Every element as "{Type|Name", "Key=value@line" or "}", then the error
    // text when there is one.
    std::vector<std::string> ReadAll(const std::string& path, ConfigParser& parser)
    {
        std::vector<std::string> out;
        if (!parser.OpenFile(path, true)) {
            out.push_back("error: " + parser.GetErrorText());
            return out;
        }
        while (parser.Next()) {
            switch (parser.GetElementKind()) {
            case ConfigParser::ELEMENT_GROUP_START:
                out.push_back("{" + parser.GetGroupType() + "|" + parser.GetGroupName());
                break;
            case ConfigParser::ELEMENT_KEY:
                out.push_back(parser.GetKey() + "=" + parser.GetValue() + "@" + std::to_string(parser.GetKeyLine()));
                break;
            case ConfigParser::ELEMENT_GROUP_END:
                out.push_back("}");
                break;
            default:
                out.push_back("?");
            }
        }
        if (!parser.GetErrorText().empty())
            out.push_back("error: " + parser.GetErrorText());
        return out;
    }

    std::vector<std::string> ReadAll(const std::string& path)
    {
        ConfigParser parser;
        return ReadAll(path, parser);
    }

    std::vector<std::string> ReadText(const std::string& text)
    {
        Write("a.cfg", text);
        return ReadAll("a.cfg");
    }

    KovaTest::TempFolder mFolder;
    KovaTest::CurrentFolder mHere;
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(ConfigParserTest, Grammar)
{
    const struct {
        const char* text;
        Lines elements;
    } cases[] = {
        {"", {}},
        {"  \n// only a comment\n", {}},
        {"Character Orb {\n}\n", {"{Character|Orb ", "}"}},
        {"Character \"Orb\" {\n}\n", {"{Character|Orb", "}"}},
        {"Character \"O\"+\"rb\\ts\" {\n}\n", {"{Character|Orb\ts", "}"}},
        {"Character{\n}\n", {"{Character|", "}"}},
        {"Character Orb\n{\n}\n", {"{Character|Orb", "}"}},
        {"Page {\n  Stage {\n  }\n}\n", {"{Page|", "{Stage|", "}", "}"}},
        {"Name: Orb ; Speed: 3\n", {"Name=Orb@0", "Speed=3@0"}},
        {"Name:Orb\nSpeed:\n  4\n", {"Name=Orb@0", "Speed=4@1"}},
        {"G {\n  Key: value }\n", {"{G|", "Key=value @1", "}"}},
        {"Text: [\nline one\n  line two\n]\nNext: 1\n", {"Text=line one\n  line two@0", "Next=1@4"}},
        {"Text: [\na ] b\n]  \t\nNext: 1\n", {"Text=a ] b@0", "Next=1@3"}},
        {"Text: [\n// gone\nkept /* gone */ too\n]\n", {"Text=kept  too@0"}},
        {"Text: [ unterminated ]", {"Text=unterminated ]@0"}},
        {"A: 1 // note\nB: x /* y */ z\n", {"A=1@0", "B=x  z@1"}},
        {"A: 1 /* spans\nlines */ B: 2\n", {"A=1@0", "B=2@1"}},
        {"/* lead\n */ A: \"q\" // \"x\"\n", {"A=\"q\"@1"}},
        {"Key: one \\\n two\n", {"Key=one  two@0"}},
        {"Key: a \\ b\n", {"Key=a \\ b@0"}},
        {"Key;x: 1\n", {"Key;x=1@0"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadText(c.text), c.elements) << c.text;
}

TEST_F(ConfigParserTest, Errors)
{
    const struct {
        const char* text;
        Lines elements;
    } cases[] = {
        {"}\n", {"error: Unexpected } (a.cfg:0)"}},
        {"Group Name\nKey: 1\n", {"error: Expecting { (a.cfg:1)"}},
        {"Key: \"abc\ndef\"\n", {"Key=\"abc@0", "error: Carriage return found in quote (a.cfg:0)"}},
        {"Key: a;b\n", {"Key=a@0", "error: Expecting { (a.cfg:1)"}},
        // A group still open at the end is an error, not a repeated element.
        {"Group {\nKey: 1\n", {"{Group|", "Key=1@1", "error: Unclosed Group - Group (a.cfg:2)"}},
        {"Outer {\nInner {\n}\n", {"{Outer|", "{Inner|", "}", "error: Unclosed Group - Outer (a.cfg:3)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadText(c.text), c.elements) << c.text;

    EXPECT_EQ(ReadAll("missing.cfg"), Lines{"error: Unable to open file: missing.cfg (missing.cfg:0)"});
    ConfigParser quiet;
    EXPECT_FALSE(quiet.OpenFile("missing.cfg", false));
    EXPECT_EQ(quiet.GetErrorText(), "");
}

TEST_F(ConfigParserTest, GroupNestingIsCapped)
{
    std::string text;
    for (int i = 0; i <= ConfigParser::kMaxGroupDepth; ++i)
        text += "G {\n";
    const Lines lines = ReadText(text);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(ConfigParser::kMaxGroupDepth) + 1);
    EXPECT_EQ(lines.back(), "error: Too many nested groups (a.cfg:256)");
}

TEST_F(ConfigParserTest, IncludesReadRelativeToTheIncluder)
{
    Write("levels/a.cfg", "Top: 1\nIncludeFile: sub/x.cfg\nAfter: 2\n");
    Write("levels/sub/x.cfg", "Inner {\nDeep: 3\nincludefile: ../../characters/c.cfg\n");
    Write("characters/c.cfg", "Far: 4\n}\n");
    EXPECT_EQ(ReadAll("levels/a.cfg"), (Lines{"Top=1@0", "{Inner|", "Deep=3@1", "Far=4@0", "}", "After=2@2"}));

    // An error inside names the includer first, each file by its name alone.
    Write("levels/sub/x.cfg", "Deep: 3\n}\n");
    EXPECT_EQ(ReadAll("levels/a.cfg"), (Lines{"Top=1@0", "Deep=3@0", "error: Unexpected } (a.cfg:2)(x.cfg:1)"}));
}

TEST_F(ConfigParserTest, ErrorsNameEveryOpenFile)
{
    // The includer's count already holds the line feed of its include line;
    // the key line is the count before the key's own line feed.
    Write("pack.cfg", "A: 1\nB: 2\nIncludeFile: trophies.cfg\nC: 3\n");
    std::string trophies;
    for (int i = 0; i < 12; ++i)
        trophies += "K" + std::to_string(i) + ": " + std::to_string(i) + "\n";
    trophies += "Foo: bar\n";
    Write("trophies.cfg", trophies);

    ConfigParser parser(true);
    ASSERT_TRUE(parser.OpenFile("pack.cfg", true));
    try {
        while (parser.Next()) {
            if (parser.GetElementKind() == ConfigParser::ELEMENT_KEY && parser.IsKey("FOO"))
                parser.UnexpectedKey();
        }
        FAIL() << "no exception";
    } catch (const ParserException& e) {
        EXPECT_EQ(std::string(e.what()), "Unexpected Key - Foo (pack.cfg:3)(trophies.cfg:12)");
    }
    EXPECT_EQ(parser.GetErrorText(), "Unexpected Key - Foo (pack.cfg:3)(trophies.cfg:12)");

    // The first error stays.
    parser.SetThrowErrors(false);
    EXPECT_FALSE(parser.Error("Second"));
    EXPECT_EQ(parser.GetErrorText(), "Unexpected Key - Foo (pack.cfg:3)(trophies.cfg:12)");
    EXPECT_FALSE(parser.Next());
}

TEST_F(ConfigParserTest, IncludeErrors)
{
    Write("levels/empty.cfg", "");
    const struct {
        const char* include;
        const char* error;
    } cases[] = {
        {"nofile.cfg", "File not found: nofile.cfg\n (a.cfg:1)"},
        {"sub/", "File not found: sub/\n (a.cfg:1)"},
        // Includes stay inside the data folder.
        {"/etc/passwd", "Include file outside the data folder: /etc/passwd (a.cfg:1)"},
        {"\\etc\\passwd", "Include file outside the data folder: \\etc\\passwd (a.cfg:1)"},
        {"C:\\x.cfg", "Include file outside the data folder: C:\\x.cfg (a.cfg:1)"},
        {"../../x.cfg", "Include file outside the data folder: ../../x.cfg (a.cfg:1)"},
        {"..\\sub\\..\\..\\x.cfg", "Include file outside the data folder: ..\\sub\\..\\..\\x.cfg (a.cfg:1)"},
    };
    for (const auto& c : cases) {
        Write("levels/a.cfg", std::string("IncludeFile: ") + c.include + "\nAfter: 1\n");
        EXPECT_EQ(ReadAll("levels/a.cfg"), Lines{std::string("error: ") + c.error}) << c.include;
    }
    Write("levels/a.cfg", "IncludeFile: ./x/../empty.cfg\nAfter: 1\n");
    Write("levels/x/keep", "");
    EXPECT_EQ(ReadAll("levels/a.cfg"), Lines{"After=1@1"});
}

TEST_F(ConfigParserTest, IncludeDepthIsCapped)
{
    Write("self.cfg", "IncludeFile: self.cfg\n");
    const Lines lines = ReadAll("self.cfg");
    ASSERT_EQ(lines.size(), 1u);
    std::string expected = "error: Too many nested include files: self.cfg ";
    for (int i = 0; i < ConfigParser::kMaxSources; ++i)
        expected += "(self.cfg:1)";
    EXPECT_EQ(lines[0], expected);
}

TEST_F(ConfigParserTest, IncludesInARowNeedNoDeeperStack)
{
    Write("empty.cfg", "// nothing\n");
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "IncludeFile: empty.cfg\n";
    text += "Last: 1\n";
    Write("a.cfg", text);

    // On a small stack, so that reading on by recursion would overflow it.
    struct Job {
        ConfigParserTest* test;
        Lines lines;
    } job{this, {}};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 128 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* data) -> void* {
                      auto* j = static_cast<Job*>(data);
                      j->lines = j->test->ReadAll("a.cfg");
                      return nullptr;
                  },
                  &job),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(job.lines, Lines{"Last=1@1000"});
}

TEST_F(ConfigParserTest, CallerChecks)
{
    Write("a.cfg", "Page Main {\n  Trophy {\n    Speed: abc\n    Id: 3\n  }\n}\n");
    ConfigParser parser;
    ASSERT_TRUE(parser.OpenFile("a.cfg", true));
    ASSERT_TRUE(parser.Next());
    EXPECT_TRUE(parser.IsGroup("PAGE", 1));
    EXPECT_EQ(parser.GetGroupName(), "Main ");
    ASSERT_TRUE(parser.Next());
    EXPECT_FALSE(parser.IsGroup("Page"));
    EXPECT_EQ(parser.GetGroupDepth(), 2);
    ASSERT_TRUE(parser.Next());
    EXPECT_TRUE(parser.IsKey("speed"));
    EXPECT_EQ(parser.GetValueReader().ReadInt(), 0);

    // A value error is taken into the parser's text at the key's line when asked
    // for; reading goes on while the value reader holds it.
    EXPECT_EQ(parser.GetErrorText(), "Expecting Integer (a.cfg:2)");
    ASSERT_TRUE(parser.Next());
    EXPECT_TRUE(parser.IsKey("Id"));
    EXPECT_EQ(parser.GetValueReader().ReadInt(), 3);
    EXPECT_FALSE(parser.Next());

    ConfigParser depth;
    ASSERT_TRUE(depth.OpenFile("a.cfg", true));
    ASSERT_TRUE(depth.Next());
    ASSERT_TRUE(depth.Next());
    EXPECT_FALSE(depth.IsGroup("trophy", 1));
    EXPECT_EQ(depth.GetErrorText(), "Unexpected Group - Trophy (a.cfg:1)");
    EXPECT_FALSE(depth.Next());
}

TEST_F(ConfigParserTest, ThrowsWhenAsked)
{
    Write("a.cfg", "Key: 1\n}\n");
    ConfigParser parser(true);
    ASSERT_TRUE(parser.OpenFile("a.cfg", true));
    ASSERT_TRUE(parser.Next());
    EXPECT_THROW(parser.GetValueReader().ReadBool(), ParserException);
    EXPECT_EQ(parser.GetErrorText(), "Expecting Boolean (a.cfg:0)");

    ConfigParser second(true);
    ASSERT_TRUE(second.OpenFile("a.cfg", true));
    ASSERT_TRUE(second.Next());
    EXPECT_THROW(second.Next(), ParserException);
    EXPECT_EQ(second.GetErrorText(), "Unexpected } (a.cfg:1)");

    ConfigParser missing(true);
    EXPECT_THROW(missing.OpenFile("none.cfg", true), ParserException);
}
