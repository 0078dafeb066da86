#include "framework/core/PathUtils.h"

#include "platform/FileSystem.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace Kova;

namespace {

TEST(PathUtils, SplittingPaths)
{
    struct NameCase {
        const char* path;
        bool withoutExtension;
        const char* expected;
    } names[] = {
        {"C:/a\\b/c.tar.gz", true, "c.tar"},
        {"C:/a\\b/c.tar.gz", false, "c.tar.gz"},
        {"noext", true, "noext"},
        {"dir.d/file", true, "file"},
        {"dir.d\\file", true, "file"},
        {"a/b/", false, ""},
        {".hidden", true, ""},
    };
    for (const NameCase& c : names)
        EXPECT_EQ(ExtractFileName(c.path, c.withoutExtension), c.expected) << c.path;

    struct DirCase {
        const char* path;
        bool withSeparator;
        const char* expected;
    } dirs[] = {
        {"a/b/c.txt", false, "a/b"},
        {"a/b/c.txt", true, "a/b/"},
        {"a\\b/c.txt", false, "a\\b"},
        {"a/b\\c.txt", true, "a/b\\"},
        {"c.txt", false, ""},
        {"c.txt", true, ""},
        {"/x", false, ""},
    };
    for (const DirCase& c : dirs)
        EXPECT_EQ(ExtractDirectory(c.path, c.withSeparator), c.expected) << c.path;

    EXPECT_EQ(RemoveTrailingSlash("a//"), "a/");
    EXPECT_EQ(RemoveTrailingSlash("a\\"), "a");
    EXPECT_EQ(RemoveTrailingSlash("a"), "a");
    EXPECT_EQ(RemoveTrailingSlash(""), "");
    EXPECT_EQ(AddTrailingSlash("C:/game"), "C:/game\\");
    EXPECT_EQ(AddTrailingSlash("C:/game/"), "C:/game/");
    EXPECT_EQ(AddTrailingSlash("C:\\game\\"), "C:\\game\\");
    EXPECT_EQ(AddTrailingSlash(""), "");
}

TEST(PathUtils, ResolvePath)
{
    struct Case {
        const char* path;
        const char* base;
        const char* expected;
    } cases[] = {
        {"../../x.txt", "C:/a/b/", "C:/x.txt"},
        {"..\\..\\x.txt", "C:\\a\\b\\", "C:\\x.txt"},
        {"data/f.png", "C:/game", "C:/game/data/f.png"},
        {"data\\f.png", "C:/game", "C:\\game\\data\\f.png"}, // the path's backslash wins
        {"./a/../b", "C:/d", "C:/d/a/../b"},                  // stops at the first ordinary component
        {"D:/other", "C:/game", "D:/other"},
        {"/root/x", "C:/game", "C:/root/x"},
        {"x", "", "x"},
        // Going above the root stays at the root.
        {"../x", "C:/", "C:/x"},
        {"../../../x", "C:/a/", "C:/x"},
        {"..\\x", "C:\\", "C:\\x"},
        {"../x", "/", "/x"},
        {"../../x", "/home/", "/x"},
        // Relative bases climb as far as they can.
        {"../../x", "a/", "../x"},
        {"../x", "../", "../../x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolvePath(c.path, c.base), c.expected) << c.path << " on " << c.base;
}

TEST(PathUtils, CollapseParentRefs)
{
    struct Case {
        const char* path;
        bool ok;
        const char* expected;
    } cases[] = {
        {"a/b/../c", true, "a/c"},
        {"x/../y", true, "y"},
        {"a/b/../../c", true, "c"},
        {"a/../../c", true, "../c"},
        {"/a/b/../c", true, "/a/c"},
        {"/../y", false, "/../y"},
        {"/a/../../y", false, "/../y"},
        {"../../y", false, "../../y"},
        {"no/parents", true, "no/parents"},
        {"a\\b\\..\\c", true, "a\\b\\..\\c"}, // slashes only
    };
    for (const Case& c : cases) {
        std::string path = c.path;
        EXPECT_EQ(CollapseParentRefs(path), c.ok) << c.path;
        EXPECT_EQ(path, c.expected) << c.path;
    }
}

TEST(PathUtils, ContainedRelativePaths)
{
    const struct {
        const char* path;
        bool contained;
    } cases[] = {
        {"images/levels/peg.png", true}, {"images\\a.png", true}, {"a..b/c", true}, {"./x", true},
        {"", false}, {"/etc/passwd", false}, {"\\abs", false}, {"C:\\x.png", false}, {"c:x", false},
        {"..", false}, {"../x", false}, {"a/../b", false}, {"a\\..\\b", false}, {"a/..", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsContainedRelativePath(c.path), c.contained) << c.path;
}

class PathUtilsFolderTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::FlushPathCache(); }

    void Touch(const std::string& relative)
    {
        fs::create_directories((mRoot / relative).parent_path());
        std::ofstream(mRoot / relative) << "x";
    }

    std::string Win(const std::string& relative) const { return mRoot.string() + "\\" + relative; }

    Kova::Test::TempFolder mFolder{"kova-paths"};
    const fs::path mRoot = mFolder.Path();
};

TEST_F(PathUtilsFolderTest, CurrentFolderAndFullPath)
{
    const fs::path before = fs::current_path();
    fs::current_path(mRoot);
    EXPECT_EQ(GetCurrentFolder(), fs::current_path().string());
    EXPECT_EQ(GetFullPath("data/f.png"), fs::current_path().string() + "/data/f.png");
    EXPECT_EQ(GetFullPath("../up.txt"), fs::current_path().parent_path().string() + "/up.txt");
    fs::current_path(before);
}

TEST_F(PathUtilsFolderTest, MakeAndDeleteFolderTrees)
{
    MakeDirectoryPath(Win("Saves\\slot1/deep"));
    EXPECT_TRUE(fs::is_directory(mRoot / "Saves" / "slot1" / "deep"));
    MakeDirectoryPath(Win("saves\\SLOT1\\deep\\"));  // existing folders, any case
    EXPECT_EQ(std::distance(fs::directory_iterator(mRoot), fs::directory_iterator()), 1);
    Touch("Saves/a.dat");
    Touch("Saves/slot1/deep/b.dat");

    EXPECT_TRUE(DeleteFolderTree(Win("saves")));
    EXPECT_FALSE(fs::exists(mRoot / "Saves"));
    EXPECT_FALSE(DeleteFolderTree(Win("saves")));  // nothing to find
    EXPECT_FALSE(DeleteFolderTree("x"));           // too short
}

TEST_F(PathUtilsFolderTest, DeleteFolderTreeLeavesLinkTargetsAlone)
{
    Touch("Outside/keep.txt");
    Touch("Tree/own.txt");
    fs::create_directory_symlink(mRoot / "Outside", mRoot / "Tree" / "dirlink");
    fs::create_symlink(mRoot / "Outside" / "keep.txt", mRoot / "Tree" / "filelink");
    fs::create_directory_symlink(mRoot / "Outside", mRoot / "TopLink");

    EXPECT_TRUE(DeleteFolderTree(Win("Tree")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(mRoot / "Tree")));
    EXPECT_TRUE(DeleteFolderTree(Win("TopLink\\")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(mRoot / "TopLink")));
    EXPECT_TRUE(fs::exists(mRoot / "Outside" / "keep.txt"));
}

TEST_F(PathUtilsFolderTest, NumberedFiles)
{
    for (const char* name : {"demo3.dmo", "DEMO7.DMO", "demo9.dmo", "demo.dmo", "demo4.dmo.bak", "demo5x.dmo",
                             "demo-6.dmo", "demo 8.dmo", "demos10.dmo", "other2.dmo", "demo99999999999.dmo"})
        Touch(std::string("Demos/") + name);
    fs::create_directories(mRoot / "Demos" / "demo12.dmo");
    // A name that would be a scan format on its own must be taken literally.
    Touch("Demos/100%d1.dmo");
    Touch("Demos/100%s2.dmo");

    std::set<int> numbers;
    EXPECT_TRUE(FindNumberedFiles(Win("demos\\demo"), ".dmo", &numbers));
    EXPECT_EQ(numbers, (std::set<int>{3, 7, 9}));
    numbers.clear();
    EXPECT_TRUE(FindNumberedFiles(Win("Demos/100%d"), ".dmo", &numbers));
    EXPECT_EQ(numbers, (std::set<int>{1}));
    EXPECT_FALSE(FindNumberedFiles(Win("Demos\\missing"), ".dmo"));
    EXPECT_TRUE(FindNumberedFiles(Win("Demos\\demo"), ".dmo.bak"));

    EXPECT_EQ(GetHighestNumberedFile(Win("demos\\demo"), ".dmo", 4, true), 9);
    EXPECT_TRUE(fs::exists(mRoot / "Demos" / "demo3.dmo"));
    EXPECT_EQ(GetHighestNumberedFile(Win("demos\\demo"), ".dmo", 3, false), 9);
    EXPECT_TRUE(fs::exists(mRoot / "Demos" / "demo3.dmo"));
    EXPECT_EQ(GetHighestNumberedFile(Win("demos\\demo"), ".dmo", 3, true), 9);
    EXPECT_FALSE(fs::exists(mRoot / "Demos" / "demo3.dmo"));
    EXPECT_EQ(GetHighestNumberedFile(Win("demos\\demo"), ".dmo", 1, true), 9);
    EXPECT_FALSE(fs::exists(mRoot / "Demos" / "DEMO7.DMO")); // found by its own spelling
    EXPECT_EQ(GetHighestNumberedFile(Win("demos\\nothing"), ".dmo", 1, true), 0);
}

TEST(PathUtils, VersionAndDataFolder)
{
    EXPECT_FALSE(IsWindows9x());
    EXPECT_TRUE(IsWindowsVistaOrLater());
    EXPECT_TRUE(AllowEveryoneFullAccess("/nonexistent/anything"));

    EXPECT_EQ(GetAppDataFolder(), "");
    SetAppDataFolder("/tmp/kova-data");
    EXPECT_EQ(GetAppDataFolder(), "/tmp/kova-data\\");
    SetAppDataFolder("/tmp/kova-data/");
    EXPECT_EQ(GetAppDataFolder(), "/tmp/kova-data/");
    SetAppDataFolder("");
    EXPECT_EQ(GetAppDataFolder(), "");
}

} // namespace
