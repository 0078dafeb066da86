#include "platform/Url.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

class RecordedLaunches {
public:
    RecordedLaunches()
    {
        Platform::SetUrlLauncherForTesting([this](const std::vector<std::string>& arguments) {
            launches.push_back(arguments);
            return true;
        });
    }
    ~RecordedLaunches() { Platform::SetUrlLauncherForTesting({}); }

    std::vector<std::vector<std::string>> launches;
};

TEST(UrlTest, OpensOnlyExistingRegularFilesByTheirFullPath)
{
    Kova::Test::TempFolder folder("kova-url");
    const std::string page = folder.File("ads/page.html");
    std::ofstream(page) << "<html>";
    std::filesystem::create_symlink(page, folder / "link.html");
    RecordedLaunches recorded;

    EXPECT_TRUE(Platform::OpenLocalFile(page));
    ASSERT_EQ(recorded.launches.size(), 1u);
    EXPECT_EQ(recorded.launches[0],
              (std::vector<std::string>{"xdg-open", std::filesystem::canonical(page).string()}));

    for (const std::string& refused : {folder / "missing.html", folder / "ads", folder / "link.html", std::string()})
        EXPECT_FALSE(Platform::OpenLocalFile(refused)) << refused;
    EXPECT_EQ(recorded.launches.size(), 1u);
}

TEST(UrlTest, OpensOnlyExistingFoldersInTheFileBrowserByTheirFullPath)
{
    Kova::Test::TempFolder folder("kova-url");
    const std::string replays = folder.Folder("user data/replays");
    std::ofstream(folder.File("file.txt")) << "x";
    std::filesystem::create_directory_symlink(replays, folder / "link");
    RecordedLaunches recorded;

    EXPECT_TRUE(Platform::OpenFolder(replays + "/"));
    ASSERT_EQ(recorded.launches.size(), 1u);
    EXPECT_EQ(recorded.launches[0],
              (std::vector<std::string>{"xdg-open", std::filesystem::canonical(replays).string()}));

    for (const std::string& refused :
         {folder / "missing", folder / "file.txt", folder / "link", std::string()})
        EXPECT_FALSE(Platform::OpenFolder(refused)) << refused;
    EXPECT_EQ(recorded.launches.size(), 1u);
}

} // namespace
