// The loading screen's progress rules: held at 0 at first, capped by time,
// short of full until loading has ended and while the music is still read,
// never moving back; and the cels of its row of lights.

#include "game/screens/LoadingProgress.h"
#include "game/screens/LoadingScreen.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Kova {
namespace {

TEST(LoadingProgress, NoLightDuringTheFirst250UpdatesHoweverFastLoadingIs)
{
    LoadingProgress progress;
    for (int update = 1; update <= 250; ++update) {
        progress.Update(update, 1.0, true, false);
        EXPECT_EQ(progress.GetDisplayed(), 0.0) << update;
    }
}

TEST(LoadingProgress, TheTimeCapHoldsItToAHalfAtUpdate750)
{
    LoadingProgress progress;
    for (int update = 1; update <= 750; ++update)
        progress.Update(update, 1.0, true, false);
    EXPECT_LE(progress.GetDisplayed(), 0.5);
    EXPECT_GT(progress.GetDisplayed(), 0.49);
}

TEST(LoadingProgress, ItNeverFallsAndMovesAtMostOneStepAnUpdate)
{
    LoadingProgress progress;
    double last = 0.0;
    // The loaded share jumps around; loading ends at update 900.
    for (int update = 1; update <= 2500; ++update) {
        const double share = std::fmod(update * 0.37, 1.0);
        progress.Update(update, share, update >= 900, false);
        EXPECT_GE(progress.GetDisplayed(), last) << update;
        EXPECT_LE(progress.GetDisplayed() - last, LoadingProgress::Step + 1e-12) << update;
        EXPECT_EQ(progress.GetLitLights(), static_cast<int>(progress.GetDisplayed() * 25)) << update;
        last = progress.GetDisplayed();
    }
    EXPECT_TRUE(progress.IsFull());
    EXPECT_EQ(progress.GetLitLights(), 25);
}

TEST(LoadingProgress, ItStopsShortOfFullUntilLoadingEndsAndTheMusicIsRead)
{
    LoadingProgress progress;
    for (int update = 1; update <= 3000; ++update)
        progress.Update(update, 1.0, false, false);
    EXPECT_DOUBLE_EQ(progress.GetDisplayed(), LoadingProgress::BeforeLoadingEnds);

    LoadingProgress music;
    for (int update = 1; update <= 3000; ++update)
        music.Update(update, 1.0, true, true);
    EXPECT_DOUBLE_EQ(music.GetDisplayed(), LoadingProgress::MusicCap);
    music.Update(3001, 1.0, true, false);
    EXPECT_FALSE(music.IsFull()) << "one step at a time";
    for (int update = 3002; update <= 3020; ++update)
        music.Update(update, 1.0, true, false);
    EXPECT_TRUE(music.IsFull());
}

TEST(LoadingProgress, TheLightsEndsAreTheirOwnCels)
{
    EXPECT_EQ(LoadingScreen::LightCel(0), 4);
    EXPECT_EQ(LoadingScreen::LightCel(1), 3);
    for (int light = 2; light <= 22; ++light)
        EXPECT_EQ(LoadingScreen::LightCel(light), 2) << light;
    EXPECT_EQ(LoadingScreen::LightCel(23), 1);
    EXPECT_EQ(LoadingScreen::LightCel(24), 0);
}

} // namespace
} // namespace Kova
