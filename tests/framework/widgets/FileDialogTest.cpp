// The open and save dialog: what it asks the system's dialog, and the folder
// and file it remembers in the user's settings store.

#include "framework/widgets/FileDialog.h"

#include "platform/FileChooser.h"
#include "platform/Registry.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Kova::Test {
namespace {

constexpr const char* Key = "SOFTWARE\\Maker\\Product";

// A private settings store and a chooser that answers for the person.
class FileDialogTest : public ::testing::Test {
protected:
    TempFolder folder{"kova-file-dialog"};
    ScopedEnv config{"XDG_CONFIG_HOME", folder.Folder("config")};
    std::vector<Platform::FileChooserRequest> requests;
    std::optional<std::string> answer;

    FileDialogTest()
    {
        Platform::SetFileChooserResponder([this](const Platform::FileChooserRequest& request) {
            requests.push_back(request);
            return answer;
        });
    }
    ~FileDialogTest() override { Platform::SetFileChooserResponder(nullptr); }

    static void Remember(const std::string& name, const std::string& value)
    {
        HKEY key = nullptr;
        char emptyClass[] = "";
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, Key, 0, emptyClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.data()),
                       static_cast<DWORD>(value.size()));
        RegCloseKey(key);
    }
};

TEST_F(FileDialogTest, AsksTheChooserWithTitleFiltersAndFlags)
{
    FileDialog open(false);
    open.SetTitle("Load Level");
    open.AddFilter("*.dat", "Levels");
    open.AddFilter("*.txt;*.cfg", "Text");
    open.SetInitialDirectory("levels", false);
    open.SetInitialFile("first.dat");
    open.SetOverwritePrompt(true);
    open.SetNoChangeDir(true);
    answer = "levels/second.dat";
    ASSERT_TRUE(open.Show());
    EXPECT_EQ(open.GetFileName(), "levels/second.dat");
    EXPECT_EQ(open.GetResults().size(), 1u);

    ASSERT_EQ(requests.size(), 1u);
    const Platform::FileChooserRequest& request = requests.front();
    EXPECT_FALSE(request.save);
    EXPECT_EQ(request.title, "Load Level");
    EXPECT_EQ(request.initialFolder, "levels");
    EXPECT_EQ(request.initialFile, "first.dat");
    EXPECT_EQ(request.filters, (std::vector<std::pair<std::string, std::string>>{{"Levels", "*.dat"},
                                                                                {"Text", "*.txt;*.cfg"}}));
    EXPECT_EQ(request.flags, OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR)
        << "an open dialog ignores the overwrite prompt";

    FileDialog save(true);
    save.SetOverwritePrompt(true);
    answer = "out.dat";
    ASSERT_TRUE(save.Show());
    EXPECT_TRUE(requests.back().save);
    EXPECT_EQ(requests.back().flags, OFN_EXPLORER | OFN_OVERWRITEPROMPT);
}

TEST_F(FileDialogTest, RemembersFolderAndFileInTheUsersStore)
{
    struct Case {
        std::string chosen;
        std::string folder;
        std::string file;
    } const cases[] = {
        {"levels/sub\\x.dat", "levels/sub", "x.dat"},
        {"a\\b/c.dat", "a\\b", "c.dat"},
        {"plain.dat", "", "plain.dat"},
    };
    for (const Case& c : cases) {
        FileDialog dialog(false);
        dialog.SetRegistryMemory(Key, "LevelFile");
        answer = c.chosen;
        ASSERT_TRUE(dialog.Show());
        EXPECT_EQ(dialog.ReadRememberedDirectory(), c.folder) << c.chosen;
        EXPECT_EQ(dialog.ReadRememberedFile(), c.file) << c.chosen;
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, Key, 0, KEY_READ, &key), ERROR_SUCCESS);
    char text[64] = {};
    DWORD type = 0;
    DWORD size = sizeof text;
    EXPECT_EQ(RegQueryValueExA(key, "LevelFile_file", nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    RegCloseKey(key);
    EXPECT_FALSE(std::filesystem::exists(Platform::RegistryFilePath(HKEY_LOCAL_MACHINE, Key)))
        << "nothing machine-wide";
}

TEST_F(FileDialogTest, TheRememberedFolderAndFileFillWhatIsNotSet)
{
    Remember("LevelFile_dir", "saved/levels");
    Remember("LevelFile_file", "last.dat");
    answer.reset();

    FileDialog plain(false);
    plain.SetRegistryMemory(Key, "LevelFile");
    plain.SetInitialDirectory("levels", false);
    EXPECT_FALSE(plain.Show());
    EXPECT_EQ(requests.back().initialFolder, "saved/levels") << "not forced: the remembered folder stays";
    EXPECT_EQ(requests.back().initialFile, "last.dat");

    FileDialog forced(false);
    forced.SetRegistryMemory(Key, "LevelFile");
    forced.SetInitialDirectory("levels", true);
    forced.SetInitialFile("mine.dat");
    EXPECT_FALSE(forced.Show());
    EXPECT_EQ(requests.back().initialFolder, "levels");
    EXPECT_EQ(requests.back().initialFile, "mine.dat");

    FileDialog forgetful(false);
    EXPECT_FALSE(forgetful.Show());
    EXPECT_EQ(requests.back().initialFolder, "") << "no memory without a key";
    EXPECT_EQ(requests.back().initialFile, "");
}

TEST_F(FileDialogTest, ACancelledDialogAnswersFalseAndRemembersNothing)
{
    FileDialog dialog(true);
    dialog.SetRegistryMemory(Key, "Save");
    answer.reset();
    EXPECT_FALSE(dialog.Show());
    EXPECT_TRUE(dialog.GetResults().empty());
    EXPECT_EQ(dialog.GetFileName(), "");
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, Key, 0, KEY_READ, &key), ERROR_SUCCESS);
}

TEST_F(FileDialogTest, OverlongNamesStayWithinTheirBuffers)
{
    // A remembered value longer than the read buffer is no value.
    Remember("Long_file", std::string(5000, 'f'));
    FileDialog dialog(false);
    dialog.SetRegistryMemory(Key, "Long");
    EXPECT_EQ(dialog.ReadRememberedFile(), "");

    dialog.SetInitialFile(std::string(9000, 'n'));
    dialog.SetInitialDirectory(std::string(9000, 'd'), true);
    answer.reset();
    EXPECT_FALSE(dialog.Show());
    EXPECT_EQ(requests.back().initialFile.size(), 8191u);
    EXPECT_EQ(requests.back().initialFolder.size(), 8191u);

    // A chosen path that does not fit the buffer is a failed dialog.
    answer = std::string(8191, 'p');
    EXPECT_FALSE(dialog.Show());
    answer = std::string(8190, 'p');
    EXPECT_TRUE(dialog.Show());
    EXPECT_EQ(dialog.GetFileName().size(), 8190u);
}

} // namespace
} // namespace Kova::Test
