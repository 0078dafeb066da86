// A replay whose path holds characters outside Windows-1252 (Greek and CJK)
// plays from every road a replay path takes into the running game: the
// command line ("-replay" and a bare path), a command line forwarded by a
// second start, the hand-over file and a drop on the window.

#include "game/app/ReplayHandOver.h"
#include "game/board/Board.h"
#include "platform/DragDrop.h"
#include "tests/game/app/AppScreensSupport.h"
#include "tests/support/ReplayFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Kova {
namespace {

using Kova::Test::LoadedApp;

// The 16-bit units of UTF-8 text of the Basic Multilingual Plane, as a forwarded command line carries them.
std::wstring Utf16Units(const std::string& utf8)
{
    std::wstring units;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : 3;
        char32_t code = length == 1 ? c : length == 2 ? c & 0x1F : c & 0x0F;
        for (int k = 1; k < length; ++k)
            code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        units += static_cast<wchar_t>(code);
        i += static_cast<std::size_t>(length);
    }
    return units;
}

TEST(ReplayRoutes, AReplayAtAPathOutsideTheCodePagePlaysFromEveryRoute)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    // A replay captured by the game's own board, in a folder named in CJK, named in Greek.
    app.StartLevelInMode(GameModeQuickPlay, 0, 0);
    ASSERT_NE(app.GetBoard(), nullptr);
    const std::string path =
        loaded.folders.root.Folder("\xE5\xBD\xB1\xE5\x83\x8F") + "/\xCE\xB2\xCE\xBF\xCE\xBB\xCE\xAE.vodr";
    ASSERT_TRUE(Kova::Test::WriteReplayFile(path, Kova::Test::ReplayFileOfBoard(*app.GetBoard())));

    std::string commandLine;
    const struct {
        const char* route;
        std::function<void()> hand;
    } routes[] = {
        {"-replay",
         [&] {
             commandLine = "BriskoVelmar \"-replay=" + path + "\"";
             Platform::SetCommandLineForTesting(&commandLine);
             app.ParseCommandLine();
             // As the loading screen plays it once loading is done.
             app.PlayReplay(false, nullptr);
         }},
        {"bare path",
         [&] {
             commandLine = "BriskoVelmar \"" + path + "\"";
             Platform::SetCommandLineForTesting(&commandLine);
             app.ParseCommandLine();
             app.PlayReplay(false, nullptr);
         }},
        {"forwarded command line", [&] { app.HandleForwardedCommandLine(L"\"" + Utf16Units(path) + L"\""); }},
        {"hand-over file",
         [&] {
             ASSERT_TRUE(WriteHandOverFile(path));
             app.HandleInstanceMessage(ReplayHandOverCode, 0);
         }},
        {"drop", [&] { app.FileDrop().DeliverDrop(Platform::MakeFileDropBlock({path}, 5, 5)); }},
    };
    for (const auto& r : routes) {
        SCOPED_TRACE(r.route);
        app.ShowMainMenu();
        loaded.Steps(25);
        ASSERT_EQ(app.GetBoard(), nullptr);
        app.SetPendingReplayPath("");
        r.hand();
        EXPECT_EQ(app.GetPendingReplayPath(), path) << "never narrowed";
        Board* board = app.GetBoard();
        ASSERT_NE(board, nullptr) << "a replay that does not read goes back to the main menu";
        EXPECT_EQ(app.GetGameMode(), GameModeReplayBrowsing);
        EXPECT_EQ(board->mMatch.GetReplay().snapshots.size(), 1u);
        EXPECT_NE(board->mMatch.GetReplay().liveState, nullptr) << "its snapshot plays";
        EXPECT_EQ(app.GetMainMenu(), nullptr);
    }
}

} // namespace
} // namespace Kova
