#include "framework/resources/ImageLib.h"

#include "tests/framework/resources/ImageTestSupport.h"

#include <gtest/gtest.h>

using namespace Kova;
using namespace ImageTest;

namespace {

// A codec module that reports a version older than the reader accepts: the
// first read frees it, and every read after that gives none.
TEST(J2kReaderOldCodecTest, TooOldCodecIsFreedOnFirstRead)
{
    TempFolder folder;
    ASSERT_TRUE(WritePng(folder / "src.png", 4, 3, TestPattern(4, 3, false)));
    ASSERT_TRUE(RunProgram({"opj_compress", "-i", folder / "src.png", "-o", folder / "pic.j2k", "-n", "2"}));

    Platform::SetLibraryFolder(BuildModulesFolder("old-version"));
    const HMODULE module = LoadJ2kCodecLibrary();
    ASSERT_NE(module, nullptr);
    const auto getVersion = reinterpret_cast<int (*)()>(GetProcAddress(module, "_J2K_getVersion@0"));
    ASSERT_NE(getVersion, nullptr);
    ASSERT_LT(getVersion(), 0x120000);

    EXPECT_EQ(ImageLib::ReadJ2kImage(folder / "pic.j2k"), nullptr);
    EXPECT_EQ(ImageLib::ReadJ2kImage(folder / "pic.j2k"), nullptr);
    EXPECT_EQ(ImageLib::LoadImage(folder / "pic", false), nullptr);

    // The current codec, loaded in its place, reads the same file.
    FreeJ2kCodecLibrary();
    Platform::SetLibraryFolder(BuildModulesFolder());
    ASSERT_NE(LoadJ2kCodecLibrary(), nullptr);
    EXPECT_NE(ImageLib::ReadJ2kImage(folder / "pic.j2k"), nullptr);
    FreeJ2kCodecLibrary();
}

} // namespace
