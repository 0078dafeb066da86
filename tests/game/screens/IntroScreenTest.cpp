// The intro over the game's own content, shown by the application and driven
// update by update: the two lines and their lengths before the story, the
// first click that only calls "Continue" in along its slide, "Continue" in
// each line, the pictures that take no hover, and what it draws where.

#include "game/screens/IntroScreen.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/content/ResourceIds.h"
#include "game/controls/GlimoraButton.h"
#include "game/presentation/DrawRandom.h"
#include "game/presentation/SpeechBubble.h"
#include "game/players/PlayerInfo.h"
#include "tests/game/app/AppScreensSupport.h"
#include "tests/support/RecordingImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kova {
namespace {

// The real intro; the story it leads to stays plain.
class IntroScreens : public Kova::Test::PlainScreens {
public:
    std::unique_ptr<Widget> CreateIntroScreen(OrbwrightApp& app) override { return std::make_unique<IntroScreen>(app); }
};

// A catalogue too large to finish: only the adventure's trophy can be won.
class AdventureOnly : public UnlockCatalogue {
public:
    int CountMainChallenges() const override { return 1000; }
    int CountMainLevels() const override { return 1000; }
};

class IntroTest : public ::testing::Test {
protected:
    IntroTest()
        : loaded("Tester", [](std::unique_ptr<GameScreens>) -> std::unique_ptr<OrbwrightApp> {
              return std::make_unique<Kova::Test::SoundNotingApp>(std::make_unique<IntroScreens>());
          })
    {
    }

    void SetUp() override
    {
        GetDrawRandom().Seed(1);
        App().ShowIntroScreen();
        intro = dynamic_cast<IntroScreen*>(App().GetIntroScreen());
        ASSERT_NE(intro, nullptr);
    }

    OrbwrightApp& App() const { return *loaded.app; }
    std::vector<int>& Sounds() const { return static_cast<Kova::Test::SoundNotingApp&>(*loaded.app).sounds; }
    void Updates(int count)
    {
        for (int i = 0; i < count; ++i)
            intro->Update();
    }
    const GlimoraButton& Continue() const { return intro->GetContinueButton(); }
    std::string BubbleText() const
    {
        return intro->GetBubbles().empty() ? std::string() : intro->GetBubbles().back()->text;
    }
    // The story replaced the intro, which is gone from the screen and deleted.
    bool StoryTookOver()
    {
        if (App().GetStoryScreen() == nullptr)
            return false;
        EXPECT_EQ(App().GetIntroScreen(), nullptr);
        intro = nullptr;
        loaded.app->DeleteQueuedWidgets();
        return true;
    }

    // Made with a custom app: the test's own LoadedApp maker ignores the plain screens it is given.
    Kova::Test::LoadedApp loaded;
    IntroScreen* intro = nullptr;
};

TEST_F(IntroTest, FirstLineLasts400UpdatesAndTheSecond500BeforeTheStory)
{
    EXPECT_EQ(intro->GetStage(), 1);
    EXPECT_EQ(BubbleText(), IntroScreen::FirstLine);
    Updates(399);
    EXPECT_EQ(intro->GetStage(), 1);
    Updates(1);
    EXPECT_EQ(intro->GetStage(), 2);
    EXPECT_EQ(BubbleText(), IntroScreen::SecondLine);
    Updates(499);
    EXPECT_EQ(App().GetStoryScreen(), nullptr);
    Updates(1);
    EXPECT_TRUE(StoryTookOver());
}

TEST_F(IntroTest, TheHostsBubbleIsWiderAndLowerThanTheMenus)
{
    ASSERT_FALSE(intro->GetBubbles().empty());
    const SpeechBubble& bubble = *intro->GetBubbles().back();
    EXPECT_EQ(bubble.width, 300);
    EXPECT_EQ(bubble.pointerKind, BubblePointer::BottomLeft) << "its pointer stays the lounge's";
    EXPECT_EQ(bubble.displayTime, -1);
    // Where the lounge itself puts the line, then 45 lower.
    InstituteLounge lounge(App());
    const SpeechBubble* plain = lounge.ShowTopic(InstituteLounge::TopicCustom, IntroScreen::FirstLine, 0, true);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(bubble.x, plain->x);
    EXPECT_EQ(bubble.y, plain->y + 45);
}

TEST_F(IntroTest, FirstClickOnlyCallsContinueInAlongItsSlide)
{
    const int width = Continue().mWidth;
    const Point rest = IntroScreen::ContinueRest(width);
    EXPECT_EQ(rest.x, 400 - width / 2);
    EXPECT_EQ(rest.y, 538);
    EXPECT_FALSE(Continue().mVisible);
    EXPECT_EQ(Continue().mX, -width - 100);
    Updates(5);
    EXPECT_EQ(Continue().mX, -width - 100) << "a hidden button waits";

    intro->MouseDown(200, 300, 1);
    EXPECT_EQ(intro->GetStage(), 1) << "the first click keeps the first line";
    EXPECT_TRUE(Continue().mVisible);
    EXPECT_TRUE(Continue().IsBlinking());
    EXPECT_EQ(Continue().mBlinkStyle, GlimoraButton::BlinkStyle::Pulse);
    EXPECT_EQ(Continue().mBlinkPeriod, 120);
    EXPECT_EQ(std::count(Sounds().begin(), Sounds().end(), Res::SOUND_DIALOG_MOVE), 1);

    int updates = 0;
    while (Continue().mX != rest.x || Continue().mY != rest.y) {
        const int x = Continue().mX;
        const int y = Continue().mY;
        Updates(1);
        ASSERT_LT(++updates, 100) << "it never came to rest";
        EXPECT_EQ(Continue().mX, std::min(x + 30, rest.x));
        EXPECT_EQ(Continue().mY, std::max(y - 15, rest.y));
    }
    EXPECT_EQ(updates, (rest.x + width + 100 + 29) / 30) << "straight in, both ways at once";
    Updates(10);
    EXPECT_EQ(Continue().mX, rest.x);
    EXPECT_EQ(Continue().mY, rest.y);
}

TEST_F(IntroTest, ContinueSkipsTheFirstLineThenOpensTheStory)
{
    intro->MouseDown(10, 10, 1);
    Updates(30);
    intro->ButtonClicked(IntroScreen::ContinueId);
    EXPECT_EQ(intro->GetStage(), 2);
    EXPECT_EQ(intro->GetStageCounter(), 0) << "the second line's time starts afresh";
    EXPECT_EQ(BubbleText(), IntroScreen::SecondLine);
    Updates(10);
    EXPECT_EQ(App().GetStoryScreen(), nullptr);
    intro->ButtonClicked(IntroScreen::ContinueId);
    EXPECT_TRUE(StoryTookOver());
}

TEST_F(IntroTest, ClicksAnywhereAfterTheFirstSkipOnlyTheFirstLine)
{
    intro->MouseDown(10, 10, 1);
    intro->MouseDown(10, 10, 1);
    EXPECT_EQ(intro->GetStage(), 2);
    intro->MouseDown(10, 10, 1);
    Updates(10);
    EXPECT_EQ(intro->GetStage(), 2);
    EXPECT_EQ(App().GetStoryScreen(), nullptr) << "only Continue leaves the second line early";
    EXPECT_EQ(std::count(Sounds().begin(), Sounds().end(), Res::SOUND_DIALOG_MOVE), 1);
}

TEST_F(IntroTest, PicturesInTheWindowTakeNoHover)
{
    // A trophy besides the stages' decals, so that every kind of picture is tried.
    PlayerInfo& profile = *App().GetProfile();
    profile.mAdventureCompletions = 1;
    ASSERT_GE(profile.CheckUnlocks(AdventureOnly()), 1);
    intro->RebuildMembers(false);
    std::vector<Rect> spots;
    for (const LoungeMember& member : intro->GetMembers())
        if (member.hotSpot.width > 0 && member.hotSpot.height > 0)
            spots.push_back(member.hotSpot);
    ASSERT_GE(spots.size(), 2u);
    for (const Rect& spot : spots) {
        const int x = spot.x + spot.width / 2;
        const int y = spot.y + spot.height / 2;
        // Where the window shows it, and where it stands in the room.
        for (const Point& at : {Point{x + IntroScreen::LoungeOffsetX, y + IntroScreen::LoungeOffsetY}, Point{x, y}}) {
            App().widgetManager->mLastMouseX = at.x;
            App().widgetManager->mLastMouseY = at.y;
            Updates(25);
            for (const LoungeMember& member : intro->GetMembers()) {
                EXPECT_FALSE(member.hovered) << member.name;
                EXPECT_EQ(member.glow, 0.0f) << member.name;
            }
            // The host's own line of the moment, never a picture's text.
            EXPECT_EQ(BubbleText(), intro->GetStage() == 1 ? IntroScreen::FirstLine : IntroScreen::SecondLine);
        }
    }
    intro->MouseDown(spots.front().x + 5, spots.front().y + 5, 1);
    EXPECT_EQ(App().GetProgressScreen(), nullptr) << "a trophy's click opens nothing here";
}

TEST_F(IntroTest, DrawsTheLoungeThroughTheWindowUnderItsFrame)
{
    Image* box = Res::IMAGE_DLG_DIALOGBOX;
    ASSERT_NE(box, nullptr);
    const int cw = box->GetWidth() / 3;
    const int ch = box->GetHeight() / 3;
    const Rect view = IntroScreen::ViewRect(ch);
    EXPECT_EQ(view, Rect(120, ch - 5, 560, 600 - 2 * ch));

    // The frame: the box's corners at the picture's corners (the top row 5 higher), the window open.
    const MemoryImage& frame = intro->GetFrameImage();
    ASSERT_EQ(frame.width, 800);
    ASSERT_EQ(frame.height, 600);
    const auto alphaAt = [&](int x, int y) {
        return (const_cast<MemoryImage&>(frame).GetBits()[y * frame.width + x] >> 24) & 0xFF;
    };
    EXPECT_EQ(alphaAt(view.x + 10, view.y + 10), 0u);
    EXPECT_EQ(alphaAt(view.x + view.width - 10, view.y + view.height - 10), 0u);
    EXPECT_EQ(alphaAt(cw / 2, 300), 255u) << "the left side";
    EXPECT_EQ(alphaAt(400, ch / 2), 255u) << "the top edge";
    EXPECT_EQ(alphaAt(view.x - 20, 300), 255u) << "between the frame and the window";

    intro->MouseDown(10, 10, 1);
    Updates(40);
    Kova::Test::RecordingImage screen;
    Graphics g(&screen);
    intro->Draw(g);
    const auto first = [&](Image* image) -> std::optional<Kova::Test::DrawCall> {
        const std::vector<Kova::Test::DrawCall> blits = screen.BlitsOf(image);
        return blits.empty() ? std::nullopt : std::optional(blits.front());
    };
    const auto room = first(Res::IMAGE_MM_BACKGROUND);
    ASSERT_TRUE(room.has_value());
    EXPECT_EQ(room->x, 120.0f);
    EXPECT_EQ(room->y, 30.0f);
    const auto framed = first(const_cast<MemoryImage*>(&frame));
    ASSERT_TRUE(framed.has_value());
    EXPECT_EQ(framed->x, 0.0f);
    EXPECT_EQ(framed->y, 0.0f);
    const auto selector = first(Res::IMAGE_DLG_SELECTORFRAME);
    ASSERT_TRUE(selector.has_value());
    EXPECT_EQ(selector->x, static_cast<float>(cw + 32));
    EXPECT_EQ(selector->y, static_cast<float>(ch - 5 - 8));
    const auto plate = first(Res::IMAGE_DLG_PLAYWIDGET1);
    ASSERT_TRUE(plate.has_value());
    EXPECT_EQ(plate->x, static_cast<float>(Continue().mX - 32));
    EXPECT_EQ(plate->y, static_cast<float>(Continue().mY - 20));

    // The room drew before the frame, the frame before the selector.
    const auto order = [&](Image* image) {
        const auto at = std::find_if(screen.calls.begin(), screen.calls.end(),
                                     [&](const Kova::Test::DrawCall& call) { return call.IsBlit() && call.source == image; });
        return at - screen.calls.begin();
    };
    EXPECT_LT(order(Res::IMAGE_MM_BACKGROUND), order(const_cast<MemoryImage*>(&frame)));
    EXPECT_LT(order(const_cast<MemoryImage*>(&frame)), order(Res::IMAGE_DLG_SELECTORFRAME));
}

TEST(IntroFadeTest, BlackFadesInAndOutAroundUpdates40And740)
{
    struct Case {
        int update;
        int alpha;
    };
    const Case cases[] = {{0, 0},    {5, 64},    {10, 128},  {20, 255}, {40, 255}, {60, 255}, {70, 128},
                          {79, 13},  {80, 0},    {700, 0},   {701, 13}, {710, 128}, {740, 255}, {770, 128},
                          {779, 13}, {780, 0},   {2000, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(IntroScreen::FadeAlpha(c.update), c.alpha) << c.update;
}

} // namespace
} // namespace Kova
