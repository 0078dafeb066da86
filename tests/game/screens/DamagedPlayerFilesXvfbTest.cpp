// Damaged player files on a virtual X display, as a player meets them: the
// game starts all the same, its note tells which file was damaged and where
// its copy went, and "Play Now" leads to the main menu. A damaged profile
// list is rebuilt from the profile files, so "Tester" is greeted with the
// progress of the adventure; a damaged profile starts afresh. Drawn in
// software, so that the screen holds the content's pixels exactly.

#include "game/players/ProfileMgr.h"
#include "tests/support/GameOnScreen.h"
#include "tests/support/Programs.h"
#include "tests/support/ScopedDataFolder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace Kova::Test {
namespace {

// The application's message dialogs are this wide.
constexpr int NoteWidth = 350;

std::vector<std::uint8_t> Noise(std::size_t size)
{
    std::mt19937 random(66);
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void Overwrite(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Starts the game over the damaged file, answers the note that names its kept copy and goes on to the main
// menu; the greeting's link stands where a player of that progress is greeted.
void StartOverDamagedFile(const std::string& name, const std::string& damagedFile, int greetingLinkX)
{
    ScreenDriver game(name);
    UseSoftwareDrawing();
    WriteGameSetting("CurUser", "Tester");
    const std::string folder = game.UserDataFolder();
    {
        ScopedDataFolder data(folder);
        WriteProfile("Tester", 2, 1);
    }
    const std::string damaged = folder + "userdata/" + damagedFile;
    const std::vector<std::uint8_t> noise = Noise(ReadBytes(damaged).size() + 5);
    Overwrite(damaged, noise);
    const ContentImage box = ScreenDriver::LoadContentImage("images/dialog/dlg_dialogbox.png");
    ASSERT_TRUE(box.Valid());

    // The note's text reaches the program's debug output too.
    ScopedEnv debugOutput("KOVA_DEBUG_OUTPUT", "1");
    ASSERT_TRUE(game.Start());
    ScreenSteps steps(game, name);
    const std::optional<DialogBoxOnScreen> note = steps.Settle(box, NoteWidth, "note");
    ASSERT_TRUE(note.has_value());
    EXPECT_EQ(note->left, (ScreenDriver::ClientWidth - NoteWidth) / 2);
    const std::string kept = damaged + ".bad";
    // The program spells its data folder with backslashes; the file's own part follows.
    EXPECT_NE(game.LogText().find("userdata/" + damagedFile + "\ncould not be read. Its contents were kept as\n"),
              std::string::npos)
        << game.LogText();
    EXPECT_NE(game.LogText().find("userdata/" + damagedFile + ".bad\n"), std::string::npos) << game.LogText();
    EXPECT_EQ(ReadBytes(kept), noise) << "the kept copy holds the damaged bytes";
    game.ClickCentre(note->StandardButton(-1));
    ASSERT_TRUE(steps.WaitFor([&] { return !FindDialogBoxOfWidth(steps.shot, box, NoteWidth); }, "note-gone"));

    Screenshot shot;
    ASSERT_TRUE(ReachMainMenu(game, shot, name));
    game.MovePointer(790, 300);
    ASSERT_TRUE(steps.WaitFor([&] { return GreetingLinkPixels(steps.shot) > 40; }, "greeting"));
    const int linkLeft = GreetingLinkLeft(steps.shot);
    EXPECT_GE(linkLeft, greetingLinkX);
    EXPECT_LE(linkLeft, greetingLinkX + 4);

    ASSERT_TRUE(game.Close());
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(120)), 0) << game.LogText();
    // Tester is on the roster the game wrote, under the same profile file.
    ScopedDataFolder data(folder);
    ProfileMgr profiles;
    profiles.Load();
    ASSERT_EQ(profiles.GetProfiles().size(), 1u);
    EXPECT_EQ(profiles.GetProfiles().begin()->second->GetName(), "Tester");
    EXPECT_EQ(profiles.GetProfiles().begin()->second->GetId(), 1);
    EXPECT_EQ(ReadBytes(kept), noise);
}

void RunOnScreen(void (*body)())
{
    if (!RequireProgram("xvfb-run"))
        return;
    XvfbOptions options;
    options.framebuffer = true;
    options.timeLimit = std::chrono::seconds(1200);
    RunUnderXvfb(body, options);
}

TEST(DamagedProfileListOnScreen, TesterIsRebuiltFromTheProfileFileAndChosen)
{
    // Tester has begun the adventure: the greeting's link stands further left.
    RunOnScreen([] { StartOverDamagedFile("damaged-list", "users.dat", GreetingLinkX); });
}

TEST(DamagedProfileOnScreen, TheProfileStartsAfreshAndItsFileIsKept)
{
    RunOnScreen([] { StartOverDamagedFile("damaged-profile", "user1.dat", FirstGreetingLinkX); });
}

} // namespace
} // namespace Kova::Test
