#pragma once
// The rules of one board: the peg colouring at level start, the state machine
// the board steps once per physics sub-step, the turns of one or two players,
// peg hits and points with the multiplier, free balls, the bucket, the fever
// finale and the style shots. Physics never calls it: the board hands it the
// contact list after each physics step.

#include "framework/core/RefCount.h"
#include "game/players/PlayerStats.h"
#include "game/rules/BoardRules.h"
#include "game/physics/PhysObj.h"
#include "game/players/ScoreStats.h"
#include "game/rules/EndLevelResult.h"
#include "game/rules/LightningRod.h"
#include "game/rules/RulesHost.h"
#include "game/rules/PegLists.h"
#include "game/rules/ShotSearchRules.h"
#include "game/content/PowerType.h"

#include <array>
#include <list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Kova {

class Ball;
class Effect;
class World;
class FloatingText;
class Hole;
class Poly;
class SoundInstance;

// One peg hit of the main ball, for the long-shot tests.
struct ShotHit {
    int tick = 0;
    int kind = 0; // the peg type
    float x = 0;
    float y = 0;
};

// A recorded flipper input of the current shot.
struct InputEvent {
    int tick = 0;
    bool released = false;
    bool rightButton = false;
};

// A recorded ball state of the current shot.
struct BallTrackRecord {
    int tick = 0;
    int ballId = 0;
    float x = 0;
    float y = 0;
    float vx = 0;
    float vy = 0;
    bool written = false;
};


class LogicMgr : public BoardRules, public ShotSearchRules {
public:
    static constexpr int PlayerCount = 2;
    static constexpr int BallTrackCapacity = 30000;
    static constexpr int NoStyleTick = -1000;
    static constexpr float GreenSpacingSquared = 22500.0f;
    static constexpr float TurnCentreX = 320;
    static constexpr float TurnCentreY = 240;

    // The roles outlive the rules.
    explicit LogicMgr(const RulesHost& host);
    LogicMgr(const LogicMgr&) = delete;
    LogicMgr& operator=(const LogicMgr&) = delete;
    ~LogicMgr() override;

    // ---- BoardRules ------------------------------------------------------
    int GetTargetPegsLeft() const override;
    int GetOrangePegsLeft() const override { return static_cast<int>(mLevel.mOrangePegs.size()); }
    int GetShotScore() const override { return mShot.mShotScore; }
    PhysObj* GetLastTargetPeg() const override;
    std::vector<PhysObj*> GetUnhitGreenPegs() const override;
    std::vector<PhysObj*> GetOpenTargetPegs() const override;
    void Reset(bool fullReset, bool keepPegs) override;
    void StartLevel(TrophyInfo* challenge) override;
    void StartTurn() override { StartTurn(true); }
    void Update() override;
    bool IsStepHeldAtShotStart() const override { return mAim.mHeldStep != HeldStep::None; }
    void FinishStep() override;
    void HandleCollisions(std::vector<BallContact>& contacts) override;
    void StartSlowMotion() override;
    void PlaySigh() override;
    void OnSlowMotionOff() override;
    void SetPlayerCharacters(int first, int second, bool select) override;
    void ApplyShotSearch(const ShotSearchChoice& choice) override;
    void DescribeForCharacter(CharacterScene& scene) const override;

    // ---- ShotSearchRules -----------------------------------------------------
    int GetCurPlayer() const final { return mPlayers.mCurPlayer; }
    int GetSkill(int player) const final { return mPlayers.mSkill[static_cast<std::size_t>(player)]; }
    int GetPlayerPower(int player) const final { return mPlayers.mPlayerPowers[static_cast<std::size_t>(player)]; }
    int GetPowerTurns(int type, int player) const final { return PowerTurns(type, player); }
    int GetShotBonusLevel(int player) const final { return mPowers.mShotBonusLevel[static_cast<std::size_t>(player)]; }
    int GetScore(int player) const final { return mPlayers.mScores[static_cast<std::size_t>(player)]; }
    bool IsClearMode() const final { return mSetup.mClearMode; }
    bool WasOrangeHitThisShot() const final { return mShot.mOrangeHitThisShot; }
    float GetAimAngle() const final { return mAim.mAimAngle; }
    int GetBucketMoverTarget() const final { return mLevel.mBucketMoverTarget; }
    const PegList& GetLevelPegs() const final { return mLevel.mLevelPegs; }
    const PegSet& GetOrangePegs() const final { return mLevel.mOrangePegs; }
    const PegSet& GetOtherPegs() const final { return mLevel.mOtherPegs; }
    Vector2 GetLightningRodTip() const final;

    // ---- Level start and turns ----------------------------------------------
    void StartLevel(bool resetPlayers, bool randomFirstPlayer, bool keepPegs);
    void StartResumedLevel() override { StartLevel(true, false, true); }
    void SetState(int state);
    void StartTurn(bool switchPlayer);
    void ReadyShot();
    void AssignOrangePegs();
    void AssignGreenPegs();
    void AssignPurplePeg();
    void HideAllPegs();
    void SkipIntro();
    void FinishIntro();
    void ClearIntroTexts();
    void StartFirstTurn();
    // Forgets the run-wide memory of the last random first player.
    static void ResetFirstPlayerMemory();

    // ---- Queries ---------------------------------------------------------------
    int GetOtherPegsLeft() const { return static_cast<int>(mLevel.mOtherPegs.size()); }
    bool HasPlayerWon() const override;
    bool IsLevelDone(bool honourNoForceWin) override;
    int GetScoreMultiplier(int orangesLeft) const final;
    int CountStyleShotsStillRequired() const;
    int CountStyleShotKinds() const override;
    int GetLevelStylePoints() const override { return mLevel.mLevelStylePoints; }
    const ScoreStats& GetLevelStats(int player) const override { return mLevel.mPlayerStats[player == 1 ? 1 : 0]; }
    int GetPermanentPower(int player) const override { return mPowers.mPermanentPower[player == 1 ? 1 : 0]; }
    LevelEndFacts GetLevelEndFacts() const override
    {
        return {mLevel.mLevelStartScores[0], static_cast<int>(mLevel.mPegsHitInLevel), static_cast<int>(mLevel.mLevelPegs.size()),
                mLevel.mLevelRetries};
    }
    bool IsZenThisShot() const override { return mShot.mZenThisShot; }
    bool AreShotPegSetsEmpty() const override { return mLevel.mOrangePegs.empty() && mLevel.mOtherPegs.empty(); }
    bool GetLightningRodPosition(Vector2& tip) const override;
    bool IsComputerTurn() const override
    {
        return mPlayers.mCurPlayer >= 0 && mPlayers.mCurPlayer < PlayerCount && mPlayers.mComputer[static_cast<std::size_t>(mPlayers.mCurPlayer)];
    }
    // The launcher's load delay doubles as the guide's reveal: 0 once the ball sits in the launcher.
    int GetGuideRevealCounter() const override { return mAim.mLoadDelay; }
    static int GetSongSection(int orangesLeft);
    // Oranges a shot needs for Orange Attack when n stood at its start; 0 = never.
    static int GetOrangeAttackRequirement(int orangesAtShotStart);
    const RulesHost& GetHost() const { return mHost; }
    // The match as it stands, read-only.
    MatchView View() const { return mHost.match.GetMatch(); }
    // Two players take turns: duel play, or a challenge against the computer.
    bool IsDuel() const final { return mPlayers.mDuel; }

    // ---- Peg hits and points ------------------------------------------------------
    void HitPeg(Ball& ball, PhysObj& peg, bool secondary);
    void AddShotScore(int points);
    void AddScore(int points);
    void AddBalls(int n, bool instant);
    void BallEnteredHole(Ball& ball, Hole& hole);
    void CatchFreeBall(Hole& hole, Ball& ball);
    void StartFever();
    void TryCheer();
    void StopSighSound();
    void SpookyTeleport(Ball& ball);
    void CheckSpookyBalls();
    // A new text of the board's: font (59 when negative), colour, rise, life and layer set.
    FloatingText* AddFloatingText(int font, const std::string& text, float x, float y);
    // A green peg's power (type 0: the current player's), or the lucky spin's pick.
    void ActivatePower(Ball& ball, PhysObj& peg, int type, bool fromSpin);
    // The bumper holes shown with the Pyramid power, the bucket's pieces
    // collidable or drawn; nothing switches on during the fever.
    void SetBumperHoles(bool on);
    void SetBucketCover(bool on);
    // The cover as the challenge's "FreeballCovered" asks.
    void ApplyBucketCover();

    // ---- Aiming, input and firing -------------------------------------------------------
    void ReadInput(const MatchInput& input) override;
    void AimWithHeldKeys(const MatchInput& input) override;
    void AimAtMouse(bool turnNow);
    // The angle whose parabola from the barrel passes through (targetX, targetY).
    float ComputeAimAngle(float targetX, float targetY) const;
    // Wraps into [0, 2 pi) and keeps the aim out of the upward cone; stores mAim.mAimAngle.
    void ClampAimAngle(float angle);
    void SwingFlippers(bool up);
    void UpdateGun();
    // The launcher's shot after the step's hold: the aim assist's turn, the shot's sound and blast.
    void FinishGunShot(const Ball& ball);
    // The part of a step after the launcher (held back while the board takes its snapshot).
    void UpdateAfterGun();
    void BeginShot();
    void UpdateAiming();
    void UpdateZenSearch();
    void AiFlipperControl();
    bool NeedsAimAssist();
    bool RunAimAssist(bool assist);

    // What a shot search found for one angle.
    struct ZenResult {
        int orangesLeft = 0;
        int shotScore = 0;
        int pegPoints = 0;
    };
    // The message after the zen search: the player's aim against the best one found.
    static std::string ZenMessage(const ZenResult* aimed, const ZenResult* best, bool clearMode);

    // ---- Ball in play and the shot's end --------------------------------------------------
    void UpdateBallInPlay();
    // One sub-step of ball bookkeeping (track recording or restoring, trails and embers); false when no ball is left.
    bool UpdateBalls();
    void CheckStuckBalls();
    void EndShot();
    // One step of clearing the shot's lit pegs.
    void ClearNextPeg();
    bool ShouldPenalizeNoOrange() const;
    // Whether the coin thrown after a total miss comes up a free ball.
    bool CoinFlipWins() const;
    // The level-clear bonus by the level's retries.
    int GetClearBonus() const override;
    // How far the fever tally's shown score moves toward a gap of `gap`.
    static int TallyStep(int gap);
    void UpdateTurnEnd();
    void UpdateShotEnd();
    // Takes the no-orange penalty from the current player; answers the points taken (negative) or given.
    int ApplyNoOrangePenalty();
    // After a shot that scored nothing: whether the coin is thrown, the throw, and the wait for it.
    bool ShouldFlipCoin() const;
    void StartCoinFlip();
    void UpdateCoinFlip();
    // The badge or ribbon shown for the board's result kind.
    static LevelMark ChooseLevelResult(std::optional<EndLevelResult> kind, int gameMode, bool beaten, bool allClear);

    // ---- Level over, results, tips, status text and drawing ---------------------------
    static constexpr int TipCount = 9;
    // The style points line of the shot, hidden until the shot end times it.
    void ShowStylePointsText(int x, int y);
    // The committed shot's summary lines hold, then fly to the player's score (its roll-up waits for them).
    void SendSummaryToScore(FloatingText& lower, FloatingText* upper, FloatingText* style);
    // The fever finale's count-up and ball bonus inside the shot end; true while busy.
    bool UpdateFeverTally();
    void ShowFeverTallyTexts();
    // Turns one ball of the counter into points; `probe` only asks whether it could.
    bool AddBallBonus(bool probe);
    // Kind 0 the master badge, 1 ribbon 1, 2 ribbon 0, 3 ribbon 2; answers the new ribbon or badge.
    Effect* ShowLevelResult(LevelMark mark, bool late) override;
    // A click while the result shows: the ribbons and the badge jump ahead.
    void SkipResultDisplay();
    void UpdateLevelOver();
    // Shows the first tip due at this turn start that the profile has not seen; its number, -1 for none.
    int ShowTipForTurn();
    // The status label, refreshed.
    const std::string& GetStatusText();
    void Draw(Graphics& g) override;
    void DrawFlipperHint(Graphics& g) override { DrawHints(g); }
    void DrawHints(Graphics& g);
    void DrawLightningRod(Graphics& g) override;

    // ---- Ball trails, embers and slide streaks ----------------------------------------
    // Rainbow in the fever and after slow motion; the others by the shot's power.
    enum class TrailKind { Rainbow, Zen, Super, Ultra };
    // A dot every 4 units the ball travelled, with its sparkles (and the fever's smoke).
    void UpdateBallTrail(Ball& ball, TrailKind kind);

    // ---- Level statistics -----------------------------------------------------------------
    // Counts the finished level into the player's statistics store and saves it.
    void RecordLevelStats();

    // ---- Rules state stream and ball track --------------------------------------------------
    // The rules' part of the board's state stream; reading refuses values that would index or
    // convert out of range (DataReaderException).
    void Sync(DataSync& sync) override;
    // The shot's input events, spin prizes and ball track, after a snapshot's state stream.
    void SyncBallTrack(DataSync& sync) override;
    // Appends the records not yet written to the snapshot.
    void SaveBallTrack(DataWriter& snapshot) override;
    // ... to the board's newest replay snapshot, when it has one.
    void SaveBallTrack();

    // ---- Character powers -------------------------------------------------------------
    // A power's turn text; empty for a count of 0 or less.
    static std::string FormatPowerTurns(int count, const std::string& name, bool next);
    // Switches the lasting effect of a power on or off.
    void SetPowerActive(int type, bool on);
    // The developer helpers' changes.
    std::vector<PhysObj*> ListTargetPegsLeft(bool orange) const override;
    void DropTargetPeg(PhysObj& peg) override;
    bool SwitchLastingFlippers() override;
    // Once per level: pegs in the flippers' way go, and as many oranges reappear elsewhere.
    void ClearFlipperZones();
    bool IsInFlipperZone(const PhysObj& peg, Poly& leftZone, Poly& rightZone) const;
    void SpawnMultiball(Ball& ball, PhysObj& peg);
    void DoSpaceBlast(PhysObj& peg, Ball& ball);
    void ApplyFlowerPower(PhysObj& peg, Ball& ball);
    // The first ball in play explodes and lights the pegs around it.
    void DetonateTimeBomb();
    // A power of the characters reached so far, chosen by the shot's stored numbers.
    int PickRandomPower() const override;
    // ---- Lucky spin -------------------------------------------------------------------------
    // Prizes of the slot machine; the wheel's quadrants 0-3 give 2, 1, 0, 3.
    enum SpinPrize { SpinRandomPower = 0, SpinMagicHat = 1, SpinScoreTripler = 2, SpinMagicHat2 = 3 };
    // A green peg of a LuckySpin character: the board's slot machine picks the prize, or
    // (paused board, replay) the prize stored for this green of the shot is applied at once.
    void StartLuckySpin(Ball& ball, PhysObj& peg);
    // The prize's counters and sound; stores it in the shot's slot (3 as 1).
    void GrantSpinBonus(int prize) override;
    // Shows and applies the stored prize at the peg.
    void AwardLuckySpinPrize(Ball& ball, PhysObj& peg) override;
    // The slot of the shot's first green peg, or the one of any later green.
    int GetSpinPrize() const;
    void SetSpinPrize(int prize);
    // ---- Lightning rod and chain lightning -------------------------------------------------------
    // The first peg a charged ball hits strikes toward the rod: the pegs near the bolt are hit
    // one after another, and the rod zaps.
    void StrikeChainLightning(Ball& ball, PhysObj& peg);
    // The pegs a strike from the target would take, each with its glow weight (0 to 1).
    void PreviewChainLightning(PhysObj& target, std::vector<PhysObj*>& pegsOut, std::vector<float>& weightsOut);
    // The most pegs a strike keeps once its band has widened to `band` (band > 0).
    static int ChainLightningCap(float band);

    // ---- Style shots -----------------------------------------------------------------
    void AwardStyleShot(float x, float y, int id);
    void AwardStyleShotAtBall(Ball& ball, int id);
    void CheckLongShot(Ball& ball, PhysObj& peg);
    // The shared placement of the last award (every board's).
    static void ResetStylePlacement();

    // ---- State, grouped by concern ---------------------------------------------------------
    // The players, their set-up and the flow the board reads are in BoardRules.

    // Where a step held at its shot start goes on: after the launcher fired
    // (the ball kept for the shot's sound and blast), or at its end (a zen shot).
    enum class HeldStep { None, AfterGunShot, AtEnd };

    // The shot in play: its points, hits and flags, and what it recorded.
    struct Shot {
        int mShotScore = 0;
        int mShotPegPoints = 0;
        int mShotStylePoints = 0;
        int mPegsHitThisShot = 0;
        int mOrangesHitThisShot = 0;
        int mGreensHitThisShot = 0;
        bool mOrangeHitThisShot = false;
        bool mGreenHitThisShot = false;
        bool mCaughtThisShot = false;
        bool mScoreFreeBallThisShot = false;
        bool mCoinFlipped = false;
        bool mLongShotArmed = false;
        bool mZenThisShot = false;
        int mShotRandomA = 0;
        int mShotRandomB = 0;
        int mBallInPlayTicks = 0;
        int mFlipperHitStreak = 0;
        bool mHadContact = false;
        bool mHitBeyondGuide = false;
        bool mHitFarFromAim = false;
        bool mBallStuck = false;
        bool mShotExtenderPending = false;
        int mNudgeTicks = 0;
        int mStuckHelpTicks = 0;
        // The last ball's place.
        float mBallX = 0;
        float mBallY = 0;
        // The lucky spin's prize slot of each player's shot (-1 none).
        std::array<int, PlayerCount> mSpinPrize{-1, -1};
        std::vector<ShotHit> mShotHits;
        std::list<InputEvent> mInputEvents;
        std::vector<BallTrackRecord> mBallTrack;
    };

    // The launcher's aim, cocking and firing, the flippers and the launcher's load.
    struct Aim {
        float mAimAngle = 0;
        float mAssistAngle = 0;
        int mAimLockTicks = 0;
        bool mFireCocked = false;
        bool mFireRequested = false;
        bool mAssistFired = false;
        int mCockTicks = 0;
        bool mFireSoundPending = false;
        bool mAimFromMouse = false;
        float mKeyAimStep = 0.1f;
        int mLastMouseX = 0;
        int mLastMouseY = 0;
        int mFireMouseX = 0;
        int mFireMouseY = 0;
        bool mFlipperPressed = false;
        bool mButtonHeld = false;
        int mAiLastFlipTick = 0;
        int mAiNextFlipTick = 0;
        int mAiFlipAt = 0;
        int mLoadDelay = 0;
        HeldStep mHeldStep = HeldStep::None;
        RefPtr<Ball> mHeldShotBall;
    };

    // The level in play: its pegs, multiplier, bookkeeping and players' tallies.
    struct Level {
        PegList mLevelPegs;
        PegList mHitPegs;
        PegSet mOrangePegs;
        PegSet mOtherPegs;
        RefPtr<PhysObj> mPurplePeg;
        RefPtr<PhysObj> mChainTarget;
        unsigned int mPegsHitInLevel = 0;
        int mLevelStylePoints = 0;
        std::vector<int> mStyleShotCounts;
        int mLastStyleTick = NoStyleTick;
        int mMultiplier = 0;
        int mSongSection = 0;
        int mProgress = 0;
        int mLevelRetries = 0;
        std::array<int, PlayerCount> mLevelStartScores{};
        std::array<ScoreStats, PlayerCount> mPlayerStats;
        PlayStatRecord mLevelRecord;
        int mBucketStreak = 0;
        int mBucketBonusCount = 0;
        int mBucketMoverTarget = 0;
        int mDuelGreenRefills = 0;
        float mLastClearX = 0;
        float mLastClearY = 0;
        bool mGreenHitThisLevel = false;
        bool mFlippersAdded = false;
        bool mIntroSkipped = false;
        bool mDuelRulesShown = false;
        bool mSlowMotionDone = false;
        bool mAllClear = false;
        bool mCheerDone = false;
    };

    // The shot end's clearing of lit pegs and the fever finale's count-up.
    struct Tally {
        int mClearStepTimer = 0;
        int mClearStepsExtra = 0;
        int mClearStepsDone = 0;
        int mShownScore = 0;
        int mTallyPause = 0;
        int mFeverStartTick = 0;
    };

    // The characters' powers and the shot prizes of each player.
    struct Powers {
        std::array<int, PlayerCount> mPermanentPower{};
        // Turns left per power type, the two players of one type side by side.
        std::array<int, PowerTypeCount * PlayerCount> mPowerTurns{};
        std::array<int, PlayerCount> mShotBonusLevel{};
        std::array<int, PlayerCount> mTripleScoreTurns{};
        std::array<int, PlayerCount> mMagicHatTurns{};
        // Active this shot (the magic hat is in the flow the board reads).
        bool mTripleScore = false;
        bool mSuperShot = false;
        bool mUltraShot = false;
        int mTripleAnimTicks = 0;
        int mShotBonusAnimTicks = 0;
    };

    // What the rules show: their texts' ids, the status line, the hint, the result and the held sigh.
    struct Presentation {
        int mBannerTextId = 0;
        int mSummaryTextId = 0;
        int mBonusTextId = 0;
        int mFreeBallTextId = 0;
        int mScoreTextId = 0;
        std::string mStatusText;
        bool mFlipperHint = false;
        // The badge or ribbon shown last.
        LevelMark mShownResult = LevelMark::None;
        bool mResultShown = false;
        SoundInstance* mSighSound = nullptr;
    };

    const Shot& GetShot() const { return mShot; }
    const Aim& GetAim() const { return mAim; }
    const Level& GetLevel() const { return mLevel; }
    const Tally& GetTally() const { return mTally; }
    const Powers& GetPowers() const { return mPowers; }
    const Presentation& GetPresentation() const { return mPresentation; }
    LightningRod* GetLightningRod() const { return mLightningRod.get(); }

    int& PowerTurns(int type, int player)
    {
        return mPowers.mPowerTurns[static_cast<std::size_t>(type * PlayerCount + player)];
    }
    int PowerTurns(int type, int player) const
    {
        return mPowers.mPowerTurns[static_cast<std::size_t>(type * PlayerCount + player)];
    }
    bool CurrentHasPower(int type) const { return PowerTurns(type, mPlayers.mCurPlayer) > 0; }

private:
    // The input's actions. clickCount below 0 for the right button; a
    // replay's own presses and releases come from its recorded shot (`forced`).
    void MouseMove();
    void MouseDrag(int x, int y);
    void MouseDown(int x, int y, int clickCount, bool fromReplay, bool forced);
    void MouseUp(int clickCount, bool forced);
    // Wheel and arrow keys: turns the aim by fine steps (human player, aiming only).
    void RotateAim(int steps);

    // Tests set up states the rules would take many shots to reach.
    friend struct RulesTestSeam;

    Shot mShot;
    Aim mAim;
    Level mLevel;
    Tally mTally;
    Powers mPowers;
    Presentation mPresentation;
    std::unique_ptr<LightningRod> mLightningRod;
    // How many space blasts are running: a blast can light a green peg that blasts again.
    int mSpaceBlastDepth = 0;

    void UpdateIntro();
    void UpdateWaitForDialogs();
    void UpdateExtraBall();
    void MoveBucketMovers();
    void CountDownPowers();
    void ShowTurnBanner();
    void ShowTip();
    void RefreshStatusText();
    void EndLevel();
    template <class Vec>
    void Shuffle(Vec& items);
    void ShowScoreText(PhysObj& peg, int points);
    // Up to three look-ahead tries for a return that touches an unhit peg.
    void FindSpookyEntry(Ball& ball, World& world);
    int CountBallsInPlay() const;
    bool IsTargetLeft() const { return !mLevel.mOrangePegs.empty() || !mLevel.mOtherPegs.empty(); }

    RulesHost mHost;
};

} // namespace Kova
