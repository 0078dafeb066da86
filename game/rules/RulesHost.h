#pragma once
// What the rules reach outside themselves, cut by who answers it: the match
// they play on (its world, launcher, slow motion and zoom, and its shot
// search, sounds, effects and texts), the application's records of the
// profile, and the widget that shows the match (its interface, dialogs and
// own facts).
// The rules read the match's state through the const view; the rest they
// ask or request here. Sound and font ids are the manifest's resource ids
// (SOUND_PEGHIT, ...), not the sound manager's.

#include "game/rules/EndLevelResult.h"
#include "game/rules/MatchState.h"
#include "game/rules/ShotSearchChoice.h"

#include <concepts>
#include <optional>
#include <string>
#include <vector>

namespace Kova {

class Ball;
class DataWriter;
class EffectMgr;
class FloatingTextMgr;
class Font;
class Gun;
class PhysObj;
class PlayerStats;
class ShotSearchRules;
class SoundInstance;
class SoundMgr;
class World;

// The dialog the level's intro asks for.
enum class StartDialog { Stage, Character };

// The match the rules play on: its state read-only, and the changes the rules make to it.
class RulesMatch {
public:
    // The match as it stands, read-only: the world (objects, balls in play,
    // launcher, gravity), the level played (its mode, its challenge, null
    // outside one, and its counters), slow motion, the zoom, the dialogs, and
    // this update's input record (the pointer in window coordinates, the
    // buttons and keys held).
    virtual MatchView GetMatch() const = 0;
    // The world to change (serials, collision lists, a ball's way in); null where no look-ahead can run.
    virtual World* GetWorldToChange() = 0;
    virtual Gun* GetGun() = 0;
    // The pull on the board's balls; a level starts at the default.
    virtual void SetGravity(float gravity) = 0;
    // Flippers are drawn and updated after everything else.
    virtual void PutFlippersLast() = 0;
    // A new ball in the launcher, wearing a magic hat when asked.
    virtual void LoadBallIntoGun(bool withHat) = 0;
    // Puts a fired ball on the board (its physics and collision lists).
    virtual void AddFiredBall(Ball& ball) = 0;
    // Puts the hat ball a ball of the board was given on the board too.
    virtual void AddHat(Ball& hat) = 0;
    virtual void RemoveBall(Ball& ball) = 0;
    // Takes every ball off the board (a stuck ball with no peg to clear).
    virtual void RemoveBallsInPlay() = 0;
    virtual void SetBoardDialogUp(bool up) = 0;
    // Player 0's running game total moves with its score.
    virtual void AddToGameTotal(int points) = 0;
    // The match's own challenge goal (score, style shots, ...).
    virtual bool IsChallengeGoalMet() = 0;
    virtual void SetSlowTarget(int speed, int step) = 0;
    // Starts slow motion at `speed`; a target of 0 keeps the current ramp.
    virtual void StartSlowMotion(int speed, int rampDelay, int targetSpeed, int step) = 0;
    // A running ramp delay is cut to 1: slow motion ends early.
    virtual void CutSlowMotionDelay() = 0;
    // Slow motion ends, the match returning to the speed; the rules end
    // their own part of it (OnSlowMotionOff) themselves.
    virtual void StopSlowMotion(int speed) = 0;
    virtual void RequestZoom() = 0;
    // The last shot's total with its bonuses, as a replay file keeps it.
    virtual void SetLastShotScore(int points) = 0;
    virtual int CountReplaySnapshots() const = 0;
    // The newest instant-replay snapshot; null when there is none.
    virtual DataWriter* GetNewestReplaySnapshot() = 0;

    // A dialog before the level asked for; false when none waits (a replay, no stage tip, a resumed game).
    virtual bool ShowStartDialog(StartDialog dialog, bool slideIn) = 0;
    // The view's zoom back to the whole field at once.
    virtual void ResetZoom() = 0;
    // The lucky spin's wheel goes up for the ball and the green peg it hit; the sounds pause.
    virtual void ShowSlotMachine(Ball& ball, PhysObj& peg) = 0;
    // The right button speeds the game up: held, and not over the replay button.
    virtual bool IsFastForwardHeld() const = 0;
    // The level's title card: its entry still runs; its entry at its end; sent off.
    virtual bool IsTitleEntryRunning() = 0;
    virtual void FinishTitleCurves() = 0;
    virtual void StartTitleCardExit() = 0;

protected:
    ~RulesMatch() = default;
};

// The match's shot search (mode 0 the computer's turn, 1 the zen ball, 2 the aim assist).
class RulesSearch {
public:
    virtual void ResetSearch() = 0;
    // Starts the search with its skill, steps per sub-step and fire lead; a
    // lead override of -1 keeps its own. The search reads the rules it is
    // given and never writes them.
    virtual void StartShotSearch(const ShotSearchRules& rules, float angle, int mode, int leadOverride, int skill,
                                 int stepsPerTick, int fireLead) = 0;
    virtual bool IsShotSearchRunning() const = 0;
    // One sub-step of the search, now; its choice is the rules' to apply.
    virtual ShotSearchChoice UpdateShotSearch() = 0;
    virtual float GetSearchAngle() const = 0;
    // What the last search found for the unchanged aim (`best` false) or for its best shot;
    // false when it has no such ball.
    virtual bool GetSearchResult(bool best, int& orangesLeft, int& shotScore, int& pegPoints) const = 0;

protected:
    ~RulesSearch() = default;
};

// The profile's records and the level catalogue's entry for the level played.
class RulesRecords {
public:
    virtual bool HasProfile() const = 0;
    virtual int GetProfileProgress() const = 0;
    virtual int GetProfileRetries() const = 0;
    // Stage x 5 + level of the furthest adventure level reached; 0 without a profile.
    virtual int GetMaxAdventureLevelIndex() const = 0;
    virtual bool IsPlayingFurthestLevel() const = 0;
    virtual bool AreTipsOn() const = 0;
    virtual bool IsAdventureFinished() const = 0;
    virtual void CountDuelFever(int player) = 0;
    // The profile's flipper-hint counter rises by one, up to 100.
    virtual void CountFlipperHint() = 0;
    // A human player's profile that has seen the flipper hint fewer than twice.
    virtual bool WantsFlipperHint() const = 0;
    // The current profile has not been shown the coin-flip tip yet (its first flip).
    virtual bool IsFirstCoinFlip() const = 0;
    // Marks the profile's tip as shown; true only the first time (false without a profile).
    virtual bool MarkTipShown(int tip) = 0;
    // The application's statistics store: the player's, or with `developer` the one kept
    // for levels the developer tools acted on; null when the application has none.
    virtual PlayerStats* GetStatsStore(bool developer) = 0;
    // The profile's furthest adventure stage; 0 without a profile.
    virtual int GetProfileFurthestStage() const = 0;
    // The profile's statistics counter index 0-11 (its character choice, 11 a random pick).
    virtual int GetProfileCounterIndex() const = 0;
    // The current level entry's reference score (999,999 when it gives none); -1 without a level entry.
    virtual int GetReferenceScore() const = 0;
    // Whether the current level's catalogue entry asks for its own stage dialog.
    virtual bool LevelHasStageDialog() const = 0;

protected:
    ~RulesRecords() = default;
};

// The match's sounds and the level's music.
class RulesSounds {
public:
    virtual SoundMgr& GetSounds() = 0;
    virtual void PlaySound(int soundId, int delay, int minInterval, float pitch, float volume) = 0;
    // A sound instance the rules keep (released through the sound queue's fade).
    virtual SoundInstance* MakeSoundInstance(int soundId) = 0;
    virtual void PlaySong(int code, bool loop) = 0;
    virtual void SetSongPitch(int semitones) = 0;
    // Moves the level song on to its section 1-6.
    virtual void SetSongSection(int section) = 0;

protected:
    ~RulesSounds() = default;
};

// The match's effects and floating texts.
class RulesEffects {
public:
    virtual EffectMgr& GetEffects() = 0;
    virtual FloatingTextMgr& GetTexts() = 0;
    // A system font of the point size for the rules' labels; null when none can be made.
    virtual Font* GetSystemFont(int pointSize) = 0;
    virtual void AddStyleShotRing(float x, float y) = 0;
    // `side`: the cheer stands at the right edge.
    virtual void AddCheer(int random, bool side) = 0;
    virtual void FlashBumper(PhysObj& bumper) = 0;
    virtual void AddStreakBurst(float x, float y) = 0;
    virtual void AddSmallStreakBurst(float x, float y) = 0;
    // Answers whether a catch glow was still running.
    virtual bool IsBucketGlowRunning() = 0;
    virtual void AddBucketCatchGlow(int delay, bool pyramid) = 0;
    virtual void AddFeverHoleBurst(float x, float y, int tier) = 0;
    virtual void AddSpookyGhost(float x, float y) = 0;
    virtual void ShowFeverBanner(int value, bool allClear) = 0;
    // The coin thrown after a total miss, its outcome fixed; spinning until it shows it.
    virtual void AddCoinFlip(float x, float y, bool wins) = 0;
    virtual bool IsCoinSpinning() = 0;
    // A lightning bolt from one object to another, or to the lightning rod
    // without one, that starts `delay` sub-steps from now.
    virtual void AddLightningBolt(PhysObj& from, PhysObj* to, int delay, bool fireball) = 0;
    // The pyramid ray from (x, y) to the board's bumper.
    virtual void AddPyramidRay(float x, float y) = 0;
    // The fever finale's score board and rainbow, and their end.
    virtual void AddFeverScoreBoard() = 0;
    virtual void AddFeverRainbow() = 0;
    virtual void EndFeverEffects() = 0;

protected:
    ~RulesEffects() = default;
};

// The in-game interface: the ball counter, the score, the meters and the character panel.
class RulesInterface {
public:
    virtual bool IsBallCounterIdle() const = 0;
    virtual void SetBallCount(int n) = 0;
    virtual void AddBallsToCounter(int n, bool instant) = 0;
    virtual void DropNextBall() = 0;
    // The ball the counter dropped is still on its way to the launcher.
    virtual bool IsBallDropping() const = 0;
    // Balls the counter shows.
    virtual int GetBallCount() const = 0;
    // The window position of the counter's last ball; false when it has none.
    virtual bool GetLastCounterBallPosition(float& x, float& y) const = 0;
    virtual void FinishScoreRollup() = 0;
    virtual void HoldScoreRollup(int ticks) = 0;
    virtual bool IsScoreRollupDone() const = 0;
    virtual void FlashMultiplier() = 0;
    virtual void StartShotMeter(int score) = 0;
    virtual void StartFeverMeterChase() = 0;
    // The fever meter's 180-sub-step flash, and its stop.
    virtual void StartFeverMeterFlash() = 0;
    virtual void StopFeverMeter() = 0;
    virtual void SelectCharacter(int character, bool snapPose) = 0;
    // The character panel's power counter flashes n times.
    virtual void FlashPowerCounter(int n) = 0;
    // The current character's zen glow.
    virtual void SetZenGlow(bool on) = 0;
    // The power type of the character manager's character `index`; -1 when there is none.
    virtual int GetCharacterPower(int index) const = 0;

protected:
    ~RulesInterface() = default;
};

// The widget's dialogs, title card, instant replay and level flow.
class RulesFlow {
public:
    virtual bool IsAnyDialogOpen() const = 0;
    // The application's message dialog 13 with one button; `slideIn` false leaves it in place.
    virtual void ShowMessageDialog(const std::string& title, const std::string& button,
                                   const std::vector<std::string>& lines, int centreY, bool slideIn) = 0;
    virtual void RenderTitleCard() = 0;
    // A replay file plays (not an instant replay).
    virtual bool IsPlayingReplayFile() const = 0;
    // The instant-replay controls show their finished state.
    virtual void ShowReplayFinished() = 0;
    virtual void ShowReplayFileDialog() = 0;
    // The board starts its next level (the demonstration's next one).
    virtual void StartNextLevel() = 0;
    // The board's level end (records, results, dialog); answers the end-of-level dialog's result kind.
    virtual std::optional<EndLevelResult> EndLevelOnBoard() = 0;
    virtual void ShowEndLevelDialog() = 0;
    // The master badge was clicked away: the board leaves for the progress
    // screen when the results unlocked something, else for the challenge
    // screen, once the click has been handled.
    virtual void LeaveAfterMasterBadge() = 0;

protected:
    ~RulesFlow() = default;
};

// What only the widget showing the match knows or does.
class RulesWidget {
public:
    virtual bool IsEditorOpen() const = 0;
    // The developer switch that keeps the bumper holes off.
    virtual bool KeepsBumperHolesOff() const = 0;
    // A developer tool acted on this level.
    virtual bool WereDeveloperToolsUsed() const = 0;
    virtual bool HasAcceleration() const = 0;
    // The level's emitters are the ones the board updates and draws.
    virtual void CollectEmitters() = 0;
    // The view shakes for at least `ticks` sub-steps.
    virtual void ShakeAtLeast(int ticks) = 0;
    // The shot has started: the default cursor.
    virtual void OnShotStarted() = 0;
    // The main loop does not catch up the time a long step took.
    virtual void ResetFrameTimer() = 0;

protected:
    ~RulesWidget() = default;
};

// The roles together, as the rules hold them. An object that answers every
// role (a test's board) stands for all of them.
struct RulesHost {
    template <class All>
        requires std::derived_from<All, RulesMatch> && std::derived_from<All, RulesSearch> &&
                 std::derived_from<All, RulesRecords> && std::derived_from<All, RulesSounds> &&
                 std::derived_from<All, RulesEffects> && std::derived_from<All, RulesInterface> &&
                 std::derived_from<All, RulesFlow> && std::derived_from<All, RulesWidget>
    explicit RulesHost(All& all) : RulesHost(all, all, all, all, all, all, all, all)
    {
    }
    RulesHost(RulesMatch& match, RulesSearch& search, RulesRecords& records, RulesSounds& sounds,
              RulesEffects& effects, RulesInterface& hud, RulesFlow& flow, RulesWidget& widget)
        : match(match), search(search), records(records), sounds(sounds), effects(effects), hud(hud), flow(flow),
          widget(widget)
    {
    }

    RulesMatch& match;
    RulesSearch& search;
    RulesRecords& records;
    RulesSounds& sounds;
    RulesEffects& effects;
    RulesInterface& hud;
    RulesFlow& flow;
    RulesWidget& widget;
};

} // namespace Kova
