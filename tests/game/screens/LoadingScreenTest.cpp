// The loading screen on a loaded application: the level music is read by its
// own thread while the progress waits, "Play Now" shows once all is in and
// the thread has ended, a click catches nothing where no faerie flies, and
// the countdown the first profile sets starts the adventure.

#include "game/players/GameMode.h"
#include "game/screens/LoadingScreen.h"
#include "tests/game/app/AppScreensSupport.h"

#include <gtest/gtest.h>

namespace Kova::Test {
namespace {

TEST(LoadingScreenOnTheApplication, PlayNowWaitsForTheMusicAndTheCountdownStartsTheAdventure)
{
    LoadedApp loaded;
    auto screen = std::make_unique<LoadingScreen>(*loaded.app, false);
    screen->Resize(0, 0, LoadingScreen::ImageWidth, LoadingScreen::ImageHeight);
    ASSERT_EQ(screen->mChildren.size(), 1u);
    const Widget* playNow = screen->mChildren.front();
    EXPECT_FALSE(playNow->mVisible);

    int updates = 0;
    while (screen->GetShownProgress() < 1.0 && updates < 3000) {
        screen->Update();
        ++updates;
        if (screen->IsMusicThreadRunning()) {
            ASSERT_LE(screen->GetShownProgress(), LoadingProgress::MusicCap);
            ASSERT_FALSE(playNow->mVisible);
        }
    }
    ASSERT_EQ(screen->GetShownProgress(), 1.0);
    EXPECT_FALSE(screen->IsMusicThreadRunning());
    EXPECT_GT(loaded.app->Music().GetLevelSongCount(), 0) << "the music thread ran";
    EXPECT_TRUE(playNow->mVisible) << "Play Now once everything is in";

    screen->MouseDown(400, 300, 1);
    EXPECT_EQ(loaded.app->GetCapturedFaeries(), 0);

    screen->SetStartCountdown(20);
    for (int i = 0; i < 19; ++i)
        screen->Update();
    EXPECT_NE(loaded.app->GetGameMode(), GameModeAdventure);
    screen->Update();
    EXPECT_EQ(loaded.app->GetGameMode(), GameModeAdventure);
}

} // namespace
} // namespace Kova::Test
