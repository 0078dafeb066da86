#include "platform/Registry.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A test may leave the folder unwritable.
        std::error_code ignored;
        fs::permissions(config_, fs::perms::owner_all, ignored);
    }

    static HKEY Create(const char* path, HKEY root = HKEY_CURRENT_USER)
    {
        HKEY key = nullptr;
        DWORD disposition = 0;
        EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                                  &disposition),
                  ERROR_SUCCESS);
        return key;
    }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    Kova::Test::TempFolder temp_{"kova-registry"};
    const std::string folder_ = temp_.Path().string();
    const std::string config_ = folder_ + "/config";
    Kova::Test::ScopedEnv configHome_{"XDG_CONFIG_HOME", config_};
};

TEST_F(RegistryTest, EveryTypeRoundTripsExactly)
{
    HKEY key = Create("SOFTWARE\\Quorin\\BriskoVelmar");
    ASSERT_NE(key, nullptr);
    const std::uint32_t number = 0x80000055u;
    const std::string text("Name \"with\" \\ and \x01\xe9 bytes\0tail", 30);
    const std::string blob("\x00\xff\x10 binary", 9);
    struct Case {
        const char* name;
        DWORD type;
        std::string bytes;
    } cases[] = {
        {"MusicVolume", REG_DWORD, std::string(reinterpret_cast<const char*>(&number), 4)},
        {"Text", REG_SZ, text},
        {"Empty", REG_SZ, ""},
        {"Blob", REG_BINARY, blob},
        {"Many", REG_MULTI_SZ, std::string("a\0b\0\0", 5)},
        {"ShortDword", REG_DWORD, "\x01\x02"},
        {"", REG_SZ, "default value"},
    };
    for (const Case& c : cases)
        ASSERT_EQ(RegSetValueExA(key, c.name, 0, c.type, reinterpret_cast<const BYTE*>(c.bytes.data()),
                                 static_cast<DWORD>(c.bytes.size())),
                  ERROR_SUCCESS)
            << c.name;
    RegCloseKey(key);

    HKEY read = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\QUORIN\\briskovelmar", 0, KEY_READ, &read), ERROR_SUCCESS);
    for (const Case& c : cases) {
        DWORD type = 0;
        BYTE buffer[64] = {};
        DWORD size = sizeof buffer;
        ASSERT_EQ(RegQueryValueExA(read, c.name, nullptr, &type, buffer, &size), ERROR_SUCCESS) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), c.bytes) << c.name;
    }
    // Value names compare without regard to case.
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(read, "musicvolume", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 4u);
    RegCloseKey(read);

    // One file, named after maker and product only.
    const std::string file = Platform::RegistryFilePath(HKEY_CURRENT_USER, "SOFTWARE\\Quorin\\BriskoVelmar\\Test3D");
    EXPECT_EQ(file, config_ + "/quorin-briskovelmar.reg");
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_NE(ReadFile(file).find("\"MusicVolume\"=dword:80000055"), std::string::npos);
}

TEST_F(RegistryTest, SubKeysLiveInTheProductFile)
{
    HKEY sub = Create("SOFTWARE\\Quorin\\BriskoVelmar\\A\\B");
    const DWORD value = 7;
    ASSERT_EQ(RegSetValueExA(sub, "C", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_SUCCESS);
    RegCloseKey(sub);

    // The parent of a sub-key exists; a sibling does not.
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Quorin\\BriskoVelmar\\A", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Quorin\\BriskoVelmar\\Other", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);

    // A relative open from an open key reaches the same value.
    HKEY product = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Quorin\\BriskoVelmar", 0, KEY_READ, &product),
              ERROR_SUCCESS);
    HKEY nested = nullptr;
    ASSERT_EQ(RegOpenKeyExA(product, "a\\b", 0, KEY_READ, &nested), ERROR_SUCCESS);
    DWORD read = 0;
    DWORD size = 4;
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExA(nested, "C", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size), ERROR_SUCCESS);
    EXPECT_EQ(read, 7u);
    // The value is not visible one level up.
    EXPECT_EQ(RegQueryValueExA(product, "C", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(nested);
    RegCloseKey(product);

    // HKEY_LOCAL_MACHINE is a store of its own.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorin\\BriskoVelmar", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    HKEY machine = Create("SOFTWARE\\Quorin\\BriskoVelmar", HKEY_LOCAL_MACHINE);
    RegCloseKey(machine);
    EXPECT_TRUE(fs::exists(config_ + "/quorin-briskovelmar.machine.reg"));

    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(config_)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 2u);
}

TEST_F(RegistryTest, QueriesReportTypesSizesAndMissingValues)
{
    HKEY key = Create("SOFTWARE\\Maker\\Product");
    const char text[] = "hello";
    ASSERT_EQ(RegSetValueExA(key, "Greeting", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), 5), ERROR_SUCCESS);

    DWORD type = 0;
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Greeting", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 5u);
    BYTE small[3];
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExA(key, "Greeting", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 5u);
    // A type mismatch is the caller's to see: the type comes back with the bytes.
    DWORD asNumber = 0;
    size = 4;
    EXPECT_EQ(RegQueryValueExA(key, "Greeting", nullptr, &type, reinterpret_cast<BYTE*>(&asNumber), &size),
              ERROR_MORE_DATA);
    EXPECT_NE(type, REG_DWORD);
    EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);

    EXPECT_EQ(RegDeleteValueA(key, "greeting"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(key, "Greeting"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExA(key, "Greeting", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExA(key, "Greeting", nullptr, &type, nullptr, &size), ERROR_INVALID_HANDLE);

    // A key opened for reading cannot be written.
    HKEY readOnly = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Maker\\Product", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(readOnly, "X", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 1), ERROR_ACCESS_DENIED);
    RegCloseKey(readOnly);

    // Above the product keys there are no values of ours.
    HKEY software = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE", 0, KEY_ALL_ACCESS, &software), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(software, "X", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 1), ERROR_ACCESS_DENIED);
    RegCloseKey(software);
}

TEST_F(RegistryTest, KeyNamesNeverLeaveTheConfigFolder)
{
    const char* hostile[] = {"SOFTWARE\\..\\..\\etc", "SOFTWARE\\a/b\\c/../../d", "SOFTWARE\\.\\.hidden",
                             "SOFTWARE\\Maker\\Pro\nduct\\Sub"};
    for (const char* path : hostile) {
        HKEY key = Create(path);
        ASSERT_NE(key, nullptr) << path;
        ASSERT_EQ(RegSetValueExA(key, "V", 0, REG_SZ, reinterpret_cast<const BYTE*>("v"), 1), ERROR_SUCCESS) << path;
        RegCloseKey(key);
        const std::string file = Platform::RegistryFilePath(HKEY_CURRENT_USER, path);
        EXPECT_EQ(fs::path(file).parent_path(), fs::path(config_)) << path;
        EXPECT_TRUE(fs::exists(file)) << path;
    }
    for (const auto& entry : fs::recursive_directory_iterator(config_))
        EXPECT_EQ(entry.path().parent_path(), fs::path(config_)) << entry.path();
}

TEST_F(RegistryTest, DamagedFilesAreReadAsFarAsTheyGoAndKept)
{
    const std::string file = config_ + "/maker-product.reg";
    const std::string damaged = "[\"\"]\n"
                                "\"Good\"=dword:0000002a\n"
                                "\"Broken\"=dword:xyz\n"
                                "garbage line\n"
                                "[\"unterminated\n"
                                "\"Str\"=sz:\"ok\\x41\"\n"
                                "\"BadHex\"=hex:0g\n"
                                "\"BadType\"=hex(99999999999):00\n"
                                "\"Trail\"=sz:\"x\"junk\n"
                                "\"Esc\"=sz:\"\\q\"\n"
                                "[\"Sub\"]\n"
                                "\"Deep\"=hex:01,02\n";
    WriteFile(file, damaged);

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Maker\\Product", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    DWORD value = 0;
    DWORD size = 4;
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Good", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(value, 42u);
    char text[8] = {};
    size = sizeof text;
    EXPECT_EQ(RegQueryValueExA(key, "Str", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(text, size), "okA");
    for (const char* bad : {"Broken", "BadHex", "BadType", "Trail", "Esc"})
        EXPECT_EQ(RegQueryValueExA(key, bad, nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND) << bad;

    // The first write keeps the damaged original beside the new file.
    ASSERT_EQ(RegSetValueExA(key, "New", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(ReadFile(file + ".damaged"), damaged);
    HKEY sub = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Maker\\Product\\Sub", 0, KEY_READ, &sub), ERROR_SUCCESS);
    BYTE deep[4];
    size = sizeof deep;
    EXPECT_EQ(RegQueryValueExA(sub, "Deep", nullptr, &type, deep, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 2u);
    RegCloseKey(sub);

    // Arbitrary bytes never crash the reader.
    std::string noise;
    unsigned seed = 12345;
    for (int i = 0; i < 4096; ++i) {
        seed = seed * 1103515245u + 12345u;
        noise += static_cast<char>(seed >> 16);
        if (i % 97 == 0)
            noise += "\n\"x\"=sz:\"";
    }
    WriteFile(file, noise);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Maker\\Product", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegQueryValueExA(key, "x", nullptr, &type, nullptr, &size);
    RegCloseKey(key);
}

// The store is kept between calls; a file another program put in its place
// (another instance saving) is read again, even with an old time stamp and
// the same size.
TEST_F(RegistryTest, AStoreReplacedByAnotherWriterIsReadAgain)
{
    HKEY key = Create("SOFTWARE\\Maker\\Product");
    const DWORD one = 1;
    ASSERT_EQ(RegSetValueExA(key, "V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
    const std::string file = config_ + "/maker-product.reg";
    std::string text = ReadFile(file);
    const std::size_t at = text.find("dword:00000001");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 14, "dword:00000002");
    WriteFile(file + ".other", text);
    fs::last_write_time(file + ".other", fs::last_write_time(file) - std::chrono::hours(1));
    fs::rename(file + ".other", file);

    DWORD value = 0;
    DWORD size = 4;
    EXPECT_EQ(RegQueryValueExA(key, "V", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(value, 2u);
    // A second read answers the same from the kept store.
    EXPECT_EQ(RegQueryValueExA(key, "V", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(value, 2u);
    RegCloseKey(key);
}

// Start-up sets many values to what they already hold: those cost no rewrite.
TEST_F(RegistryTest, SettingAValueItAlreadyHoldsLeavesTheFileAlone)
{
    HKEY key = Create("SOFTWARE\\Maker\\Product\\Sub");
    const std::string file = config_ + "/maker-product.reg";
    const auto inodeOf = [&file] {
        struct stat info {};
        EXPECT_EQ(::stat(file.c_str(), &info), 0);
        return info.st_ino;
    };
    const DWORD one = 1;
    const DWORD two = 2;
    ASSERT_EQ(RegSetValueExA(key, "V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
    const auto written = inodeOf();
    ASSERT_EQ(RegSetValueExA(key, "V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
    EXPECT_EQ(inodeOf(), written);
    // The same bytes under another type, or other bytes, are a change.
    ASSERT_EQ(RegSetValueExA(key, "V", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
    const auto retyped = inodeOf();
    EXPECT_NE(retyped, written);
    ASSERT_EQ(RegSetValueExA(key, "V", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&two), 4), ERROR_SUCCESS);
    EXPECT_NE(inodeOf(), retyped);
    EXPECT_NE(ReadFile(file).find("\"V\"=hex:02,00,00,00"), std::string::npos);
    RegCloseKey(key);
}

TEST_F(RegistryTest, AFailedWriteReportsFailureAndKeepsTheOldFile)
{
    // A folder where the file should be: the rename fails for every user.
    fs::create_directories(config_ + "/maker-blocked.reg");
    HKEY blocked = nullptr;
    DWORD disposition = 0;
    EXPECT_NE(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Maker\\Blocked", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &blocked, &disposition),
              ERROR_SUCCESS);
    EXPECT_TRUE(fs::is_directory(config_ + "/maker-blocked.reg"));

    HKEY key = Create("SOFTWARE\\Maker\\Product");
    const DWORD one = 1;
    ASSERT_EQ(RegSetValueExA(key, "V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
    const std::string file = config_ + "/maker-product.reg";
    const std::string before = ReadFile(file);
    if (geteuid() != 0) { // root writes into read-only folders
        fs::permissions(config_, fs::perms::owner_read | fs::perms::owner_exec);
        const DWORD two = 2;
        EXPECT_NE(RegSetValueExA(key, "V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4), ERROR_SUCCESS);
        fs::permissions(config_, fs::perms::owner_all);
        EXPECT_EQ(ReadFile(file), before);
    }
    RegCloseKey(key);
    for (const auto& entry : fs::directory_iterator(config_))
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST_F(RegistryTest, AnUnwritableConfigFolderReportsFailure)
{
    // A plain file where the folder should be: no user can write below it.
    WriteFile(folder_ + "/blocker", "x");
    setenv("XDG_CONFIG_HOME", (folder_ + "/blocker/config").c_str(), 1);
    HKEY key = nullptr;
    DWORD disposition = 0;
    EXPECT_NE(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Maker\\Product", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Maker\\Product", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules say.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    const Kova::Test::ScopedEnv home("HOME", folder_);
    EXPECT_EQ(Platform::RegistryFilePath(HKEY_CURRENT_USER, "SOFTWARE\\M\\P"), folder_ + "/.config/m-p.reg");
}

} // namespace
