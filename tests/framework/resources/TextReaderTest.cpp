#include "framework/resources/TextReader.h"

#include "ResourceTestSupport.h"

#include <gtest/gtest.h>

using namespace Kova;

TEST(TextReader, ScansAWholeFile)
{
    KovaTest::TempFolder folder;
    KovaTest::WriteBytes(folder.File("t.txt"), KovaTest::ToBytes("ab\r\ncd\n  xxy*/ end"));

    TextReader reader;
    EXPECT_FALSE(reader.OpenFile(folder.File("missing.txt")));
    ASSERT_TRUE(reader.OpenFile(folder.File("t.txt")));
    EXPECT_EQ(reader.GetSize(), 17); // text mode drops the carriage return
    EXPECT_EQ(reader.GetLine(), 0);

    EXPECT_EQ(reader.GetChar(), 'a');
    EXPECT_EQ(reader.PeekChar(), 'b');
    EXPECT_TRUE(reader.SkipToChar('\n', false));
    EXPECT_EQ(reader.GetLine(), 0);
    EXPECT_EQ(reader.GetChar(), '\n');
    EXPECT_EQ(reader.GetLine(), 1);
    reader.UngetChars(2); // back over the line feed
    EXPECT_EQ(reader.GetLine(), 0);
    EXPECT_EQ(reader.GetChar(), 'b');

    reader.MarkPosition();
    EXPECT_TRUE(reader.SkipToChar('\n', true));
    EXPECT_EQ(reader.GetLine(), 1);
    EXPECT_TRUE(reader.SkipToString("xy", true)); // a partial match restarts one on
    EXPECT_EQ(reader.GetLine(), 2);
    EXPECT_EQ(reader.GetChar(), '*');
    EXPECT_EQ(reader.GetChar(), '/');
    reader.SkipWhitespace();
    EXPECT_EQ(reader.PeekChar(), 'e');
    EXPECT_TRUE(reader.SkipToString("d", false));
    EXPECT_EQ(reader.GetChar(), 'd');
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.GetChar(), '\0');
    EXPECT_FALSE(reader.SkipToString("zz", true));
    reader.RestorePosition();
    EXPECT_EQ(reader.GetChar(), '\n');

    reader.Close();
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.GetLine(), 1);
    reader.UngetChar(); // nothing at position 0
    EXPECT_EQ(reader.GetPosition(), 0);
}
