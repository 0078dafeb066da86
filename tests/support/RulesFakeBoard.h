#pragma once
// A stand-in board for tests of the rules: real effect, text and sound
// managers and an object list, settable board and profile values, and a
// record of every sound, spawner, dialog and interface call the rules make.

#include "framework/core/RefCount.h"
#include "game/physics/Ball.h"
#include "game/physics/Gun.h"
#include "game/physics/Hole.h"
#include "game/physics/World.h"
#include "game/presentation/EffectMgr.h"
#include "game/presentation/FloatingTextMgr.h"
#include "game/presentation/SoundMgr.h"
#include "game/rules/LogicMgr.h"
#include "game/catalogue/TrophyMgr.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Kova {

struct PlayedSound {
    int id = 0;
    float pitch = 0;
    int minInterval = 0;
};

class RulesFakeBoard : public RulesMatch,
                       public RulesSearch,
                       public RulesRecords,
                       public RulesSounds,
                       public RulesEffects,
                       public RulesInterface,
                       public RulesFlow,
                       public RulesWidget {
public:
    RulesFakeBoard();
    virtual ~RulesFakeBoard();
    RulesFakeBoard(const RulesFakeBoard&) = delete;
    RulesFakeBoard& operator=(const RulesFakeBoard&) = delete;

    // ---- Building the level -----------------------------------------------
    // A round peg at (x, y) of the type; `variable` lets the colouring pick it.
    PhysObj* AddPeg(float x, float y, int type = PegTypeBlue, bool variable = true);
    Hole* AddHole(const std::string& id, float x, float y, int score);
    // A moving ball in play with the ball id.
    Ball* AddBall(float x, float y, int ballId = 0);
    void AddGun();
    // Sounds played with this id, in order.
    int CountSounds(int id) const;
    // Recorded calls whose text starts with the prefix.
    int CountCalls(const std::string& prefix) const;
    // The texts of the floating texts, in creation order.
    std::vector<std::string> TextLines() const;

    // ---- The rules' roles -----------------------------------------------------
    void PutFlippersLast() override
    {
        world.PutObjectsLast([](const PhysObj& object) { return object.mId == "flipper"; });
    }
    EffectMgr& GetEffects() override { return effects; }
    FloatingTextMgr& GetTexts() override { return texts; }
    SoundMgr& GetSounds() override { return sounds; }
    World* GetWorldToChange() override { return nullptr; }
    Gun* GetGun() override { return gun.Get(); }
    MatchView GetMatch() const override { return {world, level, slow, zoom, dialogs, input}; }

    void SetGravity(float value) override { world.SetGravity(value); }
    void SetBoardDialogUp(bool up) override { dialogs.boardDialogUp = up; }
    bool IsEditorOpen() const override { return editorOpen; }
    void AddToGameTotal(int points) override { gameTotal += points; }
    bool IsChallengeGoalMet() override { return challengeGoalMet; }
    bool KeepsBumperHolesOff() const override { return keepBumperHolesOff; }

    void LoadBallIntoGun(bool withHat) override;
    void CollectEmitters() override { Record("emitters"); }
    void RemoveBall(Ball& ball) override;
    void ResetSearch() override {}
    void SelectCharacter(int character, bool snapPose) override;
    void RenderTitleCard() override { Record("titlecard"); }
    bool IsTitleEntryRunning() override { return titleEntryRunning; }
    void FinishTitleCurves() override { titleEntryRunning = false; }
    void StartTitleCardExit() override { Record("titleexit"); }

    void SetSlowTarget(int speed, int step) override;
    void StartSlowMotion(int speed, int rampDelay, int targetSpeed, int step) override;
    void CutSlowMotionDelay() override { Record("cutslowmotion"); }
    void RequestZoom() override { Record("zoom"); }
    void ResetZoom() override { Record("resetzoom"); }

    bool IsAnyDialogOpen() const override { return dialogOpen; }
    void ShowMessageDialog(const std::string& title, const std::string& button, const std::vector<std::string>& lines,
                           int centreY, bool slideIn) override;
    bool LevelHasStageDialog() const override { return levelStageDialog; }
    bool ShowStartDialog(StartDialog dialog, bool slideIn) override;

    bool HasProfile() const override { return hasProfile; }
    int GetProfileProgress() const override { return progress; }
    int GetProfileRetries() const override { return retries; }
    int GetMaxAdventureLevelIndex() const override { return maxLevelIndex; }
    bool IsPlayingFurthestLevel() const override { return playingFurthest; }
    bool AreTipsOn() const override { return tipsOn; }
    bool IsAdventureFinished() const override { return false; }
    void CountDuelFever(int player) override;
    bool HasAcceleration() const override { return true; }

    void PlaySong(int code, bool loop) override;
    void SetSongPitch(int semitones) override;
    void SetSongSection(int section) override;
    void PlaySound(int soundId, int delay, int minInterval, float pitch, float volume) override;
    SoundInstance* MakeSoundInstance(int /*soundId*/) override { return nullptr; }

    bool IsBallCounterIdle() const override { return ballCounterIdle; }
    void SetBallCount(int n) override;
    void AddBallsToCounter(int n, bool instant) override;
    void DropNextBall() override { Record("dropball"); }
    bool IsBallDropping() const override { return ballDropping; }
    void FinishScoreRollup() override { Record("finishrollup"); }
    void HoldScoreRollup(int ticks) override;
    void FlashMultiplier() override { Record("flashmultiplier"); }
    void StartShotMeter(int score) override;
    void StartFeverMeterChase() override { Record("feverchase"); }

    void AddStyleShotRing(float x, float y) override;
    void AddCheer(int random, bool side) override;
    void FlashBumper(PhysObj& /*bumper*/) override { Record("bumper"); }
    void AddStreakBurst(float x, float y) override;
    void AddSmallStreakBurst(float x, float y) override;
    bool IsBucketGlowRunning() override { return bucketGlowRunning; }
    void AddBucketCatchGlow(int delay, bool pyramid) override;
    void AddFeverHoleBurst(float x, float y, int tier) override;
    void AddSpookyGhost(float x, float y) override;
    void ShowFeverBanner(int value, bool allClear) override;


    void AddFiredBall(Ball& ball) override;
    void AddHat(Ball& hat) override { world.AddObject(&hat); }
    void OnShotStarted() override { Record("shotstarted"); }
    void CountFlipperHint() override { ++flipperHints; }
    bool IsFirstCoinFlip() const override { return firstCoinFlip; }
    int GetReferenceScore() const override { return referenceScore; }
    void AddCoinFlip(float /*x*/, float /*y*/, bool wins) override { Record(wins ? "coin win" : "coin lose"); }
    bool IsCoinSpinning() override { return coinSpinning; }
    void SetLastShotScore(int points) override { lastShotScore = points; }
    void StopSlowMotion(int /*speed*/) override
    {
        Record("slowmotion off");
        slow.mSlowMotion = false;
    }
    void RemoveBallsInPlay() override
    {
        Record("removeballs");
        const std::vector<RefPtr<Ball>> balls = world.GetBalls();
        for (const RefPtr<Ball>& ball : balls)
            world.RemoveObject(ball.Get());
    }
    std::optional<EndLevelResult> EndLevelOnBoard() override
    {
        Record("levelend");
        return levelEndResult;
    }

    // ---- Computer opponent ---------------------------------------------------------
    void StartShotSearch(const ShotSearchRules& /*rules*/, float angle, int mode, int leadOverride, int skill,
                         int stepsPerTick, int fireLead) override
    {
        Record("search " + std::to_string(mode) + " " + std::to_string(leadOverride) + " " +
               std::to_string(skill) + " " + std::to_string(stepsPerTick) + " " + std::to_string(fireLead));
        searchStartAngle = angle;
        searchRunning = true;
    }
    bool IsShotSearchRunning() const override { return searchRunning; }
    ShotSearchChoice UpdateShotSearch() override
    {
        Record("search update");
        return {};
    }
    float GetSearchAngle() const override { return searchAngle; }
    bool GetSearchResult(bool best, int& orangesLeft, int& shotScore, int& pegPoints) const override
    {
        const auto& result = best ? searchBest : searchAimed;
        if (!result)
            return false;
        orangesLeft = (*result)[0];
        shotScore = (*result)[1];
        pegPoints = (*result)[2];
        return true;
    }
    bool searchRunning = false;
    float searchStartAngle = 0;
    float searchAngle = 0;
    // Orange pegs left, shot score, peg points.
    std::optional<std::array<int, 3>> searchAimed;
    std::optional<std::array<int, 3>> searchBest;
    // ---- Character powers ----------------------------------------------------------
    void FlashPowerCounter(int n) override { Record("flashpower " + std::to_string(n)); }
    void SetZenGlow(bool on) override { Record(on ? "zenglow on" : "zenglow off"); }
    int GetCharacterPower(int index) const override
    {
        return index >= 0 && index < static_cast<int>(characterPowers.size())
                   ? characterPowers[static_cast<std::size_t>(index)]
                   : -1;
    }
    void ShakeAtLeast(int ticks) override
    {
        Record("shake " + std::to_string(ticks));
        shakeTicks = std::max(shakeTicks, ticks);
    }
    void AddPyramidRay(float /*x*/, float /*y*/) override { Record("pyramidray"); }
    void ResetFrameTimer() override { Record("frametimer"); }
    bool WantsFlipperHint() const override { return hasProfile && wantsFlipperHint; }
    // The character manager's powers by character index.
    std::vector<int> characterPowers;
    int shakeTicks = 0;
    bool wantsFlipperHint = false;
    // ---- Lucky spin -------------------------------------------------------------------
    // Recorded as "slotmachine"; the test turns the wheel itself.
    void ShowSlotMachine(Ball& ball, PhysObj& peg) override
    {
        Record("slotmachine");
        slotBall = &ball;
        slotPeg = &peg;
    }
    Ball* slotBall = nullptr;
    PhysObj* slotPeg = nullptr;
    // ---- Lightning rod and chain lightning ------------------------------------------------
    struct Bolt {
        float fromX = 0;
        float fromY = 0;
        float toX = 0;
        float toY = 0;
        int delay = 0;
        bool fireball = false;
        bool toRod = false;
    };
    void AddLightningBolt(PhysObj& from, PhysObj* to, int delay, bool fireball) override
    {
        // A bolt to the rod keeps the end at its start.
        PhysObj& end = to != nullptr ? *to : from;
        bolts.push_back({from.GetCenterX(), from.GetCenterY(), end.GetCenterX(), end.GetCenterY(), delay, fireball,
                         to == nullptr});
    }
    std::vector<Bolt> bolts;
    // ---- Level over, results and tips ----------------------------------------
    void StartFeverMeterFlash() override { Record("feverflash"); }
    void StopFeverMeter() override { Record("feverstop"); }
    void AddFeverScoreBoard() override { Record("feverboard"); }
    void AddFeverRainbow() override { Record("feverrainbow"); }
    void EndFeverEffects() override { Record("feverend"); }
    int GetBallCount() const override { return counterBalls; }
    bool GetLastCounterBallPosition(float& x, float& y) const override
    {
        x = counterBallX;
        y = counterBallY;
        return counterBalls > 0;
    }
    bool IsScoreRollupDone() const override { return rollupDone; }
    bool MarkTipShown(int tip) override { return hasProfile && tipsShown.insert(tip).second; }
    bool IsPlayingReplayFile() const override { return playingReplayFile; }
    int CountReplaySnapshots() const override { return replaySnapshots; }
    void ShowReplayFinished() override { Record("replayfinished"); }
    void ShowReplayFileDialog() override { Record("replayfiledialog"); }
    void StartNextLevel() override { Record("nextlevel"); }
    void ShowEndLevelDialog() override
    {
        Record("endleveldialog");
        dialogs.endLevelShown = true;
        dialogs.resultHidden = false;
    }
    void LeaveAfterMasterBadge() override { Record("badgeexit"); }
    bool IsFastForwardHeld() const override { return fastForwardHeld; }
    Font* GetSystemFont(int /*pointSize*/) override { return systemFont; }

    // The counter's balls (SetBallCount sets it) and the window position of its last one.
    int counterBalls = 0;
    float counterBallX = 40;
    float counterBallY = 300;
    bool rollupDone = true;
    std::set<int> tipsShown;
    bool playingReplayFile = false;
    int replaySnapshots = 0;
    bool fastForwardHeld = false;
    Font* systemFont = nullptr;
    // ---- Ball effects ----------------------------------------------------------------
    // ---- Level statistics ------------------------------------------------------------
    PlayerStats* GetStatsStore(bool developer) override { return developer ? developerStats : playerStats; }
    bool WereDeveloperToolsUsed() const override { return developerToolsUsed; }
    int GetProfileFurthestStage() const override { return furthestStage; }
    int GetProfileCounterIndex() const override { return counterIndex; }
    PlayerStats* playerStats = nullptr;
    PlayerStats* developerStats = nullptr;
    bool developerToolsUsed = false;
    int furthestStage = 0;
    int counterIndex = 0;
    // ---- Rules stream and ball track ----------------------------------------------------
    DataWriter* GetNewestReplaySnapshot() override { return newestSnapshot; }
    DataWriter* newestSnapshot = nullptr;

    void Record(const std::string& call) { calls.push_back(call); }

    // The serials of what the fake makes (pegs, holes, balls, the launcher).
    RefPtr<SerialCounter> serials{new SerialCounter};
    // The fake's objects and balls; no look-ahead runs in it (GetWorld answers null).
    World world;
    EffectMgr effects;
    FloatingTextMgr texts;
    SoundMgr sounds;
    RefPtr<Gun> gun;
    // The match's level (mode, challenge, counters; one level started, one
    // step counted) and slow motion, as the tests set them.
    MatchLevel level;
    MatchSlowMotion slow;
    MatchZoom zoom;
    MatchDialogs dialogs;
    bool editorOpen = false;
    int gameTotal = 0;
    bool challengeGoalMet = false;
    bool keepBumperHolesOff = false;
    bool titleEntryRunning = false;
    bool dialogOpen = false;
    bool levelStageDialog = false;
    bool hasProfile = true;
    int progress = 0;
    int retries = 0;
    int maxLevelIndex = 10;
    bool playingFurthest = false;
    bool tipsOn = false;
    bool ballCounterIdle = true;
    bool bucketGlowRunning = false;
    bool ballDropping = false;
    MatchInput input;
    int flipperHints = 0;
    bool firstCoinFlip = false;
    int referenceScore = 999999;
    bool coinSpinning = false;
    int lastShotScore = 0;
    std::optional<EndLevelResult> levelEndResult = EndLevelResult::AdventureWon;
    std::vector<PlayedSound> played;
    std::vector<std::string> calls;
};

// One whole step of the rules as the board runs it: a step held where its shot
// started is finished at once (the fake board takes no snapshot).
inline void StepRules(BoardRules& rules)
{
    rules.Update();
    if (rules.IsStepHeldAtShotStart())
        rules.FinishStep();
}

struct RulesOnFake {
    RulesOnFake();
    // Colours and starts a level on the fake's objects (no random first player).
    void StartLevel(bool resetPlayers = true);
    // Sub-steps until the rules leave the intro and the dialog wait (at most `limit`).
    void RunIntro(int limit = 1000);

    // The fake outlives the rules that hold its roles.
    std::unique_ptr<RulesFakeBoard> fake;
    RulesFakeBoard* board = nullptr;
    std::unique_ptr<LogicMgr> logic;
};

} // namespace Kova
