#pragma once
// The game widget: one per game shown, over its match (game/match/Match.h:
// the world with the level's objects and the launcher, the rules, the shot
// search, slow motion and zoom, the physics sub-step, the scene, the
// characters' and the interface's state, the level's opening and result, and
// the replay snapshots). The board draws them and owns its own dialogs, each
// over the narrow view of the board it uses (BoardPartViews.h); each update
// the match paces its opening and the board has it step (Match::Step counts
// and runs the sub-steps, calling the presentation at fixed points of each
// through MatchPresentation), and it writes the input its filters let through
// into the match's input record (MatchInput), which the rules read as the
// next update starts. The rules ask for what only the widget has through two
// of their roles (RulesHost): the board's dialogs, replay and level flow
// (RulesFlow) and its own facts (RulesWidget); the match answers their other
// roles itself, its scene (effects, floating texts, sounds) and its interface
// state among them. It
// asks the application through the narrow roles of BoardHost. Objects live in board
// coordinates: window coordinates minus the play field's corner (75, 40).

#include "framework/core/RefCount.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetListeners.h"
#include "game/board/BoardEditor.h"
#include "game/board/BoardPartViews.h"
#include "game/match/Match.h"
#include "game/match/MatchPresentation.h"
#include "game/match/MatchSetup.h"
#include "game/board/TypedWordDetector.h"
#include "game/controls/GlimoraButton.h"
#include "game/looks/ObjLooks.h"
#include "game/physics/LevelFile.h"
#include "game/content/CurveValue.h"
#include "platform/FileSystem.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kova {

class Ball;
class BoardRules;
class ButtonWidget;
class CharacterMgr;
class DataWriter;
class Buffer;
class DataSync;
class SpeechBubble;
class DebugMgr;
class EffectMgr;
class Emitter;
class EndLevelDialog;
class FloatingTextMgr;
class Image;
class InterfaceMgr;
class MemoryImage;
class ReplayDialog;
class SlotMachineDialog;
class SoundMgr;
class StageMgr;
class TrophyInfo;
class WidgetManager;

// The shuffled order of the level songs, kept for the whole run.
const std::vector<int>& GetLevelSongOrder();
void ResetLevelSongOrderForTesting();

class Board : public Widget,
              public ButtonListener,
              public InterfaceBoard,
              public EndLevelBoard,
              public CharacterDialogBoard,
              public ReplayDialogBoard,
              public SlotMachineBoard,
              public RulesFlow,
              public RulesWidget,
              private MatchPresentation {
public:
    static constexpr int FieldX = Match::FieldX;
    static constexpr int FieldY = Match::FieldY;
    static constexpr int FieldWidth = Match::FieldWidth;
    static constexpr int FieldHeight = Match::FieldHeight;
    // Around and above the launcher, in board coordinates: a ball here is drawn
    // again over the field's top edge, so that its part above the field shows.
    static constexpr Rect LauncherArea{225, -73, 200, 200};
    static constexpr int MenuButtonId = 0;
    static constexpr int ReplayButtonId = 1;
    static constexpr int TypedWordCount = 9;
    static constexpr int DrawLayerCount = 6;
    static constexpr int DefaultSlowSpeed = MatchSlowMotion::DefaultSlowSpeed;
    // The level's size of background that gets its own placement.
    static constexpr int FullBackgroundWidth = Match::FullBackgroundWidth;
    static constexpr int FullBackgroundHeight = Match::FullBackgroundHeight;

    // Makes the rules; the board then creates them in their place among its managers.
    using RulesFactory = std::function<std::unique_ptr<BoardRules>(Board&)>;

    // Without a factory (or when it makes none) the board runs the game's rules.
    // Without an editor factory the board has no level editor.
    explicit Board(const BoardHost& host, const RulesFactory& makeRules = {}, const EditorFactory& makeEditor = {});
    ~Board() override;

    // ---- Widget ----------------------------------------------------------
    void OnRemovedFromManager(WidgetManager* manager) override;
    void Update() override;
    void LostFocus() override;
    void KeyChar(char ch) override;
    void KeyDown(int key) override;
    void KeyUp(int key) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    void MouseDrag(int x, int y) override;
    void MouseWheel(int delta) override;

    // ---- Drawing ---------------------------------------------------------
    void Draw(Graphics& g) override;
    void DrawOverlay(Graphics& g) override;
    // Rebuilds the six draw layers from the object list.
    void SortDrawList();
    // Pushes the zoom about the zoom centre when the board is zoomed, draws
    // through the accelerated path and zooming is on; pop only when true.
    bool PushZoomTransform(Graphics& g);
    void DrawScreensaverCountdown(Graphics& g);
    // The level's name drawn into mTitleCardImage (none without a catalogue entry).
    void RenderTitleCard() override;
    void DrawTitleCard(Graphics& g, Graphics& field);
    // Writes the level's thumbnail into the user's data folder when none exists yet.
    void UpdateThumbnailCache();
    // Renders the thumbnail image (200 wide) of the current objects.
    std::unique_ptr<MemoryImage> RenderThumbnail();
    bool IsRibbonDone(int flag) const { return mMatch.GetLevel().mRibbonDone.at(static_cast<std::size_t>(flag)); }

    // ---- Saved games, replays and the level's end -------------------------
    // The whole game state in either direction: saved games, replay snapshots
    // (the match's stream; the widget's own parts join it at their places).
    void SyncState(DataSync& sync);
    // Writes the current mode's saved game (nothing without a profile or a file for the mode).
    void SaveGame();
    // Resumes a game from a saved game's bytes; false (the board reset) when they are bad.
    bool LoadGameFromBuffer(const Buffer& buffer);
    // Leaving now would abandon a game worth saving.
    bool HasGameInProgress();
    void CommitLevelStats();
    bool HasTakenShots() const;
    bool IsDebugUsed() const;

    std::unique_ptr<DataWriter> CaptureReplaySnapshot();
    bool RestoreReplaySnapshot(const DataWriter* snapshot, bool withBallTrack);
    void AddReplaySnapshot();
    // A negative index plays the newest snapshot.
    void PlayReplaySnapshot(int index) override;
    void StopReplay() override;
    void PositionReplayDialog() override;
    // The replay dialog's y at which its top strip just shows.
    int GetReplayDialogPeekY() const;
    // The path as the system names it (UTF-8): a dropped or handed-over replay.
    bool LoadReplayFile(const Platform::Utf8Path& path);
    bool ReadReplayBuffer(const Buffer& buffer);
    // The replay file just read plays from its first shot, the panel in its
    // viewing form; one from outside (the command line, another start, a
    // drop) may be saved from there.
    void PlayReplayFile(bool fromOutside);
    // A level of the player's level-pack folder, chosen in its browser.
    void PlayLevelPackLevel(const std::string& path);

    // The match records the level's end; the board shows its result.
    void OnLevelEnd();
    // The results dialog shows, and the game flow waits for it.
    int CountReplaySnapshots() const override { return mMatch.CountReplaySnapshots(); }

    void ShowHelpBubble(const std::string& text, int pointerKind, int justification);
    void DismissHelpBubbles(bool atOnce);
    void UpdateHelpBubbles();
    void UpdateObjectiveText();
    std::string BuildObjectiveText() const;
    // A help bubble, shown or closing, covers the window point.
    bool IsPointOnHelpBubble(int x, int y) const;

    // ---- Services for the rules -------------------------------------------
    // The character choice's answer, as its start button gives it (the match's).
    void AnswerCharacterDialog() override { mMatch.AnswerCharacterDialog(); }
    // The name entry for the results' new high-score line (dialog 16).
    void ShowEnterNameDialog(const std::string& name) override;
    // The name the entry dialog returned, for the results' new lines.
    void SubmitHighScoreName(const std::string& name);
    // Points the objects' drawing hooks (board tick, fever finale, duel) at the current board.
    static void InstallDrawQueries();

    // ---- ButtonListener -------------------------------------------------
    void ButtonClicked(int id) override;

    // ---- Ownership and pause -------------------------------------------
    void RemoveChildWidgets();
    void Pause(bool pause) override;
    bool IsPaused() const override { return mMatch.GetDialogs().pauseCount > 0; }
    bool IsEditorOpen() const override;
    // The developer's input: the level editor over the board (false without one).
    bool ShowEditor();
    void CommitPendingLevelComplete();

    // ---- Level files and the object lists --------------------------------
    // An empty path asks with the file dialog. A missing level or bad data
    // shows the load error, fully resets the board and answers false.
    bool LoadLevel(const std::string& path);
    void AddPhysObj(PhysObj* object);
    bool MovePhysObjToIndex(PhysObj* object, int index);
    // The object's position in the list (the size when absent), one further with `after`.
    std::size_t FindPhysObj(const PhysObj* object, bool after) const;
    void ReloadObjectImages();
    void RebuildBrickImages();
    void PrepareBackground();

    // ---- Game flow -------------------------------------------------------
    void Reset(bool full);
    // The level choice the next level's start reads; the application hands it down.
    void SetMatchSetup(const MatchSetup& setup) { mMatch.SetSetup(setup); }
    void StartLevel(bool countRetry) override;
    // The match chooses the level (the path kept when the board was told to);
    // the replay browser's panel takes its browsing form.
    void ChooseLevel();
    void ChoosePlayers(bool newGame) override;
    void AfterLevelLoaded();
    void StartLevelMusic();
    void ResetCursor();
    // The match's wheel put away, if up.
    void HideSlotMachine() { mMatch.CloseSlotMachine(); }
    // The match's wheel goes up for the ball and the object it hit; its dialog slides in.
    void ShowSlotMachine(Ball* ball, PhysObj* hit);
    MatchWheel& GetWheel() override { return mMatch.GetWheel(); }
    void ShowLevelResult(EndLevelResult kind);
    void ShowEndLevelDialog() override;
    void RequestBadgeExit() { mFlow.mBadgeExitPending = true; }
    // Brings the replay controls in.
    void ShowReplayDialog();
    void PositionEndLevelDialog();
    // The replay browser (dialog 28; `shot` -1 the newest, -2 every one) and
    // the level-pack browser (dialog 35) over the board, paused until they close.
    void ShowReplayFileDialog(bool saveMode, int shot, bool browse) override;
    void ShowLevelFileDialog();

    // ---- Update ----------------------------------------------------------
    // The launcher's ball or a ball in play is in its special (charged) state.
    bool AnyBallInSpecialState() const;
    PhysObj* FindFreeBallBucket() const;
    void CollectEmitters() override;
    void BeginExitTransition() override;

    // ---- Input services --------------------------------------------------
    void TypedWordEntered() {}
    bool IsSysCharHandled(char ch) const;

    // ---- Accessors ---------------------------------------------------------
    const BoardHost& GetHost() const override { return mHost; }
    BoardRules& GetRules() { return mMatch.GetRules(); }
    const BoardRules& GetRules() const override { return mMatch.GetRules(); }
    // The application's widget manager, else the one the board is in.
    WidgetManager* GetManager() const;
    // The pointer of this update's input, in window coordinates.
    int GetMouseX() const;
    int GetMouseY() const;
    // The right button speeds the game up: held, and not over the replay button.
    // The widget manager's pointer, buttons and keys become the match's input;
    // a board outside any manager keeps the input its driver gave the match.
    void CaptureInput();
    // The rules read the input's actions (the match's ReadInput); a press
    // that put the master badge away then leaves the board.
    void ReadInput();

    // ---- Links -----------------------------------------------------------
    BoardHost mHost;

    // ---- Owned managers and dialogs, in creation order -----------------------
    std::unique_ptr<DebugMgr> mDebugMgr;
    std::unique_ptr<InterfaceMgr> mInterfaceMgr;
    std::unique_ptr<BoardEditor> mLevelEditor;
    std::unique_ptr<ReplayDialog> mReplayDialog;
    std::unique_ptr<EndLevelDialog> mEndLevelDialog;
    std::unique_ptr<SlotMachineDialog> mSlotMachineDialog;

    // ---- HUD ---------------------------------------------------------------
    std::unique_ptr<GlimoraButton> mMenuButton;
    std::unique_ptr<GlimoraButton> mReplayButton;

    // ---- Physics and object lists --------------------------------------------
    // The world, the rules, the level, slow motion and zoom, this update's input.
    Match mMatch;
    std::vector<RefPtr<Emitter>> mEmitters;
    std::array<std::vector<PhysObj*>, DrawLayerCount> mDrawLayers;

    // ---- The board's own state, grouped by concern -------------------------------
    // Frees a bubble where its type is known (DeleteSpeechBubble).
    struct BubbleDeleter {
        void operator()(SpeechBubble* bubble) const;
    };
    using BubblePtr = std::unique_ptr<SpeechBubble, BubbleDeleter>;

    // What the board reads from outside and the level's background.
    struct Links {
        // The catalogue the title card and the interface take level names from; null makes no card.
        StageMgr* mStageMgr = nullptr;
        Image* mBackgroundImage = nullptr;
    };

    // How the play field is shown: shake, fades, the HUD's slide, the lens's picture.
    struct View {
        std::unique_ptr<MemoryImage> mPlayFieldPicture;
        bool mPlayFieldPictureValid = false;
        CurveValue mFadeCurveA;
        CurveValue mFadeCurveB;
        int mShakeTicks = 0;
        int mShakeOffsetX = 0;
        int mShakeOffsetY = 0;
        Rect mTopLeftTextRect{115, 5, 195, 35};
        Rect mTopRightTextRect{495, 5, 190, 35};
        int mHudSlide = 0;
        bool mExitTransition = false;
    };

    // The level's name card, its entry and its exit.
    struct TitleCard {
        std::unique_ptr<MemoryImage> mTitleCardImage;
        // Follows the open character dialog's fade, so that a dialog dragged
        // aside shows the level under it.
        float mTitleCardAlpha = 1.0f;
    };

    // Pause, debug stepping and the updates that run no play.
    struct Stepping {
        bool mResumed = false;
        int mUpdateCountAtResume = 0;
        int mStepBudget = -1;
        int mStepsTaken = 0;
        // Updates since the last reset (the widget's own mUpdateCount counts every update).
        int mBoardUpdateCount = 0;
        int mExtraSteps = 0;
    };

    // The game flow's flags around the level.
    struct Flow {
        bool mLevelCompletePending = false;
        bool mKeepLevelPath = false;
        // The master badge was clicked away: the board leaves once the click is handled.
        bool mBadgeExitPending = false;
        // The level came from the player's level-pack folder.
        bool mLevelPackLevel = false;
    };

    // The board's side of replays.
    struct Replay {
        // The replay file came from the command line, another start or a drop.
        bool mOutsideReplay = false;
    };

    // The help bubbles: the one shown and those closing.
    struct Help {
        BubblePtr mHelpBubble;
        std::vector<BubblePtr> mClosingBubbles;
        // The pointer kind the shown help bubble was given.
        int mHelpBubbleKind = 0;
    };

    // What the board filters before input reaches the rules.
    struct InputFilter {
        std::vector<std::unique_ptr<TypedWordDetector>> mTypedWords;
        bool mMouseInPlayArea = false;
    };

    const Links& GetLinks() const { return mLinks; }
    const View& GetView() const { return mView; }
    const TitleCard& GetTitleCard() const { return mTitleCard; }
    const Stepping& GetStepping() const { return mStepping; }
    const Flow& GetFlow() const { return mFlow; }
    const Replay& GetReplay() const { return mReplay; }
    const Help& GetHelp() const { return mHelp; }
    const InputFilter& GetInputFilter() const { return mInputFilter; }

    // A story still on top of the board holds its start for this many updates.
    void SetStartDelay(int updates) { mMatch.SetStartDelay(updates); }
    // The open character dialog's fade, which the title card follows.
    void SetTitleCardAlpha(float alpha) override { mTitleCard.mTitleCardAlpha = alpha; }
    // ---- The view the match's effects reach (the powers and the effects shake it) ----
    void SetShakeTicks(int ticks) override;
    Image* GetPlayFieldPicture(Vector2& offset) const override;
    Vector2 BoardToScreen(Vector2 point) const override;
    Vector2 GetScreenOffset() const override;

    // ---- The rules' requests to the widget (RulesFlow, RulesWidget) ----------------
    bool IsAnyDialogOpen() const override;
    void ShowMessageDialog(const std::string& title, const std::string& button, const std::vector<std::string>& lines,
                           int centreY, bool slideIn) override;
    bool IsPlayingReplayFile() const override { return mMatch.GetReplay().playingFile; }
    void ShowReplayFinished() override;
    void ShowReplayFileDialog() override { ShowReplayFileDialog(false, -1, false); }
    void StartNextLevel() override { StartLevel(false); }
    std::optional<EndLevelResult> EndLevelOnBoard() override;
    void LeaveAfterMasterBadge() override { RequestBadgeExit(); }
    bool KeepsBumperHolesOff() const override;
    bool WereDeveloperToolsUsed() const override;
    bool HasAcceleration() const override;
    void ShakeAtLeast(int ticks) override;
    void OnShotStarted() override { ResetCursor(); }
    void ResetFrameTimer() override;
    // The rules' roles: the match's own (its scene among them), the interface's and the board's.
    RulesHost GetRulesRoles();

private:
    friend struct BoardTestSeam;

    Links mLinks;
    View mView;
    TitleCard mTitleCard;
    Stepping mStepping;
    Flow mFlow;
    Replay mReplay;
    Help mHelp;
    InputFilter mInputFilter;
    // Draws the objects and balls of the layers (the level objects' looks;
    // a test's probe in their place).
    ObjDrawer* mObjDrawer = &LevelObjDrawer();

private:
    // ---- What the board's parts see of it ----------------------------------------
    const MatchSetup& GetMatchSetup() const override { return mMatch.GetSetup(); }
    const MatchLevel& GetMatchLevel() const override { return mMatch.GetLevel(); }
    CharacterMgr* GetCharacterMgr() const override { return mMatch.GetCharacters(); }
    StageMgr* GetStageMgr() const override { return mLinks.mStageMgr; }
    GlimoraButton* GetReplayButton() override { return mReplayButton.get(); }
    void EndLevelDialogDone() override { mMatch.SetEndLevelShown(false); }
    SoundMgr& GetSounds() override { return mMatch.GetSounds(); }
    void ShowAdventureTotal(int total) override;
    void AdvanceChallenge() override { mMatch.AdvanceChallenge(); }
    void RestartChallenge() override { mMatch.RestartChallenge(false); }
    bool IsCharacterForced() const override { return mMatch.GetLevel().mCharacterForced; }
    bool IsOutsideReplay() const override { return mReplay.mOutsideReplay; }
    bool IsLeftButtonDown() const override { return mMatch.GetInput().leftDown; }
    void SetReplaySlowMotion(bool on, int speed) override { mMatch.SetSlowMotion(on, speed); }
    bool IsHudSlid() const override { return mView.mHudSlide != 0; }

    // ---- MatchPresentation: the state stream's stops at the board's own parts --
    void AddReadObject(PhysObj& object) override;
    void ShowReadLevelResult(EndLevelResult kind, bool shown) override;
    void SyncSlotMachinePlace(DataSync& sync) override;
    void SlotMachineShownByRead() override;
    void SlotMachineOpened() override;
    void SlotMachineStepped() override;
    void SlotMachineSlidesAway() override;
    void SlotMachinePutAway() override;
    void BeforeRulesStep() override;
    void StartDialogOpened(StartDialog dialog, bool slideIn) override;
    void StartDialogAnswered() override;
    void CharacterSelected() override;
    void StepInterface() override;
    void CharactersPosed() override { MarkDirty(); }
    void DescribeForCharacters(CharacterScene& scene) const override;
    void SubStepDone(MatchZoom::Change zoomChange) override;
    void StatePassDone(bool reading) override;
    void ResetAfterBadRead() override;

    // The field as drawn this frame into the picture the lens samples; only in
    // 3D while a lens shows, else the picture is left invalid.
    void DrawPlayFieldPicture(bool in3D);

    bool IsSliding() const;
    void UpdateMouseInPlayArea();
    void UpdateReplayButton();
    // The HUD's instant-replay button is back for the live game.
    void ReleaseReplayButton();
    // A replay over the level's result hides its dialog, and its end shows it again.
    void SetLevelResultHidden(bool hidden);
    // The replay panel in the manager goes to its place, unless it slides (its slide has the y then).
    void PlaceShownReplayDialog();
    void ClearReplaySnapshots(bool keepLiveState);
    // Removes the dialog from the manager it is in; an end-of-level dialog
    // that shows on a board in a manager slides out instead.
    void TakeDownEndLevelDialog(bool slideWhenShown);
    bool IsInManager(const Widget* widget) const;
    Widget* GetEditorWidget() const;
    bool IsMouseOnBubble() const;
};

} // namespace Kova
