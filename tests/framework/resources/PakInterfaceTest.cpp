#include "framework/resources/PakInterface.h"

#include "tests/framework/resources/ResourceTestSupport.h"
#include "tools/pakwriter/PakWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <string>
#include <vector>

using namespace Kova;
using KovaTest::Bytes;
using KovaTest::ToBytes;

namespace {

constexpr std::uint64_t SomeFileTime = 116444736000000000ull + 1234567890ull * 10000000ull;

Bytes MakeArchive(const std::vector<std::pair<std::string, std::string>>& files)
{
    PakWriter writer;
    for (const auto& [name, text] : files)
        EXPECT_TRUE(writer.AddFile(name, ToBytes(text), SomeFileTime));
    return writer.Build();
}

// Flips the archive bytes back and forth so a test can damage plain fields.
Bytes Scrambled(Bytes bytes)
{
    for (auto& b : bytes)
        b ^= PakScrambleKey;
    return bytes;
}

std::string ReadAll(PakInterface& pak, PakFileHandle* handle)
{
    std::string text;
    char buffer[7];
    while (std::size_t n = pak.Read(buffer, 1, sizeof(buffer), handle))
        text.append(buffer, n);
    return text;
}

bool IsMapped(const std::string& path)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(path) != std::string::npos)
            return true;
    return false;
}

class PakInterfaceTest : public testing::Test {
protected:
    PakInterfaceTest() : mCwd(mFolder.Path()) {}

    std::string Archive(const std::string& name, const Bytes& bytes)
    {
        const std::string path = mFolder.File(name);
        KovaTest::WriteBytes(path, bytes);
        return path;
    }

    std::string Loose(const std::string& name, const std::string& text)
    {
        const std::string path = mFolder.File(name);
        KovaTest::WriteBytes(path, ToBytes(text));
        return path;
    }

    std::string OpenAndRead(const std::string& name, const char* mode = "rb")
    {
        PakFileHandle* handle = mPak.Open(name, mode);
        if (!handle)
            return "<none>";
        std::string text = ReadAll(mPak, handle);
        mPak.Close(handle);
        return text;
    }

    KovaTest::TempFolder mFolder;
    KovaTest::CurrentFolder mCwd;
    PakInterface mPak;
};

} // namespace

TEST(PakPath, Normalization)
{
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"levels/level1.dat", "LEVELS\\LEVEL1.DAT"},
        {"Levels\\\\/Level1.dat", "LEVELS\\LEVEL1.DAT"},
        {"a/b/../c", "A\\C"},
        {"a/../b", "B"},
        {"/a/../b", "\\B"},
        {"a/b/../../c", "C"},
        {"a/..b", "B"},
        {"./a", ".\\A"},
        {"../a", "..\\A"},
        {"a/./b", "A\\.\\B"},
        {"C:\\Not\\Here\\x.txt", "C:\\NOT\\HERE\\X.TXT"},
        {"\xE9t\xE9.txt", "\xE9T\xE9.TXT"}, // only a-z change case
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_TRUE(NormalizePakPath(c.name, out)) << c.name;
        EXPECT_EQ(out, c.expected) << c.name;
    }

    std::string out;
    EXPECT_TRUE(NormalizePakPath(std::string(PakMaxNameLength, 'a'), out));
    EXPECT_FALSE(NormalizePakPath(std::string(PakMaxNameLength + 1, 'a'), out));
    EXPECT_TRUE(NormalizePakPath(std::string(300, 'a') + "/../b", out)); // what counts is the result
    EXPECT_EQ(out, "B");
}

TEST_F(PakInterfaceTest, NamesOpenInAnyCaseWithEitherSeparator)
{
    ASSERT_TRUE(mPak.Mount(Archive("main.pak", MakeArchive({{"levels\\level1.dat", "one"}, {"readme.txt", "hi"}}))));
    const std::string cwdName = mFolder.Path().string() + "/LEVELS/level1.DAT";
    for (const std::string& name : {std::string("levels\\level1.dat"), std::string("LEVELS/LEVEL1.DAT"),
                                    std::string("levels//Level1.dat"), std::string("x/../levels/level1.dat"), cwdName})
        EXPECT_EQ(OpenAndRead(name), "one") << name;
    for (const char* mode : {"r", "rb", "rt", "RB"})
        EXPECT_EQ(OpenAndRead("readme.txt", mode), "hi") << mode;

    // The archive itself opens by its own name, descrambled.
    const Bytes archive = Scrambled(MakeArchive({{"levels\\level1.dat", "one"}, {"readme.txt", "hi"}}));
    EXPECT_EQ(OpenAndRead("MAIN.PAK"), std::string(archive.begin(), archive.end()));

    EXPECT_EQ(OpenAndRead("missing.txt"), "<none>");
    EXPECT_EQ(OpenAndRead(std::string(400, 'x')), "<none>"); // too long for any archive: refused, not overflowed
}

// A folder's names looked for at once, and whole entries read without a
// handle, find exactly what a read-mode Open finds in the archive.
TEST_F(PakInterfaceTest, FolderLooksAndWholeReadsAgreeWithOpen)
{
    ASSERT_TRUE(mPak.Mount(Archive("main.pak", MakeArchive({{"levels\\level1.dat", "one"},
                                                           {"levels\\deep\\x.png", "x"},
                                                           {"readme.txt", "hi"}}))));
    Loose("levels/loose.dat", "loose");
    const std::vector<std::string> names = {"level1.dat", "LEVEL1.DAT", "x.png", "readme.txt", "loose.dat", "none"};
    for (const std::string folder : {"", "levels", "LEVELS", "levels/deep", "x/../levels", "levels\\", "other"}) {
        std::vector<bool> found(names.size(), false);
        mPak.FindEntries(folder, names, found);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string path = folder.empty() ? names[i] : folder + "\\" + names[i];
            PakFileHandle* handle = mPak.Open(path, "rb");
            const bool entry = handle != nullptr && handle->IsEntry();
            if (handle)
                mPak.Close(handle);
            EXPECT_EQ(found[i], entry) << path;
            std::vector<std::uint8_t> bytes = {7};
            EXPECT_EQ(mPak.ReadEntry(path, bytes), entry) << path;
            if (entry)
                EXPECT_EQ(std::string(bytes.begin(), bytes.end()), OpenAndRead(path)) << path;
            else
                EXPECT_EQ(bytes, std::vector<std::uint8_t>{7}) << path;
        }
    }
}

TEST_F(PakInterfaceTest, LooseFilesAreTheFallbackAndOtherModesReachThem)
{
    ASSERT_TRUE(mPak.Mount(Archive("main.pak", MakeArchive({{"data\\a.txt", "packed"}}))));
    Loose("data/b.txt", "loose");
    EXPECT_EQ(OpenAndRead("data\\b.txt"), "loose");

    // Writing never goes to the archive: it creates the real file.
    PakFileHandle* handle = mPak.Open("data\\a.txt", "w");
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(handle->IsEntry());
    mPak.Close(handle);
    EXPECT_TRUE(std::filesystem::exists(mFolder.Path() / "data/a.txt"));
    handle = mPak.Open("data\\a.txt", "r+");
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(handle->IsEntry());
    mPak.Close(handle);
    EXPECT_EQ(OpenAndRead("data\\a.txt"), "packed");
    EXPECT_EQ(mPak.OpenWide(L"data\\a.txt", L"rb"), nullptr);
}

TEST_F(PakInterfaceTest, LaterArchiveHidesTheSameName)
{
    ASSERT_TRUE(mPak.Mount(Archive("first.pak", MakeArchive({{"same.txt", "first"}, {"only1.txt", "1"}}))));
    ASSERT_TRUE(mPak.Mount(Archive("second.pak", MakeArchive({{"SAME.TXT", "second"}, {"only2.txt", "2"}}))));
    EXPECT_EQ(OpenAndRead("same.txt"), "second");
    EXPECT_EQ(OpenAndRead("only1.txt"), "1");
    EXPECT_EQ(OpenAndRead("only2.txt"), "2");

    // Within one archive a later entry hides an earlier one; its bytes still take their place.
    ASSERT_TRUE(mPak.Mount(Archive("third.pak", MakeArchive({{"dup.txt", "aaa"}, {"dup.txt", "bb"}, {"z.txt", "z"}}))));
    EXPECT_EQ(OpenAndRead("dup.txt"), "bb");
    EXPECT_EQ(OpenAndRead("z.txt"), "z");
}

TEST_F(PakInterfaceTest, SeekTellAndRead)
{
    ASSERT_TRUE(mPak.Mount(Archive("main.pak", MakeArchive({{"ten.bin", "0123456789"}}))));
    PakFileHandle* h = mPak.Open("ten.bin", "rb");
    ASSERT_NE(h, nullptr);
    struct SeekCase {
        long offset;
        int origin;
        long expected;
    };
    const SeekCase seeks[] = {{20, SEEK_SET, 10},       {-30, SEEK_CUR, 0},      {-4, SEEK_END, 6},
                              {3, 7, 6},               {2, SEEK_CUR, 8},        {LONG_MAX, SEEK_CUR, 10},
                              {LONG_MIN, SEEK_CUR, 0}, {LONG_MAX, SEEK_END, 10}, {LONG_MIN, SEEK_END, 0},
                              {LONG_MIN, SEEK_SET, 0}, {LONG_MAX, SEEK_SET, 10}};
    for (const SeekCase& s : seeks) {
        EXPECT_EQ(mPak.Seek(h, s.offset, s.origin), 0);
        EXPECT_EQ(mPak.Tell(h), s.expected) << s.offset << " " << s.origin;
    }

    mPak.Seek(h, 4, SEEK_SET);
    char buffer[12] = {};
    EXPECT_EQ(mPak.Read(buffer, 4, 3, h), 1u); // 6 bytes: one whole item, the partial one consumed
    EXPECT_EQ(std::string(buffer, 6), "456789");
    EXPECT_EQ(mPak.Tell(h), 10);
    EXPECT_EQ(mPak.Read(buffer, 1, 1, h), 0u);
    EXPECT_EQ(mPak.Read(buffer, 0, 5, h), 0u);
    mPak.Seek(h, 0, SEEK_SET);
    EXPECT_EQ(mPak.Read(buffer, SIZE_MAX / 2, 4, h), 0u); // an absurd request reads what is there
    EXPECT_EQ(mPak.Tell(h), 10);
    mPak.Close(h);
}

TEST_F(PakInterfaceTest, ReadsOfAnyPlaceAndLengthGiveThePlainBytes)
{
    std::string plain;
    for (int i = 0; i < 300; ++i)
        plain += static_cast<char>(i * 37 + i / 5);
    ASSERT_TRUE(mPak.Mount(Archive("main.pak", MakeArchive({{"bytes.bin", plain}}))));
    std::vector<std::uint8_t> whole;
    ASSERT_TRUE(mPak.ReadEntry("bytes.bin", whole));
    EXPECT_EQ(std::string(whole.begin(), whole.end()), plain);
    PakFileHandle* h = mPak.Open("bytes.bin", "rb");
    ASSERT_NE(h, nullptr);
    for (const long start : {0L, 1L, 7L, 31L, 33L, 250L})
        for (const std::size_t length : {std::size_t(0), std::size_t(5), std::size_t(32), std::size_t(71),
                                         std::size_t(300)}) {
            mPak.Seek(h, start, SEEK_SET);
            std::string buffer(length, '\0');
            const std::size_t read = mPak.Read(buffer.data(), 1, length, h);
            EXPECT_EQ(buffer.substr(0, read), plain.substr(static_cast<std::size_t>(start), length))
                << start << " " << length;
        }
    mPak.Close(h);
}

TEST_F(PakInterfaceTest, CharactersLinesAndCarriageReturns)
{
    ASSERT_TRUE(mPak.Mount(Archive("main.pak", MakeArchive({{"crlf.txt", "AB\r\nCD"}, {"abcd.txt", "ABCD"}}))));
    PakFileHandle* h = mPak.Open("crlf.txt", "r");
    std::string chars;
    for (int c; (c = mPak.GetChar(h)) != -1;)
        chars += static_cast<char>(c);
    EXPECT_EQ(chars, "AB\nCD");
    EXPECT_TRUE(mPak.AtEof(h));

    mPak.Seek(h, 0, SEEK_SET);
    char line[10];
    ASSERT_NE(mPak.GetLine(line, 10, h), nullptr);
    EXPECT_STREQ(line, "AB\n");
    ASSERT_NE(mPak.GetLine(line, 10, h), nullptr);
    EXPECT_STREQ(line, "CD");
    EXPECT_EQ(mPak.GetLine(line, 10, h), nullptr);
    EXPECT_EQ(mPak.GetLine(line, 0, h), nullptr);

    mPak.Seek(h, 0, SEEK_SET);
    EXPECT_EQ(ReadAll(mPak, h), "AB\r\nCD"); // Read keeps every byte, whatever the mode
    wchar_t wide[4] = {L'x'};
    EXPECT_EQ(mPak.GetLineWide(wide, 4, h), wide);
    mPak.Close(h);

    h = mPak.Open("abcd.txt", "r");
    ASSERT_NE(mPak.GetLine(line, 3, h), nullptr);
    EXPECT_STREQ(line, "AB");
    EXPECT_EQ(mPak.Tell(h), 2);

    mPak.Seek(h, 0, SEEK_SET);
    EXPECT_EQ(mPak.UngetChar('Q', h), 'Q');
    EXPECT_EQ(mPak.Tell(h), 0);
    EXPECT_EQ(mPak.GetChar(h), 'A');
    EXPECT_EQ(mPak.UngetChar('Q', h), 'Q');
    EXPECT_EQ(mPak.GetChar(h), 'A'); // the archive's byte, not the one pushed back
    mPak.Seek(h, 3, SEEK_SET);
    EXPECT_FALSE(mPak.AtEof(h));
    EXPECT_EQ(mPak.GetChar(h), 'D');
    EXPECT_TRUE(mPak.AtEof(h)); // at once, before any read fails
    mPak.Close(h);
}

TEST_F(PakInterfaceTest, RealFileHandlesPassToTheCRuntime)
{
    Loose("plain.txt", "x\r\ny");
    PakFileHandle* h = mPak.Open("plain.txt", "rb");
    ASSERT_NE(h, nullptr);
    ASSERT_NE(h->file, nullptr);
    EXPECT_EQ(mPak.Seek(h, 0, SEEK_END), 0);
    EXPECT_EQ(mPak.Tell(h), 4);
    mPak.Seek(h, 0, SEEK_SET);
    EXPECT_EQ(mPak.GetChar(h), 'x');
    EXPECT_EQ(mPak.UngetChar('z', h), 'z');
    EXPECT_EQ(mPak.GetChar(h), 'z');
    char line[8];
    EXPECT_STREQ(mPak.GetLine(line, 8, h), "\r\n");
    EXPECT_FALSE(mPak.AtEof(h));
    EXPECT_EQ(mPak.GetChar(h), 'y');
    EXPECT_EQ(mPak.GetChar(h), -1);
    EXPECT_TRUE(mPak.AtEof(h));
    EXPECT_EQ(mPak.Close(h), 0);
}

TEST_F(PakInterfaceTest, EmptyDirectoryMountsAndBadHeadersFail)
{
    ASSERT_TRUE(mPak.Mount(Archive("empty.pak", MakeArchive({}))));
    WIN32_FIND_DATAA found;
    const PakFindHandle find = mPak.FindFirst("*.txt", &found);
    EXPECT_EQ(find, InvalidPakFind);

    Bytes plain = Scrambled(MakeArchive({{"a.txt", "a"}}));
    Bytes wrongMagic = plain;
    wrongMagic[0] ^= 1;
    Bytes version1 = plain;
    version1[4] = 1;
    EXPECT_FALSE(mPak.Mount(Archive("magic.pak", Scrambled(wrongMagic))));
    EXPECT_FALSE(mPak.Mount(Archive("version.pak", Scrambled(version1))));
    EXPECT_FALSE(mPak.Mount("nothing-here.pak"));
    EXPECT_EQ(OpenAndRead("a.txt"), "<none>"); // no entry of a failed archive is added
    const Bytes raw = Scrambled(wrongMagic);
    EXPECT_EQ(OpenAndRead("magic.pak"), std::string(raw.begin(), raw.end())); // the loose file, as it is
}

namespace {

struct DamageCase {
    const char* name;
    Bytes plain; // descrambled archive bytes
};

void PrintTo(const DamageCase& c, std::ostream* os)
{
    *os << c.name;
}

Bytes PlainHeader()
{
    return {0xC0, 0x4A, 0xC0, 0xBA, 0, 0, 0, 0};
}

Bytes PlainEntry(const std::string& name, std::uint32_t size)
{
    Bytes e(2 + name.size() + 4 + 8, 0);
    e[1] = static_cast<std::uint8_t>(name.size());
    std::copy(name.begin(), name.end(), e.begin() + 2);
    for (std::size_t i = 0; i < 4; ++i)
        e[2 + name.size() + i] = static_cast<std::uint8_t>(size >> (8 * i));
    return e;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

} // namespace

class PakDamaged : public testing::TestWithParam<DamageCase> {};

TEST_P(PakDamaged, IsRefusedWholeAndLeavesNothingMapped)
{
    KovaTest::TempFolder folder;
    const std::string path = folder.File("bad.pak");
    KovaTest::WriteBytes(path, Scrambled(GetParam().plain));
    PakInterface pak;
    EXPECT_FALSE(pak.Mount(path));
    EXPECT_FALSE(IsMapped(path));
    EXPECT_EQ(pak.Open("a.txt", "rb"), nullptr);

    std::vector<PakDirectoryEntry> entries;
    EXPECT_FALSE(PakInterface::ReadDirectory(Scrambled(GetParam().plain).data(), GetParam().plain.size(), entries));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PakDamaged,
    testing::Values(DamageCase{"Empty", {}}, DamageCase{"ShortHeader", {0xC0, 0x4A, 0xC0}},
                    DamageCase{"NoEndByte", Join({PlainHeader(), PlainEntry("a.txt", 0)})},
                    DamageCase{"HeaderOnly", PlainHeader()},
                    DamageCase{"NameCut", Join({PlainHeader(), {0, 200, 'a', 'b'}})},
                    DamageCase{"SizeCut", Join({PlainHeader(), {0, 1, 'a', 1, 0}})},
                    DamageCase{"DataPastTheEnd", Join({PlainHeader(), PlainEntry("a.txt", 5), {0x80}, {'x', 'y'}})},
                    DamageCase{"HugeSize", Join({PlainHeader(), PlainEntry("a.txt", 0xFFFFFFFF), {0x80}})},
                    DamageCase{"SizesThatWrap",
                               Join({PlainHeader(), PlainEntry("a.txt", 0xFFFFFFFF), PlainEntry("b.txt", 2), {0x80}})}),
    [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST(PakDirectory, EntriesAreCheckedAndPlaced)
{
    const Bytes plain = Join({PlainHeader(), PlainEntry("a.txt", 2), PlainEntry("sub\\b.txt", 1), {0x80}, {'x', 'y', 'z'}});
    std::vector<PakDirectoryEntry> entries;
    ASSERT_TRUE(PakInterface::ReadDirectory(Scrambled(plain).data(), plain.size(), entries));
    ASSERT_EQ(entries.size(), 2u);
    const std::uint32_t dataStart = static_cast<std::uint32_t>(plain.size() - 3);
    EXPECT_EQ(entries[0].offset, dataStart);
    EXPECT_EQ(entries[1].offset, dataStart + 2);
    EXPECT_EQ(entries[1].name, "sub\\b.txt");

    // Bytes after the last entry's data are allowed.
    const Bytes trailing = Join({plain, {'!'}});
    EXPECT_TRUE(PakInterface::ReadDirectory(Scrambled(trailing).data(), trailing.size(), entries));
}

TEST_F(PakInterfaceTest, FailedArchiveIsReleasedAndTriedAgainOnlyWhenItChanges)
{
    Bytes plain = Scrambled(MakeArchive({{"pack.cfg", "cfg"}}));
    plain[4] = 1; // version 1
    const std::string path = Archive("levelpacks/pack.pak", Scrambled(plain));
    for (int scan = 0; scan < 3; ++scan) {
        EXPECT_FALSE(mPak.Mount(path));
        EXPECT_FALSE(IsMapped(path));
    }
    EXPECT_EQ(OpenAndRead("pack.cfg"), "<none>");

    // A repaired file (new contents) mounts.
    const std::string repaired = path + ".new";
    KovaTest::WriteBytes(repaired, MakeArchive({{"pack.cfg", "cfg"}}));
    std::filesystem::rename(repaired, path);
    EXPECT_TRUE(mPak.Mount(path));
    EXPECT_EQ(OpenAndRead("pack.cfg"), "cfg");
}

TEST_F(PakInterfaceTest, FindListsArchiveEntriesThenLooseFiles)
{
    ASSERT_TRUE(mPak.Mount(Archive("main.pak", MakeArchive({{"levels\\b.dat", "bb"},
                                                            {"levels\\a.dat", "a"},
                                                            {"levels\\deep\\c.dat", "ccc"},
                                                            {"levels\\notes.txt", "n"},
                                                            {"other\\d.dat", "d"}}))));
    Loose("levels/loose.dat", "l");
    Loose("levels/notes2.txt", "n");

    auto list = [&](const std::string& pattern) {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found;
        const PakFindHandle find = mPak.FindFirst(pattern, &found);
        if (find == InvalidPakFind)
            return names;
        do
            names.push_back(found.cFileName);
        while (mPak.FindNext(find, &found));
        EXPECT_EQ(mPak.FindClose(find), TRUE);
        return names;
    };

    EXPECT_EQ(list("levels/*.dat"), (std::vector<std::string>{"a.dat", "b.dat", "c.dat", "loose.dat"}));
    EXPECT_EQ(list("Levels\\*.*"), (std::vector<std::string>{"a.dat", "b.dat", "c.dat", "notes.txt", ".", "..",
                                                             "loose.dat", "notes2.txt"}));
    EXPECT_EQ(list("levels\\loose.dat"), (std::vector<std::string>{"loose.dat"})); // no '*': loose files only
    EXPECT_EQ(list("levels\\a.dat"), (std::vector<std::string>{}));
    EXPECT_EQ(list("nowhere\\*.dat"), (std::vector<std::string>{}));
    // An archive mounted by its full path is listed by its file name too, then as the loose file it is.
    EXPECT_EQ(list("*.pak"), (std::vector<std::string>{"main.pak", "main.pak"}));

    WIN32_FIND_DATAA found;
    found.nFileSizeHigh = 77;
    const PakFindHandle find = mPak.FindFirst("levels\\deep\\*", &found);
    ASSERT_NE(find, InvalidPakFind);
    EXPECT_STREQ(found.cFileName, "c.dat");
    EXPECT_EQ(found.nFileSizeLow, 3u);
    EXPECT_EQ(found.nFileSizeHigh, 77u);
    EXPECT_EQ(found.dwFileAttributes, 0u);
    EXPECT_EQ(found.lastWriteTime, 1234567890u);
    mPak.FindClose(find);
}

TEST_F(PakInterfaceTest, PackedFolderReadsBackByteForByte)
{
    Loose("content/images/logo.png", std::string("\x89PNG\r\n\x1A\n", 8));
    Loose("content/levels/Level1.dat", std::string(70000, '\x5A'));
    Loose("content/empty.txt", "");
    // What is not a regular file is left out and does not stop the packing.
    std::filesystem::create_symlink("nowhere", mFolder.Path() / "content/levels/dangling");
    PakWriter writer;
    std::string error;
    ASSERT_TRUE(writer.AddFolder(mFolder.Path() / "content", error)) << error;
    ASSERT_TRUE(writer.Write(mFolder.File("content.pak")));
    ASSERT_TRUE(mPak.Mount("content.pak"));
    EXPECT_EQ(OpenAndRead("images\\logo.png"), std::string("\x89PNG\r\n\x1A\n", 8));
    EXPECT_EQ(OpenAndRead("LEVELS/level1.dat"), std::string(70000, '\x5A'));
    EXPECT_EQ(OpenAndRead("empty.txt"), "");
    EXPECT_EQ(writer.GetFileCount(), 3u);
    EXPECT_FALSE(writer.AddFile(std::string(256, 'n'), {}));
}

TEST(PakInterfacePublication, FirstSetIsPublishedAndWithdrawnWhenDestroyed)
{
    ASSERT_EQ(FindPakInterface(), nullptr);
    {
        PakInterface first;
        EXPECT_EQ(FindPakInterface(), &first);
        {
            PakInterface second;
            EXPECT_EQ(FindPakInterface(), &first);
        }
        EXPECT_EQ(FindPakInterface(), &first);
    }
    EXPECT_EQ(FindPakInterface(), nullptr);
    static_assert(sizeof(decltype(FindPakInterface())) == sizeof(void*));
}
