#pragma once
// Every dialog's id, one name each. The application answers a dialog's buttons
// by its id, and opening a dialog closes whatever is open under the same id.

namespace Kova {

enum AppDialogId : int {
    AccelerationNoteId = 0,
    CharacterDialogId = 1,
    DeleteUserDialogId = 2,
    NoWindowNoteId = 3,
    LeaveGameDialogId = 4,
    QuitDialogId = 5,
    RestartDialogId = 6,
    NewChallengeDialogId = 7,
    RestartAdventureDialogId = 8,
    // The new player's name, on a certificate when no player exists yet.
    NewUserDialogId = 10,
    NewUserNoteId = 11,
    EndLevelDialogId = 12,
    DuelRulesDialogId = 13,
    TipDialogId = 14,
    HighScoreNameDialogId = 16,
    LevelFileErrorDialogId = 17,
    OptionsDialogId = 19,
    RenameUserDialogId = 20,
    RenameUserNoteId = 21,
    ReplayDialogId = 22,
    SlotMachineDialogId = 23,
    UserDialogId = 24,
    ContinueDialogId = 25,
    SaveGameErrorDialogId = 26,
    BoardErrorDialogId = 27,
    ReplayBrowserDialogId = 28,
    ReplayDeleteQuestionId = 29,
    RenameReplayDialogId = 30,
    ReplayErrorNoteId = 31,
    ReplayOverwriteQuestionId = 32,
    ReplaySaveAllQuestionId = 33,
    ReplayFailedDialogId = 34,
    LevelFileDialogId = 35,
    StageDialogId = 39,
    PlayerNameDialogId = 40,
    // A note with one button: a mode still locked, or expansion content that did not load.
    MessageDialogId = 42,
    LevelSiteDialogId = 43,
    DownloadOrPlayDialogId = 44,
    NewLevelsDialogId = 45,
    PlayerFileNoteId = 46,
};

} // namespace Kova
