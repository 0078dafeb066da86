#pragma once
// What the board needs of the rules of play: their state, a few flags and
// counts it reads, and the calls of its update, reset and input. The rules'
// manager fills it; until then the board runs with InertBoardRules.

#include "game/physics/CollisionMgr.h"
#include "game/physics/ScoreStats.h"

#include <array>
#include <string>
#include <vector>

namespace Kova {

class Graphics;
class DataSync;
class DataWriter;
class PhysObj;
class TrophyInfo;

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

class BoardRules {
public:
    virtual ~BoardRules() = default;

    // ---- Read by the board ----------------------------------------------
    int mState = RulesIdle;
    // Sub-steps spent in the current state (the launcher's after-shot guide).
    int mStateSteps = 0;
    bool mReplay = false;
    bool mSlowMotionAllowed = false;
    bool mMagicHat = false;
    bool mFever = false;
    bool mClearMode = false;
    int mIntroDelay = 0;
    int mCurPlayer = 0;
    std::array<int, 2> mPlayerPowers{};

    // ---- Set by the board's game flow ------------------------------------
    // Two players take turns: a duel, or a challenge level against the computer.
    bool mDuel = false;
    std::array<std::string, 2> mPlayerNames;
    std::array<bool, 2> mComputer{};
    std::array<int, 2> mSkill{};
    // The characters the rules hold for each player (-1 none).
    std::array<int, 2> mCharacters{-1, -1};
    int mNumOrange = 0;
    std::array<int, 2> mBallsLeft{};
    std::array<int, 2> mScores{};
    std::array<int, RulesStyleShotCount> mStyleShotsLeft{};

    // ---- Targets of the slow-motion look-ahead ----------------------------
    virtual int GetTargetPegsLeft() const { return 0; }
    virtual int GetOrangePegsLeft() const { return 0; }
    // The one target peg left (null unless exactly one is left).
    virtual PhysObj* GetLastTargetPeg() const { return nullptr; }
    // Green pegs not yet hit, in the rules' order.
    virtual std::vector<PhysObj*> GetUnhitGreenPegs() const { return {}; }
    // The pegs the look-ahead's power tests measure: every peg of the level in
    // clear mode, else the orange pegs left; only unhit, visible ones.
    virtual std::vector<PhysObj*> GetOpenTargetPegs() const { return {}; }

    // ---- Calls of the board -----------------------------------------------
    virtual void Reset(bool /*full*/, bool /*keepPlayers*/) {}
    // A null challenge outside challenges.
    virtual void StartLevel(TrophyInfo* /*challenge*/) {}
    virtual void StartTurn() {}
    // One sub-step of the state machine (fires the launcher).
    virtual void Update() {}
    // Reads and empties the contact list.
    virtual void HandleCollisions(std::vector<BallContact>& contacts) { contacts.clear(); }
    virtual void StartSlowMotion() {}
    virtual void PlaySigh() {}
    // Slow motion ended: the held slow-motion sound stops and the done flag clears.
    virtual void OnSlowMotionOff() {}
    virtual void RotateAim(int /*steps*/) {}
    virtual void MouseDown(int /*x*/, int /*y*/, int /*clickCount*/, bool /*fromReplay*/, bool /*forced*/) {}
    virtual void MouseUp(int /*clickCount*/, bool /*forced*/) {}
    virtual void MouseMove() {}
    virtual void MouseDrag(int /*x*/, int /*y*/) {}
    // `chosen` is false exactly when the first player's character was drawn at random outside demonstrations.
    virtual void SetPlayerCharacters(int first, int second, bool /*chosen*/) { mCharacters = {first, second}; }

    // ---- Drawing -------------------------------------------------------------
    // The rules' own layer of the play field, on the window context.
    virtual void Draw(Graphics& /*g*/) {}
    // The lightning rod, on the field context (board coordinates).
    virtual void DrawLightningRod(Graphics& /*g*/) {}
    // The "Click to Flip" hint, on the window context.
    virtual void DrawFlipperHint(Graphics& /*g*/) {}
    // 0 once the aim guide shows whole; counts down while it is revealed after a shot is readied.
    virtual int GetGuideRevealCounter() const { return 0; }
    // The current player is the computer.
    virtual bool IsComputerTurn() const
    {
        return mCurPlayer >= 0 && mCurPlayer < 2 && mComputer[static_cast<std::size_t>(mCurPlayer)];
    }
    // The zen ball is active for this shot.
    virtual bool IsZenThisShot() const { return false; }

    // ---- Saved state and the level's end --------------------------------------
    // The rules' part of the state stream, and the recorded ball track that a
    // replay snapshot may carry after it.
    virtual void Sync(DataSync& /*sync*/) {}
    virtual void SyncBallTrack(DataSync& /*sync*/) {}
    // Appends the ball track of the shot in play to a snapshot.
    virtual void SaveBallTrack(DataWriter& /*snapshot*/) {}
    // Restarts the level as loaded: its opening, with the pegs kept.
    virtual void StartResumedLevel() {}
    virtual bool HasPlayerWon() const { return false; }
    virtual bool IsLevelDone(bool /*honourNoForceWin*/) { return false; }
    virtual int GetClearBonus() const { return 0; }
    // Different style shots earned in the level, and the level's style points.
    virtual int CountStyleShotKinds() const { return 0; }
    virtual int GetLevelStylePoints() const { return 0; }
    // The level's tally of player 0 or 1.
    virtual const ScoreStats& GetLevelStats(int /*player*/) const
    {
        static const ScoreStats none;
        return none;
    }
    // The power the player keeps for the whole level (0 none).
    virtual int GetPermanentPower(int /*player*/) const { return 0; }
};

// Rules that never leave state 0 and take no action.
class InertBoardRules : public BoardRules {};

} // namespace Kova
