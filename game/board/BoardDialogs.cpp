// The board's pre-level dialogs (the stage tip and the character choice),
// the name entry of the results' new high-score line, and the replay and
// level-pack browsers.

#include "game/board/Board.h"

#include "framework/app/KovaAppBase.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetManager.h"
#include "game/match/BoardHost.h"
#include "game/board/CharacterDialog.h"
#include "game/board/EndLevelDialog.h"
#include "game/board/ReplayDialog.h"
#include "game/controls/GlimoraDialog.h"
#include "game/board/FileBrowserDialog.h"
#include "game/board/LevelFileDialog.h"
#include "game/board/ReplayFileDialog.h"
#include "game/board/StageDialog.h"
#include "game/content/DialogIds.h"
#include "game/controls/GlimoraFactories.h"
#include "game/content/GameHelpers.h"
#include "game/rules/BoardRules.h"

#include <memory>

namespace Kova {

namespace BoardDialogPlaces {

constexpr int CharacterY = 60;
constexpr int DuelCharacterY = 40;
constexpr int StageY = 100;
constexpr int NameEntryId = 16;
constexpr int NameEntryX = 225;
constexpr int NameEntryWidth = 350;
// The browsers stand this far down over a visible board.
constexpr int BrowserY = 60;
// Updates after the stage tip's OK in which the board only redraws, so the
// click that closed it never reaches the board as a shot.

} // namespace BoardDialogPlaces

namespace {

// Only a window shows the dialogs; without one the request waits for a driver's answer.
bool HasWindow()
{
    return AppInstance != nullptr && AppInstance->widgetManager != nullptr;
}

// Placed, sliding in from above, and in the application's dialog list, which owns it.
void OpenBrowser(FileBrowserDialog* browser, bool boardVisible)
{
    using namespace BoardDialogPlaces;
    PositionDialog(browser, FileBrowserDialog::DialogWidth, false, boardVisible ? BrowserY : -1);
    browser->StartSlideIn(GlimoraDialog::FromAbove);
    AppInstance->AddDialogById(browser->mId, browser);
}

} // namespace

void Board::StartDialogOpened(StartDialog dialog, bool slideIn)
{
    using namespace BoardDialogPlaces;
    if (!HasWindow())
        return;
    GlimoraDialog* shown = nullptr;
    if (dialog == StartDialog::Stage) {
        auto stage = std::make_unique<StageDialog>(mHost.levels.GetStageTipText(), mMatch.GetSetup().level.stage,
                                                   mMatch.GetDialogs().characterFollowsStage,
                                                   [this](bool follows) { mMatch.AnswerStageDialog(follows); });
        const int width = stage->mWidth;
        stage->Resize((800 - width) / 2, StageY, width, stage->GetPreferredHeight(width));
        shown = stage.release();
        // The application's dialog list owns it from here.
        AppInstance->AddDialogById(StageDialogId, shown);
    } else {
        auto choice = std::make_unique<CharacterDialog>(*this);
        const int width = choice->mWidth;
        const int y = choice->mDuel ? DuelCharacterY : CharacterY;
        choice->Resize((800 - width) / 2, y, width, choice->GetPreferredHeight(width));
        shown = choice.release();
        AppInstance->AddDialogById(CharacterDialogId, shown);
    }
    if (slideIn)
        shown->StartSlideIn(GlimoraDialog::FromAbove);
    if (dialog == StartDialog::Stage)
        if (WidgetManager* manager = GetManager())
            manager->SetFocus(shown);
}

void Board::StartDialogAnswered()
{
    if (mWidgetManager != nullptr)
        mWidgetManager->SetFocus(this);
}

bool Board::IsAnyDialogOpen() const
{
    return AppInstance != nullptr && AppInstance->GetDialogCount() > 0;
}

void Board::ShowMessageDialog(const std::string& title, const std::string& button,
                              const std::vector<std::string>& lines, int centreY, bool slideIn)
{
    std::string text;
    for (const std::string& line : lines)
        text += line;
    // One footer button carries the label: without it the note could not be answered.
    mHost.screens.ShowMessageDialog(DuelRulesDialogId, title, text, button, DialogButtonsFooter);
    if (AppInstance == nullptr)
        return;
    Dialog* dialog = AppInstance->GetDialog(DuelRulesDialogId);
    if (dialog == nullptr)
        return;
    dialog->mResult = -1;
    dialog->mIsModal = true;
    const int y = centreY - dialog->mHeight / 2;
    auto* skinned = dynamic_cast<GlimoraDialog*>(dialog);
    if (skinned == nullptr) {
        dialog->Resize(dialog->mX, y, dialog->mWidth, dialog->mHeight);
        return;
    }
    skinned->mChainsShown = true;
    if (slideIn && skinned->IsSliding()) {
        skinned->mSlideTargetY = y;
    } else {
        skinned->Resize(skinned->mX, y, skinned->mWidth, skinned->mHeight);
        skinned->ShowInPlace();
    }
}

void Board::ShowReplayFinished()
{
    mReplayDialog->ShowFinished();
}

std::optional<EndLevelResult> Board::EndLevelOnBoard()
{
    OnLevelEnd();
    if (!mEndLevelDialog)
        return std::nullopt;
    return mMatch.GetLevel().mLevelResult;
}

void Board::ShowEnterNameDialog(const std::string& name)
{
    using namespace BoardDialogPlaces;
    mHost.screens.OpenNameDialog(NameEntryId, name, NameEntryX, -1, NameEntryWidth, nullptr);
}

void Board::ShowReplayFileDialog(bool saveMode, int shot, bool browse)
{
    if (!HasWindow())
        return;
    Pause(true);
    OpenBrowser(new ReplayFileDialog(*this, saveMode, shot, browse), mVisible);
}

void Board::ShowLevelFileDialog()
{
    if (!HasWindow())
        return;
    Pause(true);
    OpenBrowser(new LevelFileDialog(*this), mVisible);
}

} // namespace Kova
