// The lounge over the game's own content: topics and their hover delay, the
// greeting's link, the bicycle's crossing, the announcement of new trophies
// and decals with the wait of each stage, hovering a stage's decals together,
// a decal whose picture is missing, the mover holding new members back, and
// the flicker drawn on a recording image.

#include "game/screens/InstituteLounge.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "game/catalogue/StageMgr.h"
#include "game/content/ResourceIds.h"
#include "game/presentation/DrawRandom.h"
#include "game/presentation/SparkleField.h"
#include "game/presentation/SpeechBubble.h"
#include "game/players/PlayerInfo.h"
#include "tests/game/app/AppScreensSupport.h"
#include "tests/support/RecordingImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace Kova {
namespace {

class LoungeTest : public ::testing::Test {
protected:
    explicit LoungeTest(const std::string& profile = "Tester") : loaded(profile) {}

    void SetUp() override
    {
        GetDrawRandom().Seed(1);
        // The loading screen's slide ends first, so that new members are free to appear.
        for (int step = 0; step < 1000 && loaded.app->GetWidgetMover()->IsBusy(); ++step)
            loaded.Steps(1);
        ASSERT_FALSE(loaded.app->GetWidgetMover()->IsBusy());
        lounge = std::make_unique<InstituteLounge>(*loaded.app);
        loaded.app->widgetManager->AddChild(lounge.get());
    }
    void TearDown() override
    {
        if (lounge)
            loaded.app->widgetManager->RemoveChild(lounge.get());
        lounge.reset();
    }

    PlayerInfo& Profile() const { return *loaded.app->GetProfile(); }
    StageMgr& Stages() const { return *loaded.app->GetStageMgr(); }
    void Updates(int count)
    {
        for (int i = 0; i < count; ++i)
            lounge->UpdateLounge(0);
    }
    void PointAt(int x, int y)
    {
        loaded.app->widgetManager->mLastMouseX = x;
        loaded.app->widgetManager->mLastMouseY = y;
    }
    std::vector<const LoungeMember*> MembersOfStage(int stage) const
    {
        std::vector<const LoungeMember*> found;
        for (const LoungeMember& member : lounge->GetMembers())
            if (member.stage == stage)
                found.push_back(&member);
        return found;
    }

    Kova::Test::LoadedApp loaded;
    std::unique_ptr<InstituteLounge> lounge;
};

class LoungeWithoutProfileTest : public LoungeTest {
protected:
    LoungeWithoutProfileTest() : LoungeTest("") {}
};

TEST_F(LoungeTest, NewTopicShowsAfterTwentyRequestsAndTheSameTextChangesNothing)
{
    for (int request = 0; request < 20; ++request)
        EXPECT_EQ(lounge->ShowTopic(2, {}, 20, false), nullptr) << request;
    SpeechBubble* bubble = lounge->ShowTopic(2, {}, 20, false);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(lounge->GetCurrentTopic(), 2);
    EXPECT_EQ(bubble->text, "Play individual levels that you have unlocked in Adventure!");
    EXPECT_TRUE(bubble->keepImage) << "with a profile, the figures are drawn into the bubble";

    for (int request = 0; request < 40; ++request)
        EXPECT_EQ(lounge->ShowTopic(2, {}, 20, false), nullptr);
    const std::string hover = "A gull";
    for (int request = 0; request < 20; ++request)
        lounge->ShowTopic(InstituteLounge::TopicCustom, hover, 20, false);
    ASSERT_NE(lounge->ShowTopic(InstituteLounge::TopicCustom, hover, 20, false), nullptr);
    const std::size_t bubbles = lounge->GetBubbles().size();
    for (int request = 0; request < 40; ++request)
        EXPECT_EQ(lounge->ShowTopic(InstituteLounge::TopicCustom, hover, 20, false), nullptr);
    EXPECT_EQ(lounge->GetBubbles().size(), bubbles);
    EXPECT_EQ(lounge->GetBubbles().back()->text, hover);
}

TEST_F(LoungeTest, LinkShowsWithTheGreetingAndFadesWithIt)
{
    ASSERT_NE(lounge->ShowTopic(InstituteLounge::TopicGreeting, {}, 20, true), nullptr);
    Updates(30);
    EXPECT_TRUE(lounge->GetLink().mVisible);
    EXPECT_EQ(lounge->GetLink().mX, 185) << "a profile before its first stage is welcomed";
    EXPECT_GT(lounge->GetLink().mColor.alpha, 240);

    lounge->ShowTopic(3, {}, 20, true);
    Updates(1);
    EXPECT_FALSE(lounge->GetLink().mVisible);
    int last = lounge->GetLink().mColor.alpha;
    for (int update = 0; update < 80 && lounge->GetBubbles().size() > 1; ++update) {
        Updates(1);
        EXPECT_LE(lounge->GetLink().mColor.alpha, last);
        last = lounge->GetLink().mColor.alpha;
    }
    EXPECT_LT(last, 60) << "the link's colour followed the greeting out";
    EXPECT_EQ(lounge->GetBubbles().size(), 1u) << "the hidden greeting is gone";
}

TEST_F(LoungeTest, TheGreetingsTwoLinesStandApart)
{
    SpeechBubble* greeting = lounge->ShowTopic(InstituteLounge::TopicGreeting, {}, 20, true);
    ASSERT_NE(greeting, nullptr);
    Updates(30);
    ASSERT_NE(greeting->image, nullptr);
    MemoryImage& image = *greeting->image;
    const std::uint32_t* bits = image.GetBits();
    // The rows that show the greeting's colour make two bands, one per line, with a clear row between.
    int bands = 0;
    bool inked = false;
    for (int y = 0; y < image.GetHeight(); ++y) {
        bool row = false;
        for (int x = 0; x < image.GetWidth() && !row; ++x) {
            const std::uint32_t pixel = bits[static_cast<std::size_t>(y * image.GetWidth() + x)];
            const int red = static_cast<int>((pixel >> 16) & 0xFF), green = static_cast<int>((pixel >> 8) & 0xFF),
                      blue = static_cast<int>(pixel & 0xFF);
            row = (pixel >> 24) > 200 && std::abs(red - 134) < 40 && green < 80 && std::abs(blue - 93) < 40;
        }
        bands += row && !inked ? 1 : 0;
        inked = row;
    }
    EXPECT_EQ(bands, 2);
}

// The link under the greeting lies inside its bubble, for a new player's first line and for "Welcome Back,".
TEST_F(LoungeTest, TheGreetingsLinkStaysInsideItsBubble)
{
    for (const int stage : {-1, 0}) {
        SCOPED_TRACE("adventure stage " + std::to_string(stage));
        Profile().mAdventureStage = stage;
        SpeechBubble* greeting = lounge->ShowTopic(InstituteLounge::TopicGreeting, {}, 0, true);
        ASSERT_NE(greeting, nullptr);
        Updates(30);
        const HyperlinkWidget& link = lounge->GetLink();
        ASSERT_TRUE(link.mVisible);
        const Rect bubble = greeting->GetRect();
        EXPECT_GE(link.mX, bubble.x);
        EXPECT_LE(link.mX + link.mWidth, bubble.x + bubble.width - 8) << "the link runs past the bubble's right side";
        EXPECT_LE(link.mY + link.mHeight, bubble.y + bubble.height) << "the link runs below the bubble";
    }
}

// Quick Play's and the challenges' figures stand whole inside their bubbles, below the topic's text: their labels
// are not cut at the bubble's left side, and each figure's colour shows.
TEST_F(LoungeTest, TheTopicsFiguresStandInsideTheirBubbles)
{
    struct Figures {
        int topic;
        std::uint32_t colour;
    };
    // Text is smoothed at its edges: its own colour shows in the strokes' middles.
    const auto Near = [](std::uint32_t pixel, std::uint32_t colour) {
        for (const int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF)) > 40)
                return false;
        return true;
    };
    for (const Figures& figures : {Figures{2, 0xAA0000u}, Figures{2, 0x2222BBu}, Figures{4, 0x945E1Eu}}) {
        SCOPED_TRACE("topic " + std::to_string(figures.topic));
        SpeechBubble* bubble = lounge->ShowTopic(figures.topic, {}, 0, true);
        ASSERT_NE(bubble, nullptr);
        ASSERT_NE(bubble->image, nullptr);
        const MemoryImage& image = *bubble->image;
        const std::uint32_t* bits = const_cast<MemoryImage&>(image).GetBits();
        int shown = 0;
        int labelAtTheEdge = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x) {
                const std::uint32_t pixel = bits[static_cast<std::size_t>(y * image.GetWidth() + x)];
                if ((pixel >> 24) < 200)
                    continue;
                shown += Near(pixel, figures.colour) ? 1 : 0;
                labelAtTheEdge += x < 6 && Near(pixel, 0x000064u) ? 1 : 0;
            }
        EXPECT_GT(shown, 10) << "the figures are not in the bubble";
        EXPECT_EQ(labelAtTheEdge, 0) << "a label is cut at the bubble's left side";
    }
}

TEST_F(LoungeWithoutProfileTest, NoGreetingNoLinkButTopicsStillShow)
{
    EXPECT_EQ(lounge->ShowTopic(InstituteLounge::TopicGreeting, {}, 0, true), nullptr);
    Updates(2);
    EXPECT_FALSE(lounge->GetLink().mVisible);
    SpeechBubble* bubble = lounge->ShowTopic(1, {}, 0, true);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->text, "Start a new Adventure!\nCan you get a high score?");
    EXPECT_FALSE(bubble->keepImage);
    lounge->RebuildMembers(true);
    for (const LoungeMember& member : lounge->GetMembers()) {
        EXPECT_LT(member.trophy, 0) << "no trophies without a profile";
        EXPECT_EQ(member.appearance, 1.0f) << "nor announcements";
    }
}

TEST(LoungeBicycleTest, CrossesFor495UpdatesOfEvery2500)
{
    int shown = 0;
    for (int c = 0; c < 2500; ++c)
        shown += InstituteLounge::IsBicycleShown(c) ? 1 : 0;
    EXPECT_EQ(shown, 495);
    EXPECT_EQ(InstituteLounge::IsBicycleShown(2005), true);
    EXPECT_EQ(InstituteLounge::IsBicycleShown(2005 + 2500), true);
    EXPECT_EQ(InstituteLounge::IsBicycleShown(2004), false);
}

TEST_F(LoungeTest, NewDecalsWaitByStageAndAreAnnouncedOnce)
{
    lounge->RebuildMembers(true);
    const std::vector<const LoungeMember*> orchard = MembersOfStage(0);
    const std::vector<const LoungeMember*> harbour = MembersOfStage(1);
    ASSERT_EQ(orchard.size(), 2u);
    ASSERT_EQ(harbour.size(), 1u);
    for (const LoungeMember* member : orchard) {
        EXPECT_FLOAT_EQ(member->appearance, -0.2f) << member->name;
        ASSERT_TRUE(member->sparkles) << "a hot spot gets sparkles";
        EXPECT_TRUE(member->sparkles->additive);
        EXPECT_EQ(member->sparkles->duration, 400);
    }
    EXPECT_FLOAT_EQ(harbour[0]->appearance, -1.2f) << "the second stage with decals comes 200 updates later";
    EXPECT_EQ(harbour[0]->name, "Decal:levels/decals/harbor_gull2");
    EXPECT_TRUE(std::is_sorted(lounge->GetMembers().begin(), lounge->GetMembers().end(),
                               [](const LoungeMember& a, const LoungeMember& b) { return a.orderKey < b.orderKey; }));
    EXPECT_TRUE(Profile().IsChanged());
    // Every stage's decals are noted as seen, the adventure's later stages too.
    std::size_t decals = 0;
    const StageMgr& stages = *loaded.app->GetStageMgr();
    for (int stage = 0; stage < stages.CountStages(true); ++stage)
        decals += stages.GetStage(stage)->mDecals.size();
    EXPECT_GT(decals, 3u);
    const std::vector<std::string> seen = Profile().mLoungeTexts;
    EXPECT_EQ(seen.size(), decals);

    Updates(40);
    EXPECT_NEAR(MembersOfStage(0)[0]->appearance, 0.0f, 1e-3f);
    EXPECT_LT(MembersOfStage(1)[0]->appearance, -0.9f);
    Updates(200);
    EXPECT_NEAR(MembersOfStage(1)[0]->appearance, 0.0f, 1e-3f);

    lounge->RebuildMembers(true);
    for (const LoungeMember& member : lounge->GetMembers()) {
        EXPECT_EQ(member.appearance, 1.0f) << member.name << " was announced before";
        EXPECT_FALSE(member.sparkles);
    }
    EXPECT_EQ(Profile().mLoungeTexts, seen);
}

// Catalogues in which one challenge and one level make everything complete.
class OneOfEach : public UnlockCatalogue {
public:
    int CountMainChallenges() const override { return 1; }
    int CountMainLevels() const override { return 1; }
};

TEST_F(LoungeTest, TrophiesStandInTheirPlacesAfterTheDecalsAndArriveFirst)
{
    PlayerInfo& profile = Profile();
    profile.mAdventureCompletions = 1;
    profile.AddCompletedTrophy(1, false);
    profile.mMainLevelsCleared.insert("one");
    profile.mMainLevelsAced.insert("one");
    ASSERT_EQ(profile.CheckUnlocks(OneOfEach()), 4);

    lounge->RebuildMembers(true);
    struct Expected {
        int trophy;
        const char* hoverText;
        Rect hotSpot;
        int x;
        int y;
    };
    // In the room's order 1, 3, 2, 0.
    const Expected expected[] = {
        {1, "This trophy is awarded for clearing all of the levels!", Rect(380, 108, 70, 130), 385, 105},
        {3, "This trophy is awarded for acing all of the levels!", Rect(342, 142, 50, 95), 345, 138},
        {2, "This trophy is awarded for beating all of the challenges!", Rect(494, 135, 90, 110), 496, 135},
        {0, "This trophy is awarded for completing Adventure Mode!", Rect(434, 145, 80, 100), 427, 126},
    };
    std::vector<const LoungeMember*> trophies;
    for (const LoungeMember& member : lounge->GetMembers())
        if (member.trophy >= 0)
            trophies.push_back(&member);
    ASSERT_EQ(trophies.size(), 4u);
    EXPECT_EQ(trophies.front(), &lounge->GetMembers()[lounge->GetMembers().size() - 4])
        << "trophies draw after every decal";
    for (std::size_t place = 0; place < trophies.size(); ++place) {
        const LoungeMember& member = *trophies[place];
        const Expected& want = expected[place];
        SCOPED_TRACE(member.name);
        EXPECT_EQ(member.trophy, want.trophy);
        EXPECT_EQ(member.name, "Trophy:" + std::to_string(want.trophy));
        EXPECT_EQ(member.hoverText, want.hoverText);
        EXPECT_EQ(member.hotSpot, want.hotSpot);
        EXPECT_EQ(member.x, want.x);
        EXPECT_EQ(member.y, want.y);
        EXPECT_EQ(member.orderKey, 1000 + static_cast<int>(place));
        EXPECT_EQ(member.stage, -1);
        EXPECT_EQ(member.image, GetTrophyIconImage(want.trophy, false));
        EXPECT_FLOAT_EQ(member.appearance, -0.2f) << "a new trophy waits 40 updates";
        ASSERT_TRUE(member.sparkles);
        EXPECT_DOUBLE_EQ(member.sparkles->density, 0.00008);
    }

    // Pointing at a trophy lights it alone and speaks its text.
    PointAt(400, 115);
    Updates(10);
    for (const LoungeMember& member : lounge->GetMembers())
        EXPECT_EQ(member.hovered, member.trophy == 1) << member.name;
    for (int request = 0; request < 21; ++request)
        lounge->ShowHoveredMemberTopic();
    ASSERT_FALSE(lounge->GetBubbles().empty());
    EXPECT_EQ(lounge->GetBubbles().back()->text, "This trophy is awarded for clearing all of the levels!");

    lounge->RebuildMembers(true);
    for (const LoungeMember& member : lounge->GetMembers())
        EXPECT_EQ(member.appearance, 1.0f) << member.name << " is not announced again";
}

TEST_F(LoungeTest, HoveringOneDecalLightsItsWholeStage)
{
    lounge->RebuildMembers(false);
    PointAt(365, 400); // inside the orchard tree only
    Updates(10);
    for (const LoungeMember& member : lounge->GetMembers()) {
        EXPECT_EQ(member.hovered, member.stage == 0) << member.name;
        EXPECT_EQ(member.glow > 0.3f, member.stage == 0) << member.name;
    }
    for (int request = 0; request < 21; ++request)
        lounge->ShowHoveredMemberTopic();
    EXPECT_EQ(lounge->GetCurrentTopic(), InstituteLounge::TopicCustom);
    ASSERT_FALSE(lounge->GetBubbles().empty());
    // The whole stage is lit, so the last of its members speaks.
    EXPECT_EQ(lounge->GetBubbles().back()->text, "A basket of apples\nfrom the Orchard.");

    PointAt(5, 5);
    Updates(1);
    for (const LoungeMember& member : lounge->GetMembers())
        EXPECT_FALSE(member.hovered);
}

TEST_F(LoungeTest, MissingPictureDropsTheRestOfItsStage)
{
    StageInfo* orchard = Stages().GetStage(0);
    ASSERT_NE(orchard, nullptr);
    StageDecal missing = orchard->mDecals.front();
    missing.mImage = "levels/decals/no_such_picture";
    orchard->mDecals.insert(orchard->mDecals.begin() + 1, missing);
    lounge->RebuildMembers(false);
    const std::vector<const LoungeMember*> left = MembersOfStage(0);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->name, "Decal:levels/decals/orchard_tree1");
    EXPECT_EQ(MembersOfStage(1).size(), 1u) << "the other stages are built";
}

TEST_F(LoungeTest, NewMembersStayInvisibleWhileTheMoverIsBusy)
{
    lounge->RebuildMembers(true);
    Widget sliding;
    loaded.app->GetWidgetMover()->SlideIn(&sliding, WidgetMover::Down);
    ASSERT_TRUE(loaded.app->GetWidgetMover()->IsBusy());
    Updates(100);
    for (const LoungeMember& member : lounge->GetMembers()) {
        EXPECT_LT(member.appearance, 0.0f) << member.name;
        if (member.sparkles) {
            EXPECT_EQ(member.sparkles->age, 0) << "its sparkles wait too";
        }
    }
    Kova::Test::RecordingImage screen;
    Graphics g(&screen);
    lounge->DrawLounge(g, 0, 0);
    for (const LoungeMember& member : lounge->GetMembers()) {
        for (const Kova::Test::DrawCall& call : screen.BlitsOf(member.image)) {
            EXPECT_EQ(call.color.alpha, 0) << member.name;
        }
    }
    loaded.app->GetWidgetMover()->Remove(&sliding);
    for (int step = 0; step < 1000 && loaded.app->GetWidgetMover()->IsBusy(); ++step)
        loaded.app->GetWidgetMover()->Update();
}

TEST_F(LoungeTest, DrawsTheRoomWithItsFlickerTranslated)
{
    Kova::Test::RecordingImage screen;
    screen.is3D = [] { return false; };
    Graphics g(&screen);
    lounge->DrawLounge(g, 10, 20);
    const std::vector<Kova::Test::DrawCall> background = screen.BlitsOf(Res::IMAGE_MM_BACKGROUND);
    ASSERT_EQ(background.size(), 1u);
    EXPECT_EQ(background[0].x, 10.0f);
    EXPECT_EQ(background[0].y, 20.0f);
    const std::vector<Kova::Test::DrawCall> light = screen.BlitsOf(Res::IMAGE_MM_FIRELIGHT);
    ASSERT_EQ(light.size(), 1u);
    EXPECT_EQ(light[0].color.alpha, 174) << "the fire light's flicker at update 0";
    EXPECT_EQ(light[0].drawMode, DrawMode::Additive);
    int flames = 0;
    for (int id = IMAGE_MM_FLAME_01; id <= IMAGE_MM_FLAME_04; ++id)
        flames += static_cast<int>(screen.BlitsOf(reinterpret_cast<Image*>(GetResourceById(id))).size());
    EXPECT_EQ(flames, 10);
    EXPECT_TRUE(screen.BlitsOf(Res::IMAGE_MM_BICYCLE).empty()) << "no bicycle at update 0";
    EXPECT_TRUE(screen.BlitsOf(Res::IMAGE_MM_SAD_QUELM).empty());

    lounge->mFarewellCountdown = 20;
    Updates(2005);
    Kova::Test::RecordingImage later;
    later.is3D = [] { return false; };
    Graphics g2(&later);
    lounge->DrawLounge(g2, 0, 0);
    EXPECT_EQ(later.BlitsOf(Res::IMAGE_MM_BICYCLE).size(), 1u);
    EXPECT_TRUE(later.BlitsOf(Res::IMAGE_MM_SAD_QUELM).empty()) << "the farewell has faded by now";
}

} // namespace
} // namespace Kova
