#pragma once
// The match below the board widget: the level's physics world, the rules
// that play on it, the computer player's shot search, the level and its
// counters, slow motion and zoom, the scene the rules and the world spawn
// (effects, floating texts, sounds), the in-game interface's state and the
// lucky spin's wheel, the input of the current update, the level's start (its
// choice of level and players), its opening and the dialogs before it, the
// dialog, result and pause state the game flow reads and the instant replay's
// snapshots, and the state stream of saved games and snapshots. Its Step
// counts and runs each update's sub-steps, then turns the wheel when it is
// up. The board owns one, paces its opening, steps it, draws it and writes
// into its input record what the board's filters let through, which the rules
// read as the update starts; the step and the stream reach what only the
// board owns (the characters' and the interface's drawing, the dialogs'
// widgets) through `MatchPresentation`. The match also reads a level file's
// objects into its world and records the level's end. Everyone else reads
// its state through const views and changes it through its named methods
// (some groups still wait for theirs: see the todo by their fields); the
// parts the board drives (the rules, the search, the scene's managers, the
// interface's state and the wheel) and the world the editor edits are handed
// out whole.

#include "framework/core/RefCount.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/match/BoardHost.h"
#include "game/match/MatchInterface.h"
#include "game/match/MatchOpening.h"
#include "game/match/MatchSetup.h"
#include "game/match/MatchWheel.h"
#include "game/physics/LauncherHost.h"
#include "game/physics/LevelFile.h"
#include "game/physics/World.h"
#include "game/rules/AiBoard.h"
#include "game/rules/BoardRules.h"
#include "game/rules/EndLevelResult.h"
#include "game/rules/MatchInput.h"
#include "game/rules/MatchState.h"
#include "game/rules/RulesHost.h"

#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Kova {

class AIMgr;
class CharacterMgr;
class Buffer;
class DataSync;
class DataWriter;
class EffectMgr;
class FloatingTextMgr;
class MatchScene;
class SoundMgr;
class MatchPresentation;
class MatchEffectBoard;

// The instant replay: the states at the start of the last shots, and the
// live game kept aside while one of them plays.
struct MatchReplay {
    // The store never reaches this count: adding the one that would drops the oldest.
    static constexpr std::size_t MaxSnapshots = 50;

    void AddSnapshot(std::unique_ptr<DataWriter> snapshot);
    void ClearSnapshots(bool keepLiveState);

    std::deque<std::unique_ptr<DataWriter>> snapshots;
    std::unique_ptr<DataWriter> liveState;
    // The points of the last shot, as the replay file keeps them.
    int lastShotScore = 0;
    // Sub-steps a replay waits before it plays, so that the view settles first.
    int catchUp = 0;
    // A replay file plays (not an instant replay): nothing waits for the viewer's choices.
    bool playingFile = false;
};

// The match answers the rules' roles that are its own: its state
// and the changes they make to it, its shot search, and the profile's
// records through the application's roles.
struct Match : public RulesMatch, public RulesSearch, public RulesRecords, private LauncherHost {
    // The field in the window: the zoom's centre is kept in window coordinates.
    static constexpr int FieldX = 75;
    static constexpr int FieldY = 40;
    static constexpr int FieldWidth = 650;
    static constexpr int FieldHeight = 560;

    // A background picture this big fills the field and its frame.
    static constexpr int FullBackgroundWidth = 646;
    static constexpr int FullBackgroundHeight = 543;
    // Where the launcher's pivot sits, in window coordinates.
    static constexpr int GunWindowX = 400;
    static constexpr int GunWindowY = 70;

    // The presentation is the board's: it outlives the match's use of it.
    Match(const BoardHost& host, MatchPresentation& presentation);
    ~Match();
    // The launcher at its pivot, once the rules are made.
    void SetUpLauncher();

    // ---- The level and its end
    // The objects of the level file at `path`; false when there is no such
    // file. Bad data throws DataReaderException. They take this match's serials.
    bool ReadLevelObjects(PhysObjList& objects, const std::string& path);
    // A level read into the emptied world: its objects, its base level's
    // (none for a file whose name starts with "_") and its background.
    struct LevelLoad {
        bool loaded = false;
        // Why bad data refused it; empty for a missing level file.
        std::string error;
        // The background object made for it; null without a picture.
        RefPtr<PhysObj> background;
    };
    // Reads the level at `path`, then its base level, makes its background
    // (a made picture where it has none and `makeMissingBackground`), and
    // places them; on success the level's path is set.
    LevelLoad LoadLevelFiles(const std::string& path, bool makeMissingBackground);
    // The level's background: its picture in the levels folder (a
    // challenge's own picture first), else beside the level file, else a made
    // one when asked; null without a picture.
    RefPtr<PhysObj> MakeBackground(const std::string& levelPath, bool makeMissing);
    // A background picture larger than the field's inner square on both sides
    // covers the field: it shows, and the level's intro waits longer.
    static bool IsLargeBackground(const PhysObj& object);
    void MarkLargeBackground();
    // Puts a level's objects into the world in drawing order: the base
    // level's, the background (may be null), then the level's own.
    void PlaceLevelObjects(const PhysObjList& baseObjects, const RefPtr<PhysObj>& background,
                           const PhysObjList& levelObjects);
    void InsertObject(PhysObj* object, std::size_t position);
    // At the end of the object list: drawn and stepped after everything there.
    void AppendObject(PhysObj* object) { InsertObject(object, world.GetObjects().size()); }
    // The empty match: no level and no objects; the opening, the search, the
    // scene, the interface, the launcher, the rules (their whole game when
    // `full`), the characters, slow motion and the replay's snapshots at their start.
    void Reset(bool full);
    // A level starts: the opening from its beginning, no zoom, no dialog
    // asked for, the level's counters on (a retry counted for the adventure
    // when asked) and its flags cleared, in the set-up's mode.
    void PrepareLevelStart(bool countRetry);
    // The level about to start, as its mode chooses it: the adventure's,
    // quick play's or the duel's catalogue level (the path kept when asked),
    // the challenge's entry (a random or picked one; only a plain name becomes
    // a path; past its last level the challenge is over), the demonstration's
    // pick, or none for the replay browser, with the players it is played by.
    void ChooseLevel(bool keepLevelPath);
    // The players of the level about to start: the profile's characters (the
    // adventure's stage's, the challenge's, the demonstration's random pick),
    // names, computer players and skills, and their powers, into the rules.
    // `newGame` draws a random character again.
    void ChoosePlayers(bool newGame);
    // A loaded level starts: the challenge's terms, the rules' start, the
    // launcher at its aim and whether the profile beat the level before.
    void StartLoadedLevel();

    // Records the ended level (duel record, high scores, beaten levels,
    // reference scores, completed challenges, the adventure's advance, the
    // statistics, the profile save) and answers the result kind the results
    // dialog shows: the adventure's level won, a plain end, lost (or the
    // challenge's last life), a life lost, a challenge level without score
    // reset, a challenge level won, the challenge won.
    EndLevelResult EndLevel();
    EndLevelResult ComputeLevelResult();
    bool ChallengeMet(bool atLevelEnd) const;
    bool StyleRequirementsMet() const;
    void RecordDuelResult();
    void RecordLevelScores();
    void RecordLevelWon();
    void RecordLevelTarget();
    void RecordChallengeComplete();
    void RecordChallengeResult(bool won);
    // The level's records count: no developer tools, one player, standard pegs, no lasting power.
    bool QualifiesForRecords() const;
    // The level's play statistics into the store, once, for a level that was played.
    void CommitLevelStats();
    bool HasTakenShots() const;

    // ---- The dialogs before the level
    // The stage's tip and the character choice: the match asks for them (the
    // stage tip may choose the players again) and the presentation shows them;
    // the answers come back here, from the dialogs or from a driver without a
    // window. The updates a start waits after the stage tip:
    static constexpr int AfterStageDelay = 20;
    bool ShowStartDialog(StartDialog dialog, bool slideIn) override;
    void AnswerStageDialog(bool characterFollows);
    void AnswerCharacterDialog();

    // ---- The step
    // One update's part of the opening: the holds on the start count down
    // and the title card moves on (not while the board slides; its exit not
    // while the application shows a dialog). Answers whether the match steps.
    MatchOpening::Pace AdvanceOpening(bool sliding, bool dialogsOpen);
    // The rules sent the title card off and their intro's wait is over: its exit plays.
    bool CanPlayTitleExit() const;
    // What the board's widgets add to one update: the pointer stands on the
    // replay button, and sub-steps owed on top (the developer's catch-up).
    struct StepRequest {
        bool onReplayButton = false;
        int extraSteps = 0;
    };
    // Hands the input's actions to the rules and empties them. Its driver
    // calls it as each update starts, before the step, and also in an update
    // that runs no sub-step, so that what was pressed then is read then.
    void ReadInput();
    // One update: one sub-step; with the right button held, four while a
    // replay fast-forwards, else eight outside a ball in play (not over the
    // replay button), both ending slow motion; then the extra steps; then
    // the lucky spin's wheel, when it is up.
    void Step(const StepRequest& request);
    // A sub-step that waits (a pause, the wheel, a replay catching up): the
    // characters finish their turn's pose.
    void HoldCharactersStill();
    // One update's sub-steps: `count` of them, or fewer when a pause or the
    // wheel stops them. The arrow keys held turn the launcher; a replay
    // catching up waits its sub-steps out.
    void RunSubSteps(int count);
    // One sub-step, in its order: slow motion and the step counter, the
    // rules' part, the physics (not while the zen search runs), the zoom.
    void SubStep(bool notLast);
    // Its parts, for drivers that look between them.
    void BeginSubStep();
    // The shot search, the rules' update (the shot's snapshot when it starts),
    // then the scene's step.
    void StepRules();
    // The scene's sub-step after the rules: the characters, the effects, the
    // sounds, the floating texts, then the interface (in a sub-step slow
    // motion skips, only what runs at the slow pace).
    void StepScene();
    void EndSubStep();

    // ---- The lucky spin
    // The wheel goes up for the ball and the object it hit; the match's
    // sounds pause and the presentation shows its dialog.
    void OpenSlotMachine(Ball* ball, PhysObj* hit);
    // The wheel is put away, if up: the sounds go on and the presentation takes its dialog away.
    void CloseSlotMachine();

    // ---- Objects and the physics step
    // Lets an object go from the world; a ball in play that wears a hat drops
    // it, and a ball's own hat ball goes with it. Nothing for an object not here.
    void RemoveObject(PhysObj* object);
    // One sub-step of the world (objects only, outside ball play, unless it is
    // the update's last): balls that left go, a ball about to hit the last
    // target starts slow motion, then the rules take the contacts.
    void StepPhysics(bool notLast);
    // Whether a short look-ahead of the ball meets the last target peg, or a
    // green peg that would finish the level with the player's power.
    bool WillBallHitTarget(Ball& ball);
    bool AreTargetsNearPeg(const PhysObj& peg) const;
    bool IsFlowerPowerFinish() const;
    // A ball in play that wears a hat leaves the board: the hat falls on by itself.
    void DropHat(const Ball& ball);
    // What the characters' pose, eyes and drawing read of the match (and of
    // the widget showing it, through the presentation).
    CharacterScene GetCharacterScene() const;

    // ---- Slow motion and zoom
    // Slow motion on or off at a speed, from the start of its ramp; off also
    // drops a zoom request.
    void ApplySlowMotion(bool on, int speed);
    // The same, and turning it off tells the rules, which end their part of it.
    void SetSlowMotion(bool on, int speed);
    // One sub-step: whether physics runs in it, the ramp back to full speed
    // and the glide toward a target speed.
    void AdvanceSlowMotion();
    // One sub-step: the centre follows the first ball; a zoom asked for in
    // slow motion grows, and shrinks once it is over. Answers whether the
    // view became zoomed or unzoomed in it.
    MatchZoom::Change AdvanceZoom();

    // ---- Saved games and snapshots
    // The whole game in either direction: saved games and replay snapshots.
    void SyncState(DataSync& sync);
    // One writing pass: the bytes of a saved game, or a replay snapshot.
    std::unique_ptr<DataWriter> CaptureSnapshot();
    // Reads a saved game's bytes; bad bytes reset the board and answer false.
    bool ReadSavedGame(const Buffer& buffer);
    // A saved game goes on: read, then a level saved before its first shot
    // plays its opening again, and one saved while it waited for the
    // character choice asks for it again. False for bad bytes (the match reset).
    bool ResumeSavedGame(const Buffer& buffer);
    // Reads a snapshot, then the rules' ball track after it when asked and
    // there; bad bytes reset the board (the live game kept aside) and answer false.
    bool RestoreSnapshot(const DataWriter& snapshot, bool withBallTrack);
    void AddSnapshot();
    // The stored snapshot at `index` (negative: the newest); null when there is none.
    const DataWriter* ChooseSnapshot(int index) const;
    // Before a replay plays: the live game is captured, once per replay, and
    // a shot still in play leaves its ball track on the newest snapshot.
    void PutLiveGameAside();
    // The live game put aside, handed back to be read (null without a replay).
    std::unique_ptr<DataWriter> TakeLiveGame();
    // The rules leave their replay: with the live game back, or when a
    // browsed replay file had none (the next turn starts from idle).
    void EndReplay(bool liveGameBack, bool playingReplayFile);
    // A replay file's snapshots replace the store (the live game stays aside);
    // false for a bad file, the snapshots read before the fault kept.
    bool ReadReplayBuffer(const Buffer& buffer);
    // A replay file of the stored snapshots, as the reader above takes it:
    // every one (`all`, with more than one stored), else the one at `index`
    // (the newest when outside the store), whose live shot's ball track is
    // added first. Empty without snapshots.
    std::vector<std::uint8_t> WriteReplayFile(int index, bool all);

    // ---- What the board, its tools and its tests read of the match
    const BoardHost& GetHost() const { return host; }
    const World& GetWorld() const { return world; }
    const MatchSetup& GetSetup() const { return setup; }
    const MatchLevel& GetLevel() const { return level; }
    const MatchSlowMotion& GetSlowMotion() const { return slowMotion; }
    const MatchZoom& GetZoomState() const { return zoom; }
    const MatchInput& GetInput() const { return input; }
    const MatchDialogs& GetDialogs() const { return dialogs; }
    const MatchOpening& GetOpening() const { return opening; }
    const MatchReplay& GetReplay() const { return replay; }
    CharacterMgr* GetCharacters() const { return characters; }

    // ---- The parts the board drives: it updates the rules, draws and steps
    // the scene's managers and the interface, and shows the wheel's dialog.
    BoardRules& GetRules() { return *rules; }
    const BoardRules& GetRules() const { return *rules; }
    AIMgr& GetSearch() { return *search; }
    const AIMgr& GetSearch() const { return *search; }
    EffectMgr& GetEffects() { return *effects; }
    const EffectMgr& GetEffects() const { return *effects; }
    FloatingTextMgr& GetTexts() { return *texts; }
    const FloatingTextMgr& GetTexts() const { return *texts; }
    SoundMgr& GetSounds() { return *sounds; }
    MatchScene& GetScene() { return *scene; }
    MatchInterface& GetInterface() { return interfaceState; }
    const MatchInterface& GetInterface() const { return interfaceState; }
    MatchWheel& GetWheel() { return wheel; }
    const MatchWheel& GetWheel() const { return wheel; }

    // ---- What the board and its driver change
    // The rules the match plays by, made once the match is (they reach its roles).
    void SetRules(std::unique_ptr<BoardRules> made) { rules = std::move(made); }
    // The characters who play this match; null for none.
    void SetCharacters(CharacterMgr* mgr) { characters = mgr; }
    // Taking the match down part by part, in its owner's order: the search,
    // the effects and floating texts, the rules, then the sounds. The world's
    // objects no longer reach a part once it is gone.
    void DropSearch();
    void DropEffects();
    void DropRules();
    void DropSounds();
    // The level choice the next level's start reads.
    void SetSetup(const MatchSetup& choice) { setup = choice; }
    // A level opened from the editor's dialog belongs to no game mode.
    void LeaveGameMode();
    // What the window holds as the update starts: the pointer, its buttons and the keys.
    void SetHeldInput(int mouseX, int mouseY, bool leftDown, bool rightDown, bool middleDown,
                      const std::array<bool, MatchInput::KeyCount>& keyDown);
    // A pointer or key action of this update, for the rules to read as the step starts.
    void AddInputAction(MatchInput::Action::Kind kind, int x = 0, int y = 0, int value = 0)
    {
        input.Add(kind, x, y, value);
    }
    // The whole input of an update, as a driver without a window or a record replays it.
    void SetInput(const MatchInput& update) { input = update; }
    // Pauses nest: the match runs again once each is released.
    void HoldPause() { ++dialogs.pauseCount; }
    // Answers whether the last hold went.
    bool ReleasePause();
    void SetEndLevelShown(bool shown) { dialogs.endLevelShown = shown; }
    void SetResultHidden(bool hidden) { dialogs.resultHidden = hidden; }
    // The wheel's dialog went with the board's widgets.
    void ForgetSlotMachineDialog() { dialogs.slotMachineShown = false; }
    // A story still on top of the board holds its start for this many updates.
    void SetStartDelay(int updates) { opening.startDelay = updates; }
    // The demonstration's hold before its title card.
    void SetDemoHold(int updates) { opening.demoHold = updates; }
    // The title card's entry from its start.
    void SetUpTitleCurves() { opening.SetUpTitleCurves(); }
    // A title card curve as drawing evaluates it (it keeps its last value and whether it is done).
    CurveValue& GetTitleCurve(std::size_t index) { return opening.titleCurves[index]; }
    void SetLevelResult(EndLevelResult result) { level.mLevelResult = result; }
    void SetLevelPath(const std::string& path) { level.mLevelPath = path; }
    void ForgetLevelPath() { level.mLevelPath.clear(); }
    void SetLargeBackground(bool large) { level.mLargeBackground = large; }
    void MarkRibbonDone(int flag) { level.mRibbonDone.at(static_cast<std::size_t>(flag)) = true; }
    // The developer's jump moves the step counter.
    void SetStepCounter(int steps) { level.mStepCounter = steps; }
    void AdvanceChallenge() { ++level.mChallengeLevel; }
    // The challenge from its first level; its level starts are counted again when asked.
    void RestartChallenge(bool recountStarts);
    // A restarted level's statistics are committed again when it ends.
    void ReopenLevelStats() { level.mStatsCommitted = false; }
    void SetReplayCatchUp(int steps) { replay.catchUp = steps; }
    // A replay file plays: nothing waits for the viewer's choices.
    void SetPlayingReplayFile(bool playing) { replay.playingFile = playing; }
    void ClearReplaySnapshots(bool keepLiveState) { replay.ClearSnapshots(keepLiveState); }
    bool HasRules() const { return rules != nullptr; }
    bool HasSearch() const { return search != nullptr; }
    bool HasEffects() const { return effects != nullptr; }
    bool HasTexts() const { return texts != nullptr; }
    bool HasSounds() const { return sounds != nullptr; }

    // todo: the level choice, the level's counters, slow motion, zoom, the
    // update's input and the replay's snapshots are still open to their
    // writers (the board's tests set them up field by field); they read them
    // through GetSetup(), GetLevel(), GetSlowMotion(), GetZoomState(),
    // GetInput() and GetReplay().
    // The level choice the match was started with, moved on where the game moves by itself.
    MatchSetup setup;
    MatchLevel level;
    MatchSlowMotion slowMotion;
    MatchZoom zoom;
    MatchInput input;
    MatchReplay replay;

    // ---- What the rules ask of the match (RulesMatch)
    MatchView GetMatch() const override;
    World* GetWorldToChange() override { return &world; }
    Gun* GetGun() override;
    void SetGravity(float gravity) override;
    void PutFlippersLast() override;
    void LoadBallIntoGun(bool withHat) override;
    void AddFiredBall(Ball& ball) override { AppendObject(&ball); }
    void AddHat(Ball& hat) override { AppendObject(&hat); }
    void RemoveBall(Ball& ball) override { RemoveObject(&ball); }
    void RemoveBallsInPlay() override;
    void SetBoardDialogUp(bool up) override { dialogs.boardDialogUp = up; }
    void AddToGameTotal(int points) override { level.mReservedSaved += points; }
    bool IsChallengeGoalMet() override { return ChallengeMet(false); }
    void SetSlowTarget(int speed, int step) override;
    void StartSlowMotion(int speed, int rampDelay, int targetSpeed, int step) override;
    void CutSlowMotionDelay() override;
    void StopSlowMotion(int speed) override { ApplySlowMotion(false, speed); }
    void RequestZoom() override { zoom.mZoomRequested = true; }
    void SetLastShotScore(int points) override { replay.lastShotScore = points; }
    int CountReplaySnapshots() const override { return static_cast<int>(replay.snapshots.size()); }
    DataWriter* GetNewestReplaySnapshot() override;
    // The board places its replay panel by the zoom as the sub-step ends.
    void ResetZoom() override;
    void ShowSlotMachine(Ball& ball, PhysObj& peg) override { OpenSlotMachine(&ball, &peg); }
    // Within an update: the pointer over the replay button is what the board said as the step began.
    bool IsFastForwardHeld() const override { return input.rightDown && !stepRequest.onReplayButton; }
    bool IsTitleEntryRunning() override { return opening.IsTitleEntryRunning(); }
    void FinishTitleCurves() override { opening.FinishTitleCurves(); }
    void StartTitleCardExit() override { opening.titleExit = true; }

    // ---- Its shot search (RulesSearch)
    void ResetSearch() override;
    void StartShotSearch(const ShotSearchRules& rules, float angle, int mode, int leadOverride, int skill,
                         int stepsPerTick, int fireLead) override;
    bool IsShotSearchRunning() const override;
    ShotSearchChoice UpdateShotSearch() override;
    float GetSearchAngle() const override;
    bool GetSearchResult(bool best, int& orangesLeft, int& shotScore, int& pegPoints) const override;

    // ---- The profile's records (RulesRecords), through the application's roles
    bool HasProfile() const override;
    int GetProfileProgress() const override;
    int GetProfileRetries() const override;
    int GetMaxAdventureLevelIndex() const override;
    bool IsPlayingFurthestLevel() const override;
    bool AreTipsOn() const override;
    bool IsAdventureFinished() const override;
    void CountDuelFever(int player) override;
    void CountFlipperHint() override;
    bool WantsFlipperHint() const override;
    bool IsFirstCoinFlip() const override;
    bool MarkTipShown(int tip) override;
    PlayerStats* GetStatsStore(bool developer) override;
    int GetProfileFurthestStage() const override;
    int GetProfileCounterIndex() const override;
    int GetReferenceScore() const override;
    bool LevelHasStageDialog() const override;

private:
    // ---- What the shot search reads
    bool GetEyePoint(float& x, float& y) const;
    int GetCurrentLevelIndex() const;
    int GetCurrentStage() const;

    // ---- What the launcher reads for its guides
    ShotPhase GetShotPhase() const override;
    int GetShotPhaseSteps() const override;
    int GetGuideRevealCounter() const override;
    bool IsZenThisShot() const override;
    float GetZoom() const override { return zoom.mZoom; }

    // The board the shot search plays on: it copies the world's objects, reads
    // the launcher and the character's eye, the step counter and the level.
    class SearchBoard final : public AiBoard {
    public:
        explicit SearchBoard(Match& match) : mMatch(match) {}
        World& GetWorld() override { return mMatch.world; }
        bool GetEyePoint(float& x, float& y) const override { return mMatch.GetEyePoint(x, y); }
        int GetStepCounter() const override { return mMatch.level.mStepCounter; }
        bool SkipsPhysics() const override { return mMatch.slowMotion.mSkipPhysics; }
        int GetCurrentLevelIndex() const override { return mMatch.GetCurrentLevelIndex(); }
        int GetCurrentStage() const override { return mMatch.GetCurrentStage(); }

    private:
        Match& mMatch;
    };

    SearchBoard searchBoard{*this};
    // The application's catalogues and the profile the match records into.
    BoardHost host;
    // The level's objects, the balls in play, the launcher and the collisions.
    World world;
    std::unique_ptr<BoardRules> rules;
    // The computer player's shot search, over this world.
    std::unique_ptr<AIMgr> search;
    MatchDialogs dialogs;
    MatchOpening opening;
    // What the board added to the update being stepped (or the last one).
    StepRequest stepRequest;
    // The application's characters, who play this match: their turn's pose,
    // their eyes on the ball and their state in the stream; null without
    // them (tests, tools).
    CharacterMgr* characters = nullptr;
    // The scene the rules and the world spawn and the board draws: the
    // effects, the floating texts and the sounds. They are the game's own:
    // they draw its random numbers and travel in its state stream.
    std::unique_ptr<EffectMgr> effects;
    std::unique_ptr<FloatingTextMgr> texts;
    std::unique_ptr<SoundMgr> sounds;
    // The scene as the rules ask for it.
    std::unique_ptr<MatchScene> scene;
    // What the effects read of the match and reach of its view.
    std::unique_ptr<MatchEffectBoard> effectBoard;
    // The in-game interface's state (counter, roll-up, meters), which the
    // rules read and the board draws.
    MatchInterface interfaceState;
    // The lucky spin's wheel, up while dialogs.slotMachineShown.
    MatchWheel wheel;

    MatchPresentation& presentation;
};

} // namespace Kova
