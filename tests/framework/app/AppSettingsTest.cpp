// The application's settings in the settings store and its whole-file helpers.

#include "framework/app/KovaAppBase.h"

#include "framework/resources/Buffer.h"
#include "platform/Registry.h"
#include "tests/framework/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Kova {
namespace {

class SettingsApp : public KovaAppBase {
public:
    explicit SettingsApp(const std::string& key = "Maker\\Product") { product.registryKey = key; }
    ~SettingsApp() override
    {
        // A test decides itself whether settings are saved at the end.
        run.settingsLoaded = false;
    }
};

struct RawValue {
    bool found = false;
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
};

RawValue ReadRaw(const std::string& keyPath, const std::string& name)
{
    RawValue value;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return value;
    DWORD size = 0;
    if (RegQueryValueExA(key, name.c_str(), nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
        value.bytes.resize(size);
        value.found = RegQueryValueExA(key, name.c_str(), nullptr, &value.type, value.bytes.data(), &size) ==
                      ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return value;
}

int AsInt(const RawValue& value)
{
    EXPECT_EQ(value.type, REG_DWORD);
    EXPECT_EQ(value.bytes.size(), 4u);
    if (value.bytes.size() != 4)
        return -12345;
    return static_cast<int>(value.bytes[0] | value.bytes[1] << 8 | value.bytes[2] << 16 |
                            static_cast<std::uint32_t>(value.bytes[3]) << 24);
}

class AppSettingsTest : public ::testing::Test {
protected:
    AppTest::UserFolders folders;
};

TEST_F(AppSettingsTest, SettingsRoundTripAsNumbersUnderTheProductKey)
{
    {
        SettingsApp app;
        app.volumes.musicVolume = 0.57;
        app.volumes.sfxVolume = 0.3;
        app.volumes.muteCount = 2;
        app.volumes.autoMuteCount = 1;
        app.screen.windowed = false;
        app.screen.preferredX = -20;
        app.screen.preferredY = 33;
        app.cursors.customCursors = true;
        app.screen.waitForVSync = true;
        app.SaveSettings();
    }
    const std::string key = "SOFTWARE\\Maker\\Product";
    const std::vector<std::pair<std::string, int>> stored = {
        {"MusicVolume", 57}, {"SfxVolume", 30},   {"Muted", 1},         {"ScreenMode", 1},  {"PreferredX", -20},
        {"PreferredY", 33},  {"CustomCursors", 1}, {"InProgress", 0},   {"WaitForVSync", 1}};
    for (const auto& [name, value] : stored) {
        const RawValue raw = ReadRaw(key, name);
        ASSERT_TRUE(raw.found) << name;
        EXPECT_EQ(AsInt(raw), value) << name;
    }

    SettingsApp next;
    next.LoadSettings();
    EXPECT_TRUE(next.run.settingsLoaded);
    EXPECT_DOUBLE_EQ(next.volumes.musicVolume, 0.57);
    EXPECT_DOUBLE_EQ(next.volumes.sfxVolume, 0.3);
    EXPECT_EQ(next.volumes.muteCount, 1);
    EXPECT_FALSE(next.screen.windowed);
    EXPECT_EQ(next.screen.preferredX, -20);
    EXPECT_EQ(next.screen.preferredY, 33);
    EXPECT_TRUE(next.cursors.customCursors);
    EXPECT_TRUE(next.screen.waitForVSync);
    EXPECT_TRUE(next.run.lastRunEndedCleanly);
}

TEST_F(AppSettingsTest, VolumesAreStoredAsWholePercentAndKeepTheirValueWhenSavedAgain)
{
    const std::vector<std::pair<double, int>> cases = {
        {0.57, 57}, {0.856, 85}, {0.85, 85}, {0.29, 29}, {1.0, 100}, {0.0, 0}, {0.999, 99}};
    for (const auto& [volume, percent] : cases) {
        SettingsApp app;
        app.volumes.musicVolume = volume;
        app.SaveSettings();
        int stored = -1;
        ASSERT_TRUE(app.ReadSettingInt("MusicVolume", stored));
        EXPECT_EQ(stored, percent) << volume;

        // Read back and saved again, the percent stays.
        SettingsApp again;
        again.LoadSettings();
        again.SaveSettings();
        ASSERT_TRUE(again.ReadSettingInt("MusicVolume", stored));
        EXPECT_EQ(stored, percent) << volume;
    }
}

TEST_F(AppSettingsTest, ARunThatEndsWithoutSavingIsSeenByTheNextStart)
{
    {
        SettingsApp crashed;
        crashed.LoadSettings();
        EXPECT_TRUE(crashed.run.lastRunEndedCleanly);
        int inProgress = 0;
        ASSERT_TRUE(crashed.ReadSettingInt("InProgress", inProgress));
        EXPECT_EQ(inProgress, 1);
    }
    {
        SettingsApp next;
        next.LoadSettings();
        EXPECT_FALSE(next.run.lastRunEndedCleanly);
        next.SaveSettings();
    }
    SettingsApp after;
    after.LoadSettings();
    EXPECT_TRUE(after.run.lastRunEndedCleanly);
}

TEST_F(AppSettingsTest, ScreensaverModeLeavesNoRunMarker)
{
    SettingsApp app;
    app.screenSaver.screenSaverMode = true;
    app.LoadSettings();
    int inProgress = 0;
    EXPECT_FALSE(app.ReadSettingInt("InProgress", inProgress));
}

TEST_F(AppSettingsTest, WithoutAKeyNothingIsReadOrWritten)
{
    SettingsApp app("");
    EXPECT_FALSE(app.WriteSettingInt("Value", 1));
    int value = 7;
    EXPECT_FALSE(app.ReadSettingInt("Value", value));
    EXPECT_EQ(value, 7);
    app.LoadSettings();
    app.SaveSettings();
    EXPECT_TRUE(std::filesystem::is_empty(folders.root / "config"));
}

TEST_F(AppSettingsTest, BackslashesInANameMakeSubKeysAndOneTrailingSeparatorIsDropped)
{
    for (const std::string key : {"Maker\\Product", "Maker\\Product\\", "Maker\\Product/"}) {
        SettingsApp app(key);
        ASSERT_TRUE(app.WriteSettingInt("A\\B\\C", 7)) << key;
        EXPECT_EQ(AsInt(ReadRaw("SOFTWARE\\Maker\\Product\\A\\B", "C")), 7) << key;
        ASSERT_TRUE(app.WriteSettingString("Test3D\\RuntimeError", "x"));
        EXPECT_TRUE(ReadRaw("SOFTWARE\\Maker\\Product\\Test3D", "RuntimeError").found) << key;
        int value = 0;
        EXPECT_TRUE(app.ReadSettingInt("A\\B\\C", value));
        EXPECT_EQ(value, 7);
        app.EraseSetting("A\\B\\C");
        EXPECT_FALSE(app.ReadSettingInt("A\\B\\C", value));
    }
}

TEST_F(AppSettingsTest, AValueOfAnotherTypeReadsAsFalseAndLeavesTheOutputAlone)
{
    SettingsApp app;
    ASSERT_TRUE(app.WriteSettingString("Text", "12"));
    ASSERT_TRUE(app.WriteSettingInt("Number", 3));
    ASSERT_TRUE(app.WriteSettingString("MusicVolume", "40"));

    int number = 5;
    EXPECT_FALSE(app.ReadSettingInt("Text", number));
    EXPECT_EQ(number, 5);
    bool flag = true;
    EXPECT_FALSE(app.ReadSettingBool("Text", flag));
    EXPECT_TRUE(flag);
    std::string text = "keep";
    EXPECT_FALSE(app.ReadSettingString("Number", text));
    EXPECT_EQ(text, "keep");

    app.volumes.musicVolume = 0.85;
    app.LoadSettings();
    EXPECT_DOUBLE_EQ(app.volumes.musicVolume, 0.85);
}

TEST_F(AppSettingsTest, StringsKeepTheirBytesUpToTheFirstZero)
{
    SettingsApp app;
    ASSERT_TRUE(app.WriteSettingString("Name", "\xE9t\xE9 caf\xE9"));
    std::string text;
    ASSERT_TRUE(app.ReadSettingString("Name", text));
    EXPECT_EQ(text, "\xE9t\xE9 caf\xE9");
    const RawValue raw = ReadRaw("SOFTWARE\\Maker\\Product", "Name");
    EXPECT_EQ(raw.type, REG_SZ);
    EXPECT_EQ(raw.bytes.size(), 8u); // no terminating zero stored

    ASSERT_TRUE(app.WriteSetting("Cut", REG_SZ, "ab\0cd", 5));
    ASSERT_TRUE(app.ReadSettingString("Cut", text));
    EXPECT_EQ(text, "ab");
}

TEST_F(AppSettingsTest, TheRegistryKeyPropertyMovesTheSettings)
{
    SettingsApp app;
    app.SetStringProperty("RegistryKey", L"Other\\Place");
    app.screen.preferredX = 99;
    app.LoadSettings();
    EXPECT_EQ(app.product.registryKey, "Other\\Place");
    app.SaveSettings();
    EXPECT_EQ(AsInt(ReadRaw("SOFTWARE\\Other\\Place", "PreferredX")), 99);
    EXPECT_FALSE(ReadRaw("SOFTWARE\\Maker\\Product", "PreferredX").found);
}

TEST_F(AppSettingsTest, AStoreThatCannotBeWrittenReportsFailure)
{
    // A settings folder below a plain file can never be made, not even by root.
    const std::string blocker = folders.root / "blocker";
    std::ofstream(blocker) << "x";
    AppTest::ScopedEnv config("XDG_CONFIG_HOME", blocker + "/config");
    SettingsApp app;
    EXPECT_FALSE(app.WriteSettingInt("Value", 1));
    EXPECT_FALSE(app.WriteSettingString("Text", "x"));
}

TEST_F(AppSettingsTest, FilesAreWrittenWholeIntoNewFoldersAndReadBack)
{
    SettingsApp app;
    const std::string folder = folders.root / "files";
    const std::string path = folder + "/sub/deeper/data.bin";
    const std::string bytes("a\0b\r\nc", 6);
    ASSERT_TRUE(app.WriteBytesToFile(path, bytes.data(), bytes.size()));
    EXPECT_TRUE(app.FileExists(path));

    Buffer buffer;
    ASSERT_TRUE(app.ReadBufferFromFile(path, buffer));
    ASSERT_EQ(buffer.GetDataLength(), bytes.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetDataLength()), bytes);

    // Any letter case and either separator, as the data names use them.
    Buffer again;
    EXPECT_TRUE(app.ReadBufferFromFile(folder + "\\SUB\\Deeper\\DATA.BIN", again));

    Buffer replaced;
    replaced.WriteInt32(42);
    ASSERT_TRUE(WriteBufferToFile(path, replaced));
    ASSERT_TRUE(app.ReadBufferFromFile(path, buffer));
    EXPECT_EQ(buffer.GetDataLength(), 4u);

    EXPECT_TRUE(app.EraseFile(path));
    EXPECT_FALSE(app.FileExists(path));
    EXPECT_FALSE(app.ReadBufferFromFile(path, buffer));
    EXPECT_EQ(buffer.GetDataLength(), 4u) << "a failed read leaves the buffer alone";
    EXPECT_FALSE(app.EraseFile(path));
}

TEST_F(AppSettingsTest, AFailedFileWriteIsReportedAndLeavesNothingBehind)
{
    SettingsApp app;
    const std::string folder = folders.root.Folder("files");
    // A folder stands where the file should go.
    std::filesystem::create_directories(folder + "/taken");
    EXPECT_FALSE(app.WriteBytesToFile(folder + "/taken", "x", 1));
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/taken"));
    // The parent of the file is a plain file.
    std::ofstream(folder + "/plain") << "old";
    EXPECT_FALSE(app.WriteBytesToFile(folder + "/plain/file.bin", "x", 1));

    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++entries;
    EXPECT_EQ(entries, 2) << "no temporary file may stay behind";
}

TEST_F(AppSettingsTest, OnceTheWindowClosedDuringPlaybackEveryOperationAnswersItsDefault)
{
    SettingsApp app;
    const std::string path = folders.root / "present.bin";
    std::ofstream(path) << "data";
    app.demo.playingDemo = true;
    app.demo.windowClosed = true;

    Buffer buffer;
    EXPECT_FALSE(app.ReadBufferFromFile(path, buffer));
    EXPECT_TRUE(app.FileExists(folders.root / "missing.bin"));
    EXPECT_TRUE(app.WriteBytesToFile(folders.root / "new.bin", "x", 1));
    EXPECT_FALSE(std::filesystem::exists(folders.root / "new.bin"));
    EXPECT_TRUE(app.EraseFile(path));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(app.WriteSettingInt("Value", 1));
    int value = 0;
    EXPECT_FALSE(app.ReadSettingInt("Value", value));
    EXPECT_FALSE(ReadRaw("SOFTWARE\\Maker\\Product", "Value").found);

    // A read that bypasses the demo reads the real file.
    EXPECT_TRUE(app.ReadBufferFromFile(path, buffer, true));
    EXPECT_EQ(buffer.GetDataLength(), 4u);
}

} // namespace
} // namespace Kova
