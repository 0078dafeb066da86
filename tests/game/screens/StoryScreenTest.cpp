// The story screen on the application's own clock, one update at a time: the
// typing's pauses and phases, the dream of the second portrait (none on the
// dreamless stage), a click that shows everything, a stage without a record,
// the ending, and the hand-over to a board started behind the story.

#include "game/screens/StoryScreen.h"

#include "framework/graphics/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "game/catalogue/StageMgr.h"
#include "game/content/ResourceIds.h"
#include "game/controls/GlimoraButton.h"
#include "game/players/GameMode.h"
#include "game/players/PlayerInfo.h"
#include "game/presentation/DrawHelpers.h"
#include "game/presentation/SparkleField.h"
#include "tests/game/app/AppScreensSupport.h"
#include "tests/support/RecordingImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kova {
namespace {

// Notes the sounds it would play.
class ListenedStoryScreen : public StoryScreen {
public:
    using StoryScreen::StoryScreen;
    std::vector<int> sounds;

    int Played(int sound) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound)); }

protected:
    void PlayScreenSound(int soundId) override { sounds.push_back(soundId); }
};

class StoryScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loaded.screens->makeStoryScreen = [](OrbwrightApp& app) { return std::make_unique<ListenedStoryScreen>(app); };
        ASSERT_NE(loaded.app->GetProfile(), nullptr);
    }

    // A catalogue of `count` stages of one level each, every one with its three texts.
    void UseStages(int count)
    {
        std::ofstream file(loaded.content + "/levels/stages.cfg", std::ios::trunc);
        for (int stage = 0; stage < count; ++stage) {
            file << "Stage {\n  Name: \"S" << stage << "\"\n  Level: first_light\n"
                 << "  StageDialog: 1, \"Title " << stage << "\", 0\n"
                 << "  StageDialog: 2, \"a\", " << std::min(stage, 10) << "\n"
                 << "  StageDialog: 3, \"b\"\n}\n";
        }
        file.close();
        ASSERT_TRUE(loaded.app->GetStageMgr()->Load());
        ASSERT_EQ(loaded.app->GetStageMgr()->CountStages(true), count);
    }
    StageInfo& Stage(int index) const
    {
        StageInfo* stage = loaded.app->GetStageMgr()->GetStage(index);
        EXPECT_NE(stage, nullptr);
        return *stage;
    }
    ListenedStoryScreen& Open(int stageIndex)
    {
        loaded.app->GetProfile()->mAdventureStage = stageIndex;
        screen = std::make_unique<ListenedStoryScreen>(*loaded.app);
        return *screen;
    }
    // Updates until the condition holds; the number of updates taken, -1 past the limit.
    static int UpdatesUntil(StoryScreen& story, const std::function<bool()>& done, int limit = 2000)
    {
        for (int updates = 0; updates <= limit; ++updates) {
            if (done())
                return updates;
            story.Update();
        }
        return -1;
    }
    static int Triangles(const Kova::Test::RecordingImage& image)
    {
        return static_cast<int>(std::count_if(image.calls.begin(), image.calls.end(), [](const Kova::Test::DrawCall& call) {
            return call.kind == Kova::Test::DrawCall::Kind::BlitTriangles;
        }));
    }

    Kova::Test::LoadedApp loaded;
    std::unique_ptr<ListenedStoryScreen> screen;
};

TEST_F(StoryScreenTest, TypesWithPausesAtStopsLineEndsAndTextEnds)
{
    StageInfo& stage = Stage(1);
    stage.mStageTexts[1] = {StageText{"a!b?c,d.e", 1}, StageText{"f", -1}};
    stage.mStageTexts[2] = {StageText{"g", -1}};
    ListenedStoryScreen& story = Open(1);
    EXPECT_FALSE(story.IsEnding());

    // The frame and title alone for 20 updates, then the first box while its fade and pause run.
    EXPECT_EQ(UpdatesUntil(story, [&] { return story.GetPhase() == 1; }), 20);
    EXPECT_EQ(UpdatesUntil(story, [&] { return story.GetRevealed() == 1; }), 21);

    // After each character: the updates that pass before the next one shows.
    struct Hold {
        char shown;
        int updates;
    };
    const Hold holds[] = {{'a', 2},  {'!', 20}, {'b', 2}, {'?', 20}, {'c', 2},
                          {',', 10}, {'d', 2},  {'.', 10}, {'e', 20}}; // "e" ends a line that is not the last
    for (const Hold& hold : holds) {
        SCOPED_TRACE(hold.shown);
        const int revealed = story.GetRevealed();
        EXPECT_EQ(UpdatesUntil(story, [&] { return story.GetRevealed() > revealed; }), hold.updates + 1);
    }
    // "f" ends the first text: 50 updates on the second part begins, with the dream's sound.
    ASSERT_EQ(story.GetRevealed(), 10);
    EXPECT_EQ(story.Played(Res::SOUND_TYPING), 10);
    EXPECT_EQ(story.Played(Res::SOUND_STAGE_DREAMY_IN), 0);
    EXPECT_EQ(UpdatesUntil(story, [&] { return story.GetPhase() == 2; }), 50);
    EXPECT_EQ(story.Played(Res::SOUND_STAGE_DREAMY_IN), 1);

    // The dream runs its two seconds before "g" types on; 50 after it the story is told.
    const int dream = UpdatesUntil(story, [&] { return story.GetRevealed() == 11; });
    EXPECT_GE(dream, 200);
    EXPECT_TRUE(IsCurvePastEnd(story.GetDreamAlpha()));
    EXPECT_EQ(UpdatesUntil(story, [&] { return story.GetPhase() == 3; }), 50);
    EXPECT_FALSE(story.GetContinueButton().mVisible);
    EXPECT_EQ(UpdatesUntil(story, [&] { return story.IsDone(); }), 21);
    EXPECT_EQ(story.Played(Res::SOUND_DIALOG_MOVE), 1);

    // "Continue" comes in blinking and slides to its place under the texts.
    const GlimoraButton& button = story.GetContinueButton();
    EXPECT_TRUE(button.mVisible);
    EXPECT_TRUE(button.IsBlinking());
    EXPECT_EQ(button.mBlinkStyle, GlimoraButton::BlinkStyle::Pulse);
    EXPECT_EQ(button.mBlinkPeriod, 120);
    const int targetX = 400 - button.mWidth / 2;
    int x = button.mX;
    EXPECT_LT(x, -100);
    while (x < targetX) {
        story.Update();
        EXPECT_EQ(button.mX, std::min(x + 30, targetX));
        EXPECT_EQ(button.mY, StoryScreen::ButtonTargetY);
        x = button.mX;
    }
    story.Update();
    EXPECT_EQ(button.mX, targetX);
}

TEST_F(StoryScreenTest, EveryStageOfTheGamesAdventureTellsItsStoryToTheButton)
{
    // A stage without one of its texts would stop the typing before the button comes.
    const int stages = loaded.app->GetStageMgr()->CountStages(true);
    ASSERT_EQ(stages, 12) << "the whole adventure, the master stage last";
    for (int stageIndex = 0; stageIndex < stages; ++stageIndex) {
        SCOPED_TRACE(stageIndex);
        ListenedStoryScreen& story = Open(stageIndex);
        ASSERT_NE(story.GetStage(), nullptr);
        EXPECT_GE(UpdatesUntil(story, [&] { return story.IsDone(); }, 20000), 0);
        EXPECT_TRUE(story.GetContinueButton().mVisible);
        EXPECT_EQ(story.Played(Res::SOUND_STAGE_DREAMY_IN), stageIndex == StoryScreen::DreamlessStage ? 0 : 1);
    }
}

TEST_F(StoryScreenTest, TheDreamlessStageHasNoDreamSparklesOrWave)
{
    UseStages(12);
    for (const int stageIndex : {9, StoryScreen::DreamlessStage}) {
        SCOPED_TRACE(stageIndex);
        const bool dream = stageIndex != StoryScreen::DreamlessStage;
        ListenedStoryScreen& story = Open(stageIndex);
        ASSERT_GE(UpdatesUntil(story, [&] { return story.GetPhase() == 2; }), 0);
        EXPECT_EQ(story.Played(Res::SOUND_STAGE_DREAMY_IN), dream ? 1 : 0);
        // Its second part starts with the dream's curves at their ends, box and pause done.
        EXPECT_EQ(IsCurvePastEnd(story.GetDreamAlpha()), !dream);
        EXPECT_EQ(story.GetBoxFade(), dream ? 1 : 0);
        EXPECT_EQ(story.GetCharacterDelay(), dream ? 20 : 0);
        for (int i = 0; i < 30; ++i)
            story.Update();
        EXPECT_EQ(story.GetSparkles().age > 0, dream);

        // Drawn through the accelerated path: the second portrait waves only where there is a dream.
        const ScopedDrawing3D accelerated(true);
        Kova::Test::RecordingImage picture;
        Graphics g(&picture);
        story.Draw(g);
        EXPECT_EQ(Triangles(picture) > 0, dream);
    }
}

TEST_F(StoryScreenTest, AClickBeforeTheDreamPlaysItsSoundOnceAndShowsEverything)
{
    // A click in the first pause, and one while the first text types.
    for (const int clickAfter : {5, 30}) {
        SCOPED_TRACE(clickAfter);
        ListenedStoryScreen& story = Open(1);
        for (int i = 0; i < clickAfter; ++i)
            story.Update();
        ASSERT_LT(story.GetPhase(), 2);
        story.MouseDown(400, 300, 1);
        EXPECT_EQ(story.GetPhase(), 2);
        EXPECT_EQ(story.GetRevealed(), StoryScreen::RevealAll);
        EXPECT_TRUE(IsCurvePastEnd(story.GetDreamAlpha()));
        story.MouseDown(400, 300, 1);
        story.MouseDown(400, 300, -1);
        EXPECT_EQ(story.Played(Res::SOUND_STAGE_DREAMY_IN), 1);
        // The next update finds nothing left to type.
        story.Update();
        EXPECT_TRUE(story.IsDone());
        EXPECT_TRUE(story.GetContinueButton().mVisible);
        EXPECT_EQ(story.Played(Res::SOUND_STAGE_DREAMY_IN), 1);
    }
}

TEST_F(StoryScreenTest, WithoutAStageRecordItIsDoneAtOnceWithoutAButton)
{
    // A catalogue of two stages: the fifth stage has no record.
    UseStages(2);
    ListenedStoryScreen& story = Open(5);
    EXPECT_EQ(story.GetStage(), nullptr);
    const int updates = UpdatesUntil(story, [&] { return story.IsDone(); });
    EXPECT_EQ(updates, 41) << "the first pause, the first box's pause, then the first step of the typing";
    for (int i = 0; i < 300; ++i)
        story.Update();
    EXPECT_FALSE(story.GetContinueButton().mVisible);
    EXPECT_EQ(story.Played(Res::SOUND_DIALOG_MOVE), 0);

    // Only the frame is drawn: no header, portraits or texts.
    Kova::Test::RecordingImage picture;
    Graphics g(&picture);
    story.Draw(g);
    EXPECT_TRUE(picture.BlitsOf(Res::IMAGE_CHR_CHARACTER_ADV1).empty());
    for (const Kova::Test::DrawCall& call : picture.Blits())
        EXPECT_EQ(call.source, Res::IMAGE_DLG_DIALOGBOX);
}

TEST_F(StoryScreenTest, TheEndingLoadsItsGroupRestartsTheAdventureAndLeadsToTheMenu)
{
    UseStages(12);
    PlayerInfo& profile = *loaded.app->GetProfile();
    profile.mAdventureLevel = 4;
    ListenedStoryScreen& story = Open(StoryScreen::EndingStage);
    EXPECT_TRUE(story.IsEnding());
    EXPECT_EQ(story.GetStage(), &Stage(11));
    EXPECT_NE(Res::IMAGE_STORY_BIGSPARKLE, nullptr) << "the story's own group is in";
    EXPECT_EQ(profile.mAdventureStage, 0) << "the adventure starts over";
    EXPECT_EQ(profile.mAdventureLevel, 0);
    EXPECT_TRUE(story.GetEndingLink().mVisible);
    EXPECT_EQ(story.GetEndingLink().mY, StoryScreen::LinkTop);
    EXPECT_EQ(story.GetEndingLink().mX + story.GetEndingLink().mWidth / 2, 400);

    story.ButtonClicked(1);
    EXPECT_NE(loaded.app->GetMainMenu(), nullptr);
    EXPECT_EQ(loaded.app->GetBoard(), nullptr);
}

TEST_F(StoryScreenTest, StartedWithoutTheAcceleratedPathTheBoardSlidesInWithNoPicture)
{
    OrbwrightApp& app = *loaded.app;
    const ScopedDrawing3D software(false);
    app.SetGameMode(GameModeAdventure);
    app.GetProfile()->mAdventureStage = 1;
    app.ShowStoryScreen();
    auto* story = dynamic_cast<ListenedStoryScreen*>(app.GetStoryScreen());
    ASSERT_NE(story, nullptr);
    story->MouseDown(400, 300, 1);
    story->Update();
    ASSERT_TRUE(story->IsDone());

    story->ButtonClicked(0);
    EXPECT_NE(app.GetBoard(), nullptr);
    EXPECT_EQ(story->GetCapturedPicture(), nullptr);
    EXPECT_FALSE(story->IsInTransition());
    EXPECT_EQ(story->Played(Res::SOUND_STAGE_DREAMY_OUT), 0);
    EXPECT_EQ(app.GetBoard()->mMatch.GetOpening().startDelay, 0);
}

TEST_F(StoryScreenTest, TheHandOverMeltsTheCapturedPictureOverTheBoardThenDrawsNothing)
{
    OrbwrightApp& app = *loaded.app;
    app.SetGameMode(GameModeAdventure);
    app.GetProfile()->mAdventureStage = 1;
    app.ShowStoryScreen();
    loaded.Steps(40);
    auto* story = dynamic_cast<ListenedStoryScreen*>(app.GetStoryScreen());
    ASSERT_NE(story, nullptr);
    story->MouseDown(400, 300, 1);
    story->Update();

    app.timing.updateCount = 1000;
    {
        const ScopedDrawing3D accelerated(true);
        story->ButtonClicked(0);
    }
    ASSERT_TRUE(story->IsInTransition());
    const DDImage* picture = story->GetCapturedPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), app.widgetManager->mWidth);
    EXPECT_EQ(picture->GetHeight(), app.widgetManager->mHeight);
    EXPECT_FALSE(story->GetContinueButton().mVisible);
    EXPECT_EQ(story->Played(Res::SOUND_STAGE_DREAMY_OUT), 1);
    EXPECT_FLOAT_EQ(story->GetTransition(), 1.0f);
    EXPECT_EQ(app.GetBoard()->mMatch.GetOpening().startDelay, 50) << "the transition x 100 - 50";
    EXPECT_EQ(app.widgetManager->mChildren.back(), story);

    // Only once: a second capture keeps the first picture.
    story->CaptureForHandOver();
    EXPECT_EQ(story->GetCapturedPicture(), picture);
    EXPECT_EQ(story->Played(Res::SOUND_STAGE_DREAMY_OUT), 1);

    // Fading at its start, wavy across the whole window; nothing once the second has passed.
    const auto drawnAt = [&](int updateCount) {
        app.timing.updateCount = updateCount;
        Kova::Test::RecordingImage screen;
        Graphics g(&screen);
        story->Draw(g);
        return screen.calls;
    };
    const std::vector<Kova::Test::DrawCall> start = drawnAt(1000);
    ASSERT_FALSE(start.empty());
    for (const Kova::Test::DrawCall& call : start) {
        EXPECT_EQ(call.kind, Kova::Test::DrawCall::Kind::BlitTriangles);
        EXPECT_EQ(call.source, picture);
        EXPECT_EQ(call.color.alpha, 255);
    }
    const std::vector<Kova::Test::DrawCall> later = drawnAt(1070);
    ASSERT_FALSE(later.empty());
    EXPECT_LT(later.front().color.alpha, 255);
    EXPECT_TRUE(drawnAt(1100).empty());
}

} // namespace
} // namespace Kova
