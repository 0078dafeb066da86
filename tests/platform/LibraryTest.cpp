#include "platform/Library.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string ModulesFolder()
{
    return Platform::ProgramFolder() + "/../modules";
}

TEST(LibraryTest, NamesMapToSharedObjects)
{
    const std::pair<const char*, const char*> cases[] = {
        {"j2k-codec.dll", "j2k-codec.so"}, {"BASS.DLL", "BASS.so"},      {"fmod", "fmod.so"},
        {"lib.so", "lib.so"},              {"dir\\x.dll", "dir/x.so"},    {"v1.2/codec", "v1.2/codec.so"},
    };
    for (const auto& [name, file] : cases)
        EXPECT_EQ(Platform::LibraryFileName(name), file) << name;
}

TEST(LibraryTest, CallDecorationsAreStripped)
{
    const std::pair<const char*, const char*> cases[] = {
        {"_J2K_Decode@20", "J2K_Decode"}, {"@Fast@8", "Fast"},   {"_getVersion@0", "getVersion"},
        {"plain", "plain"},               {"_leading", "_leading"}, {"odd@x", "odd@x"},
        {"trailing@", "trailing@"},        {"@8", "@8"},
    };
    for (const auto& [name, symbol] : cases)
        EXPECT_EQ(Platform::UndecoratedSymbolName(name), symbol) << name;
}

TEST(LibraryTest, LoadsFromTheSearchFolderAndLooksUpDecoratedNames)
{
    EXPECT_EQ(LoadLibraryA("no-such-module.dll"), nullptr);
    Platform::SetLibraryFolder(ModulesFolder());
    const HMODULE module = LoadLibraryA("j2k-codec.dll");
    ASSERT_NE(module, nullptr) << ModulesFolder();
    const auto getVersion = reinterpret_cast<int (*)()>(GetProcAddress(module, "_J2K_getVersion@0"));
    ASSERT_NE(getVersion, nullptr);
    EXPECT_GE(getVersion(), 0x120000);
    EXPECT_EQ(GetProcAddress(module, "_J2K_NoSuchExport@4"), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "J2K_getVersion"), nullptr);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_FALSE(FreeLibrary(nullptr));

    Platform::SetLibraryFolder("");
    EXPECT_EQ(LoadLibraryA(""), nullptr);
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
}

} // namespace
