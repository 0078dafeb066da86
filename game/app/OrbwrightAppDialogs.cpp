// The application's side of every dialog by id: the message dialogs with
// their texts, what each answer does, the profile dialogs' flows and the
// feature tips.

#include "game/app/OrbwrightApp.h"

#include "framework/core/Debug.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/AppDialogs.h"
#include "game/app/DisplayProbe.h"
#include "game/app/GameScreens.h"
#include "game/app/NewUserDialog.h"
#include "game/app/OptionsDialog.h"
#include "game/app/UserDialog.h"
#include "game/board/Board.h"
#include "game/controls/WidgetMover.h"
#include "game/controls/EditDialog.h"
#include "game/controls/GlimoraDialog.h"
#include "game/controls/GlimoraFactories.h"
#include "game/players/PlayerInfo.h"
#include "game/players/PlayerStats.h"
#include "game/players/ProfileMgr.h"
#include "platform/KeptFiles.h"

#include <algorithm>
#include <cassert>

namespace Kova {

namespace {

constexpr int DialogWidth = 350;
constexpr int MaxLeaveConfirmations = 255;
constexpr const char* NameConflictLines =
    "The name you entered is already being used.  Please enter a unique player name.";

// A '^' in a name or path would start a colour code.
std::string ColourSafe(const std::string& text)
{
    std::string safe;
    for (const char c : text) {
        safe += c;
        if (c == '^')
            safe += '^';
    }
    return safe;
}

} // namespace

// ---- Message dialogs ------------------------------------------------------------------

std::unique_ptr<Dialog> OrbwrightApp::CreateDialogObject(int id, bool modal, const std::string& header,
                                                         const std::string& lines, const std::string& footer,
                                                         int buttonMode)
{
    auto dialog = std::make_unique<GlimoraDialog>(id, modal, header, lines, footer, buttonMode);
    Kova::PositionDialog(dialog.get(), DialogWidth);
    return dialog;
}

void OrbwrightApp::ShowPlayerFileNotes()
{
    for (const Platform::KeptFile& kept : Platform::TakeKeptFiles())
        mPlayerFileNotes.emplace_back("Damaged File", "The file\n" + ColourSafe(kept.file) +
                                                          "\ncould not be read. Its contents were kept as\n" +
                                                          ColourSafe(kept.kept) +
                                                          "\n\nThe game goes on with what it could read.");
    if (mProfileMgr != nullptr)
        for (const auto& [name, profile] : mProfileMgr->GetProfiles())
            if (profile->TakeUnwrittenNote())
                mPlayerFileNotes.emplace_back("Profile Not Saved",
                                              "The profile of " + ColourSafe(name) + " could not be written to\n" +
                                                  ColourSafe(profile->GetFilePath()) +
                                                  "\n\nThe game keeps it and tries again at the next save.");
    // The dialogs' pictures come with loading; a board in play is never covered.
    if (mPlayerFileNotes.empty() || !loading.loadingComplete.load(std::memory_order_acquire) ||
        GetDialogCount() != 0 || (mBoard != nullptr && mBoard->mVisible))
        return;
    const auto [header, lines] = mPlayerFileNotes.front();
    mPlayerFileNotes.pop_front();
    DebugPrint("%s: %s\r\n", header.c_str(), lines.c_str());
    DoGlimoraMessageDialog(ButtonsFooter, "OK", lines, PlayerFileNoteId, header);
}

GlimoraDialog* OrbwrightApp::SlideDialogIn(Dialog* dialog, int direction)
{
    // CreateDialogObject makes every dialog by id a skinned one.
    auto* skinned = dynamic_cast<GlimoraDialog*>(dialog);
    assert(skinned != nullptr);
    if (skinned != nullptr)
        skinned->StartSlideIn(direction);
    return skinned;
}

GlimoraDialog* OrbwrightApp::DoGlimoraMessageDialog(int buttonMode, const std::string& footer,
                                                    const std::string& lines, int id, const std::string& header)
{
    return SlideDialogIn(ShowDialogById(id, true, header, lines, footer, buttonMode), GlimoraDialog::FromAbove);
}

Dialog* OrbwrightApp::OpenDialog(std::unique_ptr<GlimoraDialog> made, int width, std::optional<Point> at)
{
    GlimoraDialog* dialog = made.release();
    Kova::PositionDialog(dialog, width);
    if (at)
        dialog->Move(at->x, at->y);
    AddDialogById(dialog->mId, dialog);
    dialog->StartSlideIn(GlimoraDialog::FromAbove);
    return dialog;
}

void OrbwrightApp::DismissDialog(int id)
{
    Dialog* dialog = GetDialog(id);
    if (dialog == nullptr)
        return;
    // Out of the register at once; it deletes itself when it is out.
    if (auto* skinned = dynamic_cast<GlimoraDialog*>(dialog)) {
        skinned->StartSlideOut(true);
        return;
    }
    CloseDialogEx(id, false, false);
    mWidgetMover->SlideOut(dialog, WidgetMover::Up);
}

bool OrbwrightApp::CloseDialogEx(int id, bool remove, bool deleteDialog)
{
    if (Dialog* dialog = GetDialog(id); dialog != nullptr && (remove || deleteDialog))
        mWidgetMover->Remove(dialog);
    return KovaApp::CloseDialogEx(id, remove, deleteDialog);
}

void OrbwrightApp::SetButtonLabels(Dialog* dialog, const std::string& yes, const std::string& no)
{
    if (dialog->mYesButton && !yes.empty())
        dialog->mYesButton->mLabel = yes;
    if (dialog->mNoButton && !no.empty())
        dialog->mNoButton->mLabel = no;
}

void OrbwrightApp::PlaceOnOptionsBottom(Dialog* dialog)
{
    const Dialog* options = GetDialog(OptionsDialogId);
    if (options != nullptr)
        dialog->Move(dialog->mX, options->mY + options->mHeight - dialog->mHeight);
}

void OrbwrightApp::DialogButtonClicked(int dialogId, int buttonId)
{
    const bool yes = buttonId == Dialog::YesButtonId;
    switch (dialogId) {
    case DeleteUserDialogId:
        DeleteUserChosen(yes);
        break;
    case LeaveGameDialogId:
        LeaveGameChosen(yes);
        break;
    case QuitDialogId:
        if (yes) {
            CloseDialogById(QuitDialogId);
            Shutdown();
        } else {
            DismissDialog(QuitDialogId);
        }
        break;
    case RestartDialogId:
        RestartChosen(yes);
        break;
    case NewChallengeDialogId:
        NewChallengeChosen(yes);
        break;
    case RestartAdventureDialogId:
        RestartAdventureChosen(yes);
        break;
    case NewUserDialogId:
        NewUserNameEntered(yes);
        break;
    case NewUserNoteId:
    case RenameUserNoteId: {
        DismissDialog(dialogId);
        const int field = dialogId == NewUserNoteId ? NewUserDialogId : RenameUserDialogId;
        if (auto* names = dynamic_cast<NewUserDialog*>(GetDialog(field))) {
            names->FocusNameField();
        }
        break;
    }
    case DuelRulesDialogId:
        DismissDialog(dialogId);
        // The board took no keys while the note was up.
        if (mBoard != nullptr)
            mBoard->mMatch.SetBoardDialogUp(false);
        break;
    case HighScoreNameDialogId:
        HighScoreNameEntered(yes);
        break;
    case OptionsDialogId:
        OptionsDialogClosed(true);
        break;
    case RenameUserDialogId:
        RenameUserEntered(yes);
        break;
    case UserDialogId:
        UserDialogClosed(yes);
        break;
    case BoardErrorDialogId:
    case ReplayFailedDialogId:
        CloseDialogById(dialogId);
        if (mBoard != nullptr) {
            mBoard->Pause(false);
            widgetManager->SetFocus(mBoard);
            if (mBoard->mMatch.GetLevel().mGameMode == GameModeReplayBrowsing)
                mBoard->ShowReplayFileDialog(false, -1, false);
        }
        break;
    case LevelSiteDialogId:
        OpenLevelDownloadSite(yes);
        break;
    case NewLevelsDialogId:
        if (mMainMenu != nullptr)
            mMainMenu->NewLevelsAcknowledged();
        DismissDialog(dialogId);
        break;
    default:
        // The dialogs that handle their own buttons, and the notes they open, only go.
        DismissDialog(dialogId);
        break;
    }
}

// ---- Quit, leave, restart -----------------------------------------------------------------

void OrbwrightApp::ConfirmQuit()
{
    Dialog* dialog = ShowDialogById(QuitDialogId, true, "Quit?", "Are you sure you want to\nquit the game?", "",
                                    ButtonsYesNo);
    dialog->Move(235, 280);
    SlideDialogIn(dialog, GlimoraDialog::FromBelow);
}

void OrbwrightApp::ConfirmLeaveGame()
{
    if (mBoard == nullptr || mProfile == nullptr || !mBoard->HasGameInProgress() ||
        mProfile->mLeaveConfirmations >= 3 || !mBoard->HasTakenShots()) {
        LeaveGameToMenu();
        return;
    }
    Dialog* dialog = ShowDialogById(LeaveGameDialogId, true, "Leave Game?",
                                    "Your game session will be saved upon leaving.  Do you want to continue?", "",
                                    ButtonsOkCancel);
    SetButtonLabels(dialog, "Leave", "");
    PlaceOnOptionsBottom(dialog);
    SlideDialogIn(dialog, GlimoraDialog::FromAbove);
}

void OrbwrightApp::LeaveGameChosen(bool yes)
{
    DismissDialog(LeaveGameDialogId);
    if (!yes)
        return;
    if (mProfile != nullptr) {
        mProfile->mLeaveConfirmations = std::min(mProfile->mLeaveConfirmations + 1, MaxLeaveConfirmations);
        mProfile->MarkChanged();
    }
    LeaveGameToMenu();
}

void OrbwrightApp::LeaveGameToMenu()
{
    CloseDialogById(DuelRulesDialogId);
    ShowMainMenu();
}

void OrbwrightApp::ConfirmRestart(int y)
{
    std::string header = "New Level?";
    std::string lines = "Are you sure that you want to pick a new level?";
    std::string label = "New Level";
    if (mAppMode == GameModeChallenge) {
        header = "Restart Challenge?";
        lines = "Are you sure that you want to restart the challenge?";
        label = "Restart";
    } else if (mAppMode == GameModeAdventure) {
        header = "Restart Level?";
        lines = "Are you sure that you want to restart the level?";
        label = "Restart";
    } else if (mBoard != nullptr && !mBoard->HasGameInProgress()) {
        RestartChosen(true);
        return;
    }
    Dialog* dialog = ShowDialogById(RestartDialogId, true, header, lines, "", ButtonsOkCancel);
    SetButtonLabels(dialog, label, "");
    if (y < 1)
        PlaceOnOptionsBottom(dialog);
    else
        dialog->Move(dialog->mX, y);
    SlideDialogIn(dialog, GlimoraDialog::FromAbove);
}

void OrbwrightApp::RestartChosen(bool yes)
{
    Dialog* closing = GetDialog(RestartDialogId);
    DismissDialog(RestartDialogId);
    if (!yes || mBoard == nullptr)
        return;
    OptionsDialogClosed(true);
    if (mAppMode == GameModeQuickPlay || mAppMode == GameModeDuel) {
        mBoard->mMatch.ReopenLevelStats();
        mBoard->CommitLevelStats();
        ShowLevelScreen();
        return;
    }
    if (mAppMode == GameModeChallenge) {
        mBoard->mMatch.RestartChallenge(true);
    }
    if (closing != nullptr) {
        if (closing->mYesButton)
            closing->mYesButton->SetDisabled(true);
        if (closing->mNoButton)
            closing->mNoButton->SetDisabled(true);
    }
    mBoard->StartLevel(true);
}

void OrbwrightApp::ConfirmNewChallenge()
{
    Dialog* dialog = ShowDialogById(
        NewChallengeDialogId, true, "New Challenge?",
        "Are you sure that you want to choose a new challenge? Your progress on this challenge will be lost.", "",
        ButtonsOkCancel);
    SetButtonLabels(dialog, "New Challenge", "");
    Kova::PositionDialog(dialog, 400);
    SlideDialogIn(dialog, GlimoraDialog::FromAbove);
}

void OrbwrightApp::NewChallengeChosen(bool yes)
{
    DismissDialog(NewChallengeDialogId);
    if (!yes)
        return;
    if (mBoard != nullptr)
        mBoard->mMatch.ReopenLevelStats();
    OptionsDialogClosed(true);
    ShowTrophyScreen();
}

void OrbwrightApp::ConfirmRestartAdventure()
{
    Dialog* dialog = ShowDialogById(RestartAdventureDialogId, true, "Restart Adventure?",
                                    "Are you sure that you want to ^00FF00^RESTART ADVENTURE?^oldclr^\n\nThis will "
                                    "put you all the way back to the first level and reset your score to zero.",
                                    "", ButtonsOkCancel);
    SetButtonLabels(dialog, "Restart Adventure", "");
    Kova::PositionDialog(dialog, 460);
    SlideDialogIn(dialog, GlimoraDialog::FromAbove);
}

void OrbwrightApp::RestartAdventureChosen(bool yes)
{
    DismissDialog(RestartAdventureDialogId);
    if (!yes || mProfile == nullptr)
        return;
    mProfile->RestartAdventure();
    if (mMainMenu != nullptr)
        mMainMenu->StartCurrentMode();
}

// ---- Options and level packs ----------------------------------------------------------------

void OrbwrightApp::ShowOptionsDialog()
{
    SetGamePaused(true);
    OpenDialog(std::make_unique<OptionsDialog>(*this, mBoard != nullptr), 440);
}

void OrbwrightApp::FocusOptionsDialog()
{
    Dialog* options = GetDialog(OptionsDialogId);
    if (options != nullptr && widgetManager->HasChild(options))
        widgetManager->BringChildToFront(options);
}

void OrbwrightApp::OptionsDialogClosed(bool apply)
{
    auto* options = dynamic_cast<OptionsDialog*>(GetDialog(OptionsDialogId));
    if (options == nullptr)
        return;
    if (apply) {
        ChangeScreenMode(!options->IsTicked(OptionsDialog::FullscreenBox),
                         options->IsTicked(OptionsDialog::AccelerationBox), false);
        SetCustomCursors(options->IsTicked(OptionsDialog::CustomCursorsBox));
        const bool colorBlind = options->IsTicked(OptionsDialog::ColorBlindBox);
        if (mProfile != nullptr && mProfile->IsColorBlind() != colorBlind) {
            mProfile->SetColorBlind(colorBlind);
            mProfile->MarkChanged();
        }
        if (SetColorBlindMode(colorBlind) && mBoard != nullptr)
            mBoard->RebuildBrickImages();
        ResetFrameTimer();
    }
    DismissDialog(OptionsDialogId);
    SetGamePaused(false);
}

void OrbwrightApp::SetDisplayProbe(std::unique_ptr<DisplayProbe> probe)
{
    assert(probe != nullptr);
    mDisplayProbe = std::move(probe);
}

void OrbwrightApp::ShowDownloadOrPlayDialog()
{
    SetGamePaused(true);
    OpenDialog(std::make_unique<DownloadOrPlayDialog>(*this), 440);
}

void OrbwrightApp::OpenLevelSite()
{
    // OpenURL opens web addresses only: the property cannot name a file or a program.
    OpenURL(GetStringProperty("LevelDownloadUrl"), false);
}

void OrbwrightApp::DownloadOrPlayChosen(bool site, bool play)
{
    DismissDialog(LevelSiteDialogId);
    if (site)
        OpenLevelSite();
    if (play)
        StartQuickPlayMode(mQuickPlayPage);
    DismissDialog(DownloadOrPlayDialogId);
}

void OrbwrightApp::OpenLevelDownloadSite(bool yes)
{
    DismissDialog(LevelSiteDialogId);
    if (yes)
        OpenLevelSite();
}

void OrbwrightApp::StartQuickPlayMode(int page)
{
    mAppMode = GameModeQuickPlay;
    mReturnToQuickPlay = true;
    mQuickPlayPage = page;
    if (OfferContinueSavedGame(true))
        return;
    mReturnToQuickPlay = false;
    if (mMainMenu != nullptr)
        mMainMenu->StartCurrentMode();
    else
        ShowLevelScreen();
    if (mLevelScreen != nullptr) {
        mLevelScreen->SetPage(page);
        mLevelScreen->RefreshPage();
    }
}

// ---- Profiles ------------------------------------------------------------------------------------

void OrbwrightApp::ShowUserDialog()
{
    CloseDialogById(UserDialogId);
    OpenDialog(std::make_unique<UserDialog>(*this), 400, Point{150, 60});
}

void OrbwrightApp::UserDialogClosed(bool yes)
{
    auto* roster = dynamic_cast<UserDialog*>(GetDialog(UserDialogId));
    if (roster == nullptr)
        return;
    if (yes) {
        mProfileHost.SaveProfileIfDirty();
        if (PlayerInfo* chosen = mProfileMgr->FindByName(roster->GetSelectedName()))
            mProfile = chosen;
        widgetManager->MarkAllDirty();
        if (mMainMenu != nullptr)
            mMainMenu->RefreshForProfile();
        UpdateMaxProgress();
    }
    if (mMainMenu != nullptr)
        widgetManager->SetFocus(mMainMenu);
    DismissDialog(UserDialogId);
}

void OrbwrightApp::ShowNewUserDialog()
{
    CloseDialogById(NewUserDialogId);
    auto made = std::make_unique<NewUserDialog>(*this, NameDialogKind::NewProfile, true, mProfile != nullptr);
    NewUserDialog* names = made.release();
    const int width = names->GetMadeWidth();
    if (dialogs.dialogMap.empty())
        names->Move((widgetManager->mWidth - width) / 2, (widgetManager->mHeight - names->mHeight) / 2);
    else
        Kova::PositionDialog(names, width);
    if (mMainMenu != nullptr)
        names->Move(30, 30);
    AddDialogById(NewUserDialogId, names);
    names->StartSlideIn(GlimoraDialog::FromAbove);
}

void OrbwrightApp::ShowNameNote(int id, const std::string& header, const std::string& lines)
{
    DoGlimoraMessageDialog(ButtonsFooter, "OK", lines, id, header);
}

void OrbwrightApp::NewUserNameEntered(bool yes)
{
    auto* names = dynamic_cast<NewUserDialog*>(GetDialog(NewUserDialogId));
    if (names == nullptr)
        return;
    const std::string name = names->GetCleanName();
    if ((yes && name.empty()) || (!yes && mProfile == nullptr)) {
        ShowNameNote(NewUserNoteId, "Enter Your Name",
                     "Please enter your name to create a new user profile for storing high score data and game "
                     "progress.");
        return;
    }
    if (!yes) {
        DismissDialog(NewUserDialogId);
        return;
    }
    PlayerInfo* made = mProfileMgr->AddProfile(name);
    if (made == nullptr) {
        ShowNameNote(NewUserNoteId, "Name Conflict", NameConflictLines);
        return;
    }
    mProfileMgr->Save();
    mProfileHost.SaveProfileIfDirty();
    mProfile = made;
    if (mCapturedFaeries > 0) {
        mProfile->mFaeries += mCapturedFaeries;
        mCapturedFaeries = 0;
        mProfile->MarkChanged();
    }
    mProfile->Save();
    if (mPlayerStats && mPlayerStats->mName.empty())
        mPlayerStats->mName = mProfile->GetName();
    widgetManager->MarkAllDirty();
    // The certificate stays for its stamp; when the stamp has dried it closes
    // the roster and itself and lets the loading screen start the game.
    names->StartStamp();
    if (auto* roster = dynamic_cast<UserDialog*>(GetDialog(UserDialogId)))
        roster->RebuildList();
    if (mMainMenu != nullptr) {
        mMainMenu->RefreshForProfile();
        widgetManager->SetFocus(mMainMenu);
    }
}

void OrbwrightApp::ConfirmDeleteUser(const std::string& name)
{
    CloseDialogById(DeleteUserDialogId);
    // The name is text, never a format.
    Dialog* dialog = ShowDialogById(DeleteUserDialogId, true, "Delete User?",
                                    "This will permanently remove '" + name + "' from the player roster!", "",
                                    ButtonsYesNo);
    SetButtonLabels(dialog, "Delete", "Cancel");
    SlideDialogIn(dialog, GlimoraDialog::FromAbove);
}

void OrbwrightApp::DeleteUserChosen(bool yes)
{
    DismissDialog(DeleteUserDialogId);
    auto* roster = dynamic_cast<UserDialog*>(GetDialog(UserDialogId));
    if (!yes || roster == nullptr)
        return;
    const std::string selected = roster->GetSelectedName();
    if (mProfile != nullptr && mProfile->GetName() == selected)
        mProfile = nullptr;
    mProfileMgr->DeleteProfile(selected);
    roster->RemoveSelected();
    if (mProfile == nullptr) {
        mProfile = mProfileMgr->FindByName(roster->GetSelectedName());
        if (mProfile == nullptr)
            mProfile = mProfileMgr->GetFirst();
    }
    mProfileMgr->Save();
    if (mProfileMgr->GetProfiles().empty())
        ShowNewUserDialog();
    widgetManager->MarkAllDirty();
    if (mMainMenu != nullptr)
        mMainMenu->RefreshForProfile();
}

void OrbwrightApp::ShowRenameUserDialog(PlayerInfo* profile)
{
    CloseDialogById(RenameUserDialogId);
    auto names = std::make_unique<NewUserDialog>(*this, NameDialogKind::Rename, false, true);
    if (profile != nullptr)
        names->SetName(profile->GetName());
    OpenDialog(std::move(names), NewUserDialog::PlainWidth);
}

void OrbwrightApp::RenameUserEntered(bool yes)
{
    if (!yes) {
        DismissDialog(RenameUserDialogId);
        return;
    }
    auto* roster = dynamic_cast<UserDialog*>(GetDialog(UserDialogId));
    auto* names = dynamic_cast<NewUserDialog*>(GetDialog(RenameUserDialogId));
    if (roster == nullptr || names == nullptr)
        return;
    const std::string name = names->GetCleanName();
    if (name.empty())
        return;
    mProfileHost.SaveProfileIfDirty();
    const std::string oldName = roster->GetSelectedName();
    const bool current = mProfile != nullptr && mProfile->GetName() == oldName;
    if (!mProfileMgr->RenameProfile(oldName, name)) {
        ShowNameNote(RenameUserNoteId, "Name Conflict", NameConflictLines);
        return;
    }
    mProfileMgr->Save();
    if (current)
        mProfile = mProfileMgr->FindByName(name);
    roster->SetSelectedName(name);
    widgetManager->MarkAllDirty();
    DismissDialog(RenameUserDialogId);
}

void OrbwrightApp::HighScoreNameEntered(bool yes)
{
    auto* entry = dynamic_cast<EditDialog*>(GetDialog(HighScoreNameDialogId));
    if (entry == nullptr)
        return;
    const std::string& name = entry->GetText();
    if (name.empty()) {
        DismissDialog(HighScoreNameDialogId);
        return;
    }
    if (name.front() == ' ') {
        if (!yes)
            DismissDialog(HighScoreNameDialogId);
        return;
    }
    if (yes && mBoard != nullptr)
        mBoard->SubmitHighScoreName(name);
    DismissDialog(HighScoreNameDialogId);
}

// ---- Feature tips ---------------------------------------------------------------------------------

void OrbwrightApp::ShowFeatureTip(int tip)
{
    if (tip != ReplayTip && tip != DemoTip)
        return;
    const bool noReplays = tip == ReplayTip && FindReplayFiles().empty();
    if (mProfile != nullptr) {
        // The replay tip comes back on every visit while there is no replay to browse.
        const bool firstTime = mProfile->NoteTipShown(tip);
        if (!firstTime && !noReplays)
            return;
    }
    CloseDialogById(TipDialogId);
    std::string header = "Demo";
    std::string lines = "Watch how a Brisko Master might play a level. It's more entertaining than a cup of cocoa "
                        "and a fishtank on a cold winter's day!";
    if (tip == ReplayTip) {
        header = "Replays";
        lines = "When you make a good shot you can save it using the ^00FF00^Instant Replay^oldclr^ button. You can "
                "then view them here or share them with a friend!";
        if (noReplays)
            lines += "\n\nYou don't have any saved replays, save one while playing the game!";
    }
    GlimoraDialog* dialog = DoGlimoraMessageDialog(ButtonsFooter, "Ok", lines, TipDialogId, header);
    dialog->mChainsShown = true;
    dialog->WaitForResult(false);
}

} // namespace Kova
