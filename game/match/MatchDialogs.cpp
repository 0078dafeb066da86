#include "game/match/Match.h"

#include "game/content/GameHelpers.h"
#include "game/match/MatchPresentation.h"
#include "game/players/GameMode.h"
#include "game/rules/BoardRules.h"

namespace Kova {

bool Match::ShowStartDialog(StartDialog dialog, bool slideIn)
{
    // A replay plays what was recorded: nothing waits for the viewer's choice.
    if (rules->mSetup.mReplay || replay.playingFile)
        return false;
    if (dialog == StartDialog::Stage) {
        const StageTipText tip = host.levels.GetStageTipText();
        if (!tip.hasLevel || tip.text.empty() || level.mLevelsSinceResume > 1)
            return false;
        dialogs.boardDialogUp = true;
        if (host.profile.GetAdventureStage() < 10 &&
            rules->mPlayers.mCharacters[0] != GetCharacterOrder(setup.level.stage))
            ChoosePlayers(true);
        dialogs.openRequest = MatchDialogs::Request::Stage;
        dialogs.characterFollowsStage = level.mGameMode != GameModeAdventure;
    } else {
        dialogs.boardDialogUp = true;
        dialogs.openRequest = MatchDialogs::Request::Character;
    }
    presentation.StartDialogOpened(dialog, slideIn);
    return true;
}

void Match::AnswerStageDialog(bool characterFollows)
{
    dialogs.boardDialogUp = false;
    dialogs.openRequest = MatchDialogs::Request::None;
    opening.startDelay = AfterStageDelay;
    presentation.StartDialogAnswered();
    if (characterFollows)
        ShowStartDialog(StartDialog::Character, true);
}

void Match::AnswerCharacterDialog()
{
    dialogs.boardDialogUp = false;
    dialogs.openRequest = MatchDialogs::Request::None;
    presentation.StartDialogAnswered();
}

} // namespace Kova
