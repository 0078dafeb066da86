#include "platform/FileSystem.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(mRoot / "Data" / "Images");
        WriteRaw("Data/Images/Logo.PNG", "png");
        Platform::FlushPathCache();
    }

    void WriteRaw(const std::string& relative, const std::string& bytes)
    {
        std::ofstream out(mRoot / relative, std::ios::binary);
        out << bytes;
    }

    std::string ReadRaw(const std::string& relative)
    {
        std::ifstream in(mRoot / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // A data path under the temporary root, written with backslashes.
    std::string Win(const std::string& relative) const
    {
        std::string path = mRoot.string() + "\\" + relative;
        return path;
    }

    std::string Disk(const std::string& relative) const { return (mRoot / relative).string(); }

    static std::string ReadAll(FILE* file)
    {
        std::string text;
        char buffer[1000];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, got);
        return text;
    }

    std::vector<std::string> Find(const std::string& pattern, std::vector<DWORD>* attributes = nullptr)
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA(pattern.c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            return names;
        do {
            names.push_back(data.cFileName);
            if (attributes != nullptr)
                attributes->push_back(data.dwFileAttributes);
        } while (FindNextFileA(find, &data));
        EXPECT_TRUE(FindClose(find));
        return names;
    }

    Kova::Test::TempFolder mFolder{"kova-fs"};
    const fs::path mRoot = mFolder.Path();
};

TEST_F(FileSystemTest, ResolvesAnyCaseAndEitherSeparator)
{
    const std::string expected = Disk("Data/Images/Logo.PNG");
    for (const char* written : {"data\\images\\logo.png", "DATA/IMAGES/LOGO.PNG", "Data\\Images/Logo.PNG",
                                "data//images/./logo.png"}) {
        const std::string resolved = Platform::ResolvePath(Win(written));
        EXPECT_TRUE(fs::equivalent(resolved, expected)) << written << " -> " << resolved;
        EXPECT_EQ(resolved.find('\\'), std::string::npos);
    }
    EXPECT_EQ(Platform::ResolvePath(Win("data\\images\\logo.png")), expected);

    // A missing last name keeps its spelling; the folders above it are found.
    EXPECT_EQ(Platform::ResolvePath(Win("DATA\\images\\New.txt")), Disk("Data/Images/New.txt"));
    // Nothing below a missing folder is guessed.
    EXPECT_EQ(Platform::ResolvePath(Win("data\\Missing\\logo.png")), Disk("Data/Missing/logo.png"));

    FILE* file = Platform::OpenFile(Win("DATA\\Images\\logo.PNG"), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), "png");
    std::fclose(file);
}

TEST_F(FileSystemTest, CachedListingsFollowChangesMadeElsewhere)
{
    ASSERT_EQ(Platform::ResolvePath(Win("data\\images\\logo.png")), Disk("Data/Images/Logo.PNG"));

    // Created behind the cache's back: a miss lists the folder again.
    WriteRaw("Data/Images/Extra.Txt", "x");
    EXPECT_EQ(Platform::ResolvePath(Win("data\\images\\extra.txt")), Disk("Data/Images/Extra.Txt"));

    // Renamed behind its back: the stale spelling is noticed.
    fs::rename(mRoot / "Data" / "Images" / "Logo.PNG", mRoot / "Data" / "Images" / "LOGO.png");
    EXPECT_EQ(Platform::ResolvePath(Win("data\\images\\logo.png")), Disk("Data/Images/LOGO.png"));
    fs::rename(mRoot / "Data", mRoot / "DATA2");
    fs::create_directories(mRoot / "data");
    EXPECT_EQ(Platform::ResolvePath(Win("Data\\Images\\Logo.png")), Disk("data/Images/Logo.png"));
    EXPECT_EQ(Platform::ResolvePath(Win("data2\\images\\logo.png")), Disk("DATA2/Images/LOGO.png"));
}

TEST_F(FileSystemTest, ListingSessionLooksAtEachFolderOnce)
{
    const auto names = [&](const char* folder) {
        return Platform::NamesInFolder(Win(folder), {"logo.png", "extra.txt"});
    };
    using Found = std::optional<std::vector<bool>>;
    {
        const Platform::FolderListingSession session;
        EXPECT_EQ(names("data\\images"), (Found{{true, false}}));
        EXPECT_EQ(names("data\\missing"), (Found{{false, false}}));
        // Within the session the first answers hold, for this thread only.
        WriteRaw("Data/Images/Extra.txt", "x");
        fs::create_directories(mRoot / "Data" / "Missing");
        WriteRaw("Data/Missing/Logo.png", "png");
        EXPECT_EQ(names("data\\images"), (Found{{true, false}}));
        EXPECT_EQ(names("data\\missing"), (Found{{false, false}}));
        std::thread([&] { EXPECT_EQ(names("data\\images"), (Found{{true, true}})); }).join();
        {
            const Platform::FolderListingSession nested;
            EXPECT_EQ(names("data\\images"), (Found{{true, false}}));
        }
        EXPECT_EQ(names("data\\images"), (Found{{true, false}}));
    }
    // Without a session each question looks at the folder.
    EXPECT_EQ(names("data\\images"), (Found{{true, true}}));
    EXPECT_EQ(names("data\\missing"), (Found{{true, false}}));
}

TEST_F(FileSystemTest, ChangesMadeHereAreSeenAtOnce)
{
    ASSERT_EQ(GetFileAttributesA(Win("data\\images\\shot.png").c_str()), INVALID_FILE_ATTRIBUTES);
    FILE* file = Platform::OpenFile(Win("data\\images\\Shot.png"), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_TRUE(fs::exists(mRoot / "Data" / "Images" / "Shot.png"));
    EXPECT_EQ(Platform::ResolvePath(Win("DATA\\IMAGES\\SHOT.PNG")), Disk("Data/Images/Shot.png"));

    EXPECT_TRUE(MoveFileA(Win("data\\images\\shot.png").c_str(), Win("data\\Moved.png").c_str()));
    EXPECT_EQ(Platform::ResolvePath(Win("data\\moved.PNG")), Disk("Data/Moved.png"));
    EXPECT_TRUE(DeleteFileA(Win("DATA\\moved.png").c_str()));
    EXPECT_FALSE(fs::exists(mRoot / "Data" / "Moved.png"));

    EXPECT_TRUE(CreateDirectoryA(Win("data\\Saves").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(Win("DATA\\saves").c_str(), nullptr)); // exists
    EXPECT_EQ(GetFileAttributesA(Win("data\\SAVES").c_str()) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(RemoveDirectoryA(Win("data\\saves").c_str()));
    EXPECT_FALSE(fs::exists(mRoot / "Data" / "Saves"));
    EXPECT_FALSE(RemoveDirectoryA(Win("data\\images").c_str())); // not empty
    EXPECT_FALSE(DeleteFileA(Win("data\\images").c_str()));      // a folder
}

TEST_F(FileSystemTest, MoveNeverReplaces)
{
    WriteRaw("Data/a.txt", "a");
    WriteRaw("Data/b.txt", "b");
    EXPECT_FALSE(MoveFileA(Win("data\\a.txt").c_str(), Win("data\\B.TXT").c_str()));
    EXPECT_EQ(ReadRaw("Data/b.txt"), "b");
    EXPECT_TRUE(MoveFileA(Win("data\\images").c_str(), Win("data\\Pictures").c_str()));
    EXPECT_EQ(ReadRaw("Data/Pictures/Logo.PNG"), "png");
    EXPECT_EQ(Platform::ResolvePath(Win("data\\pictures\\logo.png")), Disk("Data/Pictures/Logo.PNG"));
}

// What a text-mode read delivers: a CR that an LF follows is dropped, every
// other byte (a lone CR too) is kept.
std::string TextModeOf(const std::string& raw)
{
    std::string text;
    for (std::size_t i = 0; i < raw.size(); ++i)
        if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n'))
            text += raw[i];
    return text;
}

TEST_F(FileSystemTest, TextModeTurnsCrLfIntoLfAndKeepsLoneCarriageReturns)
{
    const std::string raw = "one\r\ntwo\r\n\r\nlone\rcr\n\r\r\nend\r";
    const std::string expected = "one\ntwo\n\nlone\rcr\n\r\nend\r";
    ASSERT_EQ(TextModeOf(raw), expected);
    WriteRaw("Data/text.txt", raw);

    FILE* binary = Platform::OpenFile(Win("data\\TEXT.txt"), "rb");
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(ReadAll(binary), raw);
    std::fclose(binary);

    for (const char* mode : {"r", "rt"}) {
        FILE* text = Platform::OpenFile(Win("data\\text.TXT"), mode);
        ASSERT_NE(text, nullptr) << mode;
        EXPECT_EQ(ReadAll(text), expected) << mode;
        std::fclose(text);
    }

    FILE* text = Platform::OpenFile(Win("data\\text.txt"), "r");
    ASSERT_NE(text, nullptr);
    char line[64];
    ASSERT_NE(std::fgets(line, sizeof line, text), nullptr);
    EXPECT_STREQ(line, "one\n");
    EXPECT_EQ(std::fgetc(text), 't');
    const long mark = std::ftell(text);
    ASSERT_NE(std::fgets(line, sizeof line, text), nullptr);
    EXPECT_STREQ(line, "wo\n");
    ASSERT_EQ(std::fseek(text, mark, SEEK_SET), 0);
    ASSERT_NE(std::fgets(line, sizeof line, text), nullptr);
    EXPECT_STREQ(line, "wo\n");
    ASSERT_NE(std::fgets(line, sizeof line, text), nullptr);
    EXPECT_STREQ(line, "\n");
    ASSERT_NE(std::fgets(line, sizeof line, text), nullptr);
    EXPECT_STREQ(line, "lone\rcr\n");
    std::rewind(text);
    EXPECT_EQ(std::fgetc(text), 'o');

    // The common "size by seeking to the end" idiom gives what a read returns.
    ASSERT_EQ(std::fseek(text, 0, SEEK_END), 0);
    const long size = std::ftell(text);
    EXPECT_EQ(size, static_cast<long>(expected.size()));
    EXPECT_EQ(std::fgetc(text), EOF);
    std::rewind(text);
    std::string all(static_cast<std::size_t>(size), '\0');
    EXPECT_EQ(std::fread(all.data(), 1, all.size(), text), expected.size());
    EXPECT_EQ(all, expected);
    std::fclose(text);
}

TEST_F(FileSystemTest, TextModeSeeksBackToToldPositionsInLargeFiles)
{
    // Several of the reader's blocks, so that seeks cross block boundaries.
    std::string raw;
    std::vector<std::string> lines;
    for (int i = 0; i < 6000; ++i) {
        lines.push_back("line " + std::to_string(i) + (i % 7 == 0 ? "\r\r" : "") + "\n");
        raw += "line " + std::to_string(i) + (i % 7 == 0 ? "\r\r" : "") + "\r\n";
    }
    WriteRaw("Data/big.txt", raw);
    FILE* text = Platform::OpenFile(Win("data\\big.txt"), "r");
    ASSERT_NE(text, nullptr);
    std::vector<long> starts;
    char line[64];
    for (int i = 0; i < 6000; ++i) {
        starts.push_back(std::ftell(text));
        ASSERT_NE(std::fgets(line, sizeof line, text), nullptr) << i;
        ASSERT_EQ(line, lines[i]) << i;
    }
    EXPECT_EQ(std::fgets(line, sizeof line, text), nullptr);
    for (int i : {5999, 0, 4321, 17, 2500, 2501, 5000, 1, 7}) {
        ASSERT_EQ(std::fseek(text, starts[i], SEEK_SET), 0);
        ASSERT_NE(std::fgets(line, sizeof line, text), nullptr);
        EXPECT_EQ(std::string(line), lines[i]) << i;
    }
    std::fclose(text);
}

TEST_F(FileSystemTest, TextModeCarriageReturnsAtTheEndOfAReadBlock)
{
    // The reader takes the file in blocks of 16 KiB: a CR that ends a block
    // is judged by the first byte of the next one.
    constexpr std::size_t kBlock = 16384;
    const std::string filler(kBlock - 1, 'a');
    struct Case {
        const char* what;
        std::string raw;
    };
    const Case cases[] = {
        {"CR LF across the boundary", filler + "\r\nb"},
        {"lone CR before the boundary", filler + "\rb"},
        {"CR ending the file at the boundary", filler + "\r"},
        {"CR CR LF across the boundary", filler.substr(1) + "\r\r\nb"},
        {"CR LF CR LF across the boundary", filler.substr(1) + "\r\n\r\nb"},
        {"a run of CRs over several blocks", std::string(3 * kBlock + 5, '\r') + "\n" + std::string(kBlock, '\r')},
    };
    for (const Case& c : cases) {
        WriteRaw("Data/edge.txt", c.raw);
        const std::string expected = TextModeOf(c.raw);
        FILE* text = Platform::OpenFile(Win("data\\edge.txt"), "r");
        ASSERT_NE(text, nullptr) << c.what;
        EXPECT_EQ(ReadAll(text), expected) << c.what;
        // Sizing by a seek to the end agrees with the bytes a read gives.
        ASSERT_EQ(std::fseek(text, 0, SEEK_END), 0);
        EXPECT_EQ(std::ftell(text), static_cast<long>(expected.size())) << c.what;
        // A told position just past the boundary is found again by a seek back.
        ASSERT_EQ(std::fseek(text, static_cast<long>(kBlock - 2), SEEK_SET), 0);
        const std::string tail = ReadAll(text);
        EXPECT_EQ(tail, expected.substr(kBlock - 2)) << c.what;
        std::fclose(text);
    }
}

TEST_F(FileSystemTest, TextModeMatchesTheRuleOnMixedLineEndings)
{
    // Mixed line ends of many shapes read in pieces of many sizes, with
    // positions told on the way and sought again out of order.
    std::string raw;
    unsigned seed = 12345;
    for (int i = 0; i < 120000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const unsigned pick = (seed >> 16) % 8;
        raw += pick == 0 ? '\r' : pick == 1 ? '\n' : static_cast<char>('a' + pick);
    }
    WriteRaw("Data/mixed.txt", raw);
    const std::string expected = TextModeOf(raw);

    FILE* text = Platform::OpenFile(Win("data\\mixed.txt"), "r");
    ASSERT_NE(text, nullptr);
    std::string got;
    std::vector<std::pair<long, std::size_t>> marks; // (told position, characters read before it)
    std::size_t piece = 1;
    for (;;) {
        marks.emplace_back(std::ftell(text), got.size());
        std::string buffer(piece, '\0');
        const std::size_t n = std::fread(buffer.data(), 1, piece, text);
        got.append(buffer, 0, n);
        if (n < piece)
            break;
        piece = piece * 7 % 5003 + 1;
    }
    ASSERT_EQ(got, expected);
    for (std::size_t i = marks.size(); i-- > 0;) {
        if (i % 5 != 0)
            continue;
        ASSERT_EQ(std::fseek(text, marks[i].first, SEEK_SET), 0);
        EXPECT_EQ(static_cast<std::size_t>(marks[i].first), marks[i].second);
        std::string next(64, '\0');
        next.resize(std::fread(next.data(), 1, next.size(), text));
        EXPECT_EQ(next, expected.substr(marks[i].second, 64)) << marks[i].second;
    }
    std::fclose(text);
}

TEST_F(FileSystemTest, TextModeUngetcAndRelativeSeeks)
{
    WriteRaw("Data/unget.txt", "ab\r\ncd\r\ref");
    FILE* text = Platform::OpenFile(Win("data\\unget.txt"), "r");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::fgetc(text), 'a');
    EXPECT_EQ(std::fgetc(text), 'b');
    EXPECT_EQ(std::fgetc(text), '\n');
    EXPECT_EQ(std::ftell(text), 3);
    // Several characters pushed back in a row, as the character sources do.
    EXPECT_EQ(std::ungetc('\n', text), '\n');
    EXPECT_EQ(std::ungetc('b', text), 'b');
    EXPECT_EQ(std::ftell(text), 1);
    EXPECT_EQ(std::fgetc(text), 'b');
    EXPECT_EQ(std::fgetc(text), '\n');
    EXPECT_EQ(std::fgetc(text), 'c');
    // A character other than the one read is given back as pushed.
    EXPECT_EQ(std::ungetc('X', text), 'X');
    EXPECT_EQ(std::fgetc(text), 'X');
    EXPECT_EQ(std::fgetc(text), 'd');
    EXPECT_EQ(std::fgetc(text), '\r');
    EXPECT_EQ(std::ftell(text), 6);
    // Relative seeks count delivered characters; a seek drops what was pushed back.
    EXPECT_EQ(std::ungetc('Y', text), 'Y');
    ASSERT_EQ(std::fseek(text, -4, SEEK_CUR), 0);
    EXPECT_EQ(std::ftell(text), 1);
    EXPECT_EQ(std::fgetc(text), 'b');
    EXPECT_EQ(std::fgetc(text), '\n');
    ASSERT_EQ(std::fseek(text, 2, SEEK_CUR), 0);
    EXPECT_EQ(std::fgetc(text), '\r');
    EXPECT_EQ(std::fgetc(text), '\r');
    EXPECT_EQ(std::fgetc(text), 'e');
    ASSERT_EQ(std::fseek(text, -2, SEEK_END), 0);
    EXPECT_EQ(std::fgetc(text), 'e');
    EXPECT_EQ(std::fgetc(text), 'f');
    EXPECT_EQ(std::fgetc(text), EOF);
    std::fclose(text);
}

TEST_F(FileSystemTest, FoldersAndMissingFilesDoNotOpen)
{
    for (const char* mode : {"r", "rb", "r+", "w"})
        EXPECT_EQ(Platform::OpenFile(Win("data\\images"), mode), nullptr) << mode;
    EXPECT_EQ(Platform::OpenFile(Win("data\\none.txt"), "r"), nullptr);
    EXPECT_EQ(Platform::OpenFile(Win("data\\none.txt"), "rb"), nullptr);
}

TEST_F(FileSystemTest, FindMatchesWildcardsWithoutCase)
{
    for (const char* name : {"Alpha.TXT", "beta.txt", "gamma.dat", "noext"})
        WriteRaw(std::string("Data/") + name, "12345");
    fs::create_directories(mRoot / "Data" / "Sub");

    struct Case {
        const char* pattern;
        std::vector<std::string> expected;
    } cases[] = {
        {"data\\*.*", {".", "..", "Alpha.TXT", "beta.txt", "gamma.dat", "Images", "noext", "Sub"}},
        {"DATA/*", {".", "..", "Alpha.TXT", "beta.txt", "gamma.dat", "Images", "noext", "Sub"}},
        {"data\\*.txt", {"Alpha.TXT", "beta.txt"}},
        {"data\\?ETA.*", {"beta.txt"}},
        {"data\\NOEXT.*", {"noext"}},
        {"data\\*a*.?a?", {"gamma.dat"}},
        {"data\\sub", {"Sub"}},
        {"data\\IMAGES\\*.png", {"Logo.PNG"}},
        {"data\\missing*", {}},
        {"nowhere\\*.*", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Find(Win(c.pattern)), c.expected) << c.pattern;

    std::vector<DWORD> attributes;
    const auto names = Find(Win("data\\*.*"), &attributes);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool folder = names[i] == "." || names[i] == ".." || names[i] == "Images" || names[i] == "Sub";
        EXPECT_EQ((attributes[i] & FILE_ATTRIBUTE_DIRECTORY) != 0, folder) << names[i];
    }

    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(Win("data\\ALPHA.txt").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_FALSE(FindNextFileA(find, &data));
    FindClose(find);

    // The last write in seconds since 1970.
    const timespec written[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (mRoot / "Data" / "beta.txt").c_str(), written, 0), 0);
    find = FindFirstFileA(Win("data\\BETA.*").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.lastWriteTime, 1000000000u);
    FindClose(find);
}

TEST_F(FileSystemTest, NamesCrossAsUtf8)
{
    EXPECT_EQ(Platform::NarrowToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(Platform::Utf8ToNarrow("caf\xC3\xA9 \xE2\x82\xAC \xE2\x98\xBA"), "caf\xE9 \x80 ?");
    for (int c = 0; c < 256; ++c) {
        const std::string one(1, static_cast<char>(c));
        EXPECT_EQ(Platform::Utf8ToNarrow(Platform::NarrowToUtf8(one)), one) << c;
    }

    FILE* file = Platform::OpenFile(Win("data\\Caf\xE9.txt"), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_TRUE(fs::exists(mRoot / "Data" / "Caf\xC3\xA9.txt"));
    EXPECT_EQ(Find(Win("data\\CAF\xC9.*")), std::vector<std::string>{"Caf\xE9.txt"});
}

TEST_F(FileSystemTest, Utf8PathsOpenWithCharactersOutsideTheCodePage)
{
    // Greek and CJK: no Windows-1252 spelling, so narrowed they would all be '?'.
    const std::string greek = "\xCE\xB2\xCE\xBF\xCE\xBB\xCE\xAE";      // "βολή"
    const std::string otherGreek = "\xCE\xB1\xCE\xBF\xCE\xBB\xCE\xAE"; // "αολή"
    const std::string cjk = "\xE5\xBD\xB1\xE5\x83\x8F";                  // two ideographs
    fs::create_directories(mRoot / cjk);
    WriteRaw(cjk + "/" + greek + ".vodr", "shot");
    WriteRaw(cjk + "/" + otherGreek + ".VODR", "other");
    WriteRaw("back\\slash.vodr", "slash");
    const std::string exact = Disk(cjk + "/" + greek + ".vodr");

    const struct {
        std::string path;
        const char* bytes; // null: does not open
    } cases[] = {
        {exact, "shot"},
        {mRoot.string() + "\\" + cjk + "\\" + greek + ".VODR", "shot"}, // the data-path rules after the exact name
        {Disk(cjk + "/" + otherGreek + ".vodr"), "other"},
        {Disk(cjk + "/\xCE\xB3\xCE\xBF\xCE\xBB\xCE\xAE.vodr"), nullptr}, // a third letter matches neither
        {Disk("back\\slash.vodr"), "slash"},                                   // a backslash of a real name stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(Platform::ReadFileBytes(Platform::Utf8Path{c.path}, bytes), c.bytes != nullptr);
        FILE* file = Platform::OpenFile(Platform::Utf8Path{c.path}, "rb");
        EXPECT_EQ(file != nullptr, c.bytes != nullptr);
        if (file != nullptr) {
            EXPECT_EQ(ReadAll(file), c.bytes);
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes);
            std::fclose(file);
        }
    }
    EXPECT_EQ(Platform::ResolvePath(Platform::Utf8Path{exact}), exact);
    // The narrow form cannot name it: its characters become '?'.
    EXPECT_EQ(Platform::OpenFile(Platform::Utf8ToNarrow(exact), "rb"), nullptr);
}

TEST_F(FileSystemTest, LinksAreRemovedNotFollowed)
{
    fs::create_directories(mRoot / "Target");
    WriteRaw("Target/keep.txt", "keep");
    fs::create_directory_symlink(mRoot / "Target", mRoot / "Data" / "FolderLink");
    fs::create_symlink(mRoot / "Target" / "keep.txt", mRoot / "Data" / "FileLink");

    std::vector<DWORD> attributes;
    EXPECT_EQ(Find(Win("data\\*link"), &attributes), (std::vector<std::string>{"FileLink", "FolderLink"}));
    ASSERT_EQ(attributes.size(), 2u);
    EXPECT_EQ(attributes[0] & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT), FILE_ATTRIBUTE_REPARSE_POINT);
    EXPECT_EQ(attributes[1] & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT),
              FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);

    EXPECT_TRUE(DeleteFileA(Win("data\\filelink").c_str()));
    EXPECT_TRUE(RemoveDirectoryA(Win("data\\folderlink").c_str()));
    EXPECT_FALSE(fs::exists(fs::symlink_status(mRoot / "Data" / "FileLink")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(mRoot / "Data" / "FolderLink")));
    EXPECT_EQ(ReadRaw("Target/keep.txt"), "keep");
}

TEST_F(FileSystemTest, CurrentDirectory)
{
    const fs::path before = fs::current_path();
    ASSERT_TRUE(SetCurrentDirectoryA(Win("DATA").c_str()));
    char buffer[4096];
    const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::string(buffer, length), fs::canonical(mRoot / "Data").string());
    EXPECT_EQ(GetCurrentDirectoryA(3, buffer), length + 1); // too small: the size needed

    // Relative names resolve against the new folder.
    EXPECT_EQ(Platform::ResolvePath("images\\LOGO.png"), "Images/Logo.PNG");
    FILE* file = Platform::OpenFile("IMAGES\\logo.png", "rb");
    EXPECT_NE(file, nullptr);
    if (file != nullptr)
        std::fclose(file);
    EXPECT_FALSE(SetCurrentDirectoryA("no such folder"));
    fs::current_path(before);
}

TEST_F(FileSystemTest, AtomicWriteReplacesWholeFiles)
{
    const std::string path = Win("data\\Settings.ini");
    ASSERT_TRUE(Platform::WriteFileAtomically(path, "first", 5));
    EXPECT_EQ(ReadRaw("Data/Settings.ini"), "first");
    ASSERT_TRUE(Platform::WriteFileAtomically(Win("DATA\\settings.INI"), "second!", 7));
    EXPECT_EQ(ReadRaw("Data/Settings.ini"), "second!");
    EXPECT_TRUE(Platform::WriteFileAtomically(path, nullptr, 0));
    EXPECT_EQ(ReadRaw("Data/Settings.ini"), "");

    EXPECT_FALSE(Platform::WriteFileAtomically(Win("data\\missing\\x.ini"), "x", 1));
    EXPECT_FALSE(Platform::WriteFileAtomically(Win("data\\images"), "x", 1)); // a folder
    EXPECT_TRUE(fs::is_directory(mRoot / "Data" / "Images"));
}

TEST_F(FileSystemTest, FailedAtomicWriteKeepsTheOldFile)
{
    WriteRaw("Data/save.dat", "old contents");
    // A file-size limit makes the write fail part way, like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limited = saved;
    limited.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::string big(64 * 1024, 'n');
    const bool written = Platform::WriteFileAtomically(Win("DATA\\SAVE.dat"), big.data(), big.size());
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, SIG_DFL);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadRaw("Data/save.dat"), "old contents");
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(mRoot / "Data"))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"Images", "save.dat"})); // no temporary file left behind
}

// Empty, large, a folder, and a pipe's stream (no size to go by) read to its end.
TEST_F(FileSystemTest, WholeFilesOfEveryKind)
{
    std::vector<std::uint8_t> bytes;
    WriteRaw("Data/empty.dat", "");
    ASSERT_TRUE(Platform::ReadFileBytes(Win("data\\EMPTY.dat"), bytes));
    EXPECT_TRUE(bytes.empty());
    const std::string huge(200000, 'h');
    WriteRaw("Data/huge.dat", huge);
    ASSERT_TRUE(Platform::ReadFileBytes(Win("data\\huge.dat"), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), huge);
    EXPECT_FALSE(Platform::ReadFileBytes(Win("data\\images"), bytes));
    ASSERT_EQ(::mkfifo((mRoot / "Data/pipe").c_str(), 0600), 0);
    std::thread writer([&] { WriteRaw("Data/pipe", huge); });
    EXPECT_TRUE(Platform::ReadFileBytes(Win("data\\pipe"), bytes));
    writer.join();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), huge);
}

TEST_F(FileSystemTest, WholeFilesAndWhatAKilledWriteLeft)
{
    std::vector<std::uint8_t> bytes = {9};
    EXPECT_FALSE(Platform::ReadFileBytes(Win("data\\none.dat"), bytes));
    EXPECT_TRUE(bytes.empty());
    const std::string big(10000, 'b');
    WriteRaw("Data/stat_A_1.dat", big);
    ASSERT_TRUE(Platform::ReadFileBytes(Win("DATA\\STAT_a_1.dat"), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), big);

    // Temporary files of a write killed before its rename: of the named file, or of every file
    // a wildcard matches; nothing else goes.
    for (const char* name : {".stat_A_1.dat.tmp-Ab12Cd", ".stat_B_2.dat.tmp-000000", ".save.dat.tmp-xyzXYZ",
                             ".stat_A_1.dat.tmp-short", "stat_A_1.dat.tmp-Ab12Cd"})
        WriteRaw(std::string("Data/") + name, "x");
    Platform::RemoveInterruptedWrites(Win("data\\save.dat"));
    Platform::RemoveInterruptedWrites(Win("data\\stat_*.dat"));
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(mRoot / "Data"))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"Images", "stat_A_1.dat", ".stat_A_1.dat.tmp-short",
                                           "stat_A_1.dat.tmp-Ab12Cd"}));
}

} // namespace
