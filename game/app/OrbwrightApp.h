#pragma once
// The game's application object, one for the whole run: it starts the
// framework with the game's identity and window, loads the content (two
// groups at start-up, the rest on the loading thread), builds the image
// variants, owns the catalogues, the player data and both statistics stores,
// keeps the game's settings and its music, and switches the screens. Its
// parts answer the board's roles, the controls' questions and the files
// dropped on the window.

#include "framework/app/KovaApp.h"
#include "game/app/AppControlsHost.h"
#include "game/app/AppFileDrop.h"
#include "game/app/AppLevelsHost.h"
#include "game/app/AppMusic.h"
#include "game/app/AppProfileHost.h"
#include "game/app/AppScoresHost.h"
#include "game/app/AppScreensHost.h"
#include "game/match/BoardHost.h"
#include "game/match/BoardRecords.h"
#include "game/match/MatchSetup.h"
#include "game/app/AppCatalogueHost.h"
#include "framework/core/Vector.h"
#include "framework/resources/Buffer.h"
#include "game/players/HighScoreMgr.h"
#include "platform/FileSystem.h"

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kova {

class Board;
class ButtonWidget;
class Buffer;
class Dialog;
class DisplayProbe;
class GameScreens;
class GlimoraDialog;
class LevelScreenView;
class LoadingScreenView;
class MainMenuView;
class ProgressScreenView;
class StoryScreenView;
class LevelInfo;
class PlayerInfo;
class ProfileMgr;
class SoundMgr;
class StageMgr;

class OrbwrightApp : public KovaApp {
public:
    static constexpr const char* GameTitle = "Brisko Velmar Premor 1.0";
    static constexpr int WindowWidth = 800;
    static constexpr int WindowHeight = 600;
    // The window-frame buttons' ids.
    static constexpr int CloseButtonId = 1;
    static constexpr int MinimiseButtonId = 2;
    static constexpr int WindowedButtonId = 3;
    static constexpr int LevelsPerStage = 5;
    static constexpr int LastAdventureStage = 11;
    static constexpr int LastAdventureLevel = 5;

    // The resource groups the loading thread loads, in order.
    static const std::vector<std::string>& LoadingGroups();

    // The screens come from the layer above; the application owns each one it shows.
    explicit OrbwrightApp(std::unique_ptr<GameScreens> screens);
    ~OrbwrightApp() override;

    // ---- Life cycle ---------------------------------------------------------
    void Init() override;
    // Once only; the entry point's call after a quit finds it done.
    void Shutdown() override;
    void BeforeTerminate() override;
    void RunFrameUpdate() override;
    bool DrawFrame() override;
    void LoadingThreadBody() override;
    // 0, or the failure status after a resource that did not load.
    int GetExitCode() const;

    // ---- Framework operations the game overrides ------------------------------
    void ButtonClicked(int id) override;
    void GotFocus() override;
    void LostFocus() override;
    bool IsSysCharHandled(char character) const override;
    bool DebugKeyDown(int key) override;
    // Windowed only when the framework allows it and the window fits strictly
    // inside the desktop; full screen waits for the vertical retrace.
    void ChangeScreenMode(bool wantWindowed, bool want3D, bool force) override;
    void SetMusicVolume(double volume) override;
    void LoadSettings() override;
    void SaveSettings() override;
    void HandleCommandSwitch(const std::string& name, const std::string& value) override;
    void HandleInstanceMessage(int code, LPARAM lParam) override;
    void NotifyRunningInstance() override;
    void HandleForwardedCommandLine(const std::wstring& text) override;

    // The new window takes the file drops.
    void CreateMainWindow() override;

    // ---- Files dropped on the window ------------------------------------------
    AppFileDrop& FileDrop() { return mFileDrop; }

    // "Brisko Velmar Premor 1.0", then " - " and the suffix when there is one.
    void SetWindowTitle(const std::string& suffix);

    // ---- Image variants -------------------------------------------------------
    // Stores the colour-blind flag; when it changed, the brick and peg images
    // are built again and the answer is true.
    bool SetColorBlindMode(bool on);

    // ---- Settings ---------------------------------------------------------------
    // The furthest stage and level any profile reached, raised to the current profile's.
    void UpdateMaxProgress();
    int GetMaxStage() const { return mMaxStage; }
    int GetMaxLevel() const { return mMaxLevel; }
    // Writes the text as a string value under the current user's key path
    // ("Software\...\Name"); false when the key can neither be opened nor made.
    static bool WriteRunPath(const std::string& keyPath, const std::string& text);
    const std::string& GetPendingReplayPath() const { return mPendingReplayPath; }
    void SetPendingReplayPath(const std::string& path) { mPendingReplayPath = path; }
    const std::string& GetStartFolder() const { return mStartFolder; }

    // ---- Music ------------------------------------------------------------------
    AppMusic& Music() { return mMusic; }
    const AppMusic& Music() const { return mMusic; }

    // ---- The current profile and its records, as the board asks for them ------
    AppProfileHost& Profile() { return mProfileHost; }
    const AppProfileHost& Profile() const { return mProfileHost; }
    // ---- The statistics stores and score tables, as the board asks for them ---
    AppScoresHost& Scores() { return mScoresHost; }
    // ---- The game mode and the level catalogue, as the board asks for them ----
    AppLevelsHost& Levels() { return mLevelsHost; }
    // ---- The screens, dialogs and window, as the board asks for them ----------
    AppScreensHost& Screens() { return mScreensHost; }

    // Loads and takes in a resource group now; a failure is reported and ends the program.
    void LoadGroupNow(const std::string& group);

    // ---- Screens ----------------------------------------------------------------
    // Slide directions: 1 left, 2 right, 3 down, 4 up, 0 in place, 5 held on top.
    void SlideOutScreen(int direction, Widget* screen);
    void SlideInScreen(Widget* screen, int direction);
    // From the side the last screen left by; nothing before the first slide-out.
    void SlideInLikeLast(Widget* screen);
    int GetLastSlideDirection() const { return mLastSlideDirection; }
    void ShowLoadingScreen();
    void ShowMainMenu();
    void ShowLevelScreen();
    void ShowTrophyScreen();
    void ShowStoryScreen();
    void ShowIntroScreen();
    void ShowHelpScreen(int page);
    void CloseHelpScreen();
    ProgressScreenView* ShowProgressScreen(int mode);
    void ShowAdventureScreen();
    Widget* ShowCreditsScreen(int flag, int unlockedFeatures, bool instant);
    void CloseCreditsScreen();
    // The board that a browser started behind the menus comes forward: the
    // menu slides out, the other screens go, the board slides in with its music.
    void BringBoardForward();
    // A new board for the level the screens chose (MakeMatchSetup); with
    // startLevel its level starts at once; overStory keeps the story screen
    // on top while the board starts.
    void StartBoard(bool startLevel, bool overStory = false);
    // The level choice the screens left in the application, as the board is handed it.
    MatchSetup MakeMatchSetup() const;
    void StartAdventure();
    // Quick play or a duel on the adventure position's level.
    void StartLevelInMode(int mode, int stage, int level);
    // The first challenge of the catalogue; false when there is none.
    bool StartFirstChallenge();
    // A board for level packs, invisible behind the pack dialog.
    void StartLevelFileBoard();
    // A board behind the replay browser; false when no replay is saved.
    bool StartReplayFileBoard();
    // The saved replays ("userdata/replays/*.vodr"), sorted.
    static std::vector<Platform::Utf8Path> FindReplayFiles();
    // Plays the pending replay path, or the replay in `data` when given.
    void PlayReplay(bool closeDialogs, const Buffer* data);
    // With the board: a game worth keeping is saved first.
    void RemoveAllScreens(bool withBoard);
    void SetGamePaused(bool pause);
    void ResetGameSession();
    Board* GetBoard() const { return mBoard; }
    LoadingScreenView* GetLoadingScreen() const { return mLoadingScreen; }
    MainMenuView* GetMainMenu() const { return mMainMenu; }
    LevelScreenView* GetLevelScreen() const { return mLevelScreen; }
    Widget* GetTrophyScreen() const { return mTrophyScreen; }
    StoryScreenView* GetStoryScreen() const { return mStoryScreen; }
    Widget* GetIntroScreen() const { return mIntroScreen; }
    Widget* GetHelpScreen() const { return mHelpScreen; }
    ProgressScreenView* GetProgressScreen() const { return mProgressScreen; }
    Widget* GetAdventureScreen() const { return mAdventureScreen; }
    Widget* GetCreditsScreen() const { return mCreditsScreen; }
    // The loading screen's answer: hand over as soon as loading ends (start-up measurement).
    bool HandsOverAtOnce() const { return mStartupMeasurement; }
    // Runs after the first frame that shows the main menu was presented.
    void SetStartupMeasurement(std::function<void()> firstMenuFrame);
    // The loading screen switches the load-time profiler on.
    void SetLoadTiming(bool on) { mLoadTiming.store(on, std::memory_order_release); }

    // ---- Dialogs by id --------------------------------------------------------------
    static constexpr int ReplayTip = 9;
    static constexpr int DemoTip = 10;
    std::unique_ptr<Dialog> CreateDialogObject(int id, bool modal, const std::string& header,
                                               const std::string& lines, const std::string& footer,
                                               int buttonMode) override;
    // A message dialog by id, sliding in from above.
    GlimoraDialog* DoGlimoraMessageDialog(int buttonMode, const std::string& footer, const std::string& lines, int id,
                                          const std::string& header);
    // The open dialog slides out and is deleted when it is out.
    void DismissDialog(int id);

    // A dialog closed while it slides is dropped from the mover first.
    bool CloseDialogEx(int id, bool remove, bool deleteDialog) override;
    // Button 1000 is yes or OK, 1001 no or cancel; ids without an answer are dismissed.
    void DialogButtonClicked(int dialogId, int buttonId) override;
    void ConfirmQuit();
    void ConfirmLeaveGame();
    void LeaveGameChosen(bool yes);
    void LeaveGameToMenu();
    // Below 1 the question sits on the options dialog's bottom, else at that y.
    void ConfirmRestart(int y);
    void RestartChosen(bool yes);
    void ConfirmNewChallenge();
    void NewChallengeChosen(bool yes);
    void ConfirmRestartAdventure();
    void RestartAdventureChosen(bool yes);
    void ShowOptionsDialog();
    void OptionsDialogClosed(bool apply);
    void FocusOptionsDialog();
    // What the options dialog asks of the desktop and the 3D adapter; tests put in their own.
    const DisplayProbe& GetDisplayProbe() const { return *mDisplayProbe; }
    void SetDisplayProbe(std::unique_ptr<DisplayProbe> probe);
    void ShowDownloadOrPlayDialog();
    void DownloadOrPlayChosen(bool site, bool play);
    void OpenLevelDownloadSite(bool yes);
    void StartQuickPlayMode(int page);
    void ShowUserDialog();
    void UserDialogClosed(bool yes);
    void ShowNewUserDialog();
    void NewUserNameEntered(bool yes);
    void ConfirmDeleteUser(const std::string& name);
    void DeleteUserChosen(bool yes);
    void ShowRenameUserDialog(PlayerInfo* profile);
    void RenameUserEntered(bool yes);
    void HighScoreNameEntered(bool yes);
    // Tip 9 (replays) or 10 (demo), waiting until it is answered.
    void ShowFeatureTip(int tip);
    // Whether the question to continue the mode's saved game was asked (or the game loaded at once).
    bool OfferContinueSavedGame(bool ask);
    // The save goes first; with load the game goes on from its bytes, else the mode starts afresh.
    void LoadSavedGame(bool load);

    // ---- Adventure position ---------------------------------------------------------
    LevelInfo* GetCurrentLevelInfo() const;
    CatalogueLevel GetCurrentCatalogueLevel() const;
    // Stage x 5 + level of the adventure position (the board's own level
    // index is the level within its stage).
    int GetAdventureLevelIndex() const;
    void SetAdventurePosition(int stage, int level);
    // The board's call when an adventure level is won.
    void AdvanceAdventureLevel();

    // ---- Managers and player data -----------------------------------------------------
    CharacterMgr* GetCharacterMgr() { return mCharacterMgr.get(); }
    HighScoreMgr* GetHighScoreMgr() { return mHighScoreMgr.get(); }
    ImageMgr* GetImageMgr() { return mImageMgr.get(); }
    ProfileMgr* GetProfileMgr() { return mProfileMgr.get(); }
    StageMgr* GetStageMgr() { return mStageMgr.get(); }
    TrophyMgr* GetTrophyMgr() { return mTrophyMgr.get(); }
    WidgetMover* GetWidgetMover() const { return mWidgetMover.get(); }
    SoundMgr* GetSoundMgr() { return mSoundMgr.get(); }
    PlayerInfo* GetProfile() const { return mProfile; }
    void SetProfile(PlayerInfo* profile) { mProfile = profile; }
    AppCatalogueHost& GetCatalogueHost() { return mCatalogueHost; }
    int GetCapturedFaeries() const { return mCapturedFaeries; }
    void CountCapturedFaerie() { ++mCapturedFaeries; }

    // Tests see the order in which the long-lived managers are made and freed.
    using ManagerTrace = std::function<void(std::string_view)>;
    static void SetManagerTrace(ManagerTrace trace);

    // ---- The level choice ---------------------------------------------------------------
    int GetGameMode() const { return mAppMode; }
    void SetGameMode(int mode) { mAppMode = mode; }
    // The level chosen on the level screen, which a challenge whose level is picked plays.
    void SetPickedLevelName(const std::string& name) { mPickedLevel = name; }
    RefPtr<TrophyInfo> GetCurrentChallenge() const { return mCurrentChallenge; }
    void SetCurrentChallenge(RefPtr<TrophyInfo> challenge) { mCurrentChallenge = std::move(challenge); }

private:
    void TraceManager(std::string_view event) const;
    void LoadPlayerData();
    void PickCurrentProfile();
    void CreateFrameButtons();
    // On the loading thread: the error is shown by the main thread, which then shuts down.
    void FailLoading();
    void ShowLoadingError();
    // The group's ids filled from the loaded resources; false when one is missing.
    bool ExtractGroup(const std::string& group);
    bool IsStopping() const;
    // Frees what the loading thread built once every group was in.
    void FreeImageVariants();
    // The screen goes from the widget manager and is deleted once the loop has
    // unwound; one sliding out is left to the mover, which deletes it.
    void RemoveScreenWidget(Widget* screen);
    template <class Screen>
    void RemoveScreen(Screen*& slot)
    {
        Widget* screen = slot;
        slot = nullptr;
        RemoveScreenWidget(screen);
    }
    // With saveGame a game worth keeping is saved first.
    void RemoveBoard(bool saveGame);
    // A board still sliding out draws from the image cache that a new board empties: it goes at once.
    void DropLeavingBoards();
    // Every screen but the board.
    void RemoveScreensButBoard();
    // Sized to the window, added and focused; the slot keeps it.
    template <class Screen>
    Screen* AddScreen(std::unique_ptr<Screen> made, Screen*& slot)
    {
        slot = made.release();
        PlaceScreen(slot);
        return slot;
    }
    void PlaceScreen(Widget* screen);
    Board* MakeBoard();
    // Placed with the width (then at the point when given), registered under its id, sliding in from above.
    Dialog* OpenDialog(std::unique_ptr<GlimoraDialog> made, int width, std::optional<Point> at = std::nullopt);
    // A dialog made by CreateDialogObject starts its slide-in (a GlimoraDialog direction).
    GlimoraDialog* SlideDialogIn(Dialog* dialog, int direction);
    void SetButtonLabels(Dialog* dialog, const std::string& yes, const std::string& no);
    // Its bottom on the options dialog's, when that is open.
    void PlaceOnOptionsBottom(Dialog* dialog);
    void ShowNameNote(int id, const std::string& header, const std::string& lines);
    // Tells the player, one note at a time and once each, of player files kept
    // aside and of profiles that could not be written: after loading, while
    // no dialog is open and no board is shown.
    void ShowPlayerFileNotes();
    void OpenLevelSite();
    void ApplyProfileColorBlindMode();
    // Reads the profile's pending file and picks up its new name in the statistics store.
    void NameStatisticsStore();

    std::unique_ptr<GameScreens> mScreens;
    std::unique_ptr<DisplayProbe> mDisplayProbe;
    AppCatalogueHost mCatalogueHost;

    // The long-lived managers, made in this order and freed in the same order.
    std::unique_ptr<CharacterMgr> mCharacterMgr;
    std::unique_ptr<HighScoreMgr> mHighScoreMgr;
    std::unique_ptr<ImageMgr> mImageMgr;
    std::unique_ptr<ProfileMgr> mProfileMgr;
    std::unique_ptr<StageMgr> mStageMgr;
    std::unique_ptr<PlayerStats> mPlayerStats;
    std::unique_ptr<PlayerStats> mDeveloperStats;
    std::unique_ptr<TrophyMgr> mTrophyMgr;
    std::unique_ptr<WidgetMover> mWidgetMover;
    std::unique_ptr<SoundMgr> mSoundMgr;

    PlayerInfo* mProfile = nullptr;
    int mAppMode = GameModeNone;
    int mCurrentStage = 0;
    int mCurrentLevel = 0;
    int mMaxStage = 1;
    int mMaxLevel = 5;
    std::string mStartFolder;
    // UTF-8, as the system names it: never narrowed, so any file name plays.
    std::string mPendingReplayPath;
    std::string mPickedLevel;
    RefPtr<TrophyInfo> mCurrentChallenge;
    int mCapturedFaeries = 0;
    std::array<int, 2> mPreviousRandomPicks{-1, -1};
    DuelRecord mDuelRecord;
    bool mParsingForwardedLine = false;
    // Notes waiting for their turn: header and lines.
    std::deque<std::pair<std::string, std::string>> mPlayerFileNotes;
    // The window became active again: files may have changed meanwhile.
    bool mFolderChanged = false;

    // Screens; each is owned by the application while it is shown, and by
    // the mover once it slides out.
    LoadingScreenView* mLoadingScreen = nullptr;
    MainMenuView* mMainMenu = nullptr;
    Board* mBoard = nullptr;
    Widget* mHelpScreen = nullptr;
    LevelScreenView* mLevelScreen = nullptr;
    Widget* mTrophyScreen = nullptr;
    Widget* mIntroScreen = nullptr;
    StoryScreenView* mStoryScreen = nullptr;
    ProgressScreenView* mProgressScreen = nullptr;
    Widget* mAdventureScreen = nullptr;
    Widget* mCreditsScreen = nullptr;
    int mLastSlideDirection = 0;
    // The hand-over between the level-pack question, the continue question and the level screen.
    bool mReturnToQuickPlay = false;
    int mQuickPlayPage = 12;
    // The saved game's bytes between the question and its answer.
    std::unique_ptr<Buffer> mSaveBuffer;
    std::array<std::unique_ptr<ButtonWidget>, 3> mFrameButtons;

    AppMusic mMusic;
    friend class AppProfileHost;
    friend class AppScoresHost;
    friend class AppScreensHost;
    AppProfileHost mProfileHost{*this};
    AppScoresHost mScoresHost{*this};
    AppLevelsHost mLevelsHost{*this};
    AppScreensHost mScreensHost{*this};
    AppFileDrop mFileDrop{*this};
    AppControlsHost mControlsHost{*this};

    // The loading thread's outcome, read by the main thread.
    std::atomic<bool> mLoadFailed{false};
    std::atomic<bool> mLoadTiming{false};
    mutable std::mutex mLoadErrorLock;
    std::string mLoadError;
    bool mLoadErrorShown = false;

    bool mStartupMeasurement = false;
    std::function<void()> mFirstMenuFrame;
};

} // namespace Kova
