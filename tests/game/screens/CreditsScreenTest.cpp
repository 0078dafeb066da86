// The credits screen over the game's own content: its timeline of curtain,
// light, room and song, the pages that start over once all have gone, the
// confetti drawn from the 15-bit numbers, "Continue" after a click, the
// doodles on the sign and the developer keys.

#include "game/screens/CreditsScreen.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/content/ResourceIds.h"
#include "game/controls/GlimoraButton.h"
#include "tests/game/app/AppScreensSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace Kova {
// A named namespace: the file is compiled in one batch with the other screen tests.
namespace CreditsCases {

// Notes each sound with the screen's tick.
class CreditsSoundApp : public OrbwrightApp {
public:
    using OrbwrightApp::OrbwrightApp;
    const CreditsScreen* screen = nullptr;
    std::vector<std::pair<int, int>> sounds; // (tick, sound)
    void PlaySound(int soundId) override
    {
        sounds.emplace_back(screen != nullptr ? screen->GetTick() : -1, soundId);
        OrbwrightApp::PlaySound(soundId);
    }
};

class CreditsScreenTest : public ::testing::Test {
protected:
    CreditsScreenTest()
        : loaded("Tester", [](std::unique_ptr<GameScreens> screens) -> std::unique_ptr<OrbwrightApp> {
              return std::make_unique<CreditsSoundApp>(std::move(screens));
          })
    {
    }

    CreditsScreen& Open(int trophy = 4, int trophyCount = 0)
    {
        screen = std::make_unique<CreditsScreen>(*loaded.app, trophy, trophyCount);
        App().screen = screen.get();
        screen->SeedRandom(7);
        return *screen;
    }
    CreditsSoundApp& App() { return static_cast<CreditsSoundApp&>(*loaded.app); }
    void Updates(int count)
    {
        for (int i = 0; i < count; ++i)
            screen->Update();
    }
    // Updates until the room is bright; false when it never is.
    bool UntilBright()
    {
        for (int i = 0; i < 2000 && !screen->IsRoomBright(); ++i)
            screen->Update();
        return screen->IsRoomBright();
    }
    void TearDown() override { App().screen = nullptr; }

    Kova::Test::LoadedApp loaded;
    std::unique_ptr<CreditsScreen> screen;
};

TEST_F(CreditsScreenTest, CurtainLightRoomAndSongFollowTheirTimeline)
{
    CreditsScreen& credits = Open();
    Updates(101);
    EXPECT_EQ(credits.GetTick(), 101);
    EXPECT_FALSE(credits.IsCurtainUp());
    EXPECT_EQ(credits.GetEngine().GetTime(), 0) << "the pages wait for the room";
    int curtainUp = -1;
    int roomBright = -1;
    int pagesStart = -1;
    while (credits.GetTick() < 800) {
        credits.Update();
        if (curtainUp < 0 && credits.IsCurtainUp())
            curtainUp = credits.GetTick();
        if (pagesStart < 0 && credits.GetEngine().GetTime() > 0)
            pagesStart = credits.GetTick();
        if (roomBright < 0 && credits.IsRoomBright())
            roomBright = credits.GetTick();
        if (credits.GetTick() == 700) {
            EXPECT_NE(App().Music().GetCurrentSongCode(), CreditsScreen::SongCode) << "not before its tick";
        }
    }
    EXPECT_NEAR(curtainUp, 101 + 150, 2);
    EXPECT_GT(pagesStart, curtainUp + 100) << "after the light";
    EXPECT_NEAR(roomBright, pagesStart + 200, 2);
    EXPECT_EQ(App().Music().GetCurrentSongCode(), CreditsScreen::SongCode);
    EXPECT_EQ(App().sounds, (std::vector<std::pair<int, int>>{{80, Res::SOUND_TROPHY_CURTAINS},
                                                              {332, Res::SOUND_CREDITS_SPOTLIGHT_ON},
                                                              {410, Res::SOUND_FANFARE}}));
}

TEST_F(CreditsScreenTest, ThePagesStartOverOnceAllHaveGone)
{
    const std::size_t menuPages = Open(4).GetEngine().GetQueue().size();
    CreditsScreen& credits = Open(CreditsScreen::TrophyAdventure);
    const std::size_t pages = credits.GetEngine().GetQueue().size();
    ASSERT_GT(pages, 5u);
    EXPECT_EQ(menuPages, pages - 1) << "the adventure's own page";
    ASSERT_TRUE(UntilBright());
    int lastTime = credits.GetEngine().GetTime();
    bool restarted = false;
    for (int i = 0; i < 6000 && !restarted; ++i) {
        screen->Update();
        restarted = screen->GetEngine().GetTime() < lastTime;
        lastTime = screen->GetEngine().GetTime();
    }
    ASSERT_TRUE(restarted) << "the credits repeat";
    EXPECT_EQ(screen->GetEngine().GetQueue().size(), pages);
    EXPECT_TRUE(screen->GetEngine().GetActions().empty());
}

TEST_F(CreditsScreenTest, ConfettiComesFromFifteenBitNumbers)
{
    CreditsScreen& credits = Open();
    ASSERT_TRUE(UntilBright());
    EXPECT_TRUE(credits.GetConfetti().empty()) << "no confetti before the pages";
    int back = 0;
    int front = 0;
    for (int i = 0; i < 1500; ++i) {
        credits.Update();
        for (const CreditsScreen::Confetti& piece : credits.GetConfetti()) {
            ASSERT_GE(piece.life, 500);
            ASSERT_LT(piece.life, 800);
            ASSERT_GE(piece.scale, 0.4);
            ASSERT_LE(piece.scale, 0.7);
            ASSERT_GE(piece.angle, 0.0);
            ASSERT_LE(piece.angle, 2 * 3.14159);
            ASSERT_GT(piece.x, -200.0);
            ASSERT_LT(piece.x, 1300.0) << "a piece stays near the screen";
            ASSERT_TRUE(piece.image == Res::IMAGE_CREDITS_TICKER1 || piece.image == Res::IMAGE_CREDITS_TICKER2);
            // One or two channels at one level 200 to 254, the others dark.
            int lit = 0;
            for (const int channel : {piece.color.red, piece.color.green, piece.color.blue}) {
                ASSERT_TRUE(channel == 0 || (channel >= 200 && channel < 255)) << channel;
                lit += channel != 0;
            }
            ASSERT_TRUE(lit == 1 || lit == 2);
        }
    }
    for (const CreditsScreen::Confetti& piece : credits.GetConfetti())
        (piece.back ? back : front) += 1;
    EXPECT_GT(back, 10);
    EXPECT_GT(front, 10);
    EXPECT_LT(credits.GetConfetti().size(), 100u) << "0.08 a update, each lives 500 to 800";
    ASSERT_NE(Res::IMAGE_CREDITS_TICKER1->animInfo, nullptr);
    EXPECT_EQ(Res::IMAGE_CREDITS_TICKER1->animInfo->type, AnimType::AnimPingPong);
    EXPECT_EQ(Res::IMAGE_CREDITS_TICKER1->GetAnimCel(5 * 8), 6 - 2) << "there and back over 7 cels, 5 updates each";
}

TEST_F(CreditsScreenTest, ContinueComesWithAClickAndLeadsToTheMainMenu)
{
    CreditsScreen& credits = Open();
    GlimoraButton& button = *credits.GetContinueButton();
    EXPECT_FALSE(button.mVisible);
    EXPECT_LT(button.mX + button.mWidth, 0) << "off to the left";
    Updates(76);
    credits.MouseDown(400, 300, -1);
    credits.MouseDown(400, 300, 2);
    EXPECT_FALSE(button.mVisible) << "a single left click only";
    credits.MouseDown(400, 300, 1);
    EXPECT_TRUE(button.mVisible);
    const int targetX = 400 - button.mWidth / 2;
    int previousX = button.mX;
    Updates(1);
    EXPECT_EQ(button.mX, std::min(previousX + 30, targetX));
    Updates(100);
    EXPECT_EQ(button.mX, targetX);
    EXPECT_EQ(button.mY, 533);

    Open();
    Updates(75);
    screen->MouseDown(400, 300, 1);
    EXPECT_FALSE(screen->GetContinueButton()->mVisible) << "not within the first 75 updates";

    ASSERT_EQ(loaded.app->GetMainMenu(), nullptr);
    screen->ButtonClicked(CreditsScreen::ContinueId);
    EXPECT_NE(loaded.app->GetMainMenu(), nullptr);
}

TEST_F(CreditsScreenTest, DoodlesAnswerRightAndMiddlePressesOnTheSignsDots)
{
    CreditsScreen& credits = Open();
    using Doodle = CreditsScreen::Doodle;
    credits.MouseDown(228, 51, -1);
    EXPECT_EQ(credits.GetDoodle(0, 0), Doodle::Off) << "not before the room is bright";
    ASSERT_TRUE(UntilBright());

    struct Press {
        int x;
        int y;
        int clickCount;
        int column;
        int row;
        Doodle after;
    };
    const Press presses[] = {
        {228, 51, -1, 0, 0, Doodle::Lit},         {229, 52, -1, 0, 0, Doodle::Flickering},
        {228, 51, -1, 0, 0, Doodle::Off},         {233, 56, 3, 1, 1, Doodle::Dim},
        {232, 55, 3, 1, 1, Doodle::Flickering},   {232, 55, -1, 1, 1, Doodle::Off},
        {236, 59, -1, 2, 2, Doodle::Lit},         {236, 59, 3, 2, 2, Doodle::Dim},
        {724, 563, -1, 124, 128, Doodle::Lit},    {629, 452, -1, 100, 100, Doodle::Lit},
        {230, 51, -1, 0, 0, Doodle::Off},
        {228, 53, -1, 0, 0, Doodle::Off},         {227, 51, -1, 0, 0, Doodle::Off},
        {728, 51, 3, 124, 0, Doodle::Off},        {400, 300, 1, 43, 62, Doodle::Off},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(testing::Message() << press.x << ", " << press.y << " by " << press.clickCount);
        credits.MouseDown(press.x, press.y, press.clickCount);
        EXPECT_EQ(credits.GetDoodle(press.column, press.row), press.after);
    }

    // Drawn as squares of two by two on the sign.
    MemoryImage shown;
    shown.CreateBlank(800, 600);
    {
        Graphics g(&shown);
        credits.Draw(g);
    }
    const auto at = [&](int x, int y) { return shown.GetBits()[y * 800 + x] & 0xFFFFFF; };
    EXPECT_EQ(at(628, 451), 0xFF6221u) << "lit";
    EXPECT_EQ(at(629, 452), 0xFF6221u);
    EXPECT_NE(at(630, 451), 0xFF6221u) << "the gap";
    EXPECT_NE(at(628, 453), 0xFF6221u);
    EXPECT_EQ(at(236, 59), 0x210000u) << "dim";
}

TEST_F(CreditsScreenTest, DeveloperKeysShowTheEnginesStateAndStartOver)
{
    CreditsScreen& credits = Open();
    credits.KeyChar('i');
    credits.KeyChar('d');
    EXPECT_TRUE(credits.GetEngine().IsDebugShown());
    EXPECT_TRUE(credits.GetEngine().IsBoundsShown());
    ASSERT_TRUE(UntilBright());
    Updates(50);
    MemoryImage shown;
    shown.CreateBlank(800, 600);
    {
        Graphics g(&shown);
        credits.Draw(g);
    }
    EXPECT_EQ(shown.GetBits()[300 * 800 + 12] & 0xFFFFFF, 0u) << "the debug box";

    const int tick = credits.GetTick();
    credits.KeyChar('n');
    EXPECT_EQ(credits.GetTick(), tick) << "without the intro";
    EXPECT_EQ(credits.GetEngine().GetTime(), 0);
    EXPECT_TRUE(credits.IsRoomBright());
    credits.KeyChar('r');
    EXPECT_EQ(credits.GetTick(), 0);
    EXPECT_FALSE(credits.IsCurtainUp());
    EXPECT_TRUE(credits.GetConfetti().empty());
}

} // namespace CreditsCases
} // namespace Kova
