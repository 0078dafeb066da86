// The trophy room over the game's own content and a loaded application: the
// phase it opens in, unlock notices celebrated one after another, "Continue"
// counting everything as shown in the profile file, the right button's fast
// steps, and a click on overlapping bubbles. Routes go to the application's
// plain screens.

#include "game/screens/ProgressScreen.h"

#include "framework/resources/DataSync.h"
#include "game/controls/GlimoraButton.h"
#include "game/players/PlayerInfo.h"
#include "game/presentation/DrawRandom.h"
#include "game/presentation/SpeechBubble.h"
#include "tests/game/app/AppScreensSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace Kova {
namespace {

// Every feature's condition met by one entry of the profile's sets.
class OneOfEach : public UnlockCatalogue {
public:
    int CountMainChallenges() const override { return 1; }
    int CountMainLevels() const override { return 1; }
};

class ProgressScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetDrawRandom().Seed(1);
        for (int step = 0; step < 1000 && loaded.app->GetWidgetMover()->IsBusy(); ++step)
            loaded.Steps(1);
        ASSERT_FALSE(loaded.app->GetWidgetMover()->IsBusy());
    }
    void TearDown() override
    {
        HoldRightButton(false);
        screen.reset();
    }

    PlayerInfo& Profile() const { return *loaded.app->GetProfile(); }
    // The adventure passed `stages` stages; the room has shown `shown` characters.
    void Stand(int stages, int shown) const
    {
        Profile().mFurthestStage = stages;
        Profile().mCharactersShown = shown;
    }
    void Unlock(std::initializer_list<int> features) const
    {
        PlayerInfo& profile = Profile();
        for (const int feature : features) {
            switch (feature) {
            case PlayerInfo::FeatureAdventure:
                profile.mAdventureCompletions = 1;
                break;
            case PlayerInfo::FeatureAllLevelsCleared:
                profile.mMainLevelsCleared.insert("first_light");
                break;
            case PlayerInfo::FeatureAllChallenges:
                profile.AddCompletedTrophy(101, false);
                break;
            default:
                profile.mMainLevelsAced.insert("first_light");
                break;
            }
        }
        profile.CheckUnlocks(OneOfEach());
    }
    void HoldRightButton(bool held) const
    {
        int& buttons = loaded.app->widgetManager->mHeldButtons;
        buttons = held ? buttons | WidgetManager::RightButtonBit : buttons & ~WidgetManager::RightButtonBit;
    }
    ProgressScreen& Open(int mode)
    {
        screen = std::make_unique<ProgressScreen>(*loaded.app, mode);
        return *screen;
    }
    // Updates until `done`; false when it did not come within the limit.
    bool UpdateUntil(const std::function<bool()>& done, int limit = 5000)
    {
        for (int update = 0; update < limit; ++update) {
            if (done())
                return true;
            screen->Update();
        }
        return done();
    }
    // The profile file's bytes, and those the profile in memory would write.
    std::string FileBytes() const { return Kova::Test::ReadWholeFile(Kova::Test::FsPath(Profile().GetFilePath())); }
    std::string MemoryBytes() const
    {
        PlayerInfo copy = Profile();
        DataSync writing;
        DataWriter& writer = writing.OpenWriteMemory(32);
        copy.Sync(writing);
        return std::string(reinterpret_cast<const char*>(writer.GetData()), writer.GetDataLength());
    }

    Kova::Test::LoadedApp loaded;
    std::unique_ptr<ProgressScreen> screen;
};

TEST_F(ProgressScreenTest, OpensInTheFirstPhaseThatHasSomethingToShow)
{
    const struct {
        const char* what;
        int stages;
        int shown;
        bool notice;
        bool profile;
        ProgressPhase phase;
    } cases[] = {
        {"all eleven shown, no notice", 11, 11, false, true, ProgressPhase::Ready},
        {"a character to reveal", 11, 10, true, true, ProgressPhase::ToCharacter},
        {"only a notice", 3, 3, true, true, ProgressPhase::ToNotice},
        {"no profile", 0, 0, false, false, ProgressPhase::Ready},
    };
    PlayerInfo* const profile = loaded.app->GetProfile();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Stand(c.stages, c.shown);
        if (c.notice)
            Unlock({PlayerInfo::FeatureAllChallenges});
        loaded.app->SetProfile(c.profile ? profile : nullptr);
        ProgressScreen& room = Open(1);
        loaded.app->SetProfile(profile);
        EXPECT_EQ(room.GetPhase(), c.phase);
        EXPECT_EQ(room.GetState(), static_cast<int>(c.phase));
        const GlimoraButton& button = *room.GetContinueButton();
        if (c.phase == ProgressPhase::Ready) {
            EXPECT_TRUE(button.mVisible);
            EXPECT_EQ(button.mX, 400 - button.mWidth / 2);
            EXPECT_EQ(button.mY, 533);
            for (int update = 0; update < 200; ++update)
                room.Update();
            EXPECT_EQ(room.GetPhase(), ProgressPhase::Ready) << "nothing opens later";
            EXPECT_EQ(room.GetNotice(), -1);
        } else {
            EXPECT_FALSE(button.mVisible);
            EXPECT_EQ(room.GetPhaseCounter(), -ProgressScreen::StartDelay);
            EXPECT_EQ(room.GetSpotlight().GetState(), ProgressSpotlight::State::Off) << "waits out the delay";
        }
        screen.reset();
    }
}

TEST_F(ProgressScreenTest, NoticesFollowOneAnotherWithoutGoingIdle)
{
    Stand(11, 11);
    Unlock({0, 1, 2, 3});
    ProgressScreen& room = Open(1);
    std::vector<int> celebrated;
    std::vector<ProgressPhase> phases{room.GetPhase()};
    ASSERT_TRUE(UpdateUntil([&] {
        if (room.GetPhase() != phases.back()) {
            phases.push_back(room.GetPhase());
            if (room.GetPhase() == ProgressPhase::Celebration)
                celebrated.push_back(room.GetNotice());
        }
        return room.GetPhase() == ProgressPhase::Idle;
    }, 20000));
    EXPECT_EQ(celebrated, (std::vector<int>{0, 1, 2, 3}));
    const std::vector<ProgressPhase> expected = {
        ProgressPhase::ToNotice, ProgressPhase::Celebration, ProgressPhase::ToNotice, ProgressPhase::Celebration,
        ProgressPhase::ToNotice, ProgressPhase::Celebration, ProgressPhase::ToNotice, ProgressPhase::Celebration,
        ProgressPhase::Idle};
    EXPECT_EQ(phases, expected);
    EXPECT_EQ(room.GetMode(), ProgressScreen::ModeFinale) << "Continue now leads to the finale";
    for (int notice = 0; notice < 4; ++notice)
        EXPECT_TRUE(Profile().IsUnlockNoticeSeen(notice)) << notice;
    EXPECT_EQ(FileBytes(), MemoryBytes()) << "each celebrated notice is saved";
}

TEST_F(ProgressScreenTest, ContinueCountsEverythingAsShownInTheProfileFile)
{
    Stand(5, 2);
    Unlock({PlayerInfo::FeatureAdventure, PlayerInfo::FeatureAllChallenges});
    ProgressScreen& room = Open(ProgressScreen::ModeMainMenu);
    ASSERT_EQ(room.GetPhase(), ProgressPhase::ToCharacter);
    const std::string before = FileBytes();
    room.ButtonClicked(ProgressScreen::ContinueId);

    EXPECT_EQ(Profile().mCharactersShown, 5);
    EXPECT_EQ(Profile().GetNextUnlockNotice(), -1);
    EXPECT_TRUE(Profile().IsUnlockNoticeSeen(PlayerInfo::FeatureAdventure));
    EXPECT_FALSE(Profile().IsUnlockNoticeSeen(PlayerInfo::FeatureAllLevelsCleared)) << "not unlocked";
    EXPECT_NE(FileBytes(), before);
    EXPECT_EQ(FileBytes(), MemoryBytes());
    EXPECT_NE(loaded.app->GetMainMenu(), nullptr) << "mode 2 goes back to the menu";
}

TEST_F(ProgressScreenTest, ContinueLeadsWhereTheModeSays)
{
    const struct {
        int mode;
        std::function<bool(const OrbwrightApp&)> arrived;
    } cases[] = {
        {ProgressScreen::ModeMainMenuToo, [](const OrbwrightApp& app) { return app.GetMainMenu() != nullptr; }},
        {1, [](const OrbwrightApp& app) { return app.GetStoryScreen() != nullptr; }},
        {ProgressScreen::ModeAdventureScreen,
         [](const OrbwrightApp& app) { return app.GetAdventureScreen() != nullptr; }},
    };
    Stand(11, 11);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        loaded.app->RemoveAllScreens(true);
        loaded.Steps(30);
        ProgressScreen& room = Open(c.mode);
        room.ButtonClicked(ProgressScreen::ContinueId);
        EXPECT_TRUE(c.arrived(*loaded.app));
        screen.reset();
    }

    // The finale: the curtain falls, then the credits come, without a slide.
    loaded.app->RemoveAllScreens(true);
    loaded.Steps(30);
    ProgressScreen& room = Open(ProgressScreen::ModeFinale);
    room.ButtonClicked(ProgressScreen::ContinueId);
    EXPECT_EQ(room.GetPhase(), ProgressPhase::Finale);
    room.ButtonClicked(ProgressScreen::ContinueId);
    EXPECT_EQ(room.GetPhase(), ProgressPhase::Finale) << "ignored once the curtain falls";
    ASSERT_TRUE(UpdateUntil([&] { return loaded.app->GetCreditsScreen() != nullptr; }, 1000));
    EXPECT_GE(room.GetPhaseCounter(), 150) << "the curtain's whole curve";
    EXPECT_FALSE(loaded.app->GetWidgetMover()->Contains(loaded.app->GetCreditsScreen()));
}

TEST_F(ProgressScreenTest, TheRightButtonRunsFourStepsAnUpdateOnlyFromPhaseThree)
{
    Stand(1, 0);
    ProgressScreen& room = Open(1);
    HoldRightButton(true);
    const auto stepsOfOneUpdate = [&] {
        const int before = room.GetPhaseCounter();
        room.Update();
        return room.GetPhaseCounter() - before;
    };
    ASSERT_EQ(room.GetPhase(), ProgressPhase::ToCharacter);
    EXPECT_EQ(stepsOfOneUpdate(), 4);
    ASSERT_TRUE(UpdateUntil([&] { return room.GetPhase() == ProgressPhase::Reveal && room.GetPhaseCounter() > 0; }));
    EXPECT_EQ(stepsOfOneUpdate(), 4);
    ASSERT_TRUE(UpdateUntil([&] { return room.GetPhase() == ProgressPhase::Idle; }));
    EXPECT_EQ(stepsOfOneUpdate(), 1);
    HoldRightButton(false);
    EXPECT_EQ(stepsOfOneUpdate(), 1);

    screen.reset();
    Stand(11, 11);
    ProgressScreen& ready = Open(1);
    HoldRightButton(true);
    ASSERT_EQ(ready.GetPhase(), ProgressPhase::Ready);
    const int before = ready.GetPhaseCounter();
    ready.Update();
    EXPECT_EQ(ready.GetPhaseCounter() - before, 1);
}

TEST_F(ProgressScreenTest, ClickingOverlappingBubblesHidesOnlyTheTopmost)
{
    // Every character arrives and keeps its line up until it is clicked.
    Stand(11, 0);
    ProgressScreen& room = Open(1);
    HoldRightButton(true);
    ASSERT_TRUE(UpdateUntil([&] { return room.GetPhase() == ProgressPhase::Idle; }, 20000));
    HoldRightButton(false);
    for (int update = 0; update < 100; ++update)
        room.Update();
    EXPECT_EQ(Profile().mCharactersShown, 11);

    // A point that two or more shown bubbles cover: the click goes to the one drawn last.
    std::vector<int> covering;
    for (int a = 0; a < 11 && covering.empty(); ++a)
        for (int b = a + 1; b < 11 && covering.empty(); ++b) {
            const SpeechBubble* first = room.GetBubble(a);
            const SpeechBubble* second = room.GetBubble(b);
            if (first == nullptr || second == nullptr)
                continue;
            const Rect common = first->GetRect().Intersection(second->GetRect());
            if (common.width <= 0 || common.height <= 0)
                continue;
            const int x = common.x + common.width / 2;
            const int y = common.y + common.height / 2;
            for (int c = 0; c < 11; ++c)
                if (room.GetBubble(c) != nullptr && room.GetBubble(c)->GetRect().Contains(x, y))
                    covering.push_back(c);
            room.MouseDown(x, y, 1);
        }
    ASSERT_GE(covering.size(), 2u) << "no two arrival bubbles overlap";
    const int top = covering.back();
    covering.pop_back();
    EXPECT_EQ(room.GetBubble(top)->state, BubbleState::Disappearing);
    for (const int below : covering)
        EXPECT_EQ(room.GetBubble(below)->state, BubbleState::Shown) << below;
    for (int update = 0; update < 100; ++update)
        room.Update();
    EXPECT_EQ(room.GetBubble(top), nullptr) << "freed once hidden";
    for (const int below : covering) {
        ASSERT_NE(room.GetBubble(below), nullptr);
        EXPECT_EQ(room.GetBubble(below)->state, BubbleState::Shown);
    }
}

} // namespace
} // namespace Kova
