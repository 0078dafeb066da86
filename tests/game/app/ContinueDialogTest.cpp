// The continue question: its choices by mode and finished adventures, where
// they stand, and where each one leads.

#include "game/app/ContinueDialog.h"

#include "framework/widgets/Dialog.h"
#include "game/app/AppDialogs.h"
#include "game/board/Board.h"
#include "game/controls/GlimoraButton.h"
#include "game/players/GameMode.h"
#include "game/rules/LogicMgr.h"
#include "tests/game/app/AppScreensSupport.h"
#include "tests/support/RulesTestSeam.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Kova {
namespace {

using Test::LoadedApp;

std::vector<std::string> Labels(const ContinueDialog& dialog)
{
    std::vector<std::string> labels;
    for (int id = 0; id < ContinueDialog::ChoiceCount; ++id)
        labels.push_back(dialog.GetChoice(id) != nullptr ? dialog.GetChoice(id)->mLabel : "(none)");
    return labels;
}

TEST(ContinueDialogChoices, ByModeAndFinishedAdventures)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    struct Case {
        int mode;
        int completions;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {GameModeAdventure, 0, {"Continue", "Restart Level", "(none)"}},
        {GameModeAdventure, 1, {"Continue", "Restart Level", "New Game"}},
        {GameModeQuickPlay, 1, {"Continue", "New Game", "(none)"}},
        {GameModeDuel, 0, {"Continue", "New Game", "(none)"}},
        {GameModeChallenge, 3, {"Continue", "New Game", "(none)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + ", " + std::to_string(c.completions) + " finished");
        app.SetGameMode(c.mode);
        app.GetProfile()->mAdventureCompletions = c.completions;
        ContinueDialog dialog(app, "Saved.");
        EXPECT_EQ(dialog.mId, ContinueDialogId);
        EXPECT_EQ(dialog.mDialogHeader, "Continue Game?");
        EXPECT_EQ(dialog.mDialogLines, "Saved.");
        EXPECT_EQ(dialog.mDialogFooter, "Cancel");
        EXPECT_EQ(dialog.mButtonMode, DialogButtonsFooter);
        EXPECT_TRUE(dialog.mIsModal);
        EXPECT_EQ(Labels(dialog), c.labels);

        dialog.Resize(100, 50, 375, dialog.GetPreferredHeight(375));
        const GlimoraButton& first = *dialog.GetChoice(ContinueDialog::ContinueId);
        const GlimoraButton& second = *dialog.GetChoice(ContinueDialog::RestartId);
        EXPECT_EQ(first.mWidth, (dialog.GetContentWidth() - dialog.mButtonHorzSpacing) / 2);
        const int rowY = dialog.mYesButton->mY - second.mHeight;
        EXPECT_EQ(second.mY, rowY) << "just above the footer button";
        if (const GlimoraButton* third = dialog.GetChoice(ContinueDialog::NewGameId)) {
            EXPECT_EQ(second.mX, first.mX) << "the lower row begins with Restart Level";
            EXPECT_EQ(third->mX, second.mX + second.mWidth + dialog.mButtonHorzSpacing);
            EXPECT_EQ(third->mY, rowY);
            EXPECT_EQ(first.mY, rowY - ContinueDialog::ThirdChoiceRise);
        } else {
            EXPECT_EQ(second.mX, first.mX + first.mWidth + dialog.mButtonHorzSpacing);
            EXPECT_EQ(first.mY, rowY);
        }
    }
}

// An adventure left after one shot, and the question asked about it.
class ContinueRoutes : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.GetProfile()->mStoryPending = false;
        app.GetProfile()->mAdventureCompletions = 1;
        app.StartAdventure();
        ASSERT_NE(app.GetBoard(), nullptr);
        RulesTestSeam::LevelOf(static_cast<LogicMgr&>(app.GetBoard()->GetRules())).mPlayerStats[0].mShots = 1;
        app.ShowMainMenu();
        ASSERT_TRUE(std::filesystem::exists(Kova::Test::FsPath(SavePath())));
        app.SetGameMode(GameModeAdventure);
        ASSERT_TRUE(app.OfferContinueSavedGame(true));
        question = dynamic_cast<ContinueDialog*>(app.GetDialog(ContinueDialogId));
        ASSERT_NE(question, nullptr);
        loaded.calls.calls.clear();
    }
    std::string SavePath() const { return app.Profile().GetSaveGamePath(GameModeAdventure); }
    bool SaveExists() const { return std::filesystem::exists(Kova::Test::FsPath(SavePath())); }

    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    ContinueDialog* question = nullptr;
};

TEST_F(ContinueRoutes, ContinueGoesOnWithTheSavedGame)
{
    question->ButtonClicked(ContinueDialog::ContinueId);
    EXPECT_EQ(app.GetDialog(ContinueDialogId), nullptr);
    ASSERT_NE(app.GetBoard(), nullptr);
    EXPECT_EQ(app.GetDialog(SaveGameErrorDialogId), nullptr);
}

TEST_F(ContinueRoutes, RestartLevelStartsTheModeAfreshAndCountsARetry)
{
    const int retries = app.GetProfile()->GetLevelRetries();
    question->ButtonClicked(ContinueDialog::RestartId);
    EXPECT_EQ(app.GetDialog(ContinueDialogId), nullptr);
    EXPECT_FALSE(SaveExists()) << "the save goes";
    EXPECT_EQ(app.GetProfile()->GetLevelRetries(), retries + 1);
    EXPECT_EQ(loaded.calls.calls, std::vector<std::string>{"StartCurrentMode"});
}

TEST_F(ContinueRoutes, NewGameAsksToRestartTheAdventure)
{
    question->ButtonClicked(ContinueDialog::NewGameId);
    loaded.Steps(40);
    EXPECT_EQ(app.GetDialog(ContinueDialogId), nullptr);
    Dialog* restart = app.GetDialog(RestartAdventureDialogId);
    ASSERT_NE(restart, nullptr);
    EXPECT_EQ(restart->mDialogHeader, "Restart Adventure?");
    EXPECT_TRUE(SaveExists()) << "nothing chosen yet";
}

TEST_F(ContinueRoutes, CancelOnlyClosesAndTheLeavingQuestionTakesNoAnswer)
{
    // The footer button's click; a choice clicked while it leaves is not heard.
    question->ButtonClicked(Dialog::YesButtonId);
    question->ButtonClicked(ContinueDialog::ContinueId);
    loaded.Steps(40);
    EXPECT_EQ(app.GetDialog(ContinueDialogId), nullptr);
    EXPECT_TRUE(SaveExists());
    EXPECT_EQ(app.GetBoard(), nullptr);
    EXPECT_TRUE(loaded.calls.calls.empty());
}

} // namespace
} // namespace Kova
