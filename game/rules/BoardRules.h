#pragma once
// What the board needs of the rules of play: their state, a few flags and
// counts it reads, and the calls of its update, reset and input. Every answer
// is the rules' own: nothing here answers for them.

#include "game/physics/CollisionMgr.h"
#include "game/players/ScoreStats.h"
#include "game/rules/EndLevelResult.h"

#include <array>
#include <string>
#include <vector>

namespace Kova {

class Graphics;
class DataSync;
class DataWriter;
class Ball;
class Effect;
class PhysObj;
class TrophyInfo;
struct CharacterScene;
struct MatchInput;
struct ShotSearchChoice;

// The rules' states the board tests.
enum RulesState : int {
    RulesIdle = 0,
    RulesAiming = 1,
    RulesBallInPlay = 2,
    RulesShotEnd = 3,
    RulesCoinFlip = 4,
    RulesLevelOver = 5,
    RulesTurnEnd = 6,
    RulesExtraBall = 7,
    RulesLevelIntro = 8,
    RulesWaitForDialogs = 9,
    RulesZenSearch = 10,
};

inline constexpr int RulesStyleShotCount = 24;

// What the results dialog reads of the level that ended.
struct LevelEndFacts {
    int startScore = 0;
    int pegsHit = 0;
    int pegCount = 0;
    // The profile's retries of the level as it started.
    int retries = 0;
};

// What the slow-motion look-ahead and the interface read of the targets left.
class RulesTargets {
public:
    virtual int GetTargetPegsLeft() const = 0;
    virtual int GetOrangePegsLeft() const = 0;
    // The points of the shot in play (the interface's free-ball meter follows them).
    virtual int GetShotScore() const = 0;
    // The one target peg left (null unless exactly one is left).
    virtual PhysObj* GetLastTargetPeg() const = 0;
    // Green pegs not yet hit, in the rules' order.
    virtual std::vector<PhysObj*> GetUnhitGreenPegs() const = 0;
    // The pegs the look-ahead's power tests measure: every peg of the level in
    // clear mode, else the orange pegs left; only unhit, visible ones.
    virtual std::vector<PhysObj*> GetOpenTargetPegs() const = 0;

protected:
    ~RulesTargets() = default;
};

// The rules' own drawing, and what the launcher, the effects and the
// character read of the shot.
class RulesDrawing {
public:
    // The rules' own layer of the play field, on the window context.
    virtual void Draw(Graphics& g) = 0;
    // The lightning rod, on the field context (board coordinates).
    virtual void DrawLightningRod(Graphics& g) = 0;
    // The "Click to Flip" hint, on the window context.
    virtual void DrawFlipperHint(Graphics& g) = 0;
    // 0 once the aim guide shows whole; 1 while the ball drops into the launcher, then 2 to 29 while the guide is revealed.
    virtual int GetGuideRevealCounter() const = 0;
    // The current player is the computer.
    virtual bool IsComputerTurn() const = 0;
    // The zen ball is active for this shot.
    virtual bool IsZenThisShot() const = 0;
    // Both per-shot peg sets (oranges and others) are empty.
    virtual bool AreShotPegSetsEmpty() const = 0;
    // Where the lightning rod stands as drawn (a bolt ends there); false without a rod.
    virtual bool GetLightningRodPosition(Vector2& tip) const = 0;
    // The rules' part of the character's view: the last ball's place, the
    // power's turns, the green hit, the status text and the launcher's cocking.
    virtual void DescribeForCharacter(CharacterScene& scene) const = 0;

protected:
    ~RulesDrawing() = default;
};

// The rules' part of saved games and replay snapshots.
class RulesStream {
public:
    // The rules' part of the state stream, and the recorded ball track that a
    // replay snapshot may carry after it.
    virtual void Sync(DataSync& sync) = 0;
    virtual void SyncBallTrack(DataSync& sync) = 0;
    // Appends the ball track of the shot in play to a snapshot.
    virtual void SaveBallTrack(DataWriter& snapshot) = 0;
    // Restarts the level as loaded: its opening, with the pegs kept.
    virtual void StartResumedLevel() = 0;

protected:
    ~RulesStream() = default;
};

// What the level's end and its records read of the rules.
class RulesLevelEnd {
public:
    virtual bool HasPlayerWon() const = 0;
    virtual bool IsLevelDone(bool honourNoForceWin) = 0;
    virtual int GetClearBonus() const = 0;
    // Different style shots earned in the level, and the level's style points.
    virtual int CountStyleShotKinds() const = 0;
    virtual int GetLevelStylePoints() const = 0;
    // The level's tally of player 0 or 1.
    virtual const ScoreStats& GetLevelStats(int player) const = 0;
    // The power the player keeps for the whole level (0 none).
    virtual int GetPermanentPower(int player) const = 0;
    virtual LevelEndFacts GetLevelEndFacts() const = 0;

protected:
    ~RulesLevelEnd() = default;
};

// What the board's developer helpers change of the rules: the target pegs
// left, which they thin out, and the current player's lasting flipper power.
class RulesDeveloperHelpers {
public:
    // The orange pegs left, or the other target pegs left, in the rules' order.
    virtual std::vector<PhysObj*> ListTargetPegsLeft(bool orange) const = 0;
    // Takes a peg the helpers hid off the rules' targets left.
    virtual void DropTargetPeg(PhysObj& peg) = 0;
    // Gives the current player the lasting flipper power when it has none, else takes it; true when it is on.
    virtual bool SwitchLastingFlippers() = 0;

protected:
    ~RulesDeveloperHelpers() = default;
};

// The rules as the board and its match drive them: the players, the
// set-up and the flow they read, the calls of each update, and the narrow
// parts above.
class BoardRules : public RulesTargets,
                   public RulesDrawing,
                   public RulesStream,
                   public RulesLevelEnd,
                   public RulesDeveloperHelpers {
public:
    // The players of the level: the board's game flow sets them up, the rules
    // keep them through the turns (the current player, balls and scores).
    struct Players {
        // Two players take turns: a duel, or a challenge level against the computer.
        bool mDuel = false;
        std::array<std::string, 2> mPlayerNames;
        std::array<bool, 2> mComputer{};
        std::array<int, 2> mSkill{};
        // The characters the rules hold for each player (-1 none).
        std::array<int, 2> mCharacters{-1, -1};
        std::array<int, 2> mPlayerPowers{};
        std::array<int, 2> mBallsLeft{};
        std::array<int, 2> mScores{};
        int mCurPlayer = 0;
    };

    // What the board's game flow sets up for the level: a replay shown, the
    // challenge's clear mode, its orange count and the style shots it requires.
    struct Setup {
        bool mReplay = false;
        bool mClearMode = false;
        int mNumOrange = 0;
        std::array<int, RulesStyleShotCount> mStyleShotsLeft{};
    };

    // The rules' state machine and the modes the board reads; only the rules write them.
    struct Flow {
        int mState = RulesIdle;
        // Sub-steps spent in the current state (the launcher's after-shot guide).
        int mStateSteps = 0;
        int mIntroDelay = 0;
        bool mSlowMotionAllowed = false;
        bool mFever = false;
        bool mMagicHat = false;
    };

    virtual ~BoardRules() = default;

    Players mPlayers;
    Setup mSetup;
    const Flow& GetFlow() const { return mFlow; }

    // ---- Calls of the board -----------------------------------------------
    virtual void Reset(bool full, bool keepPlayers) = 0;
    // A null challenge outside challenges.
    virtual void StartLevel(TrophyInfo* challenge) = 0;
    virtual void StartTurn() = 0;
    // One sub-step of the state machine (fires the launcher). A step in which a
    // shot starts stops right there, so that the board can take the shot's
    // snapshot of that moment; the board then has the rules finish the step.
    virtual void Update() = 0;
    // The last Update stopped where its shot started.
    virtual bool IsStepHeldAtShotStart() const = 0;
    // Runs the rest of a held step.
    virtual void FinishStep() = 0;
    // Reads and empties the contact list.
    virtual void HandleCollisions(std::vector<BallContact>& contacts) = 0;
    virtual void StartSlowMotion() = 0;
    virtual void PlaySigh() = 0;
    // Slow motion ended: the held slow-motion sound stops and the done flag clears.
    virtual void OnSlowMotionOff() = 0;
    // The update's input, before its sub-steps: the presses, releases, moves
    // and turns the board let through, in order.
    virtual void ReadInput(const MatchInput& input) = 0;
    // Each sub-step, before it: the arrow keys held turn the aim.
    virtual void AimWithHeldKeys(const MatchInput& input) = 0;
    // `chosen` is false exactly when the first player's character was drawn at random outside demonstrations.
    virtual void SetPlayerCharacters(int first, int second, bool chosen) = 0;
    // The lucky spin's wheel: the power its random quadrant shows (one of the
    // characters' met so far); the prize of the quadrant it stopped on; and, once
    // it is put away, that prize applied at the ball that hit the peg.
    virtual int PickRandomPower() const = 0;
    virtual void GrantSpinBonus(int prize) = 0;
    virtual void AwardLuckySpinPrize(Ball& ball, PhysObj& hit) = 0;
    // What the shot search chose in its update, applied once the update returned.
    virtual void ApplyShotSearch(const ShotSearchChoice& choice) = 0;
    // Shows a level's badge or ribbon; `late` for a further ribbon beside a
    // stack. Answers the effect, or null for none.
    virtual Effect* ShowLevelResult(LevelMark mark, bool late) = 0;

protected:
    Flow mFlow;

private:
    // Tests set up a flow state the rules would take many steps to reach.
    friend struct RulesTestSeam;
};

} // namespace Kova
