// A fresh start of BriskoVelmar on a virtual X display: the maker's logo
// first, then the night scene with its row of lights, once on the drawing path
// the program picks for itself and once with 3D switched off (the composed
// images).

#include "game/screens/LoadingScreen.h"
#include "tests/support/GameOnScreen.h"
#include "tests/support/Programs.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <string>

namespace Kova::Test {
namespace {

int LitLights(const Screenshot& shot, const ContentImage& lights)
{
    const int celWidth = lights.width / 5;
    int lit = 0;
    for (int i = 0; i < LoadingProgress::LightCount; ++i) {
        const Rect cel(celWidth * LoadingScreen::LightCel(i), 0, celWidth, lights.height - 1);
        if (ScreenDriver::MatchImage(shot, lights, cel, LoadingScreen::LightsX + LoadingScreen::LightSpacing * i,
                                     LoadingScreen::LightsY, 12, 0) >= 0.9)
            ++lit;
    }
    return lit;
}

void ShowsTheMakerLogoThenTheScene(const std::string& name, bool software)
{
    ScreenDriver game(name);
    if (software)
        UseSoftwareDrawing();
    const ContentImage maker = ScreenDriver::LoadContentImage("images/load/load_quorin.png");
    const ContentImage lights = ScreenDriver::LoadContentImage("images/load/load_lights.png");
    ASSERT_TRUE(maker.Valid() && lights.Valid());
    // The logo lasts two seconds of the program's time: the program runs in turns and stands still while the
    // test looks, from its start until the logo is seen, so that a late or slow capture cannot miss it.
    ASSERT_TRUE(game.Start({}, std::chrono::seconds(300), ScreenDriver::StartPace::InTurns));
    game.MovePointer(790, 590);

    const Rect whole(0, 0, maker.width, maker.height);
    const int x = 400 - maker.width / 2;
    const int y = 300 - maker.height / 2;
    Screenshot shot;
    const bool logo = game.WaitUntilInTurns([&] {
        shot = game.Capture();
        return shot.Valid() && ScreenDriver::MatchImage(shot, maker, whole, x, y, 40) >= 0.8;
    }, std::chrono::seconds(120));
    game.KeepOnFailure(shot, name + "-maker", logo);
    ASSERT_TRUE(logo) << game.LogText();

    // The logo goes, the scene comes and its lights follow the loading.
    const bool scene = ScreenDriver::WaitUntil([&] {
        shot = game.Capture();
        return shot.Valid() && ScreenDriver::MatchImage(shot, maker, whole, x, y, 40) < 0.5 &&
               LitLights(shot, lights) > 0;
    }, std::chrono::seconds(180));
    game.KeepOnFailure(shot, name + "-scene", scene);
    EXPECT_TRUE(scene) << game.LogText();

    ASSERT_TRUE(game.Close());
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(120)), 0) << game.LogText();
}

TEST(LoadingScreenOnScreen, AFreshStartShowsTheMakerLogoThenTheSceneWithItsLights)
{
    if (!RequireProgram("xvfb-run"))
        return;
    XvfbOptions options;
    options.framebuffer = true;
    options.timeLimit = std::chrono::seconds(600);
    RunUnderXvfb([] {
        ShowsTheMakerLogoThenTheScene("loading-picked", false);
        ShowsTheMakerLogoThenTheScene("loading-software", true);
    }, options);
}

} // namespace
} // namespace Kova::Test
