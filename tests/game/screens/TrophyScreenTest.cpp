// The challenge screen over the game's own catalogue: the paging lock, the
// routes of "pick" challenges, the random and composed pictures, and the
// badge stamp with its countdown and sounds.

#include "game/content/DialogIds.h"
#include "game/screens/TrophyScreen.h"

#include "game/screens/LevelScreen.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ImageLib.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/content/ResourceIds.h"
#include "game/controls/GlimoraButton.h"
#include "game/players/GameMode.h"
#include "game/presentation/ImageMgr.h"
#include "tests/game/app/AppScreensSupport.h"
#include "tests/support/RecordingImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Kova {
namespace {

constexpr int RandomChallenge = 102; // three "rand" entries
constexpr int PickChallenge = 103;   // one "pick" entry

// Notes the sounds it would play.
class ListenedTrophyScreen : public TrophyScreen {
public:
    using TrophyScreen::TrophyScreen;
    std::vector<int> sounds;

protected:
    void PlayScreenSound(int soundId) override { sounds.push_back(soundId); }
};

std::uint32_t PixelAt(Image* image, int x, int y)
{
    auto* memory = dynamic_cast<MemoryImage*>(image);
    return memory != nullptr ? memory->GetBits()[y * memory->GetWidth() + x] & 0xFFFFFFu : 0;
}

class TrophyScreenTest : public ::testing::Test {
protected:
    explicit TrophyScreenTest(const std::string& profile = "Tester") : loaded(profile) {}

    void SetUp() override
    {
        for (int step = 0; step < 1000 && loaded.app->GetWidgetMover()->IsBusy(); ++step)
            loaded.Steps(1);
        ASSERT_FALSE(loaded.app->GetWidgetMover()->IsBusy());
        loaded.app->SetGameMode(GameModeChallenge);
    }
    void TearDown() override
    {
        // The catalogue outlives each case's changes to it.
        for (auto& [id, levels] : keptLevels)
            Challenge(id).mLevels = levels;
    }

    ListenedTrophyScreen& Open()
    {
        screen = std::make_unique<ListenedTrophyScreen>(*loaded.app);
        return *screen;
    }
    TrophyInfo& Challenge(int id) const
    {
        TrophyInfo* found = loaded.app->GetTrophyMgr()->FindTrophy(id);
        EXPECT_NE(found, nullptr) << id;
        return *found;
    }
    void SetLevels(int id, std::vector<std::string> levels)
    {
        keptLevels.emplace_back(id, Challenge(id).mLevels);
        Challenge(id).mLevels = std::move(levels);
    }
    int SlotOf(int id) const
    {
        for (int slot = 0; slot < 5; ++slot)
            if (screen->GetSlot(slot).challenge != nullptr && screen->GetSlot(slot).challenge->mId == id)
                return slot;
        return -1;
    }
    PlayerInfo* Profile() const { return loaded.app->GetProfile(); }

    Kova::Test::LoadedApp loaded;
    std::unique_ptr<ListenedTrophyScreen> screen;
    std::vector<std::pair<int, std::vector<std::string>>> keptLevels;
};

class TrophyScreenWithoutProfileTest : public TrophyScreenTest {
protected:
    TrophyScreenWithoutProfileTest() : TrophyScreenTest("") {}
};

TEST_F(TrophyScreenTest, PagingIsLockedUntilTheAdventureIsCompleted)
{
    ListenedTrophyScreen& trophies = Open();
    for (const int id : {TrophyScreen::NextId, TrophyScreen::PreviousId}) {
        trophies.ButtonClicked(id);
        EXPECT_EQ(trophies.GetPage(), 0);
        Dialog* notice = loaded.app->GetDialog(MessageDialogId);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->mDialogHeader, "Locked");
        const int more = std::max(0, loaded.app->GetTrophyMgr()->CountTrophies(true) - 5);
        EXPECT_EQ(notice->mDialogLines, "^FFFF00^ADVANCED CHALLENGES LOCKED!^oldclr^\n\nThis mode presents " +
                                            std::to_string(more) +
                                            " more unique challenges for advanced players.\n\n^FFFF00^To "
                                            "Unlock:^oldclr^\nComplete Adventure Mode!");
        auto* skinned = dynamic_cast<GlimoraDialog*>(notice);
        ASSERT_NE(skinned, nullptr);
        EXPECT_TRUE(skinned->mChainsShown);
        loaded.app->DismissDialog(MessageDialogId);
        loaded.Steps(60);
    }

    Profile()->mAdventureCompletions = 1;
    trophies.ButtonClicked(TrophyScreen::NextId);
    EXPECT_EQ(trophies.GetPage(), 1);
    EXPECT_EQ(loaded.app->GetDialog(MessageDialogId), nullptr);
}

TEST_F(TrophyScreenWithoutProfileTest, PagingIsFreeWithoutAProfile)
{
    ListenedTrophyScreen& trophies = Open();
    const int pages = loaded.app->GetTrophyMgr()->GetPageCount();
    trophies.ButtonClicked(TrophyScreen::PreviousId);
    EXPECT_EQ(trophies.GetPage(), pages - 1) << "previous on the first page shows the last";
    trophies.ButtonClicked(TrophyScreen::NextId);
    EXPECT_EQ(trophies.GetPage(), 0);
    EXPECT_EQ(loaded.app->GetDialog(MessageDialogId), nullptr);
}

TEST(TrophyScreenRoutes, PickWithOneEntryOpensTheLevelScreenElseTheBoardStarts)
{
    struct Case {
        const char* what;
        std::vector<std::string> levels;
        bool levelScreen;
    };
    const std::vector<Case> cases = {
        {"one pick", {"pick"}, true},
        {"one pick in capitals", {"PICK"}, true},
        {"pick among several", {"pick", "first_light"}, false},
        {"a named level", {"first_light"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Kova::Test::LoadedApp loaded;
        for (int step = 0; step < 1000 && loaded.app->GetWidgetMover()->IsBusy(); ++step)
            loaded.Steps(1);
        loaded.app->SetGameMode(GameModeChallenge);
        TrophyInfo* challenge = loaded.app->GetTrophyMgr()->FindTrophy(PickChallenge);
        ASSERT_NE(challenge, nullptr);
        challenge->mLevels = c.levels;
        ListenedTrophyScreen trophies(*loaded.app);
        int slot = 0;
        while (slot < 5 && trophies.GetSlot(slot).challenge != challenge)
            ++slot;
        ASSERT_LT(slot, 5);
        trophies.ButtonPressedWithClicks(slot, 1);
        EXPECT_EQ(loaded.app->GetCurrentChallenge().Get(), challenge);
        EXPECT_EQ(loaded.app->GetGameMode(), GameModeChallenge);
        EXPECT_EQ(loaded.app->GetLevelScreen() != nullptr, c.levelScreen);
        EXPECT_EQ(loaded.app->GetBoard() != nullptr, !c.levelScreen);
    }
}

TEST_F(TrophyScreenTest, RandomPicturesComeFromTheStripByTheNumberOfEntries)
{
    const int cels[] = {-1, 0, 1, 2, 3, 4, 5, -1, -1, -1, 6, -1};
    for (int entries = 0; entries <= 11; ++entries)
        EXPECT_EQ(TrophyScreen::RandomPictureCel(entries), cels[entries]) << entries;

    // Two random challenges of as many entries share their picture; seven have none.
    SetLevels(PickChallenge, {"rand", "rand", "rand"});
    ListenedTrophyScreen& trophies = Open();
    Image* shared = trophies.GetSlot(SlotOf(RandomChallenge)).thumbnail;
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetWidth(), Res::IMAGE_LS_RANDOMLEVEL->GetCelWidth());
    EXPECT_EQ(trophies.GetSlot(SlotOf(PickChallenge)).thumbnail, shared);

    SetLevels(RandomChallenge, std::vector<std::string>(7, "rand2"));
    trophies.RefreshPage();
    EXPECT_EQ(trophies.GetSlot(SlotOf(RandomChallenge)).thumbnail, nullptr);
    EXPECT_TRUE(trophies.GetPictures().HasEntry("Rand7")) << "remembered as none";
}

TEST_F(TrophyScreenTest, ThreeLevelsComposeAPictureOverTheGradient)
{
    // The first entry has a thumbnail file, the other two none.
    std::filesystem::create_directories("levels/cached_thumbnails");
    std::vector<std::uint32_t> pixels(20 * 10, 0xFF643214);
    ImageLib::Image file;
    file.width = 20;
    file.height = 10;
    file.bits = pixels.data();
    ASSERT_TRUE(ImageLib::WritePngImage("levels/cached_thumbnails/first_light.png", &file));
    file.bits = nullptr;
    SetLevels(PickChallenge, {"first_light", "no_such_level", "no_such_level"});
    ListenedTrophyScreen& trophies = Open();
    Image* picture = trophies.GetSlot(SlotOf(PickChallenge)).thumbnail;
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->GetWidth(), 200);
    ASSERT_EQ(picture->GetHeight(), 177);
    EXPECT_TRUE(trophies.GetPictures().HasEntry("Trophy" + std::to_string(PickChallenge)));

    struct Probe {
        const char* what;
        int x;
        int y;
        std::uint32_t rgb;
    };
    const Probe probes[] = {
        {"row 0 above the insets", 10, 0, 0x000060},
        {"row 20", 199, 20, 0x000074},
        {"row 176 carries into green", 199, 176, 0x000110},
        {"entry 1's picture is missing: the gradient shows", 20, 150, 0x0000F6},
        {"entry 2's picture is missing", 150, 120, 0x0000D8},
        {"entry 0's outline, top edge", 100, 30, 0x808080},
        {"entry 0's outline, left edge", 49, 60, 0x808080},
        {"entry 1's outline, its right edge on entry 2", 100, 150, 0x808080},
        {"entry 2's outline, top edge", 150, 98, 0x808080},
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(PixelAt(picture, probe.x, probe.y), probe.rgb) << probe.what;
    const std::uint32_t inside = PixelAt(picture, 100, 70);
    EXPECT_NEAR(static_cast<int>(inside >> 16), 100 + 100 * 150 / 255, 3) << "entry 0's brightened thumbnail";
}

TEST_F(TrophyScreenTest, TwoNewBadgesShareOneCountdownAwardAndApplause)
{
    for (const int id : {101, RandomChallenge}) {
        Challenge(id).mJustCompleted = true;
        Profile()->AddCompletedTrophy(id, false);
    }
    ListenedTrophyScreen& trophies = Open();
    EXPECT_EQ(trophies.GetBadgeCountdown(), TrophyScreen::BadgeCountdown);
    for (const int id : {101, RandomChallenge}) {
        EXPECT_TRUE(trophies.GetSlot(SlotOf(id)).newlyFinished) << id;
        EXPECT_TRUE(trophies.GetSlot(SlotOf(id)).finished) << id;
        EXPECT_FALSE(Challenge(id).mJustCompleted) << "taken from the catalogue";
    }
    for (int update = 0; update < TrophyScreen::BadgeCountdown - 1; ++update)
        trophies.Update();
    EXPECT_TRUE(trophies.sounds.empty()) << "silent while the stamps fall";
    trophies.Update();
    EXPECT_EQ(trophies.sounds, std::vector<int>{Res::SOUND_AWARD});
    EXPECT_EQ(trophies.GetShakeCountdown(), TrophyScreen::ShakeCountdown - 1);
    for (int update = 0; update < 20; ++update)
        trophies.Update();
    EXPECT_EQ(trophies.sounds, (std::vector<int>{Res::SOUND_AWARD, Res::SOUND_APPLAUSE}));
    EXPECT_EQ(trophies.GetShakeCountdown(), 0);

    ListenedTrophyScreen again(*loaded.app);
    EXPECT_EQ(again.GetBadgeCountdown(), 0) << "the stamp runs on the first showing only";
    EXPECT_FALSE(again.GetSlot(SlotOf(101)).newlyFinished);
    EXPECT_TRUE(again.GetSlot(SlotOf(101)).finished);
}

TEST_F(TrophyScreenTest, StampFallsOverItsSlotAboveTheWidgetsThenRests)
{
    Challenge(101).mJustCompleted = true;
    Profile()->AddCompletedTrophy(101, false);
    ListenedTrophyScreen& trophies = Open();
    const int slot = SlotOf(101);
    const Rect r = LevelSlots::SlotRect(slot);
    const auto overlay = [&trophies] {
        Kova::Test::RecordingImage frame;
        frame.is3D = [] { return false; };
        Graphics g(&frame);
        trophies.DrawOverlay(g);
        return frame;
    };
    EXPECT_TRUE(overlay().Blits().empty()) << "nothing for the first 50 updates";
    for (int update = 0; update < 75; ++update)
        trophies.Update();
    const Kova::Test::RecordingImage falling = overlay();
    const std::vector<Kova::Test::DrawCall> stamp = falling.BlitsOf(Res::IMAGE_MASTERBADGE);
    ASSERT_EQ(stamp.size(), 1u);
    const int side = static_cast<int>(Res::IMAGE_MASTERBADGE->GetWidth() * TrophyScreen::StampScale(25));
    EXPECT_EQ(stamp[0].destRect.width, side);
    EXPECT_EQ(stamp[0].destRect.x + side / 2, r.x + r.width / 2);
    EXPECT_EQ(stamp[0].destRect.y + stamp[0].destRect.height / 2, r.y + r.height / 2 + 10);

    for (int update = 0; update < 40; ++update)
        trophies.Update();
    const std::vector<Kova::Test::DrawCall> rest = overlay().BlitsOf(Res::IMAGE_LS_CHALLENGEBADGE);
    ASSERT_EQ(rest.size(), 1u) << "the plain badge once stamped";
    EXPECT_EQ(rest[0].x, r.x + r.width / 2 - Res::IMAGE_LS_CHALLENGEBADGE->GetWidth() / 2);
}

TEST(TrophyScreenStamp, ScaleShrinksToItsRestAndFadesInFirst)
{
    EXPECT_DOUBLE_EQ(TrophyScreen::StampScale(50), 2.41);
    EXPECT_NEAR(TrophyScreen::StampScale(25), 2 * (1 - 0.25) + 0.41, 1e-12);
    EXPECT_NEAR(TrophyScreen::StampScale(1), 2 * (1 - 0.98 * 0.98) + 0.41, 1e-12);
    EXPECT_EQ(TrophyScreen::StampAlpha(50), 0);
    EXPECT_EQ(TrophyScreen::StampAlpha(45), 127);
    EXPECT_EQ(TrophyScreen::StampAlpha(41), 229);
    EXPECT_EQ(TrophyScreen::StampAlpha(40), 255);
}

} // namespace
} // namespace Kova
