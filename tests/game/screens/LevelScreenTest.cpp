// The level screen over the game's own catalogue: the unlock rule, paging in
// every mode, the info panel's linger, random picks and the brightening of
// thumbnails.

#include "game/screens/LevelScreen.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ImageLib.h"
#include "game/catalogue/StageMgr.h"
#include "game/controls/GlimoraButton.h"
#include "game/players/GameMode.h"
#include "game/presentation/ImageMgr.h"
#include "game/screens/LevelThumbnail.h"
#include "game/content/ResourceIds.h"
#include "tests/game/app/AppScreensSupport.h"
#include "tests/support/RecordingImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Kova {
namespace {

// A one-colour thumbnail file of the level in the installed data.
void WriteThumbnail(const std::string& level, std::uint32_t argb)
{
    std::filesystem::create_directories("levels/cached_thumbnails");
    std::vector<std::uint32_t> pixels(20 * 10, argb);
    ImageLib::Image file;
    file.width = 20;
    file.height = 10;
    file.bits = pixels.data();
    ASSERT_TRUE(ImageLib::WritePngImage("levels/cached_thumbnails/" + level + ".png", &file));
    file.bits = nullptr;
}

std::uint32_t PixelOf(const Image* image)
{
    auto* memory = dynamic_cast<const MemoryImage*>(image);
    return memory != nullptr ? const_cast<MemoryImage*>(memory)->GetBits()[0] & 0xFFFFFFu : 0;
}

class LevelScreenTest : public ::testing::Test {
protected:
    explicit LevelScreenTest(const std::string& profile = "Tester") : loaded(profile) {}

    void SetUp() override
    {
        for (int step = 0; step < 1000 && loaded.app->GetWidgetMover()->IsBusy(); ++step)
            loaded.Steps(1);
        ASSERT_FALSE(loaded.app->GetWidgetMover()->IsBusy());
        loaded.app->SetGameMode(GameModeQuickPlay);
    }

    LevelScreen& Open()
    {
        screen = std::make_unique<LevelScreen>(*loaded.app);
        return *screen;
    }
    PlayerInfo& Profile() const { return *loaded.app->GetProfile(); }
    StageMgr& Stages() const { return *loaded.app->GetStageMgr(); }

    Kova::Test::LoadedApp loaded;
    std::unique_ptr<LevelScreen> screen;
};

class LevelScreenWithoutProfileTest : public LevelScreenTest {
protected:
    LevelScreenWithoutProfileTest() : LevelScreenTest("") {}
};

TEST_F(LevelScreenTest, SlotsAndButtonsSitWhereTheScreenDrawsThem)
{
    LevelScreen& levels = Open();
    const Rect expected[] = {{14, 62, 250, 215}, {276, 62, 250, 215}, {540, 62, 250, 215},
                             {13, 312, 250, 215}, {539, 312, 250, 215}};
    for (int slot = 0; slot < LevelSlots::Count; ++slot) {
        const GlimoraButton* button = levels.GetButton(slot);
        EXPECT_EQ(Rect(button->mX, button->mY, button->mWidth, button->mHeight), expected[slot]) << slot;
        EXPECT_FALSE(button->mShown) << "the screen draws the slot itself";
        EXPECT_EQ(button->mLabel, "Level " + std::to_string(slot + 1));
    }
    EXPECT_EQ(levels.GetButton(LevelScreen::BackId)->mX, 3);
    EXPECT_EQ(levels.GetButton(LevelScreen::NextId)->mX, 399);
    EXPECT_EQ(levels.GetButton(LevelScreen::PreviousId)->mX, 284);
    EXPECT_EQ(levels.GetButton(LevelScreen::RandomId)->mX, 740);
    EXPECT_TRUE(levels.GetButton(LevelScreen::RandomId)->mVisible);
}

TEST_F(LevelScreenTest, SlotsDrawTheirThumbnailsCentredAndLocksOverTheLockedOnes)
{
    for (const char* level : {"first_light", "lantern_row", "mill_wheel", "copper_falls", "long_garden"})
        WriteThumbnail(level, 0xFF203040);
    Profile().mFurthestStage = 0;
    Profile().mFurthestLevel = 1;
    LevelScreen& levels = Open();
    Kova::Test::RecordingImage frame;
    frame.is3D = [] { return false; };
    Graphics g(&frame);
    levels.Draw(g);

    std::vector<Kova::Test::DrawCall> locks = frame.BlitsOf(Res::IMAGE_LS_LOCK);
    ASSERT_EQ(locks.size(), 4u) << "every slot but the first is locked";
    for (int slot = 0; slot < LevelSlots::Count; ++slot) {
        SCOPED_TRACE(slot);
        const Rect r = LevelSlots::SlotRect(slot);
        const bool backed = std::any_of(frame.calls.begin(), frame.calls.end(), [&](const Kova::Test::DrawCall& call) {
            return call.kind == Kova::Test::DrawCall::Kind::FillRect &&
                   call.destRect == Rect(r.x - 10, r.y - 10, r.width + 20, r.height + 20);
        });
        EXPECT_TRUE(backed) << "black behind the slot";
        const std::vector<Kova::Test::DrawCall> thumbnail = frame.BlitsOf(levels.GetSlot(slot).thumbnail);
        ASSERT_EQ(thumbnail.size(), 1u);
        EXPECT_EQ(thumbnail[0].destRect, Rect(r.x + 25, r.y + 19, 200, 177));
        if (slot > 0) {
            const Image* lock = Res::IMAGE_LS_LOCK;
            EXPECT_EQ(locks[static_cast<std::size_t>(slot - 1)].x, r.x + (r.width - lock->GetWidth()) / 2);
            EXPECT_EQ(locks[static_cast<std::size_t>(slot - 1)].y, r.y + (r.height - lock->GetHeight()) / 2);
        }
    }
    EXPECT_EQ(frame.BlitsOf(Res::IMAGE_LS_LEVELSCREEN).size(), 1u);
    EXPECT_EQ(frame.BlitsOf(Res::IMAGE_LS_LEVELSCREENRIGHT).size(), 1u) << "beside the random button";
}

TEST_F(LevelScreenTest, UnlockRuleFollowsTheAdventureAndTheUnlockStage)
{
    struct Case {
        const char* what;
        int furthestStage;
        int furthestLevel;
        int page;
        int unlockStage; // given to every level of the page
        std::vector<bool> unlocked;
    };
    const Case cases[] = {
        {"page below the furthest stage", 1, 0, 0, -1, {true, true, true, true, true}},
        {"on the furthest stage, below its level", 1, 3, 1, -1, {true, true, true, false, false}},
        {"page above the furthest stage", 0, 4, 1, -1, {false, false, false, false, false}},
        {"the adventure completed", 12, 0, 1, -1, {true, true, true, true, true}},
        {"unlock stage 0 before stage 1", 0, 4, 0, 0, {false, false, false, false, false}},
        {"unlock stage 0 from stage 1", 1, 0, 1, 0, {true, true, true, true, true}},
        {"unlock stage 12 before the end", 11, 5, 0, 12, {false, false, false, false, false}},
        {"unlock stage 12 after the end", 12, 0, 0, 12, {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Profile().mFurthestStage = c.furthestStage;
        Profile().mFurthestLevel = c.furthestLevel;
        StageInfo* stage = Stages().GetStage(c.page);
        ASSERT_NE(stage, nullptr);
        std::vector<int> kept;
        for (const RefPtr<LevelInfo>& level : stage->mLevels) {
            kept.push_back(level->mPackValue);
            level->mPackValue = c.unlockStage;
        }
        LevelScreen& levels = Open();
        levels.SetPage(c.page);
        levels.RefreshPage();
        for (int slot = 0; slot < LevelSlots::Count; ++slot)
            EXPECT_EQ(levels.IsSlotUnlocked(slot), c.unlocked[static_cast<std::size_t>(slot)]) << slot;
        EXPECT_FALSE(levels.IsSlotUnlocked(LevelSlots::Count));
        for (std::size_t i = 0; i < kept.size(); ++i)
            stage->mLevels[i]->mPackValue = kept[i];
    }
}

TEST_F(LevelScreenTest, EmptySlotsAreHiddenAndLocked)
{
    // The pack's stage has three levels.
    Profile().mFurthestStage = 12;
    const int packPage = Stages().CountStages(true);
    ASSERT_NE(Stages().GetStage(packPage), nullptr) << "the pack is loaded";
    LevelScreen& levels = Open();
    levels.SetPage(packPage);
    levels.RefreshPage();
    ASSERT_EQ(levels.GetPage(), packPage);
    for (int slot = 0; slot < LevelSlots::Count; ++slot) {
        const bool filled = slot < 3;
        EXPECT_EQ(levels.GetSlot(slot).level != nullptr, filled) << slot;
        EXPECT_EQ(levels.GetButton(slot)->mVisible, filled) << slot;
        EXPECT_EQ(levels.IsSlotUnlocked(slot), filled) << slot;
    }
}

TEST_F(LevelScreenWithoutProfileTest, EveryLevelIsOpenAndTheRandomButtonDoesNothing)
{
    LevelScreen& levels = Open();
    levels.SetPage(1);
    levels.RefreshPage();
    for (int slot = 0; slot < LevelSlots::Count; ++slot)
        EXPECT_TRUE(levels.IsSlotUnlocked(slot)) << slot;
    levels.ButtonClicked(LevelScreen::RandomId);
    EXPECT_EQ(loaded.app->GetBoard(), nullptr);
    EXPECT_EQ(levels.GetPage(), 1);
}

TEST_F(LevelScreenTest, PagingWrapsAndChallengesLeaveThePackOut)
{
    struct Case {
        int mode;
        int lastPage;
    };
    const int all = Stages().CountStages(false);
    const int main = Stages().CountStages(true);
    ASSERT_GT(all, main);
    for (const Case& c : {Case{GameModeQuickPlay, all - 1}, Case{GameModeDuel, all - 1},
                          Case{GameModeChallenge, main - 1}}) {
        SCOPED_TRACE(c.mode);
        loaded.app->SetGameMode(c.mode);
        Profile().SetLevelScreenPage(0);
        LevelScreen& levels = Open();
        ASSERT_EQ(levels.GetPage(), 0);
        levels.ButtonClicked(LevelScreen::PreviousId);
        EXPECT_EQ(levels.GetPage(), c.lastPage);
        EXPECT_EQ(Profile().GetLevelScreenPage(), c.lastPage) << "the profile keeps the page";
        levels.ButtonClicked(LevelScreen::NextId);
        EXPECT_EQ(levels.GetPage(), 0);
        EXPECT_EQ(levels.GetButton(LevelScreen::RandomId)->mVisible, c.mode != GameModeChallenge);
    }
}

TEST_F(LevelScreenTest, PanelKeepsALevelTenUpdatesAfterTheMouseLeaves)
{
    Profile().mFurthestStage = 12;
    LevelScreen& levels = Open();
    levels.ButtonHoverBegin(2);
    EXPECT_EQ(levels.GetPanelTitle(), "Mill Wheel");
    levels.ButtonHoverEnd(2);
    for (int update = 0; update < LevelSlots::HoverLinger - 1; ++update)
        levels.Update();
    EXPECT_EQ(levels.GetHoveredSlot(), 2);
    levels.Update();
    EXPECT_EQ(levels.GetHoveredSlot(), -1);
    EXPECT_EQ(levels.GetPanelTitle(), "Orchard") << "the stage's name";

    levels.ButtonHoverBegin(1);
    levels.ButtonHoverEnd(1);
    levels.ButtonHoverBegin(4);
    EXPECT_EQ(levels.GetHoveredSlot(), 4) << "another level switches at once";
    levels.Update();
    EXPECT_EQ(levels.GetHoveredSlot(), 4);
}

TEST_F(LevelScreenTest, LockedSlotShowsItsLockTextAndIgnoresPresses)
{
    Profile().mFurthestStage = 0;
    Profile().mFurthestLevel = 1;
    LevelScreen& levels = Open();
    ASSERT_FALSE(levels.IsSlotUnlocked(3));
    levels.ButtonHoverBegin(3);
    EXPECT_EQ(levels.GetPanelTitle(), "Level locked!");
    levels.ButtonPressedWithClicks(3, 1);
    EXPECT_EQ(loaded.app->GetBoard(), nullptr);

    EXPECT_EQ(LevelScreen::LockText(-1), "Complete this level\nin adventure mode to unlock!");
    EXPECT_EQ(LevelScreen::LockText(0), "Complete stage one\nin adventure mode to unlock!");
    EXPECT_EQ(LevelScreen::LockText(11), "Complete stage twelve\nin adventure mode to unlock!");
    EXPECT_EQ(LevelScreen::LockText(12), "Complete adventure mode to unlock!");
    EXPECT_EQ(LevelScreen::LockText(14), "Complete stage 14\nin adventure mode to unlock!");
}

TEST_F(LevelScreenTest, PressingAnOpenSlotStartsItsLevel)
{
    Profile().mFurthestStage = 12;
    LevelScreen& levels = Open();
    levels.SetPage(1);
    levels.RefreshPage();
    levels.ButtonPressedWithClicks(2, 1);
    ASSERT_NE(loaded.app->GetBoard(), nullptr);
    const MatchSetup& setup = loaded.app->GetBoard()->mMatch.GetSetup();
    EXPECT_EQ(setup.level.stage, 1);
    EXPECT_EQ(setup.level.name, "lighthouse");
    EXPECT_EQ(setup.pickedLevel, "lighthouse");
}

TEST_F(LevelScreenTest, RandomPickMovesToItsStageAndStoresThePage)
{
    // Only the first stage is in reach, so the pick comes from there.
    Profile().mFurthestStage = 0;
    Profile().mFurthestLevel = 4;
    Profile().SetLevelScreenPage(1);
    LevelScreen& levels = Open();
    ASSERT_EQ(levels.GetPage(), 1);
    levels.ButtonClicked(LevelScreen::RandomId);
    ASSERT_NE(loaded.app->GetBoard(), nullptr);
    EXPECT_EQ(levels.GetPage(), 0);
    EXPECT_EQ(Profile().GetLevelScreenPage(), 0);
    EXPECT_EQ(loaded.app->GetBoard()->mMatch.GetSetup().level.stage, 0);
    EXPECT_EQ(LevelScreen(*loaded.app).GetPage(), 0) << "the screen reopens on the picked stage";
}

TEST_F(LevelScreenTest, ThumbnailIsBrightenedOncePerLoad)
{
    WriteThumbnail("first_light", 0xFF643214); // (100, 50, 20)
    std::filesystem::remove("levels/cached_thumbnails/lantern_row.png");
    Profile().SetLevelScreenPage(0);
    LevelScreen& levels = Open();
    const Image* first = levels.GetSlot(0).thumbnail;
    ASSERT_NE(first, nullptr);
    const std::uint32_t brightened = PixelOf(first);
    // Each channel gains 150/255 of itself.
    EXPECT_NEAR(static_cast<int>(brightened >> 16), 100 + 100 * 150 / 255, 2);
    EXPECT_NEAR(static_cast<int>((brightened >> 8) & 0xFF), 50 + 50 * 150 / 255, 2);
    EXPECT_NEAR(static_cast<int>(brightened & 0xFF), 20 + 20 * 150 / 255, 2);

    levels.ButtonClicked(LevelScreen::NextId);
    levels.ButtonClicked(LevelScreen::PreviousId);
    EXPECT_EQ(levels.GetSlot(1).thumbnail, nullptr) << "a level without a file has no picture";
    ASSERT_EQ(levels.GetSlot(0).thumbnail, first) << "from the screen's cache";
    EXPECT_EQ(PixelOf(first), brightened) << "not brightened again";

    LevelScreen reopened(*loaded.app);
    ASSERT_NE(reopened.GetSlot(0).thumbnail, nullptr);
    EXPECT_NE(reopened.GetSlot(0).thumbnail, first) << "a new screen loads its own";
    EXPECT_EQ(PixelOf(reopened.GetSlot(0).thumbnail), brightened);
}

TEST_F(LevelScreenTest, ThumbnailNamesMustBePlainLevelNames)
{
    ImageMgr cache;
    for (const char* name : {"../secret", "levels/first_light", "a\\b", "c:x", ""})
        EXPECT_EQ(GetLevelThumbnail(cache, name), nullptr) << name;
    EXPECT_FALSE(cache.HasEntry(LevelThumbnailPath("../secret"))) << "no path is even tried";
}

} // namespace
} // namespace Kova
