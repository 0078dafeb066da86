#pragma once
// The match below the board widget: the level's physics world, the rules
// that play on it, the computer player's shot search, the level and its
// counters, slow motion and zoom, the input of the current update, the dialog
// and pause state the game flow reads and the instant replay's snapshots, and
// the state stream of saved games and snapshots. Its Step counts and runs each
// update's sub-steps. The board owns one, steps it, draws it and writes into
// its input record what the board's filters let through, which the rules read
// as the update starts; the step and the stream reach what only the board
// owns through `MatchPresentation`. The match also reads a level file's
// objects into its world and records the level's end.

#include "framework/core/RefCount.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/match/BoardHost.h"
#include "game/match/MatchSetup.h"
#include "game/physics/LevelFile.h"
#include "game/physics/World.h"
#include "game/rules/AiBoard.h"
#include "game/rules/BoardRules.h"
#include "game/rules/EndLevelResult.h"
#include "game/rules/MatchInput.h"
#include "game/rules/MatchState.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Kova {

class AIMgr;
class Buffer;
class DataSync;
class DataWriter;
class MatchPresentation;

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
};

// The match is also the board its shot search plays on (AiBoard): the search
// reads its world, step counter and level, and the character's eye through
// the presentation.
struct Match : private AiBoard {
    // The field in the window: the zoom's centre is kept in window coordinates.
    static constexpr int FieldX = 75;
    static constexpr int FieldY = 40;
    static constexpr int FieldWidth = 650;
    static constexpr int FieldHeight = 560;

    // The presentation is the board's: it outlives the match's use of it.
    Match(const BoardHost& host, MatchPresentation& presentation);
    ~Match();

    // ---- The level and its end
    // The objects of the level file at `path`; false when there is no such
    // file. Bad data throws DataReaderException. They take this match's serials.
    bool ReadLevelObjects(PhysObjList& objects, const std::string& path);
    // Puts a level's objects into the world in drawing order: the base
    // level's, the background (may be null), then the level's own.
    void PlaceLevelObjects(const PhysObjList& baseObjects, const RefPtr<PhysObj>& background,
                           const PhysObjList& levelObjects);
    void InsertObject(PhysObj* object, std::size_t position);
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

    // ---- The step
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
    // replay button), both ending slow motion; then the extra steps.
    void Step(const StepRequest& request);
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
    // then the presentation's step.
    void StepRules();
    void EndSubStep();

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

    // The application's catalogues and the profile the match records into.
    BoardHost host;
    // The level's objects, the balls in play, the launcher and the collisions.
    World world;
    std::unique_ptr<BoardRules> rules;
    // The computer player's shot search, over this world.
    std::unique_ptr<AIMgr> search;
    // The level choice the match was started with, moved on where the game moves by itself.
    MatchSetup setup;
    MatchLevel level;
    MatchSlowMotion slowMotion;
    MatchZoom zoom;
    MatchInput input;
    MatchDialogs dialogs;
    MatchReplay replay;

private:
    // ---- What the shot search reads
    World& GetWorld() override { return world; }
    bool GetEyePoint(float& x, float& y) const override;
    int GetStepCounter() const override { return level.mStepCounter; }
    bool SkipsPhysics() const override { return slowMotion.mSkipPhysics; }
    int GetCurrentLevelIndex() const override;
    int GetCurrentStage() const override;

    MatchPresentation& presentation;
};

} // namespace Kova
