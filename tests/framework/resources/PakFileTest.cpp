#include "framework/resources/PakFile.h"
#include "framework/resources/PakInterface.h"

#include "tests/framework/resources/ResourceTestSupport.h"
#include "tools/pakwriter/PakWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Kova;
using KovaTest::ToBytes;

namespace {

class PakFileTest : public testing::Test {
protected:
    PakFileTest() : mCwd(mFolder.Path())
    {
        PakWriter writer;
        writer.AddFile("text\\crlf.txt", ToBytes("A\r\nB"));
        writer.AddFile("only\\packed.txt", ToBytes("packed"));
        EXPECT_TRUE(writer.Write(mFolder.File("main.pak")));
        KovaTest::WriteBytes(mFolder.File("loose/crlf.txt"), ToBytes("A\r\nB"));
    }

    // Publishes an archive set with main.pak mounted.
    void MountMain()
    {
        mPak = std::make_unique<PakInterface>();
        ASSERT_EQ(FindPakInterface(), mPak.get());
        ASSERT_TRUE(mPak->Mount("main.pak"));
    }

    KovaTest::TempFolder mFolder;
    KovaTest::CurrentFolder mCwd;
    std::unique_ptr<PakInterface> mPak;
};

std::string ReadEverything(PakFileHandle* handle)
{
    std::string text;
    char buffer[5];
    while (std::size_t n = PakFileRead(buffer, 1, sizeof(buffer), handle))
        text.append(buffer, n);
    return text;
}

std::string GetEverything(PakFileHandle* handle)
{
    std::string text;
    for (int c; (c = PakFileGetChar(handle)) != -1;)
        text += static_cast<char>(c);
    return text;
}

} // namespace

TEST_F(PakFileTest, WithoutAPublishedSetFilesComeFromTheFolders)
{
    ASSERT_EQ(FindPakInterface(), nullptr);
    EXPECT_EQ(PakFileOpen("only\\packed.txt", "rb"), nullptr);

    PakFileHandle* h = PakFileOpen("LOOSE\\crlf.txt", "rb");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(PakFileSeek(h, 0, SEEK_END), 0);
    EXPECT_EQ(PakFileTell(h), 4);
    PakFileSeek(h, 0, SEEK_SET);
    EXPECT_EQ(ReadEverything(h), "A\r\nB");
    EXPECT_EQ(PakFileClose(h), 0); // the leak checker sees the handle freed

    h = PakFileOpen("loose/crlf.txt", "r");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ReadEverything(h), "A\nB"); // text mode
    PakFileClose(h);
}

TEST_F(PakFileTest, PublishedSetServesArchiveEntriesFirst)
{
    MountMain();
    PakFileHandle* h = PakFileOpen("only/packed.txt", "rb");
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->IsEntry());
    EXPECT_EQ(ReadEverything(h), "packed");
    EXPECT_NE(PakFileEof(h), 0);
    EXPECT_EQ(PakFileClose(h), 0);

    // A write mode creates a loose file instead.
    std::filesystem::create_directories(mFolder.Path() / "only");
    h = PakFileOpen("only\\packed.txt", "wb");
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(h->IsEntry());
    PakFileClose(h);
    EXPECT_TRUE(std::filesystem::exists(mFolder.Path() / "only/packed.txt"));
}

TEST_F(PakFileTest, TextModeCarriageReturnRules)
{
    MountMain();
    // Read keeps the CR of an archive entry, not of a loose file in text mode; GetChar drops it in both.
    PakFileHandle* packed = PakFileOpen("text\\crlf.txt", "r");
    PakFileHandle* loose = PakFileOpen("loose\\crlf.txt", "r");
    ASSERT_NE(packed, nullptr);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(ReadEverything(packed), "A\r\nB");
    EXPECT_EQ(ReadEverything(loose), "A\nB");
    PakFileSeek(packed, 0, SEEK_SET);
    PakFileSeek(loose, 0, SEEK_SET);
    EXPECT_EQ(GetEverything(packed), "A\nB");
    EXPECT_EQ(GetEverything(loose), "A\nB");
    PakFileClose(packed);
    PakFileClose(loose);
}

TEST_F(PakFileTest, EndOfFileArrivesAtOnceOnlyForArchiveEntries)
{
    MountMain();
    PakFileHandle* packed = PakFileOpen("text\\crlf.txt", "rb");
    PakFileHandle* loose = PakFileOpen("loose\\crlf.txt", "rb");
    char buffer[4];
    EXPECT_EQ(PakFileRead(buffer, 1, 4, packed), 4u);
    EXPECT_EQ(PakFileRead(buffer, 1, 4, loose), 4u);
    EXPECT_NE(PakFileEof(packed), 0);
    EXPECT_EQ(PakFileEof(loose), 0);
    EXPECT_EQ(PakFileGetChar(loose), -1);
    EXPECT_NE(PakFileEof(loose), 0);

    // Several bytes pushed back in a row.
    PakFileSeek(loose, 0, SEEK_SET);
    const int a = PakFileGetChar(loose), b = PakFileGetChar(loose), c = PakFileGetChar(loose);
    PakFileUngetChar(c, loose);
    PakFileUngetChar(b, loose);
    PakFileUngetChar(a, loose);
    EXPECT_EQ(PakFileGetChar(loose), 'A');
    EXPECT_EQ(PakFileGetChar(loose), '\r');
    PakFileClose(packed);
    PakFileClose(loose);
}

TEST_F(PakFileTest, HandlesOpenedWithoutASetWorkOnceOneIsPublished)
{
    PakFileHandle* loose = PakFileOpen("loose\\crlf.txt", "rb");
    ASSERT_NE(loose, nullptr);
    MountMain();
    EXPECT_EQ(ReadEverything(loose), "A\r\nB");
    EXPECT_EQ(PakFileClose(loose), 0);
}

TEST_F(PakFileTest, EntryHandleOutlivingItsSetReadsAsEmpty)
{
    MountMain();
    PakFileHandle* h = PakFileOpen("only\\packed.txt", "rb");
    ASSERT_NE(h, nullptr);
    mPak.reset();
    EXPECT_EQ(FindPakInterface(), nullptr);
    char buffer[4];
    EXPECT_EQ(PakFileRead(buffer, 1, 4, h), 0u);
    EXPECT_EQ(PakFileGetChar(h), -1);
    EXPECT_NE(PakFileEof(h), 0);
    PakFileClose(h);
}
